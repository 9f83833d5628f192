#include "content/PlayerBikeTemplates.h"

#include <memory>
#include <string>

#include "content/RiderTemplates.h"
#include "content/mesh_parts.h"
#include "opponents/MotorAnimation.h"
#include "opponents/PlayerHitToEnemy.h"
#include "opponents/TrafficCollision.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "riding/PlayerHealth.h"
#include "riding/playerBIKEControl.h"

namespace nb::content {

// Bright paints, one per garage bike, far enough apart to tell the bikes by colour on the page.
const Vec4 kBikeSkins[kGarageBikes] = {
    {0.85f, 0.12f, 0.1f, 1.0f},  {0.1f, 0.35f, 0.85f, 1.0f}, {0.95f, 0.75f, 0.1f, 1.0f},
    {0.15f, 0.7f, 0.25f, 1.0f},  {0.95f, 0.45f, 0.05f, 1.0f}, {0.55f, 0.2f, 0.75f, 1.0f},
    {0.1f, 0.75f, 0.8f, 1.0f},   {0.92f, 0.92f, 0.9f, 1.0f}, {0.95f, 0.3f, 0.6f, 1.0f},
    {0.35f, 0.35f, 0.38f, 1.0f},
};
// Jackets that go with each paint.
const Vec4 kRiderSkins[kGarageBikes] = {
    {0.9f, 0.9f, 0.88f, 1.0f},   {0.95f, 0.8f, 0.15f, 1.0f}, {0.15f, 0.2f, 0.55f, 1.0f},
    {0.9f, 0.9f, 0.88f, 1.0f},   {0.2f, 0.2f, 0.22f, 1.0f},  {0.95f, 0.75f, 0.1f, 1.0f},
    {0.85f, 0.15f, 0.12f, 1.0f}, {0.1f, 0.35f, 0.85f, 1.0f}, {0.2f, 0.2f, 0.22f, 1.0f},
    {0.95f, 0.45f, 0.05f, 1.0f},
};

namespace {

// Where the effects sit on the bike (local to their parents).
constexpr Vec3 kExhaustTip{0.2f, 0.38f, -0.98f};  // end of the exhaust pipe of the bike mesh
constexpr Vec3 kCoinFlashAt{0.0f, 1.7f, 0.6f};     // in front of the rider's chest
constexpr float kCoinFlashScale = 0.6f;            // the star fills about a lane's third
constexpr Vec3 kBloodAt{0.0f, 0.0f, -1.4f};        // on the road just behind the rear wheel
constexpr Vec3 kGripAt{0.0f, -0.22f, 0.67f};       // the right glove, in the arm's space
// Limbs in dark leather, so they go with every jacket skin of the torso.
constexpr RiderLook kLimbLook{{0.18f, 0.18f, 0.2f, 1.0f}, {0.15f, 0.16f, 0.22f, 1.0f}, {0.95f, 0.85f, 0.1f, 1.0f},
                              {0.86f, 0.66f, 0.52f, 1.0f}};

// A baseball bat held in the right hand, hanging back along the bike.
MeshPtr bat() {
  MeshBuilder b("Bat");
  const Vec4 wood{0.62f, 0.42f, 0.22f, 1.0f}, grip{0.1f, 0.1f, 0.1f, 1.0f};
  b.cylinder(Vec3(0.0f, 0.0f, -0.08f), 0.025f, 0.18f, 6, 2, grip, grip);
  b.cylinder(Vec3(0.0f, 0.0f, -0.38f), 0.035f, 0.42f, 6, 2, wood, wood);
  b.cylinder(Vec3(0.0f, 0.0f, -0.72f), 0.05f, 0.26f, 6, 2, wood, wood);
  return b.build();
}

// Everything one template makes once and every bike shares.
struct Art {
  BikeParts bike;
  MeshPtr torso;  // the rider's torso, built white so the skin shows its own colour
  RiderParts limbs;
  MeshPtr bat, flame, flash, blood;
  MaterialPtr plain, additive, alpha;
  std::vector<MaterialPtr> bikeSkins, riderSkins;
  std::vector<AudioClipPtr> kick, punch;  // impact sounds of the rider's blows
};

std::shared_ptr<const Art> makeArt() {
  auto art = std::make_shared<Art>();
  const Vec4 white{1.0f};
  art->bike = motorbike(white);  // the skin material tints the paint
  RiderLook torsoLook = kLimbLook;
  torsoLook.jacket = white;
  art->torso = rider(torsoLook).body;
  art->limbs = rider(kLimbLook);
  art->bat = bat();
  art->flame = nitrousFlame();
  art->flash = coinFlash();
  art->blood = bloodSplash(3);
  art->plain = vertexColorMaterial("PlayerBike");
  art->additive = vertexColorMaterial("PlayerBikeGlow", BlendMode::Additive, true);
  art->alpha = vertexColorMaterial("PlayerBikeBlood", BlendMode::Alpha);
  art->kick = kickSounds();
  art->punch = punchSounds();
  for (int i = 0; i < kGarageBikes; ++i) {
    auto b = vertexColorMaterial("BikeSkin" + std::to_string(i + 1));
    b->color = kBikeSkins[i];
    art->bikeSkins.push_back(std::move(b));
    auto r = vertexColorMaterial("BikerSkin" + std::to_string(i + 1));
    r->color = kRiderSkins[i];
    art->riderSkins.push_back(std::move(r));
  }
  return art;
}

// The bike and rider model under `bikeChild`: the bike body (bike skin), the wheels, the nitrous
// flame at the exhaust, and the rider ("Rider") whose torso "Biker" takes the rider skin.
struct BikeModel {
  SkinnedMeshRenderer* bike = nullptr;
  SkinnedMeshRenderer* biker = nullptr;
  Object* front = nullptr;
  Object* rear = nullptr;
  Object* flame = nullptr;
  Object* rider = nullptr;
  Object* bat = nullptr;
};

BikeModel addBikeModel(Object& bikeChild, const Art& art) {
  BikeModel m;
  m.bike = &addMesh<SkinnedMeshRenderer>(bikeChild, "Bike", art.bike.body, art.bikeSkins[0], Vec3(0.0f));
  m.front = &addMesh(bikeChild, "FrontWheel", art.bike.frontWheel, art.plain, kFrontWheelPos).object();
  m.rear = &addMesh(bikeChild, "RearWheel", art.bike.rearWheel, art.plain, kRearWheelPos).object();
  m.flame = &addMesh(bikeChild, "NitrousEffect", art.flame, art.additive, kExhaustTip).object();
  Object& riderModel = bikeChild.addChild("Rider");
  m.rider = &riderModel;
  m.biker = &addMesh<SkinnedMeshRenderer>(riderModel, "Biker", art.torso, art.riderSkins[0], kRiderHips);
  Object& hips = m.biker->object();
  addMesh(hips, "Head", art.limbs.head, art.plain, kRiderNeck);
  addMesh(hips, "ArmLeft", art.limbs.armLeft, art.plain, kRiderShoulderL);
  Object& armRight = addMesh(hips, "ArmRight", art.limbs.armRight, art.plain, kRiderShoulderR).object();
  addMesh(hips, "LegLeft", art.limbs.legLeft, art.plain, kRiderHipL);
  addMesh(hips, "LegRight", art.limbs.legRight, art.plain, kRiderHipR);
  m.bat = &addMesh(armRight, "Bat", art.bat, art.plain, kGripAt).object();
  return m;
}

void buildBike(Object& root, const Art& art) {
  root.name = "Player";
  root.tag = "Player";
  auto& body = root.add<Rigidbody>();
  body.constraints = Freeze::PositionY | Freeze::Rotation;  // the controller holds the height
  auto& box = root.add<BoxCollider>();
  box.center = kPlayerBoxCenter;
  box.size = kPlayerBoxSize;
  root.add<PlayerHealth>();
  auto& c = root.add<playerBIKEControl>();
  root.add<TrafficCollision>();  // brakes on while touching traffic

  Object& carBody = root.addChild("carBody");
  Object& backAnchor = carBody.addChild("backAnchor");
  Object& bikeChild = backAnchor.addChild("BikeChild");
  const BikeModel model = addBikeModel(bikeChild, art);
  auto& bikeMesh = *model.bike;
  Object& front = *model.front;
  Object& rear = *model.rear;
  Object& riderModel = *model.rider;
  auto& torso = *model.biker;
  Object& batObj = *model.bat;
  // The rider's clips, the rider animation that chooses them, and the attack volume the kick and
  // punch swing out.
  addRiderClips(riderModel, playerRiderClips());
  auto& anim = root.add<MotorAnimation>();
  anim.player = riderModel;
  anim.animations = playerRiderClips();
  auto& hit = addHitVolume(riderModel, kPlayerHitVolumeSize, true).add<PlayerHitToEnemy>();
  hit.player = riderModel;
  hit.Kick = art.kick;
  hit.Punch = art.punch;

  Object& flash = addMesh(root, "CoinEffect", art.flash, art.additive, kCoinFlashAt).object();
  flash.setLocalScale(Vec3(kCoinFlashScale));
  flash.setActive(false);
  Object& blood = addMesh(root, "initParticalSystem", art.blood, art.alpha, kBloodAt).object();
  blood.setActive(false);

  c.initParticalSystem = blood;
  c.turnSpeed = kBikeTurnSpeed;
  c.tilt = kBikeTilt;
  c.limits = {-kBikeLimit, kBikeLimit};
  c.carBody = carBody;
  c.wheelObjs = {front, rear};
  c.wheelSpeed = kBikeWheelSpeed;
  c.backAnchor = backAnchor;
  c.fallReach = kPlayerFallReach;
  c.Back_RotationTarget = euler(kNitrousPitch, 0.0f, 0.0f);
  c.CoinEffect = flash;
  c.AllBikeMat = art.bikeSkins;
  c.AllBikerMat = art.riderSkins;
  c.Bike = &bikeMesh;
  c.Biker = &torso;
  c.BikeChild = bikeChild;
  c.Bat = batObj;
  // particleParent stays unset: the controller finds the flame by its "Effect" name.
}

}  // namespace

Template playerBikeTemplate() {
  std::shared_ptr<const Art> art = makeArt();
  return [art](Object& root) { buildBike(root, *art); };
}

GarageBike buildGarageBike(Object& parent) {
  std::shared_ptr<const Art> art = makeArt();
  GarageBike g;
  g.root = &parent.addChild("MainBike");
  Object& bikeChild = g.root->addChild("BikeChild");
  const BikeModel model = addBikeModel(bikeChild, *art);
  model.flame->setActive(false);
  g.Bike = model.bike;
  g.Biker = model.biker;
  g.AllBikeMat = art->bikeSkins;
  g.AllBikerMat = art->riderSkins;
  return g;
}

std::vector<Template> playerBikeTemplates() {
  std::shared_ptr<const Art> art = makeArt();
  std::vector<Template> out;
  for (int i = 0; i < kGarage3DBikes; ++i)
    out.emplace_back([art, i](Object& root) {
      buildBike(root, *art);
      // Whatever the garage page chose, this bike rides with the paint and the speed of the 3D
      // garage's model i.
      auto& c = *root.get<playerBIKEControl>();
      const auto n = static_cast<size_t>(kGarageBikes);
      c.BikeSpeed.assign(n, k3DBikeSpeed[i]);
      c.AllBikeMat.assign(n, art->bikeSkins[static_cast<size_t>(i)]);
      c.AllBikerMat.assign(n, art->riderSkins[static_cast<size_t>(i)]);
    });
  return out;
}

}  // namespace nb::content
