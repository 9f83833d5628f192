// The level race as built: the in-race manager wired to its pages, markers and templates, the
// buttons reaching their handlers, and a race that ends at the finish with its result page.
#include "content/LevelRaceScene.h"

#include <gtest/gtest.h>

#include "content/THEME_CITY.h"
#include "menus/LevelselectionPage.h"
#include "menus/LoadingPage.h"
#include "missions/GamePlayController.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "missions/PausePage.h"
#include "content/controls_hint.h"
#include "platform/device/app_focus.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "missions/ResumePage.h"
#include "missions/TimerForMissionComplete.h"
#include "platform/ui/button.h"
#include "race/LoopManager.h"
#include "race/PrefKeys.h"
#include "race/StoreManager.h"
#include "race/Themes.h"
#include "race_scene_fixture.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "riding/CloseCall.h"
#include "riding/PlayerHealth.h"
#include "riding/playerBIKEControl.h"

namespace nb::content {
namespace {

struct LevelRaceTest : test::RaceSceneTest {
  InGameUIManager* manager = nullptr;

  void load(int level) {
    LevelselectionPage::CurrentLevel = level;
    LoopManager::ThemeIndex = level % 3;
    ASSERT_TRUE(world.loadScene(kThemeCityScene));
    manager = InGameUIManager::Obj.get();
    ASSERT_NE(manager, nullptr);
  }
  Button& button(const char* name) {
    Object* o = world.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->get<Button>();
  }
  static bool shown(const Component* c) { return c && c->object().activeInHierarchy(); }
};

// Each traffic vehicle the race spawns has one pair of close-call zones: a second pair over the
// first would be crossed twice on every pass.
TEST_F(LevelRaceTest, EachTrafficVehicleHasOnePairOfCloseCallZones) {
  load(1);
  for (const Template& t : manager->Traffic) {
    Object& car = world.instantiate(t, Vec3(0.0f, 4.2f, 500.0f));
    size_t zones = 0;
    for (Object* child : car.children()) zones += child->get<CloseCall>() ? 1 : 0;
    EXPECT_EQ(zones, 2u) << car.name;
  }
}

TEST_F(LevelRaceTest, TheManagerHasItsPagesMarkersTemplatesAndSounds) {
  load(12);
  frames(1);
  EXPECT_TRUE(manager->PlayerObj);
  EXPECT_EQ(world.countWithTag("Player"), 1u);
  EXPECT_EQ(manager->AiInitPosition.size(), 8u);
  EXPECT_EQ(manager->Traffic.size(), 11u);
  EXPECT_GE(manager->AiBikes.size(), 2u);
  EXPECT_GE(manager->TrafficPositions.size(), 2u);
  EXPECT_GE(manager->AiPosition.size(), 2u);
  for (Component* page : std::initializer_list<Component*>{manager->_pausepage.get(), manager->_resumepage.get(),
                                                          manager->_levelcompletepage.get(),
                                                          manager->_levelfailpage.get()}) {
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shown(page)) << page->object().name;
  }
  EXPECT_TRUE(manager->_loadingpage);
  EXPECT_TRUE(manager->InGameClip && manager->InGameClip->isPlaying());
  EXPECT_TRUE(manager->LevelCompClip && manager->LevelFailClip && manager->HurtClip);
  // Level 12: the target at once, its long form, and all eight starting enemies on the button.
  EXPECT_TRUE(manager->TargetPage->activeSelf());
  EXPECT_EQ(manager->TargetText->text, "DAMAGE 6 ENIMES AND\nGET 3 POSITION TO CLEAR THE LEVEL");
  button("CloseTargetpage").click();
  EXPECT_FALSE(manager->TargetPage->activeSelf());
  EXPECT_EQ(world.countWithTag("EnemyBiker"), 8u);
}

TEST_F(LevelRaceTest, TheRaceButtonsReachThePagesAndTheManager) {
  load(2);
  frames(1);
  button("CloseTargetpage").click();
  button("ShowPausepage").click();
  ASSERT_TRUE(shown(manager->_pausepage.get()));
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 0.0f);
  button("ContinueTheGame").click();
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 1.0f);
  button("ShowPausepage").click();
  button("Retry").click();
  EXPECT_TRUE(shown(manager->_levelfailpage.get()));
  EXPECT_EQ(manager->_levelfailpage->LevelScore->text, "00");
  InGameUIManager::isFromIngame = true;
  button("Home").click();  // between frames the menu scene replaces the race at once
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_FALSE(InGameUIManager::isFromIngame);
}

// Switching away from the window pauses a race under way, as a phone's home button would; over a
// result page it does nothing.
TEST_F(LevelRaceTest, LosingTheWindowFocusPausesOnlyARaceUnderWay) {
  UISystem ui;
  world.addSystem(&ui);
  const auto loseFocus = [&] {
    ApplicationFocus::focusChanged.raise(nullptr, FocusChange{false});
    frames(1);
    ApplicationFocus::focusChanged.raise(nullptr, FocusChange{true});
  };
  load(2);
  frames(1);
  button("CloseTargetpage").click();
  frames(1);
  loseFocus();
  EXPECT_TRUE(shown(manager->_pausepage.get()));
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 0.0f);
  button("ContinueTheGame").click();
  frames(1);
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 1.0f);

  manager->ShowLevelFailPage();
  frames(1);
  loseFocus();
  EXPECT_FALSE(shown(manager->_pausepage.get())) << "the result page covers the pause button";
  EXPECT_TRUE(shown(manager->_levelfailpage.get()));
  world.removeSystem(&ui);
}

// With a keyboard, the first race shows the controls once the race is under way, for a few
// seconds of riding; later races, and runs with no keyboard, do not.
TEST_F(LevelRaceTest, TheDesktopControlsShowInTheFirstRaceWithAKeyboardOnly) {
  UISystem ui;
  world.addSystem(&ui);
  const auto panelShown = [&] {
    Object* o = world.find("ControlsPanel");
    return o && o->activeInHierarchy();
  };
  Input::hasKeyboard = true;
  load(2);
  frames(2);
  ASSERT_NE(world.find("ControlsHint"), nullptr);
  EXPECT_FALSE(panelShown()) << "not over the target page";
  button("CloseTargetpage").click();
  frames(2);
  EXPECT_TRUE(panelShown());
  button("ShowPausepage").click();
  frames(2);
  EXPECT_FALSE(panelShown()) << "not over the pause page";
  button("ContinueTheGame").click();
  frames(2);
  EXPECT_TRUE(panelShown());
  EXPECT_EQ(Prefs::getInt(ControlsHint::kSeenKey), 0);
  frames(60 * 10);
  EXPECT_EQ(world.find("ControlsHint"), nullptr) << "gone after its time";
  EXPECT_EQ(Prefs::getInt(ControlsHint::kSeenKey), 1);

  load(2);  // the next race
  frames(2);
  EXPECT_EQ(world.find("ControlsHint"), nullptr);

  Prefs::deleteAll();
  Input::hasKeyboard = false;
  load(2);
  frames(2);
  EXPECT_EQ(world.find("ControlsHint"), nullptr) << "no keyboard, no key hint";
  world.removeSystem(&ui);
}

// START pressed with Return (clicked in the input step, before the frame's hooks): the controls
// panel shows in that very frame, not one frame later.
TEST_F(LevelRaceTest, TheDesktopControlsShowInTheFrameTheRaceStartsByKey) {
  InputSystem input;
  UISystem ui;
  world.addSystem(&input);
  world.addSystem(&ui);
  Input::hasKeyboard = true;
  load(2);
  frames(2);
  Object* target = world.find("TargetPage");
  ASSERT_NE(target, nullptr);
  Input::feedKey(Key::Return, true);
  frames(1);
  EXPECT_FALSE(target->activeInHierarchy()) << "Return pressed START";
  Object* panel = world.find("ControlsPanel");
  EXPECT_TRUE(panel && panel->activeInHierarchy());
  Input::feedKey(Key::Return, false);
  world.removeSystem(&ui);
  world.removeSystem(&input);
}

TEST_F(LevelRaceTest, WhenTheRaceTimeRunsOutTheFinishLiesAheadAndTheCrossingEndsTheLevel) {
  load(1);
  frames(1);  // the race is not started: no traffic gets in the way
  GamePlayController::EnemyKilled = 1;  // the level's target is met
  GamePlayController::collectedCoinsCounts = 350;
  TimerForMissionComplete* timer = world.findComponent<TimerForMissionComplete>();
  ASSERT_NE(timer, nullptr);
  timer->timeRemaining = 1.0f;
  Object* finish = timer->objMissionComplete.get();
  ASSERT_NE(finish, nullptr);
  frames(1);
  EXPECT_FALSE(finish->activeSelf());
  run(1.1);
  ASSERT_TRUE(finish->activeSelf());
  const float bikeZ = playerBIKEControl::thisPosition.z;
  EXPECT_NEAR(finish->position().z - bikeZ, kFinishAhead, 15.0f);  // put there a few frames ago
  // Levels 1 to 3 show the arch: it stands on the finish.
  Themes* theme = Themes::_instance.get();
  ASSERT_NE(theme, nullptr);
  ASSERT_TRUE(theme->LevelComplete_1->activeSelf());
  EXPECT_EQ(theme->LevelComplete_1->position(), finish->position());

  // The bike meets it within seconds; the level-complete page follows 2 s after the line.
  for (int i = 0; i < 60 * 15 && InGameUIManager::PlayerRank == 0; ++i) frames(1);
  ASSERT_GE(InGameUIManager::PlayerRank, 1);
  EXPECT_TRUE(GamePlayController::isGameEnded);
  ASSERT_TRUE(GamePlayController::isMissionComplete) << "position " << InGameUIManager::PlayerRank;
  run(2.1);
  EXPECT_TRUE(shown(manager->_levelcompletepage.get()));
  EXPECT_TRUE(manager->LevelCompClip->isPlaying());
  EXPECT_FALSE(manager->InGameClip->isPlaying());
  EXPECT_EQ(PrefKeys::get(PrefKeys::LEVELSUNLOCK), 2);
  EXPECT_EQ(StoreManager::GET_COINS(), GamePlayController::collectedCoinsCounts);
  EXPECT_EQ(manager->_levelcompletepage->LevelScore->text, "500");
}

// A crash throws the rider ahead while the chase camera glides a little and stands: wherever the
// bike was on the road and whichever way the rider falls, with nitrous or without, the rider and the
// bike land in the picture, near enough to read, and below the crash banner.
struct CrashViewCase {
  const char* name;
  float x;  // the bike's x when it crashes, as a share of its limit
  float side;
  bool nitrous;
};

class CrashViewTest : public LevelRaceTest, public ::testing::WithParamInterface<CrashViewCase> {};

TEST_P(CrashViewTest, TheFallenRiderLandsInThePictureBelowTheBanner) {
  const CrashViewCase& c = GetParam();
  UISystem ui;
  world.addSystem(&ui);
  load(2);
  frames(1);
  button("CloseTargetpage").click();
  frames(10);
  Object* bike = manager->PlayerObj.get();
  ASSERT_NE(bike, nullptr);
  auto* control = bike->get<playerBIKEControl>();
  Rigidbody* body = bike->get<Rigidbody>();
  ASSERT_TRUE(control && body);
  const Vec3 p = body->position();
  body->setPosition(Vec3(c.x * control->limits[1], p.y, p.z));
  frames(1);
  control->rotateDir = c.side;
  playerBIKEControl::isDoubleSpeed = c.nitrous ? 1.8f : 1.0f;
  bike->get<PlayerHealth>()->ApplyDamage(100.0f);
  frames(2);
  Object* banner = world.find("CrashBanner");
  ASSERT_TRUE(banner && banner->activeInHierarchy());
  const PixelRect strip = banner->get<RectTransform>()->screenRect();
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const PixelRect screen = cam->pixelRect();
  // From when the throw has ended (2 s; the camera stood still after 0.4 s) until the resume page
  // covers the race, 2 s after the rider's fall.
  for (double after : {2.2, 0.3, 0.3}) {
    run(after);
    for (const char* part : {"Head", "Biker", "Bike", "FrontWheel", "RearWheel"}) {
      Object* o = bike->findDescendant(part);
      ASSERT_NE(o, nullptr) << part;
      const Vec3 at = cam->worldToScreenPoint(o->position());
      EXPECT_GT(at.z, cam->nearClip) << part;
      EXPECT_LT(at.z, 25.0f) << part << " lies too far ahead to read";
      EXPECT_TRUE(screen.contains(Vec2(at.x, at.y))) << part << " at " << at.x << ", " << at.y;
      EXPECT_FALSE(at.y >= strip.y && at.y <= strip.y + strip.h) << part << " at " << at.x << ", " << at.y << " under the banner";
    }
  }
  EXPECT_FALSE(shown(manager->_resumepage.get())) << "the picture was checked before the resume page covered it";
  world.removeSystem(&ui);
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashViewTest,
    ::testing::Values(CrashViewCase{"LeftEdgeFallingLeft", -1.0f, -1.0f, false},
                      CrashViewCase{"LeftEdgeFallingRight", -1.0f, 1.0f, false},
                      CrashViewCase{"MiddleFallingLeft", 0.0f, -1.0f, false},
                      CrashViewCase{"RightEdgeFallingRight", 1.0f, 1.0f, false},
                      CrashViewCase{"RightEdgeFallingRightOnNitrous", 1.0f, 1.0f, true},
                      CrashViewCase{"LeftEdgeFallingLeftOnNitrous", -1.0f, -1.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nb::content
