/*
 * Lays out a fixed show scene from the mesh builders, with no game logic behind it. The build
 * function reads the MeshGallery statics once, so theme, bend and view must be set before the
 * scene is built. It sets the global render settings first, then makes four shared materials with
 * the same bend, the camera, the road and the models. Each model part becomes an object with one
 * renderer, and parts that belong together are parented, so moving a bike moves its wheels and
 * rider. After the build, GallerySpin is what still moves.
 */
#include "content/mesh_gallery.h"

#include "content/scenery_lod.h"

#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace nb::content {

// The turn is multiplied on the right, so it goes about the object's own y axis, and scaling by
// the frame time keeps its speed the same at different frame rates.
void GallerySpin::onFrame() {
  object().setLocalRotation(object().localRotation() *
                            glm::angleAxis(degreesPerSecond * kDeg2Rad * world().clock.deltaTime(), Vec3(0, 1, 0)));
}

namespace {

// With a parent, `pos` is local to it; without one it is a world position. The yaw is set locally
// in both cases.
Object& place(World& w, const char* name, const MeshPtr& mesh, const MaterialPtr& mat, const Vec3& pos,
              Object* parent = nullptr, float yawDeg = 0.0f) {
  Object& o = w.create(name, parent);
  if (parent)
    o.setLocalPosition(pos);
  else
    o.setPosition(pos);
  if (yawDeg != 0.0f) o.setLocalEulerAngles({0.0f, yawDeg, 0.0f});
  auto& r = o.add<MeshRenderer>();
  r.mesh = mesh;
  r.setMaterial(mat);
  return o;
}

}  // namespace

void buildMeshGallery(World& w) {
  // A theme outside 0 to 2 falls back to 1, so the cast below it gets a listed theme.
  const Theme theme = static_cast<Theme>(MeshGallery::theme < 0 || MeshGallery::theme > 2 ? 1 : MeshGallery::theme);
  const ThemeLook look = themeLook(theme);
  const Vec4 bend{MeshGallery::bend.x, MeshGallery::bend.y, 0.0f, 0.0f};

  RenderSettings& rs = RenderSettings::current();
  rs.sky = skyMaterial(theme);
  rs.fog = true;
  rs.fogColor = look.fog;
  rs.fogStart = 60.0f;
  rs.fogEnd = 900.0f;
  rs.ambient = look.ambient;
  rs.sunColor = look.sun;
  rs.sunDirection = look.sunDirection;

  // The materials must carry one and the same bend: with different values the vehicles would part
  // from the road under them.
  auto bent = [&](const char* name, BlendMode blend = BlendMode::Opaque, bool unlit = false) {
    MaterialPtr m = vertexColorMaterial(name, blend, unlit);
    m->setVector(kBendParam, bend);
    return m;
  };
  const MaterialPtr world = bent("World");
  const MaterialPtr road = bent("Road");
  // The asphalt grain is near white and multiplies with the vertex colours, so the painted lines
  // on the same mesh keep their tint.
  road->texture = asphaltTexture();
  const MaterialPtr glow = bent("Glow", BlendMode::Additive, true);
  const MaterialPtr splat = bent("Splat", BlendMode::Alpha, true);

  Object& cam = w.create("Main Camera");
  cam.tag = "MainCamera";
  switch (MeshGallery::view) {
    case 1:  // beside the player's bike, a little ahead
      cam.setPosition({laneCenter(1) + 3.2f, 1.6f, 4.6f});
      cam.setEulerAngles({12.0f, -125.0f, 0.0f});
      break;
    case 2:  // from the right shoulder along the traffic
      cam.setPosition({kRoadHalfWidth + 1.0f, 3.0f, 14.0f});
      cam.setEulerAngles({12.0f, -28.0f, 0.0f});
      break;
    default:
      cam.setPosition({1.2f, 3.4f, -7.5f});
      cam.setEulerAngles({9.0f, -4.0f, 0.0f});
      break;
  }
  auto& c = cam.add<Camera>();
  c.fieldOfView = 58.0f;
  c.farClip = 1500.0f;

  // Road and scenery, in chunks so what is far behind or past the fog is not drawn, and far
  // scenery is drawn simpler.
  for (int i = 0; i < 4; ++i) {
    // The pieces start at -40, 460, 960 and 1460, so the road begins behind the camera and runs
    // past the 900 units where the fog closes. The index also seeds the scenery, which makes the
    // pieces differ.
    const float z0 = -40.0f + 500.0f * static_cast<float>(i);
    Object& piece = place(w, "RoadPiece", roadPiece(theme, 500.0f), road, {0.0f, 0.0f, z0});
    addSceneryChunks(piece, theme, 500.0f, static_cast<uint32_t>(i + 1), world);
  }

  // The player's bike and rider in the second lane.
  const BikeParts bike = motorbike({0.1f, 0.45f, 0.95f, 1.0f});
  Object& b = place(w, "Player", bike.body, world, {laneCenter(1), 0.0f, 2.0f});
  place(w, "FrontWheel", bike.frontWheel, world, kFrontWheelPos, &b);
  place(w, "RearWheel", bike.rearWheel, world, kRearWheelPos, &b);
  const RiderParts rd = rider(RiderLook{});
  // The head and limbs hang on the hips, not on the bike, so turning the hips would carry the
  // whole rider.
  Object& hips = place(w, "Rider", rd.body, world, kRiderHips, &b);
  place(w, "Head", rd.head, world, kRiderNeck, &hips);
  place(w, "ArmLeft", rd.armLeft, world, kRiderShoulderL, &hips);
  place(w, "ArmRight", rd.armRight, world, kRiderShoulderR, &hips);
  place(w, "LegLeft", rd.legLeft, world, kRiderHipL, &hips);
  place(w, "LegRight", rd.legRight, world, kRiderHipR, &hips);
  // Sits just behind the exhaust pipe, whose centre is at z -0.7 and whose half length is 0.275,
  // so its mouth is near -0.975.
  Object& flame = place(w, "NitrousFlame", nitrousFlame(), glow, {0.2f, 0.42f, -0.98f}, &b);
  flame.setLocalScale(Vec3(1.4f));

  // An enemy biker alongside, in another jacket.
  const BikeParts ebike = motorbike({0.85f, 0.1f, 0.1f, 1.0f});
  Object& e = place(w, "EnemyBiker", ebike.body, world, {laneCenter(2) + 0.4f, 0.0f, 6.5f});
  place(w, "FrontWheel", ebike.frontWheel, world, kFrontWheelPos, &e);
  place(w, "RearWheel", ebike.rearWheel, world, kRearWheelPos, &e);
  RiderLook el;
  el.jacket = {0.12f, 0.12f, 0.14f, 1.0f};
  el.helmet = {0.2f, 0.8f, 0.3f, 1.0f};
  const RiderParts er = rider(el);
  Object& eh = place(w, "Rider", er.body, world, kRiderHips, &e);
  place(w, "Head", er.head, world, kRiderNeck, &eh);
  place(w, "ArmLeft", er.armLeft, world, kRiderShoulderL, &eh);
  Object& punch = place(w, "ArmRight", er.armRight, world, kRiderShoulderR, &eh);
  punch.setLocalEulerAngles({-10.0f, 70.0f, 0.0f});  // mid-punch toward the player
  place(w, "LegLeft", er.legLeft, world, kRiderHipL, &eh);
  place(w, "LegRight", er.legRight, world, kRiderHipR, &eh);

  // The ten traffic vehicles, two rows across the four lanes.
  for (int i = 0; i < kVehicleTypeCount; ++i) {
    const auto t = static_cast<VehicleType>(i);
    const int lane = i % kLaneCount;
    // The odd vehicles stand 3 units further on. With four lanes, number 5 goes to lane 1 at 22 +
    // 16 + 3 = 41.
    const float z = 22.0f + 16.0f * static_cast<float>(i / kLaneCount) + 3.0f * static_cast<float>(i % 2);
    place(w, vehicleName(t), vehicle(t, vehicleDefaultPaint(t)), world, {laneCenter(lane), 0.0f, z});
  }

  // Pickups: a line of coins, a magnet and a nitrous bottle, spinning.
  const MeshPtr coinMesh = coin();
  for (int i = 0; i < 6; ++i) {
    Object& co = place(w, "coin", coinMesh, world, {laneCenter(0), 1.0f, 8.0f + 2.2f * static_cast<float>(i)});
    co.add<GallerySpin>().degreesPerSecond = 120.0f;
  }
  place(w, "CoinFlash", coinFlash(), glow, {laneCenter(0), 1.0f, 7.0f});
  place(w, "Magnet", magnet(), world, {laneCenter(3), 1.1f, 10.0f}).add<GallerySpin>();
  place(w, "InstantNitrous", nitrousBottle(), world, {laneCenter(3) - 1.4f, 0.9f, 13.0f}).add<GallerySpin>();
  place(w, "BloodSplash", bloodSplash(4), splat, {laneCenter(2) + 1.2f, 0.0f, 4.0f});
  // Speed lines stream past the camera that follows the bikes.
  if (MeshGallery::view == 0) place(w, "SpeedLines", speedLines(2), glow, {0.0f, 0.0f, -4.0f});
  place(w, "FinishArch", finishArch(), world, {0.0f, 0.0f, 95.0f});
}

void registerMeshGallery(World& w) { w.registerScene(kMeshGalleryScene, buildMeshGallery); }

}  // namespace nb::content
