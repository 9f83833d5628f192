// The more-games panel: which tile an opening shows for the feed's pictures and the stored index,
// an opening without pictures, the pictures reaching the tiles (also for a panel made after the
// feed finished), and the tiles' links.
#include "services/LCMoreGames.h"

#include "platform/ui/image.h"
#include "services/ServicePorts.h"
#include "services_fixture.h"

namespace nb::test {
namespace {

struct MoreGamesTest : ServicesTest {
  LCMoreGames* mg = nullptr;
  Object* panel = nullptr;

  explicit MoreGamesTest(int tiles = 10) {
    panel = &world.create("LCMoreGames");
    mg = &panel->add<LCMoreGames>();
    for (int i = 0; i < tiles; ++i) {
      Object& t = world.create("MGBtnClick" + std::to_string(i), panel);
      t.add<Image>();
      mg->MGList.emplace_back(&t);
    }
  }
  void pictures(int n) {
    manager->MgImgList.clear();
    for (int i = 0; i < n; ++i) manager->MgImgList.push_back(makeSprite("mg" + std::to_string(i + 1)));
  }
  int shownTile() const {
    int s = -1;
    for (size_t i = 0; i < mg->MGList.size(); ++i)
      if (mg->MGList[i]->activeSelf()) {
        EXPECT_EQ(s, -1) << "one tile at a time";
        s = static_cast<int>(i);
      }
    return s;
  }
};

TEST_F(MoreGamesTest, AnOpeningShowsTheTileAfterTheLastShownRoundToTheFirst) {
  struct Case {
    int pictures;
    int last;  // "LastShownMGIndex" before; -100 for never stored
    int shown;
  };
  const Case cases[] = {
      {3, -100, 0},  // the first opening shows the first game
      {3, 0, 1},
      {3, 1, 2},
      {3, 2, 0},  // three pictures and 2: round to tile 0
      {3, 9, 0},
      {1, 0, 0},
      {10, 8, 9},
      {12, 9, 0},  // more pictures than tiles: only the tiles there are
      {3, -7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pictures << " pictures, last " << c.last);
    pictures(c.pictures);
    mg->CreateMGList(c.pictures);
    if (c.last == -100)
      Prefs::deleteKey(PrefKeys::LastShownMGIndex.name);
    else
      PrefKeys::set(PrefKeys::LastShownMGIndex, c.last);
    mg->Close();
    mg->Open();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(shownTile(), c.shown);
    EXPECT_EQ(PrefKeys::get(PrefKeys::LastShownMGIndex), c.shown);
  }
}

TEST_F(MoreGamesTest, SuccessiveOpeningsGoRoundTheGamesOneEach) {
  pictures(3);
  mg->CreateMGList(3);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    ServicePorts::call(ServicePorts::ShowLCMoreGames, "LCMoreGames.Open");
    seen.push_back(shownTile());
    ServicePorts::call(ServicePorts::HideLCMoreGames, "LCMoreGames.Close");
    EXPECT_FALSE(panel->activeSelf());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(MoreGamesTest, WithoutPicturesTheOpeningDoesNothing) {
  EXPECT_FALSE(panel->activeSelf()) << "hidden from the start";
  PrefKeys::set(PrefKeys::LastShownMGIndex, 1);
  for (int n : {0, 3}) {
    SCOPED_TRACE(n);
    manager->MgImgList.assign(static_cast<size_t>(n), nullptr);  // none arrived (a failed one stays empty)
    mg->Open();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(PrefKeys::get(PrefKeys::LastShownMGIndex), 1);
  }
}

TEST_F(MoreGamesTest, ThePicturesReachTheTilesWhenTheListIsMadeOrAtTheFirstOpening) {
  EXPECT_FALSE(ServicePorts::IsCreatedMGList());
  pictures(3);
  ServicePorts::call(ServicePorts::CreateMGList, "LCMoreGames.CreateMGList", 3);
  EXPECT_TRUE(ServicePorts::IsCreatedMGList());
  EXPECT_EQ(mg->MgListCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(mg->MGList[static_cast<size_t>(i)]->get<Image>()->sprite, manager->MgImgList[static_cast<size_t>(i)]);
  EXPECT_EQ(mg->MGList[3]->get<Image>()->sprite, nullptr);

  // A panel of a later scene, made after the feed had finished: nobody calls CreateMGList for it.
  world.destroy(*panel);
  frames(1);
  Object& later = world.create("LCMoreGames");
  LCMoreGames& second = later.add<LCMoreGames>();
  for (int i = 0; i < 4; ++i) {
    Object& t = world.create("MGBtnClick" + std::to_string(i), &later);
    t.add<Image>();
    second.MGList.emplace_back(&t);
  }
  EXPECT_FALSE(second.IsCreatedMGList);
  second.Open();
  EXPECT_TRUE(second.IsCreatedMGList);
  EXPECT_EQ(second.MgListCount, 3);
  EXPECT_EQ(second.MGList[0]->get<Image>()->sprite, manager->MgImgList[0]);
  EXPECT_EQ(second.MGList[2]->get<Image>()->sprite, manager->MgImgList[2]);
  // A picture that arrives after the list was made reaches its tile at the next opening.
  manager->MgImgList.push_back(makeSprite("mg4"));
  second.Open();
  EXPECT_EQ(second.MGList[3]->get<Image>()->sprite, manager->MgImgList[3]);
}

TEST_F(MoreGamesTest, ATileOpensItsGamesLink) {
  manager->MgLinkToList = {"https://maker.example/games/1", "market://details?id=com.maker.two"};
  mg->MGBtnClick(1);
  mg->MGBtnClick(0);
  mg->MGBtnClick(2);
  mg->MGBtnClick(-1);
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.maker.two", "https://maker.example/games/1"}));
  EXPECT_TRUE(logged("More games: no link for game 3"));
}

}  // namespace
}  // namespace nb::test
