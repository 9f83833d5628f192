// The garage page: the start states written once, the buy/play label, buying with the wallet,
// choosing a bike, stepping through the ten bikes, and the bike's tween.
#include "menus/UpgradePage.h"

#include <cmath>
#include <string>

#include "menus/LevelselectionPage.h"
#include "menus/UIManager.h"
#include "menus_fixture.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race/StoreManager.h"
#include "race/UpdateMyCoins.h"

namespace nb::test {
namespace {

// Builds a garage page with its texts, the bike set, ten pairs of materials, a manager with a
// level page, and a coin display. The page is left closed, so each test chooses how it is opened.
struct UpgradePageTest : MenusTest {
  UpgradePage* p = nullptr;
  Object* set = nullptr;
  Object* bike = nullptr;
  Object* pricePanel = nullptr;
  Text* playText = nullptr;
  SkinnedMeshRenderer* bikeMesh = nullptr;
  SkinnedMeshRenderer* bikerMesh = nullptr;
  Text* name = nullptr;
  Text* speed = nullptr;
  Text* acc = nullptr;
  Text* suspension = nullptr;
  UIManager* m = nullptr;
  LevelselectionPage* levels = nullptr;
  Text* coins = nullptr;

  static Text& text(Object& parent, const char* n) {
    Text& t = parent.addChild(n).add<Text>();
    // A marker the page does not write, so a test can tell a line that was never filled in from
    // one that was.
    t.text = "as built";
    return t;
  }

  UpgradePageTest() {
    p = &page<UpgradePage>("UpgradePage");
    Object& button = p->object().addChild("ShowLevelSelection");
    // The page is given no handle to this panel, so its place in the object tree, between the
    // button and the label, is part of the setup.
    pricePanel = &button.addChild("PricePanel");
    playText = &text(*pricePanel, "PlayText");
    name = &text(p->object(), "BikeName");
    speed = &text(p->object(), "BikeSpeed");
    acc = &text(p->object(), "BikeAcc");
    suspension = &text(p->object(), "BikeSuspension");
    p->PlayText = playText;
    p->BikeName = name;
    p->BikeSpeed = speed;
    p->BikeAcc = acc;
    p->BikeSuspension = suspension;

    set = &world.create("UpgradeSet");
    // The set stands away from the origin, so the bike rests at (100, 0.5, 0) in the world but at
    // (0, 0.5, 0) locally, and mixing up the two spaces shows in the tween test.
    set->setPosition(Vec3(100.0f, 0.0f, 0.0f));
    bike = &set->addChild("MainBike");
    bike->setLocalPosition(Vec3(0.0f, 0.5f, 0.0f));
    bike->setLocalEulerAngles(Vec3(0.0f, -120.0f, 0.0f));
    bikeMesh = &bike->addChild("Bike").add<SkinnedMeshRenderer>();
    bikerMesh = &bike->addChild("Biker").add<SkinnedMeshRenderer>();
    // The set starts hidden, so finding it active later proves that opening the page showed it.
    set->setActive(false);
    p->UpgradeSet = *set;
    p->MainBike = *bike;
    p->Bike = bikeMesh;
    p->Biker = bikerMesh;
    // Each material's name carries its index, which lets skins() tell which pair the two meshes
    // wear.
    for (int i = 0; i < 10; ++i) {
      auto b = std::make_shared<Material>();
      b->name = "bike" + std::to_string(i);
      p->AllBikeMat.push_back(b);
      auto r = std::make_shared<Material>();
      r->name = "rider" + std::to_string(i);
      p->AllBikerMat.push_back(r);
    }

    m = &world.create("UIManager").add<UIManager>();
    levels = &page<LevelselectionPage>("LevelselectionPage");
    m->_upgradepage = *p;
    m->_levelselectionpage = *levels;
    Object& display = world.create("UpdateMyCoins");
    display.add<UpdateMyCoins>().CoinsTxt = coins = &text(display, "CoinsTxt");
    frames(1);  // the page manager's start step (it closes every page but the main menu)
  }
  std::string skins() const { return bikeMesh->material()->name + " " + bikerMesh->material()->name; }
  // Steps forward only, and the index must be below 10: Next() stays at the last bike, so a larger
  // one would loop forever.
  void stepTo(int index) {
    while (p->index() < index) p->Next();
  }
};

TEST_F(UpgradePageTest, TheFirstOpeningStoresEachBikesStartStateOnce) {
  p->Open();
  EXPECT_TRUE(shown(p));
  EXPECT_TRUE(set->activeSelf());
  EXPECT_EQ(UpgradePage::instance.get(), p);
  // The keys count from 1 while the page's index counts from 0, so index 1 belongs to Bike(2).
  // Only the first bike starts unlocked.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(PrefKeys::get(PrefKeys::Bike(n)), n == 1 ? "Unlock" : "Lock") << n;
  EXPECT_FALSE(PrefKeys::has(PrefKeys::Bike(11)));  // one key per bike the page holds
  EXPECT_EQ(playText->text, "PLAY");
  EXPECT_FALSE(pricePanel->activeSelf());
  // Opening leaves the name and stat lines as they were.
  EXPECT_EQ(name->text, "as built");
  EXPECT_EQ(reports, (std::vector<Report>{{AdSeam::PageType::Upgrade, 1, 0}}));

  // The two states are swapped against their start values, so a reopening that wrote the start
  // states again would be noticed.
  PrefKeys::set(PrefKeys::Bike(3), "Unlock");
  PrefKeys::set(PrefKeys::Bike(1), "Lock");
  p->Close();
  EXPECT_FALSE(set->activeSelf());
  p->Open();
  EXPECT_EQ(PrefKeys::get(PrefKeys::Bike(3)), "Unlock");
  EXPECT_EQ(PrefKeys::get(PrefKeys::Bike(1)), "Lock");
}

TEST_F(UpgradePageTest, BuyingNeedsTheWholePriceAndTheNextTapChoosesTheBike) {
  struct Case {
    int wallet;
    bool bought;
  };
  // One coin short, the exact price and more than the price: 4999 buys nothing, 5000 leaves 0 and
  // 7500 leaves 2500. The failing case has to come first, because the coin display shows its
  // marker only until the first purchase writes to it.
  for (const Case& c : {Case{4999, false}, Case{5000, true}, Case{7500, true}}) {
    SCOPED_TRACE(c.wallet);
    Prefs::deleteAll();
    // The chosen bike is static and is not cleared with the stored values. The page opens at that
    // bike, so it must be 0 for one Next() to land on index 1.
    UpgradePage::SelecetedBikeNo = 0;
    StoreManager::SET_COINS(c.wallet);
    m->ShowUpgradePage();
    p->Next();
    ASSERT_EQ(p->index(), 1);
    EXPECT_EQ(playText->text, "$ 5000");
    EXPECT_TRUE(pricePanel->activeSelf());
    p->ShowLevelSelection();
    EXPECT_EQ(StoreManager::GET_COINS(), c.bought ? c.wallet - 5000 : c.wallet);
    EXPECT_EQ(PrefKeys::get(PrefKeys::Bike(2)), c.bought ? "Unlock" : "Lock");
    EXPECT_EQ(playText->text, c.bought ? "PLAY" : "$ 5000");
    EXPECT_EQ(pricePanel->activeSelf(), !c.bought);
    EXPECT_EQ(coins->text, c.bought ? std::to_string(c.wallet - 5000) : "as built");
    // Bought, not chosen: the page stays until the next tap.
    EXPECT_EQ(UpgradePage::SelecetedBikeNo, 0);
    EXPECT_TRUE(shown(p));
    // After a purchase this second tap chooses the bike and moves to the level page. When the
    // wallet was short it is just another failed attempt, and the page stays open.
    p->ShowLevelSelection();
    EXPECT_EQ(UpgradePage::SelecetedBikeNo, c.bought ? 1 : 0);
    EXPECT_EQ(shown(levels), c.bought);
    EXPECT_EQ(shown(p), !c.bought);
    levels->Close();
  }
}

TEST_F(UpgradePageTest, TheLabelShowsEachBikesPrice) {
  p->Open();
  // Nothing is bought here, so only the first bike reads "PLAY" and the others show their price.
  const char* expected[] = {"PLAY",    "$ 5000",  "$ 10000", "$ 15000", "$ 25000",
                            "$ 35000", "$ 45000", "$ 60000", "$ 75000", "$ 850000"};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    stepTo(i);
    EXPECT_EQ(playText->text, expected[i]);
  }
}

TEST_F(UpgradePageTest, StepsShowEachBikesSkinsNameAndStatsAndTheEndsKeepTheIndex) {
  p->Open();
  struct Step {
    bool next;
    int index;
    const char* lines;
  };
  // The first step goes back from the first bike: the index stays at 0, but the name and stat
  // lines, which opening leaves empty of data, are filled in.
  const Step steps[] = {
      {false, 0, "SPORT BIKE_1|SPEED 90|ACCELERATION 75|SUSPENSION 63"},
      {true, 1, "SPORT BIKE_2|SPEED 110|ACCELERATION 130|SUSPENSION 75"},
      {true, 2, "SPORT BIKE_3|SPEED 125|ACCELERATION 115|SUSPENSION 86"},
      {false, 1, "SPORT BIKE_2|SPEED 110|ACCELERATION 130|SUSPENSION 75"},
  };
  for (const Step& s : steps) {
    s.next ? p->Next() : p->Prev();
    EXPECT_EQ(p->index(), s.index);
    EXPECT_EQ(name->text + "|" + speed->text + "|" + acc->text + "|" + suspension->text, s.lines);
    EXPECT_EQ(skins(), "bike" + std::to_string(s.index) + " rider" + std::to_string(s.index));
  }
  stepTo(9);
  // Next at the last bike keeps index 9 and does not wrap round to the first.
  p->Next();
  EXPECT_EQ(p->index(), 9);
  EXPECT_EQ(name->text, "SPORT BIKE_10");
  EXPECT_EQ(speed->text, "SPEED 250");
  EXPECT_EQ(suspension->text, "SUSPENSION 175");
}

TEST_F(UpgradePageTest, EveryStepReplaysTheTweenFromTheRestingPose) {
  p->Open();
  // Taken before any step has started a tween, so this is the true resting place in world space.
  const Vec3 rest = bike->position();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    p->Prev();  // at the first bike: the index stays, the tween plays
    EXPECT_EQ(p->index(), 0);
    // The rise jumps to its start at once: the set's x and z, height -6 in the world.
    EXPECT_NEAR(bike->position().x, rest.x, 1e-4f);
    EXPECT_NEAR(bike->position().y, -6.0f, 1e-4f);
    // The turn starts at a yaw of 50 degrees (plus the resting rotation's x component, 0 here).
    EXPECT_NEAR(bike->localEulerAngles().y, 50.0f, 0.05f);
    // By 1.2 seconds both the rise and the turn have ended, and the bike is back at its resting
    // height and yaw.
    run(1.2);
    EXPECT_NEAR(bike->position().y, rest.y, 1e-3f);
    EXPECT_NEAR(std::abs(glm::dot(bike->localRotation(), euler(Vec3(0.0f, -120.0f, 0.0f)))), 1.0f, 1e-5f);
    // If a step took the current place as the resting one, the second pass would find x at 103
    // instead of 100.
    bike->setLocalPosition(Vec3(3.0f, 3.0f, 3.0f));  // wherever it was left, the next step starts at rest
  }
}

TEST_F(UpgradePageTest, ReopeningShowsTheChosenBikesSkinsAndLeavesTheLines) {
  // Stored before the first opening, which leaves an existing key alone. The tap below therefore
  // chooses the fourth bike without needing coins.
  PrefKeys::set(PrefKeys::Bike(4), "Unlock");
  m->ShowUpgradePage();
  stepTo(3);
  EXPECT_EQ(name->text, "SPORT BIKE_4");
  p->Prev();
  EXPECT_EQ(name->text, "SPORT BIKE_3");
  p->Next();
  p->ShowLevelSelection();
  EXPECT_EQ(UpgradePage::SelecetedBikeNo, 3);
  p->Prev();  // look at another bike before leaving (the page is closed, the index stays)
  m->ShowUpgradePage();
  EXPECT_EQ(p->index(), 3);
  EXPECT_EQ(skins(), "bike3 rider3");
  // Opening goes back to the chosen index and its skins but does not rewrite the lines, so the
  // name still comes from the last Prev(), one bike before the skins shown.
  EXPECT_EQ(name->text, "SPORT BIKE_3");
  EXPECT_EQ(playText->text, "PLAY");
}

TEST_F(UpgradePageTest, WithoutACoinDisplayThePurchaseStillCompletes) {
  world.destroy(UpdateMyCoins::Obj->object());
  // The display has to be really gone before the purchase, not just marked for removal.
  world.flushEndOfFrame();
  StoreManager::SET_COINS(5000);
  p->Open();
  p->Next();
  p->ShowLevelSelection();
  EXPECT_EQ(PrefKeys::get(PrefKeys::Bike(2)), "Unlock");
  // The exact price was in the wallet, so 0 is left: the coins are taken and the unlock is stored
  // even with no display to refresh.
  EXPECT_EQ(StoreManager::GET_COINS(), 0);
}

}  // namespace
}  // namespace nb::test
