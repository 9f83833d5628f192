#include "content/LevelChooserScreens.h"

#include <string>

#include "content/CityGameplay.h"
#include "content/MainMenuScene.h"
#include "content/PageWidgets.h"
#include "content/meshes.h"
#include "content/mesh_parts.h"
#include "menus/LoadingSpin.h"
#include "menus/SubLevelSelection.h"
#include "menus/levelSelection.h"
#include "missions/LevelManger.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace nb::content {

namespace {

// ---- layout: the screens stand 10 units in front of the UI camera, as the main menu does. At that
// distance one unit shows as 62.5 reference pixels of a 1280x720 screen, so a label over a button
// at (x, y) sits at (62.5 x, 62.5 y) from the screen's centre.
constexpr float kPlane = 10.0f;
constexpr float kPixelsPerUnit = 62.5f;
constexpr Vec2 labelAt(float x, float y) { return {x * kPixelsPerUnit, y * kPixelsPerUnit}; }

constexpr float kDepth = 0.3f;  // every button's thickness
// Corner buttons: "back" (to the main menu) top left, "BACK" (to the garage) bottom left. "BACK"
// acts on the press, so the release lands on the garage: that corner has none of its buttons.
constexpr Vec3 kBackToMenuAt{-8.2f, 4.7f, kPlane};
constexpr Vec3 kBackToGarageAt{-8.2f, -4.7f, kPlane};
constexpr Vec3 kCornerSize{2.8f, 0.9f, kDepth};
// The sun and the cloud in the top right, a little further back.
constexpr Vec3 kSunAt{8.4f, 4.3f, 12.0f};
constexpr Vec3 kCloudAt{6.6f, 4.6f, 12.0f};

// The level chooser: the environment buttons in a column on the left, the preview on the right.
constexpr float kEnvX = -5.9f;
constexpr float kEnvY[4] = {2.4f, 0.9f, -0.6f, -2.1f};
constexpr Vec3 kEnvSize{5.2f, 1.2f, kDepth};
constexpr Vec3 kPlayAt{6.8f, -4.4f, kPlane};
constexpr Vec3 kPlaySize{3.6f, 1.2f, kDepth};
// The preview: a 120 x 80 piece of the environment at a fifteenth of its size, tilted towards
// the camera, in front of a panel of its sky (further back, so placed out by the same ratio to
// show centred behind it).
constexpr Vec3 kPreviewAt{3.4f, -3.0f, 11.0f};
constexpr float kPreviewScale = 0.068f;
constexpr float kPreviewTilt = -38.0f;
constexpr float kSkyZ = 17.0f;
constexpr Vec3 kSkyAt{kPreviewAt.x * kSkyZ / kPreviewAt.z, 1.4f, kSkyZ};
constexpr Vec3 kSkySize{13.0f, 9.0f, 0.2f};
// Where the preview's name shows, over its sky.
constexpr Vec2 kPreviewNameAt{kPreviewAt.x * kPixelsPerUnit * kPlane / kPreviewAt.z, 170.0f};

// The stage chooser: two rows of four tiles.
constexpr float kStageX[4] = {-4.8f, -1.6f, 1.6f, 4.8f};
constexpr float kStageY[2] = {1.2f, -1.6f};
constexpr Vec3 kStageSize{2.6f, 2.2f, kDepth};

const Vec4 kEnvColours[4] = {{0.2f, 0.38f, 0.62f, 1.0f}, {0.6f, 0.3f, 0.2f, 1.0f}, {0.18f, 0.45f, 0.18f, 1.0f},
                             {0.66f, 0.44f, 0.16f, 1.0f}};
const char* const kEnvLabels[4] = {"SNOW HIGHWAY", "CITY", "MEADOW HIGHWAY", "DESERT"};
const Vec4 kGoColour{0.1f, 0.45f, 0.14f, 1.0f};
const Vec4 kBackColour{0.2f, 0.23f, 0.32f, 1.0f};
const Vec4 kOpenStage{0.12f, 0.36f, 0.66f, 1.0f};
const Vec4 kLockedStage{0.24f, 0.25f, 0.28f, 1.0f};

MaterialPtr flat(const char* name) { return vertexColorMaterial(name, BlendMode::Opaque, true); }

Object& labels(Object& root, const char* name) {
  Object& canvas = root.addChild(name);
  canvas.add<Canvas>().scaleMode = CanvasScaleMode::FitInside;
  return canvas;
}

void cornerButtons(Object& root, Object& canvas) {
  addScreenButton(root, "BACK", kBackToGarageAt, kCornerSize, buttonTexture("BACK", kBackColour));
  widgets::addText(canvas, "BACKLabel", "< GARAGE", 26.0f, labelAt(kBackToGarageAt.x, kBackToGarageAt.y), {170.0f, 50.0f});
  addScreenButton(root, "back", kBackToMenuAt, kCornerSize, buttonTexture("back", kBackColour));
  widgets::addText(canvas, "backLabel", "< MENU", 26.0f, labelAt(kBackToMenuAt.x, kBackToMenuAt.y), {170.0f, 50.0f});
}

// The sun and a cloud: they bounce when pressed.
void skyToys(Object& root) {
  MeshBuilder sun("Sunny");
  sun.sphere(Vec3(0.0f), Vec3(0.55f), 4, 10, Vec4(1.0f, 0.85f, 0.2f, 1.0f));
  for (int i = 0; i < 8; ++i) {
    sun.setTransform(glm::rotate(Mat4(1.0f), static_cast<float>(i) * 45.0f * kDeg2Rad, Vec3(0, 0, 1)));
    sun.box(Vec3(0.0f, 0.85f, 0.0f), Vec3(0.12f, 0.3f, 0.05f), Vec4(1.0f, 0.7f, 0.15f, 1.0f));
  }
  Object& s = addMesh(root, "Sunny", sun.build(), flat("Sunny"), kSunAt).object();
  s.add<BoxCollider>().size = Vec3(2.0f, 2.0f, 0.6f);
  MeshBuilder cloud("dayLight");
  const Vec4 white{0.97f, 0.98f, 1.0f, 1.0f};
  cloud.sphere(Vec3(0.0f), Vec3(0.7f, 0.4f, 0.3f), 3, 8, white);
  cloud.sphere(Vec3(-0.55f, -0.1f, 0.0f), Vec3(0.45f, 0.3f, 0.25f), 3, 8, white);
  cloud.sphere(Vec3(0.6f, -0.12f, 0.0f), Vec3(0.5f, 0.28f, 0.25f), 3, 8, white);
  Object& c = addMesh(root, "dayLight", cloud.build(), flat("dayLight"), kCloudAt).object();
  c.add<BoxCollider>().size = Vec3(2.0f, 0.9f, 0.6f);
}

MeshPtr padlock() {
  MeshBuilder b("Padlock");
  const Vec4 body{0.85f, 0.7f, 0.2f, 1.0f}, steel{0.75f, 0.77f, 0.8f, 1.0f};
  b.box(Vec3(0.0f, -0.15f, 0.0f), Vec3(0.7f, 0.55f, 0.2f), body);
  b.box(Vec3(-0.25f, 0.28f, 0.0f), Vec3(0.1f, 0.35f, 0.1f), steel);
  b.box(Vec3(0.25f, 0.28f, 0.0f), Vec3(0.1f, 0.35f, 0.1f), steel);
  b.box(Vec3(0.0f, 0.45f, 0.0f), Vec3(0.6f, 0.1f, 0.1f), steel);
  b.box(Vec3(0.0f, -0.12f, -0.11f), Vec3(0.1f, 0.2f, 0.02f), Vec4(0.2f, 0.15f, 0.05f, 1.0f));
  return b.build();
}

// The open stage's mark: a "play" triangle facing the camera.
MeshPtr playMark() {
  MeshBuilder b("PlayMark");
  const Vec4 white{0.95f, 0.97f, 1.0f, 1.0f};
  b.tri(Vec3(-0.22f, -0.28f, 0.0f), Vec3(0.3f, 0.0f, 0.0f), Vec3(-0.22f, 0.28f, 0.0f), white, Vec3(0.0f, 0.0f, 1.0f));
  return b.build();
}

// A preview of environment `i`: its sky, a piece of its road, its name, and its button lit.
Object& preview(Object& root, int i, Theme look) {
  Object& p = root.addChild("Envoriment" + std::to_string(i + 1));
  const ThemeLook tl = themeLook(look);
  MeshBuilder sky("PreviewSky");
  sky.box(Vec3(0.0f, kSkySize.y * 0.25f, 0.0f), Vec3(kSkySize.x, kSkySize.y * 0.5f, kSkySize.z), tl.skyZenith);
  sky.box(Vec3(0.0f, -kSkySize.y * 0.25f, 0.0f), Vec3(kSkySize.x, kSkySize.y * 0.5f, kSkySize.z), tl.skyHorizon);
  addMesh(p, "Sky", sky.build(), flat("PreviewSky"), kSkyAt);
  Object& scene = addMesh(p, "Piece", environmentPreview(look), vertexColorMaterial("Preview"), kPreviewAt).object();
  scene.setLocalScale(Vec3(kPreviewScale));
  scene.setLocalEulerAngles(Vec3(kPreviewTilt, 0.0f, 0.0f));
  // The chosen environment's button glows: a lit frame just behind it.
  MeshBuilder glow("Chosen");
  glow.box(Vec3(0.0f), Vec3(kEnvSize.x + 0.35f, kEnvSize.y + 0.35f, 0.1f), Vec4(1.0f, 0.85f, 0.25f, 1.0f));
  // Just behind the button, placed out by the depth ratio so it frames it evenly.
  constexpr float kGlowZ = kPlane + 0.25f;
  addMesh(p, "Chosen", glow.build(), flat("Chosen"), Vec3(kEnvX, kEnvY[i], kPlane) * (kGlowZ / kPlane));
  Object& canvas = labels(p, "PreviewLabels");
  widgets::addText(canvas, "PreviewName", kEnvLabels[i], 40.0f, kPreviewNameAt, {520.0f, 60.0f}).color = widgets::kGold;
  return p;
}

void buildLevelChooser(World& world, Camera& uiCamera, Object& menuRoot, Object& stages, Object* garage,
                       Object* showroom) {
  Object& root = world.create(kLevelSelectionRoot);
  root.setActive(false);
  levelSelection& chooser = root.add<levelSelection>();
  chooser.uiCamera = uiCamera;
  chooser.menuObj = menuRoot;
  chooser.subLevels = stages;
  chooser.BIKESelection = garage;
  chooser.garageObj = showroom;
  Object& canvas = labels(root, "LevelSelectionLabels");
  widgets::addText(canvas, "LevelSelectionTitle", "CHOOSE YOUR ROAD", 52.0f, {0.0f, 300.0f}, {800.0f, 70.0f}).color =
      widgets::kGold;
  for (int i = 0; i < 4; ++i) {
    const std::string name(levelSelection::kEnvironments[static_cast<size_t>(i)].button);
    addScreenButton(root, name, Vec3(kEnvX, kEnvY[i], kPlane), kEnvSize, buttonTexture(name.c_str(), kEnvColours[i]));
    widgets::addText(canvas, name + "Label", kEnvLabels[i], 32.0f, labelAt(kEnvX, kEnvY[i]), {320.0f, 60.0f});
    Object& p = preview(root, i, kEnvironmentRaces[static_cast<size_t>(i)].look);
    p.setActive(false);
    chooser.Envoriments[static_cast<size_t>(i)] = p;
  }
  addScreenButton(root, "play", kPlayAt, kPlaySize, buttonTexture("play", kGoColour));
  widgets::addText(canvas, "playLabel", "STAGES >", 36.0f, labelAt(kPlayAt.x, kPlayAt.y), {220.0f, 60.0f});
  cornerButtons(root, canvas);
  skyToys(root);
  // The keys: the focus starts on "play"; the environments, and the corners, are an arrow away.
  // The sun and the cloud only bounce: they are left to the pointer.
  screen3d::ScreenKeys& keys = screen3d::addScreenKeys(root, uiCamera, chooser);
  keys.add(*root.findChild("play"), true);
  for (const levelSelection::Environment& e : levelSelection::kEnvironments) keys.add(*root.findChild(e.button));
  for (const char* name : {"back", "BACK"}) keys.add(*root.findChild(name));
}

Object& buildStageChooser(World& world, Camera& uiCamera, Object& menuRoot, Object& loading, Object* garage,
                          Object* showroom) {
  Object& root = world.create(kSubLevelSelectionRoot);
  root.setActive(false);
  SubLevelSelection& chooser = root.add<SubLevelSelection>();
  chooser.uiCamera = uiCamera;
  chooser.menuObj = menuRoot;
  chooser.LadingSpin = loading;
  chooser.BIKESelection = garage;
  chooser.garageObj = showroom;
  Object& canvas = labels(root, "SubLevelSelectionLabels");
  widgets::addText(canvas, "SubLevelSelectionTitle", "CHOOSE A STAGE", 52.0f, {0.0f, 300.0f}, {800.0f, 70.0f}).color =
      widgets::kGold;
  widgets::addText(canvas, "SubLevelSelectionHint", "EACH STAGE: TOUGHER BIKERS, 10 S MORE TO THE FINISH", 22.0f,
                   {0.0f, -200.0f}, {900.0f, 40.0f});
  const MeshPtr lock = padlock();
  const MeshPtr mark = playMark();
  for (int s = 1; s <= SubLevelSelection::kStages; ++s) {
    const Vec3 at(kStageX[(s - 1) % 4], kStageY[(s - 1) / 4], kPlane);
    const std::string n = std::to_string(s);
    MeshRenderer& open = addScreenButton(root, "UL" + n, at, kStageSize, buttonTexture("UL", kOpenStage));
    MeshRenderer& shut = addScreenButton(root, "Locked" + n, at, kStageSize, buttonTexture("Locked", kLockedStage));
    addMesh(shut.object(), "Lock", lock, flat("Padlock"), Vec3(0.0f, -0.5f, -0.3f));
    addMesh(open.object(), "PlayMark", mark, flat("PlayMark"), Vec3(0.0f, -0.5f, -0.17f));
    chooser.UnLockedButton[static_cast<size_t>(s - 1)] = open.object();
    chooser.LockedButton[static_cast<size_t>(s - 1)] = shut.object();
    widgets::addText(canvas, "Stage" + n, n, 56.0f, labelAt(at.x, at.y + 0.42f), {120.0f, 70.0f});
  }
  cornerButtons(root, canvas);
  skyToys(root);
  // The keys: among the open stages (a locked one takes no tap either) and the corners; the
  // focus starts on the first stage.
  screen3d::ScreenKeys& keys = screen3d::addScreenKeys(root, uiCamera, chooser);
  for (int s = 1; s <= SubLevelSelection::kStages; ++s) keys.add(*root.findChild("UL" + std::to_string(s)), s == 1);
  for (const char* name : {"back", "BACK"}) keys.add(*root.findChild(name));
  return root;
}

Object& buildLoading(World& world) {
  Object& root = world.create(kLoadingRoot);
  // Hidden before the race loader is added: it loads its scene as soon as it is enabled.
  root.setActive(false);
  root.add<LevelManger>();
  MeshBuilder back("LoadingBack");
  back.box(Vec3(0.0f), Vec3(40.0f, 24.0f, 0.2f), Vec4(0.03f, 0.04f, 0.06f, 1.0f));
  addMesh(root, "Backdrop", back.build(), flat("LoadingBack"), Vec3(0.0f, 0.0f, 14.0f));
  MeshBuilder ring("Spinner");
  for (int i = 0; i < 12; ++i) {
    ring.setTransform(glm::rotate(Mat4(1.0f), static_cast<float>(i) * 30.0f * kDeg2Rad, Vec3(0, 0, 1)));
    const float k = 0.35f + 0.65f * static_cast<float>(i) / 11.0f;
    ring.box(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.22f, 0.5f, 0.1f), Vec4(k, 0.85f * k, 0.2f * k, 1.0f));
  }
  Object& spinner = addMesh(root, "Spinner", ring.build(), flat("Spinner"), Vec3(0.0f, 0.6f, kPlane)).object();
  spinner.add<LoadingSpin>().setEnabled(false);  // Loaderr starts it
  Object& canvas = labels(root, "LoadingLabels");
  widgets::addText(canvas, "LoadingLabel", "LOADING...", 48.0f, {0.0f, -110.0f}, {600.0f, 70.0f});
  return root;
}

}  // namespace

void buildLevelChoosers(World& world, Camera& uiCamera, Object& menuRoot) {
  Object* garage = world.find(kGarageRoot, true);
  Object* showroom = world.find(kGarageShowroom, true);
  if (!garage) Log::debug("3D choosers: no garage \"BIKESelection\" in this scene; their BACK stays put");
  Object& loading = buildLoading(world);
  Object& stages = buildStageChooser(world, uiCamera, menuRoot, loading, garage, showroom);
  buildLevelChooser(world, uiCamera, menuRoot, stages, garage, showroom);
}

}  // namespace nb::content
