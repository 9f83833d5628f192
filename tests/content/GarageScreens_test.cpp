// The 3D garage and the consumables screen as the "MainMenu" scene builds them, driven by taps
// through the UI camera as a finger would: each bike's lines and buttons, the purchase pop-up, the
// developer keys, the way on to the level chooser, and a race after magnet levels were bought.
#include "content/GarageScreens.h"

#include <string>
#include <vector>

#include "content/CityGameplay.h"
#include "content/MainMenuScene.h"
#include "menus/BIKESelection.h"
#include "menus/PurchaseItems.h"
#include "menus/buyPopUP.h"
#include "platform/core/log.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race_scene_fixture.h"
#include "riding/playerBIKEControl.h"

namespace nb::content {
namespace {

struct GarageScreensTest : test::RaceSceneTest {
  InputSystem input;

  GarageScreensTest() {
    Input::reset();
    world.addSystem(&input);
  }
  ~GarageScreensTest() override {
    world.clear();
    world.removeSystem(&input);
    Input::reset();
  }

  void openMainMenu() {
    ASSERT_TRUE(world.loadScene(kMainMenuScene));
    frames(2);
  }
  // Down and up on the collider called `name`, where the driver's tap would put them.
  bool tap(const char* name) {
    Vec2 at;
    if (!Physics::tapTarget(world, name, at)) return false;
    Input::feedPointerDown(at);
    Input::feedPointerUp(at);
    frames(3);
    return true;
  }
  void keyUp(Key k) {
    Input::feedKey(k, true);
    Input::feedKey(k, false);
    frames(3);
  }
  bool active(const char* name) const { return world.find(name) != nullptr; }
  std::string text(const char* name) const {
    const Object* o = world.find(name);
    const TextMesh* t = o ? o->get<TextMesh>() : nullptr;
    return t ? t->text : "<none>";
  }
};

TEST_F(GarageScreensTest, EachBikeShowsItsOwnLinesAndThePlayOrBuyButton) {
  PrefKeys::set(PrefKeys::isBIKEPurchased(2), 1);
  struct Case {
    const char* heading;
    const char* speed;
    const char* price;
    bool play;  // the play button shows (else the buy button)
  };
  const Case cases[] = {
      {"MODEL : Hunter ", "Top speed : 120 kmh", "PRice  :    FREE ", true},
      {"MODEL : Eagle", "Top speed : 130 kmh", "PRice  :     1000 ", false},
      {"MODEL : Racer ", "Top speed : 135 kmh", "PRice  :     3000 ", true},  // bought
      {"MODEL : Racer-X", "Top speed : 140 kmh", "PRice  :     4000 ", false},
      {"MODEL : F1-Bike", "Top speed : 160 kmh", "PRice  :     5000 ", false},
      {"MODEL : Truck", "Top speed : 180 kmh", "PRice  :     7000 ", false},
  };
  openMainMenu();
  ASSERT_TRUE(tap("Play"));
  ASSERT_TRUE(active("BIKESelection"));
  for (int i = 0; i < 6; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(BIKESelection::BIKEIndex, i);
    EXPECT_EQ(text("headingText"), c.heading);
    EXPECT_EQ(text("BIKESpeedDisplayText"), c.speed);
    EXPECT_EQ(text("BIKEPriceDisplayText"), c.price);
    EXPECT_EQ(active("play"), c.play);
    EXPECT_EQ(active("buyBIKE"), !c.play);
    for (int m = 0; m < 6; ++m) EXPECT_EQ(active(("BIKEMesh" + std::to_string(m)).c_str()), m == i) << m;
    ASSERT_TRUE(tap("next"));
  }
  EXPECT_EQ(BIKESelection::BIKEIndex, 0) << "next from the sixth shows the first";
}

TEST_F(GarageScreensTest, ThePopUpOpensOnlyWhenTheBalanceCoversThePrice) {
  struct Case {
    int index;
    int coins;
    bool opens;
    int left;  // after YES
  };
  const Case cases[] = {{5, 5999, false, 5999}, {5, 6000, true, 0}, {5, 6500, true, 500}, {1, 999, false, 999},
                        {1, 1000, true, 0},     {0, 9999, false, 9999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " with " + std::to_string(c.coins));
    Prefs::deleteAll();
    PrefKeys::set(PrefKeys::TotalCoins, c.coins);
    BIKESelection::BIKEIndex = c.index;  // chosen earlier: the garage opens on it
    openMainMenu();
    ASSERT_TRUE(tap("Play"));
    ASSERT_EQ(active(("BIKEMesh" + std::to_string(c.index)).c_str()), true);
    if (c.index != 0) {
      ASSERT_TRUE(tap("buyBIKE"));
    }
    EXPECT_EQ(active("buyPopUP"), c.opens);
    if (!c.opens) {
      EXPECT_TRUE(active("BIKESelection"));
      EXPECT_EQ(PrefKeys::get(PrefKeys::TotalCoins), c.coins);
      continue;
    }
    EXPECT_EQ(text("costText"), " " + std::to_string(BIKESelection::kBikes[static_cast<size_t>(c.index)].cost));
    EXPECT_FALSE(active("BIKESelection")) << "the garage takes no taps under the pop-up";
    EXPECT_TRUE(active("Garage")) << "the showroom stays behind it";
    ASSERT_TRUE(tap("YES"));
    EXPECT_FALSE(active("buyPopUP"));
    EXPECT_TRUE(active("BIKESelection"));
    EXPECT_EQ(PrefKeys::get(PrefKeys::TotalCoins), c.left);
    EXPECT_EQ(PrefKeys::get(PrefKeys::isBIKEPurchased(c.index)), 1);
    EXPECT_TRUE(active("play"));
    EXPECT_FALSE(active("buyBIKE"));
    EXPECT_EQ(text("coinsTxt"), std::to_string(c.left));
  }
}

TEST_F(GarageScreensTest, DeveloperKeysAnswerOnlyWhenTheyAreOn) {
  struct Case {
    bool on;
    Key key;
    int coins;    // TotalCoins after the key
    bool keptKey;  // a saved purchase survives the key
  };
  const Case cases[] = {
      {false, Key::P, 100, true},
      {true, Key::P, 100 + BIKESelection::kDeveloperCoins, true},
      {false, Key::Q, 100, true},
      {true, Key::Q, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.on ? "on " : "off ") + (c.key == Key::P ? "P" : "Q"));
    Prefs::deleteAll();
    PrefKeys::set(PrefKeys::TotalCoins, 100);
    PrefKeys::set(PrefKeys::isBIKEPurchased(3), 1);
    Application::developerKeys = c.on;
    openMainMenu();
    ASSERT_TRUE(tap("Play"));
    keyUp(c.key);
    EXPECT_EQ(PrefKeys::get(PrefKeys::TotalCoins), c.coins);
    EXPECT_EQ(PrefKeys::has(PrefKeys::isBIKEPurchased(3)), c.keptKey);
    EXPECT_EQ(text("coinsTxt"), std::to_string(c.coins));
    EXPECT_TRUE(active("BIKESelection"));
    EXPECT_FALSE(Application::quitRequested);
  }
}

TEST_F(GarageScreensTest, PlayOpensTheLevelChooserBuiltBesideTheGarage) {
  // Without one (the scene's chooser renamed before the garage looks for it), the garage says so
  // and stays.
  world.registerScene("MainMenuWithoutChooser", [](World& w) {
    buildMainMenu(w);
    w.find(kLevelChooserName, true)->name = "NotTheLevelChooser";
  });
  ASSERT_TRUE(world.loadScene("MainMenuWithoutChooser"));
  frames(2);
  ASSERT_TRUE(tap("Play"));
  ASSERT_TRUE(tap("play"));
  EXPECT_TRUE(Log::contains("BIKESelection: the level chooser is missing; the garage stays"));
  EXPECT_TRUE(active("BIKESelection"));
  EXPECT_TRUE(active("Garage"));

  // With the one the level chooser's builder makes beside the garage.
  openMainMenu();
  ASSERT_TRUE(tap("Play"));
  ASSERT_TRUE(tap("play"));
  EXPECT_TRUE(active(kLevelChooserName));
  EXPECT_FALSE(active("BIKESelection"));
  EXPECT_FALSE(active("Garage")) << "the showroom goes with the garage";
  EXPECT_FALSE(active("MainMenu"));
}

// A screen opened by a release does not take that release as its own tap, though one of its
// buttons lies under the finger (here moved there on purpose): the finger opened the screen and
// pressed nothing on it.
TEST_F(GarageScreensTest, TheReleaseThatOpensAScreenIsNotATapOnIt) {
  struct Case {
    const char* opener;   // the main menu's button
    const char* screen;   // the screen it opens
    const char* underIt;  // the screen's button moved under the finger
    const char* back;     // its way back
    int nitrous, index;   // after a second tap there, the screen's own
  };
  const Case cases[] = {{"Store", "PurchaseItems", "BuyNitrous", "BackBtn", 1, 0},
                        {"Play", "BIKESelection", "next", "back", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    Prefs::deleteAll();
    BIKESelection::BIKEIndex = 0;
    PrefKeys::set(PrefKeys::TotalCoins, 5000);
    openMainMenu();
    // Once there and back, so the screen has started and runs its frames from the moment it opens.
    ASSERT_TRUE(tap(c.opener));
    ASSERT_TRUE(tap(c.back));
    Object* opener = world.find(c.opener);
    Object* under = world.find(c.underIt, true);
    ASSERT_NE(opener, nullptr);
    ASSERT_NE(under, nullptr);
    under->setPosition(opener->position());
    ASSERT_TRUE(tap(c.opener));
    ASSERT_TRUE(active(c.screen));
    EXPECT_EQ(PrefKeys::get(PrefKeys::NitrousCount), 0);
    EXPECT_EQ(PrefKeys::get(PrefKeys::TotalCoins), 5000);
    EXPECT_EQ(BIKESelection::BIKEIndex, 0);
    // The next tap there is the screen's own.
    ASSERT_TRUE(tap(c.underIt));
    EXPECT_EQ(PrefKeys::get(PrefKeys::NitrousCount), c.nitrous);
    EXPECT_EQ(BIKESelection::BIKEIndex, c.index);
  }
}

// The screens are laid out for 16:9; in a narrower window the camera widens its view, so every
// button and the balance stay whole on screen, whatever the window's shape.
TEST_F(GarageScreensTest, EveryButtonIsWholeOnScreenAtEachWindowShape) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}, {800, 600}, {640, 1136}};
  struct Screen3D {
    const char* opener;  // "" for the main menu itself
    std::vector<const char*> buttons;
  };
  const Screen3D screens[] = {
      {"", {"Play", "more", "Share", "Store"}},
      {"Play", {"back", "previous", "next", "play"}},
      {"Store", {"BackBtn", "BuyNitrous", "BuyMagnet"}},
  };
  for (const Size& sz : sizes) {
    Screen::setSize(sz.w, sz.h);
    for (const Screen3D& sc : screens) {
      SCOPED_TRACE(std::string(sc.opener) + " at " + std::to_string(sz.w) + "x" + std::to_string(sz.h));
      BIKESelection::BIKEIndex = 0;
      openMainMenu();
      if (*sc.opener) {
        ASSERT_TRUE(tap(sc.opener));
      }
      const Camera* cam = world.find("uiCamera")->get<Camera>();
      std::vector<const char*> names = sc.buttons;
      if (*sc.opener) names.push_back("coinsTxt");
      for (const char* name : names) {
        SCOPED_TRACE(name);
        const Object* o = world.find(name);
        ASSERT_NE(o, nullptr);
        const Collider* box = o->get<Collider>();
        const Vec3 lo = box ? box->bounds().min() : o->position(), hi = box ? box->bounds().max() : o->position();
        for (int corner = 0; corner < 8; ++corner) {
          const Vec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
          const Vec3 at = cam->worldToScreenPoint(p);
          EXPECT_GE(at.x, 0.0f);
          EXPECT_LE(at.x, static_cast<float>(sz.w));
          EXPECT_GE(at.y, 0.0f);
          EXPECT_LE(at.y, static_cast<float>(sz.h));
        }
      }
    }
  }
  Screen::setSize(1280, 720);
}

// A pressed button shows its lit face until the pointer goes up, on both screens.
TEST_F(GarageScreensTest, ButtonsLightWhilePressed) {
  struct Case {
    const char* opener;  // the main menu's button that opens the screen
    const char* button;
  };
  const Case cases[] = {{"Store", "BuyNitrous"}, {"Store", "BuyMagnet"}, {"Store", "BackBtn"},
                        {"Play", "next"},        {"Play", "back"},        {"Play", "play"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    BIKESelection::BIKEIndex = 0;  // an earlier "next" chose the second bike, whose button is buy
    openMainMenu();
    ASSERT_TRUE(tap(c.opener));
    ASSERT_TRUE(active(c.button));
    const MeshRenderer* r = world.find(c.button)->get<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    const TexturePtr normal = r->sharedMaterial()->texture;
    ASSERT_NE(normal, nullptr);
    Vec2 at;
    ASSERT_TRUE(Physics::tapTarget(world, c.button, at));
    Input::feedPointerDown(at);
    frames(2);
    EXPECT_NE(r->sharedMaterial()->texture, normal) << "lit while held";
    EXPECT_NE(r->sharedMaterial()->texture, nullptr);
    Input::feedPointerUp(at);
    frames(2);
    EXPECT_EQ(r->sharedMaterial()->texture, normal) << "back once released";
  }
}

// Each magnet level bought on the consumables screen keeps every magnet of a race on a second
// longer.
TEST_F(GarageScreensTest, EveryMagnetLevelBoughtLengthensTheRacesMagnetsByASecond) {
  for (int levels : {0, 2}) {
    SCOPED_TRACE(levels);
    Prefs::deleteAll();
    PrefKeys::set(PrefKeys::TotalCoins, 2500);
    openMainMenu();
    ASSERT_TRUE(tap("Store"));
    for (int i = 0; i < levels; ++i) ASSERT_TRUE(tap("BuyMagnet"));
    ASSERT_EQ(PrefKeys::get(PrefKeys::MagnetCount), levels);
    EXPECT_EQ(PrefKeys::get(PrefKeys::TotalCoins), 2500 - 1000 * levels);

    ASSERT_TRUE(world.loadScene(kCityGameplayScene));
    frames(2);
    Object* player = world.find("Player");
    ASSERT_NE(player, nullptr);
    const playerBIKEControl* bike = player->get<playerBIKEControl>();
    ASSERT_NE(bike, nullptr);
    std::vector<double> on, off;
    auto onId = playerBIKEControl::switchOnMagnetPower.add(
        [&](Object*, const NoArgs&) { on.push_back(world.clock.time()); });
    auto offId = playerBIKEControl::switchOFFMagnetPower.add(
        [&](Object*, const NoArgs&) { off.push_back(world.clock.time()); });
    Object& magnet = world.create("Magnet");
    magnet.setPosition(player->position() + Vec3(0.0f, 1.0f, 0.0f));
    BoxCollider& box = magnet.add<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(4.0f);
    run(bike->magnetPowerTime + 4.0);
    playerBIKEControl::switchOnMagnetPower.remove(onId);
    playerBIKEControl::switchOFFMagnetPower.remove(offId);
    ASSERT_EQ(on.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_NEAR(off[0] - on[0], bike->magnetPowerTime + levels, 0.05);
  }
}

}  // namespace
}  // namespace nb::content
