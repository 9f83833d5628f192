#include "content/MenuAttractRace.h"

#include <string>

#include "content/HudTemplates.h"
#include "content/PageWidgets.h"
#include "content/PlayerBikeTemplates.h"
#include "content/RaceTemplates.h"
#include "content/RiderTemplates.h"
#include "content/RoadTemplates.h"
#include "content/THEME_CITY.h"
#include "menus/MenuBIKECamera.h"
#include "menus/MenuPlayController.h"
#include "menus/Menu_BIKE_AI.h"
#include "opponents/BikeAnimations.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "riding/BIKECamera.h"

namespace nb::content {

const Vec3 kMenuCameraOffsets[kMenuCameraPlacements] = {
    {-3.0f, 5.6f, -7.0f},  // behind and to the left, over the rider's shoulder
    {5.0f, 4.4f, 1.0f},    // from the right, level with the rider
    {0.2f, 4.5f, 8.0f},    // ahead, looking back at the rider and whoever rides up
    {-3.0f, 5.6f, -7.0f},  // never reached by the cuts
};
const Vec3 kMenuCameraAngles[kMenuCameraPlacements] = {
    {11.0f, 9.0f, 0.0f},
    {4.0f, -98.0f, 0.0f},
    {4.0f, 195.0f, 0.0f},
    {11.0f, 9.0f, 0.0f},
};

namespace {

// The counter and the meter: 3D texts a unit ahead of the camera, one over the other at the
// bottom right of the view (60 degrees high: 1.15 high there, 2.05 wide in a 16:9 window and 1.54
// in a 4:3 one, which still shows them), clear of the main menu's buttons down the left. So near,
// they stay over the road from every placement (the lowest camera is 1.35 above it) and nothing
// comes between.
constexpr float kTextDepth = 1.0f;
constexpr Vec3 kDistanceTextAt{0.74f, -0.5f, kTextDepth};
constexpr Vec3 kCoinsTextAt{0.74f, -0.435f, kTextDepth};
constexpr float kTextLine = 0.055f;  // about 34 pixels of a 720-pixel view
constexpr Vec4 kTextColour{1.0f, 0.86f, 0.3f, 1.0f};

// The look-at rides at the road's height along with the bike (two views: the chase camera needs
// at least two entries).
constexpr Vec3 kLookAtOffset{0.0f, kRoadSurfaceY, 0.0f};

// The menu bike: a root that the menu rider holds at y = 0, its box and model on the road.
Template menuBikeTemplate() {
  const Template display = displayRiderTemplate();
  return [display](Object& root) {
    root.name = "Player";
    root.tag = "Player";
    root.setPosition(kMenuBikeStart);
    auto& body = root.add<Rigidbody>();
    body.constraints = Freeze::PositionY | Freeze::Rotation;  // the menu rider holds the height and turns it
    auto& box = root.add<BoxCollider>();
    box.center = kPlayerBoxCenter + Vec3(0.0f, kRoadSurfaceY, 0.0f);
    box.size = kPlayerBoxSize;
    auto& rider = root.add<Menu_BIKE_AI>();

    Object& carBody = root.addChild("carBody");
    carBody.setLocalPosition(Vec3(0.0f, kRoadSurfaceY, 0.0f));
    Object& backAnchor = carBody.addChild("backAnchor");
    Object& model = backAnchor.addChild("DisplayRider");
    display(model);
    // The display rider shows its flame with the nitrous pose; the menu rider keeps it hidden.
    Object* flame = model.findChild("nitro");
    if (auto* anim = model.get<BikeAnimations>()) anim->nitro = {};

    rider.turnSpeed = kMenuBikeTurnSpeed;
    rider.carSpeed = kMenuBikeSpeed;
    rider.tilt = kBikeTilt;
    rider.limits = {-kBikeLimit, kBikeLimit};
    rider.carBody = carBody;
    for (const char* wheel : {"FrontWheel", "RearWheel"})
      if (Object* w = model.findChild(wheel)) rider.wheelObjs.push_back(w);
    rider.wheelSpeed = kBikeWheelSpeed;
    rider.backAnchor = backAnchor;
    rider.NitrousParticle = flame;
  };
}

TextMesh& addCornerText(Object& camera, const char* name, const Vec3& at, TextAnchor anchor, TextAlign align) {
  return widgets::addText3D(camera, name, "", at, kTextLine, kTextColour, anchor, align);
}

// What the backdrop race spawns, each removed once far behind `reference`.
std::vector<Template> removedFarBehind(std::vector<Template> templates, Object& reference) {
  const Handle<Object> ref(&reference);
  for (Template& t : templates)
    t = [inner = std::move(t), ref](Object& root) {
      inner(root);
      root.add<FarBehindRemover>().reference = ref;
    };
  return templates;
}

}  // namespace

void MenuAttractDirector::onStart() {
  if (MenuPlayController* c = controller.get()) c->OnGameStart();
  if (cutSeconds > 0.0) invokeRepeating<&MenuAttractDirector::cut>(cutSeconds, cutSeconds);
}

void MenuAttractDirector::cut() {
  if (MenuBIKECamera* cam = MenuBIKECamera::Static.get()) cam->ChangeCamera();
}

void MenuAttractDirector::inspect(Inspector& in) {
  in("cutSeconds", cutSeconds);
  in.readOnly("controller", controller);
}

void FarBehindRemover::onFrame() {
  const Object* ref = reference.get();
  if (ref && object().position().z < ref->position().z - distance) world().destroy(object());
}

void buildMenuAttractRace(World& world) {
  setRaceLight();

  // Made before the camera, so it has followed the bike by the time the camera follows it.
  Object& lookAt = world.create("camLookAt");
  lookAt.setPosition(kMenuBikeStart + kLookAtOffset);
  BIKECamera& follow = lookAt.add<BIKECamera>();
  follow.OffectTypes = {kLookAtOffset, kLookAtOffset};
  follow.camRotations = {Vec3(0.0f), Vec3(0.0f)};

  Object& cam = world.create("Main Camera");
  cam.tag = "MainCamera";
  cam.setPosition(Vec3(kMenuCameraOffsets[0].x, kMenuCameraOffsets[0].y, kMenuBikeStart.z + kMenuCameraOffsets[0].z));
  cam.setEulerAngles(kMenuCameraAngles[0]);
  cam.add<Camera>();
  MenuBIKECamera& menuCam = cam.add<MenuBIKECamera>();
  menuCam.OffectTypes.assign(std::begin(kMenuCameraOffsets), std::end(kMenuCameraOffsets));
  menuCam.camRotations.assign(std::begin(kMenuCameraAngles), std::end(kMenuCameraAngles));
  menuCam.camLookAt = lookAt;
  TextMesh& coins = addCornerText(cam, "coinsText", kCoinsTextAt, TextAnchor::LowerRight, TextAlign::Right);
  TextMesh& distance = addCornerText(cam, "distanceText", kDistanceTextAt, TextAnchor::LowerRight, TextAlign::Right);

  // The endless road; its horizon follows the camera.
  buildRoadLoop(world, &cam);

  Object& controllerObj = world.create("MenuPlayController");
  MenuPlayController& controller = controllerObj.add<MenuPlayController>();
  controller.playerBIKEs = std::vector<Template>(kGarage3DBikes, menuBikeTemplate());
  controller.coinsParent = removedFarBehind(coinSetTemplates(), lookAt);
  controller.powerPickups = removedFarBehind(powerupTemplates(), lookAt);
  controller.trafficBikerEnemy = enemyBikerTemplates();
  controller.trafficPositions = enemyLanePositions();
  controller.coinsText = coins;
  controller.distanceText = distance;
  controller.bikeScript = follow;
  controllerObj.add<MenuAttractDirector>().controller = controller;
}

void buildMenuAttractScene(World& world) {
  buildSoundController(world);
  buildMenuAttractRace(world);
}

}  // namespace nb::content
