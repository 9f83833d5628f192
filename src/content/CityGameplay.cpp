#include "content/CityGameplay.h"

#include "content/HudTemplates.h"
#include "content/key_caps.h"
#include "content/keyboard_shortcuts.h"
#include "content/LevelRaceScene.h"
#include "content/PlayerBikeTemplates.h"
#include "content/RacePages.h"
#include "content/RaceTemplates.h"
#include "content/RoadTemplates.h"
#include "content/meshes.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "missions/GamePlayController.h"
#include "missions/PausePage.h"
#include "riding/UIControl.h"

namespace nb::content {

namespace {

// The meter reads 0 m at the start marker: the distance counts from z = -1104.015.
constexpr Vec3 kStartMarker{0.0f, kRoadSurfaceY, -1104.015f};
// HUD, in reference units of a 1280x720 screen.
constexpr float kCounterFont = 40.0f;
constexpr float kGameOverFont = 72.0f;
constexpr Vec2 kCounterSize{320.0f, 60.0f};
constexpr Vec2 kStartButtonSize{300.0f, 96.0f};

Text& addText(Object& parent, const char* name, float fontSize, TextAnchor align) {
  Object& o = parent.addChild(name);
  o.add<RectTransform>();
  Text& t = o.add<Text>();
  t.fontSize = fontSize;
  t.alignment = align;
  return t;
}

void buildSky(Theme theme) {
  RenderSettings& rs = RenderSettings::current();
  const ThemeLook look = themeLook(theme);
  rs.sky = skyMaterial(theme);
  rs.fog = true;
  rs.fogColor = look.fog;
  rs.ambient = look.ambient;
  rs.sunColor = look.sun;
  rs.sunDirection = look.sunDirection;
}

}  // namespace

void buildEnvironmentRace(World& world, Theme look) {
  buildSky(look);

  Object& marker = world.create("PlayerPosi");
  marker.setPosition(kStartMarker);

  // The chase camera with its views (without them it would ride at the bike's origin).
  Object& cam = buildChaseCamera(world, kStartMarker);

  // The endless road, in the environment's look whatever the theme index (an environment scene
  // of one look); its horizon follows the camera.
  buildRoadLoop(world, &cam, {look, look, look});
  buildSoundController(world);

  UIControl& controls = world.create("UIControl").add<UIControl>();

  // The blood effect the bike adopts when its template has none.
  Object& blood = world.create("initParticalSystem");
  {
    auto& r = blood.add<MeshRenderer>();
    r.mesh = bloodSplash(7);
    r.materials = {vertexColorMaterial("Blood", BlendMode::Alpha)};
  }
  blood.setActive(false);

  // The HUD.
  Object& canvasObj = world.create("Canvas");
  canvasObj.add<Canvas>();
  Text& coins = addText(canvasObj, "coinsText", kCounterFont, TextAnchor::UpperLeft);
  coins.object().get<RectTransform>()->place({0.0f, 1.0f}, {24.0f, -20.0f}, kCounterSize, {0.0f, 1.0f});
  Text& distance = addText(canvasObj, "distanceText", kCounterFont, TextAnchor::UpperRight);
  distance.object().get<RectTransform>()->place({1.0f, 1.0f}, {-24.0f, -20.0f}, kCounterSize, {1.0f, 1.0f});
  Text& gameOver = addText(canvasObj, "gameOverTxt", kGameOverFont, TextAnchor::MiddleCenter);
  gameOver.object().get<RectTransform>()->place({0.5f, 0.5f}, {0.0f, 80.0f}, {900.0f, 120.0f});
  gameOver.fontStyle = FontStyle::Bold;

  // The race's keys, on a group of its own (the game-over panel on this canvas has its own):
  // Return presses START, Escape pauses as the pause button does; P, a controller's Start and the
  // window losing the focus click the pause button too (KeyboardShortcuts).
  Object& raceKeys = canvasObj.addChild("RaceKeys");
  canvasObj.add<KeyboardShortcuts>();
  Object& startObj = raceKeys.addChild("OnGameStart");
  startObj.add<RectTransform>().place({0.5f, 0.5f}, {0.0f, -120.0f}, kStartButtonSize);
  Image& startBack = startObj.add<Image>();
  startBack.color = Vec4(0.95f, 0.55f, 0.1f, 0.95f);
  startBack.setRaycastTarget(true);
  Button& start = startObj.add<Button>();
  Text& startLabel = addText(startObj, "Label", 44.0f, TextAnchor::MiddleCenter);
  startLabel.object().get<RectTransform>()->stretch();
  startLabel.text = "START";
  startLabel.fontStyle = FontStyle::Bold;
  addKeyCap(startObj, "ENTER");
  // Under the distance meter; the ride's end hides it (UIControl).
  Button& pause = addPauseButton(raceKeys, {1.0f, 1.0f}, {-24.0f, -90.0f}, {1.0f, 1.0f});
  controls.pauseButton = pause.object();
  {
    PageKeys& keys = raceKeys.add<PageKeys>();
    keys.navigate = false;  // the arrows steer
    keys.defaultButton = start;
    keys.backButton = pause;
  }

  // The game-over panel: shown by the race controller 2 s after the ride ends, it counts the run's
  // coins and distance up (the end score display); its button goes back to the 3D main menu.
  const GameOverPanel panel = buildGameOverPanel(canvasObj);
  Object& resume = *panel.root;

  // The finish: hidden until the race time runs out, then put ahead of the bike, dressed with the
  // road's finish arch.
  buildFinish(world, kStartMarker);

  Object& controller = world.create("GamePlayController");
  auto& gpc = controller.add<GamePlayController>();
  gpc.playerBIKEs = playerBikeTemplates();
  gpc.trafficCars = trafficTemplates();
  gpc.coinsParent = coinSetTemplates();
  gpc.powerPickups = powerupTemplates();
  gpc.trafficBikerEnemy = enemyBikerTemplates();
  gpc.trafficBusesPositions = trafficLanePositions();
  gpc.trafficPositions = enemyLanePositions();
  gpc.coinsText = coins;
  gpc.distanceText = distance;
  gpc.gameOverTxt = gameOver;
  gpc.ResumePage = resume;
  gpc.PlayerPosi = marker;
  gpc.initParticalSystem = blood;

  panel.mainMenu->bind<&GamePlayController::ShowMainMenu>(gpc);

  // The pause page, over the HUD and the game-over panel: the game stops while it shows; MAIN MENU
  // gives the run up for the 3D main menu.
  Object& pagesCanvas = world.create("PagesCanvas");
  pagesCanvas.add<Canvas>().sortOrder = kPagesSortOrder;
  const PausePageParts pausePage = buildPausePage(pagesCanvas, "ShowMainMenu", "MAIN MENU");
  pause.bind<&PausePage::Open>(*pausePage.page);
  pausePage.giveUp->bind<&PausePage::Close>(*pausePage.page);
  pausePage.giveUp->bind<&GamePlayController::ShowMainMenu>(gpc);

  // One click starts the race; the button then goes, so a second click cannot double the spawning.
  start.bind<&GamePlayController::OnGameStart>(gpc);
  Handle<Object> startHandle(startObj);
  start.onClick([startHandle] {
    if (Object* o = startHandle.get()) o->setActive(false);
  });
}

void buildCityGameplay(World& world) { buildEnvironmentRace(world, Theme::City); }
void buildHighSnowWayGameplay(World& world) { buildEnvironmentRace(world, Theme::Snow); }
void buildHighMaidowWayGameplay(World& world) { buildEnvironmentRace(world, Theme::Meadow); }
void buildDesertGameplay(World& world) { buildEnvironmentRace(world, Theme::Desert); }

}  // namespace nb::content
