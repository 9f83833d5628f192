/*
 * Keyframes the riders' clips and assembles enemy and display riders out of meshes, materials and
 * components. The clip sets and the enemy materials are static locals, made on first use and
 * shared from then on. enemyBikerArt gathers what one kind of enemy needs, and buildEnemyRider
 * turns that art into objects on a given root; displayRiderTemplate captures its own art in the
 * same way. Clips address the parts they move by name, so child objects must carry the same part
 * constants that the keys use. Head and limbs hang from the hips, so a key on the hips carries the
 * whole rider.
 */
#include "content/RiderTemplates.h"

#include <functional>
#include <string>

#include "content/mesh_parts.h"
#include "content/sounds.h"
#include "opponents/BIKE_AI.h"
#include "opponents/BikeAnimations.h"
#include "opponents/EnemyHealth.h"
#include "opponents/EnemyHitToPlayer.h"
#include "opponents/MotorAnimation_AI.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"

namespace nb::content {

namespace {

constexpr Vec3 kFullScale{1.0f};
constexpr Vec3 kZero{0.0f};
constexpr Vec3 kExhaustTip{0.2f, 0.38f, -0.98f};  // end of the bike mesh's exhaust pipe
// Limbs in dark leather, so they go with every jacket skin of the torso.
constexpr RiderLook kLimbLook{{0.18f, 0.18f, 0.2f, 1.0f}, {0.15f, 0.16f, 0.22f, 1.0f}, {0.2f, 0.2f, 0.22f, 1.0f},
                              {0.86f, 0.66f, 0.52f, 1.0f}};

// The callback runs before this returns, so its captures need not outlive the call and callers
// receive a clip with its keys already in.
ClipPtr makeClip(const char* name, float length, bool loop, const std::function<void(AnimationClip&)>& keys) {
  auto c = std::make_shared<AnimationClip>(name, length, loop);
  keys(*c);
  return c;
}

// -1 for the left side (-x), +1 for the right.
const char* arm(float side) { return side < 0.0f ? kArmLeftPart : kArmRightPart; }
const char* leg(float side) { return side < 0.0f ? kLegLeftPart : kLegRightPart; }

// The attack volume swells out over the strike and back.
void strikeVolume(AnimationClip& c) {
  // Equal keys in pairs make holds: at rest up to kStrikeStart, full size from kStrikeFull to
  // kStrikeEnd, at rest again from kStrikeGone. Drop one of a pair and the volume would be
  // changing size during that stretch instead of holding.
  c.scale(kHitVolumePart, 0.0f, kHitVolumeRest);
  c.scale(kHitVolumePart, kStrikeStart, kHitVolumeRest);
  c.scale(kHitVolumePart, kStrikeFull, kFullScale);
  c.scale(kHitVolumePart, kStrikeEnd, kFullScale);
  c.scale(kHitVolumePart, kStrikeGone, kHitVolumeRest);
  c.scale(kHitVolumePart, kAttackLength, kHitVolumeRest);
}

// Plain riding: a slight bob of the hips and a glance about (loops).
ClipPtr rideClip() {
  return makeClip(clip::kRide, 1.0f, true, [](AnimationClip& c) {
    c.position(kHipsPart, 0.0f, kRiderHips);
    c.position(kHipsPart, 0.5f, kRiderHips + Vec3(0.0f, 0.02f, 0.0f));
    // The last key repeats the first, here and for the head, so the loop wraps without a jump.
    c.position(kHipsPart, 1.0f, kRiderHips);
    c.rotation(kHeadPart, 0.0f, kZero);
    c.rotation(kHeadPart, 0.5f, Vec3(2.0f, 4.0f, 0.0f));
    c.rotation(kHeadPart, 1.0f, kZero);
  });
}

// Leaning to `side` and holding it (plays once).
ClipPtr leanClip(const char* name, float side) {
  return makeClip(name, kLeanLength, false, [side](AnimationClip& c) {
    const Vec3 lean(0.0f, 0.0f, -15.0f * side);  // a negative roll tips the body to +x
    c.rotation(kHipsPart, 0.0f, kZero);
    c.rotation(kHipsPart, 0.3f, lean);
    // Repeats the 0.3 s key, so the lean is reached early and then held to the end of the clip.
    c.rotation(kHipsPart, kLeanLength, lean);
    c.rotation(kHeadPart, 0.0f, kZero);
    // The head is a child of the hips, so this is added to their roll: leaning right, -15 from the
    // hips and +7.5 here leave the head tilted by 7.5 degrees.
    c.rotation(kHeadPart, 0.3f, -lean * 0.5f);  // the head stays nearer level
    c.rotation(kHeadPart, kLeanLength, -lean * 0.5f);
  });
}

// A punch out to `side` with that side's arm: pulled in, thrown out level, held, back to the bar.
ClipPtr punchClip(const char* name, float side) {
  return makeClip(name, kAttackLength, false, [side](AnimationClip& c) {
    const char* a = arm(side);
    // Only yaw and roll change sign with `side`; pitch is the same for both arms. The right arm
    // goes to (-35, 85, 0) and the left to (-35, -85, 0), a mirror image.
    const Vec3 out(-35.0f, 85.0f * side, 0.0f);  // level with the shoulder, pointing to the side
    c.rotation(a, 0.0f, kZero);
    // The wind-up: the yaw is opposite to the throw, so the arm first draws inwards. The hips do
    // the same at this time, turning 10 degrees away before they twist 25 into the punch.
    c.rotation(a, 0.35f, Vec3(-20.0f, -20.0f * side, 0.0f));
    // The arm arrives 0.05 s before the attack volume reaches full size, so the volume is at its
    // largest only once the fist is out. Keep the two tied to kStrikeFull when retiming.
    c.rotation(a, kStrikeFull - 0.05f, out);
    c.rotation(a, kStrikeEnd, out);
    c.rotation(a, kAttackLength, kZero);
    const Vec3 twist(0.0f, 25.0f * side, -8.0f * side);
    c.rotation(kHipsPart, 0.0f, kZero);
    c.rotation(kHipsPart, 0.35f, Vec3(0.0f, -10.0f * side, 0.0f));
    c.rotation(kHipsPart, kStrikeFull - 0.05f, twist);
    c.rotation(kHipsPart, kStrikeEnd, twist);
    c.rotation(kHipsPart, kAttackLength, kZero);
    c.rotation(kHeadPart, 0.0f, kZero);
    // Added to the 25 degrees of the hips' twist, this turns the head about 55 degrees towards the
    // punched side.
    c.rotation(kHeadPart, kStrikeFull - 0.05f, Vec3(0.0f, 30.0f * side, 0.0f));
    c.rotation(kHeadPart, kStrikeEnd, Vec3(0.0f, 30.0f * side, 0.0f));
    c.rotation(kHeadPart, kAttackLength, kZero);
    strikeVolume(c);
  });
}

// A kick out to `side` with that side's leg: knee up, leg thrown out, held, back to the peg; the
// body leans away from it.
ClipPtr kickClip(float side, bool withVolume = true) {
  // Both sides produce a clip of the same name, clip::kKick, so a clip set should hold just one of
  // them. Without `withVolume` the scale keys are left out, for models that have no attack volume.
  return makeClip(clip::kKick, kAttackLength, false, [side, withVolume](AnimationClip& c) {
    const char* l = leg(side);
    const Vec3 out(-10.0f, 0.0f, 80.0f * side);  // a positive roll swings a hanging leg to +x
    c.rotation(l, 0.0f, kZero);
    c.rotation(l, 0.35f, Vec3(-30.0f, 0.0f, 20.0f * side));
    c.rotation(l, kStrikeFull - 0.05f, out);
    c.rotation(l, kStrikeEnd, out);
    c.rotation(l, kAttackLength, kZero);
    // The same sign as the leg's roll tips the body to the other side. As the leg hangs from the
    // hips the two add up: 80 and 15 bring it to about 95 degrees from hanging.
    const Vec3 away(0.0f, 0.0f, 15.0f * side);
    c.rotation(kHipsPart, 0.0f, kZero);
    c.rotation(kHipsPart, kStrikeFull - 0.05f, away);
    c.rotation(kHipsPart, kStrikeEnd, away);
    c.rotation(kHipsPart, kAttackLength, kZero);
    c.rotation(kHeadPart, 0.0f, kZero);
    // There is no holding key at kStrikeEnd as in the punch, so the head starts turning back while
    // the leg is still out.
    c.rotation(kHeadPart, kStrikeFull - 0.05f, Vec3(0.0f, 30.0f * side, 0.0f));
    c.rotation(kHeadPart, kAttackLength, kZero);
    if (withVolume) strikeVolume(c);
  });
}

// Thrown off the bike to the right and laid on the road (plays once). `stretch` scales the keys'
// times.
ClipPtr fallClip(float stretch) {
  // The length and the key times are scaled by the same factor, so the poses keep their
  // proportions: with a stretch of 2, the key at 0.3 s falls at 0.6 s and the clip lasts twice
  // kFallLength.
  return makeClip(clip::kFall, kFallLength * stretch, false, [stretch](AnimationClip& c) {
    const auto t = [stretch](float s) { return s * stretch; };
    c.position(kHipsPart, t(0.0f), kRiderHips);
    c.position(kHipsPart, t(0.3f), kRiderHips + Vec3(0.0f, 1.2f, -0.3f));
    c.position(kHipsPart, t(0.8f), kRiderHips + Vec3(1.0f, 0.5f, -1.2f));
    c.position(kHipsPart, t(1.2f), kRiderHips + Vec3(1.4f, -0.8f, -1.8f));  // the hips on the road
    // From 1.2 s the rotation is held while the position still moves 0.1 to the side and 0.1 back,
    // a short slide after landing.
    c.position(kHipsPart, t(kFallLength), kRiderHips + Vec3(1.5f, -0.8f, -1.9f));
    c.rotation(kHipsPart, t(0.0f), kZero);
    c.rotation(kHipsPart, t(0.4f), Vec3(-40.0f, 0.0f, -20.0f));
    c.rotation(kHipsPart, t(0.9f), Vec3(-80.0f, 20.0f, -70.0f));
    c.rotation(kHipsPart, t(1.2f), Vec3(-90.0f, 30.0f, -90.0f));
    c.rotation(kHipsPart, t(kFallLength), Vec3(-90.0f, 30.0f, -90.0f));
    for (float side : {-1.0f, 1.0f}) {
      c.rotation(arm(side), t(0.0f), kZero);
      c.rotation(arm(side), t(0.3f), Vec3(-110.0f, -20.0f * side, 0.0f));  // arms flung up
      c.rotation(arm(side), t(1.0f), Vec3(-60.0f, 50.0f * side, 0.0f));
      c.rotation(arm(side), t(kFallLength), Vec3(-60.0f, 50.0f * side, 0.0f));
      c.rotation(leg(side), t(0.0f), kZero);
      c.rotation(leg(side), t(0.3f), Vec3(-50.0f, 0.0f, 10.0f * side));
      c.rotation(leg(side), t(1.0f), Vec3(-20.0f, 0.0f, 20.0f * side));
      c.rotation(leg(side), t(kFallLength), Vec3(-20.0f, 0.0f, 20.0f * side));
    }
    c.rotation(kHeadPart, t(0.0f), kZero);
    c.rotation(kHeadPart, t(0.5f), Vec3(-30.0f, 0.0f, 0.0f));
    c.rotation(kHeadPart, t(kFallLength), Vec3(-30.0f, 0.0f, 0.0f));
  });
}

// The nitrous pose: crouched low over the tank, head up, arms tucked, shaking a little (loops).
ClipPtr nosClip() {
  return makeClip(clip::kNos, 0.8f, true, [](AnimationClip& c) {
    const Vec3 low = kRiderHips + Vec3(0.0f, -0.1f, 0.12f);
    c.position(kHipsPart, 0.0f, low);
    c.position(kHipsPart, 0.4f, low + Vec3(0.0f, 0.012f, 0.0f));
    c.position(kHipsPart, 0.8f, low);
    // A single key holds its value for the whole loop. The head's -14 a line below slightly more
    // than cancels this 12, so the face stays about level in the crouch.
    c.rotation(kHipsPart, 0.0f, Vec3(12.0f, 0.0f, 0.0f));
    c.rotation(kHeadPart, 0.0f, Vec3(-14.0f, 0.0f, 0.0f));
    for (float side : {-1.0f, 1.0f}) c.rotation(arm(side), 0.0f, Vec3(8.0f, 6.0f * side, 0.0f));
  });
}

// The finish pose: sitting up, both fists pumping above the head (loops).
ClipPtr actionClip() {
  return makeClip(clip::kAction, 1.0f, true, [](AnimationClip& c) {
    c.position(kHipsPart, 0.0f, kRiderHips + Vec3(0.0f, 0.1f, 0.0f));
    c.rotation(kHipsPart, 0.0f, Vec3(-30.0f, 0.0f, 0.0f));
    c.rotation(kHeadPart, 0.0f, Vec3(-15.0f, 0.0f, 0.0f));
    for (float side : {-1.0f, 1.0f}) {
      c.rotation(arm(side), 0.0f, Vec3(-100.0f, 0.0f, -20.0f * side));
      // Halfway through the loop the arms go 25 degrees further up; the keys at 0 and 1 s are
      // equal, so the pumping repeats smoothly.
      c.rotation(arm(side), 0.5f, Vec3(-125.0f, 0.0f, -25.0f * side));
      c.rotation(arm(side), 1.0f, Vec3(-100.0f, 0.0f, -20.0f * side));
    }
  });
}

// Nine clips; `stand` and `back` are left empty, and addRiderClips passes over empty fields.
Animations makePlayerClips() {
  Animations a;
  a.ride = rideClip();
  a.right = leanClip(clip::kLeanRight, 1.0f);
  a.left = leanClip(clip::kLeanLeft, -1.0f);
  a.jump = fallClip(1.0f);
  a.leftPunch = punchClip(clip::kPunch, -1.0f);
  a.rightPunch = punchClip(clip::kRightPunch, 1.0f);
  a.leftKick = kickClip(-1.0f);
  a.Nos = nosClip();
  a.Action = actionClip();
  return a;
}

// Four clips only. The side argument decides which limb moves, whatever the field is called:
// `rightPunch` holds a punch with the left arm (-1) and `leftKick` a kick with the right leg (+1).
Animations makeEnemyClips() {
  Animations a;
  a.ride = rideClip();
  a.jump = fallClip(kEnemyFallStretch);
  a.rightPunch = punchClip(clip::kPunch, -1.0f);
  a.leftKick = kickClip(1.0f);
  return a;
}

// The skins of the enemy templates: [kind][pair] bike paint and jacket.
constexpr Vec4 kEnemyPaints[2][kEnemySkinPairs] = {
    {{0.15f, 0.6f, 0.2f, 1.0f}, {0.55f, 0.75f, 0.15f, 1.0f}, {0.1f, 0.45f, 0.4f, 1.0f}},
    {{0.12f, 0.12f, 0.14f, 1.0f}, {0.5f, 0.08f, 0.08f, 1.0f}, {0.35f, 0.3f, 0.28f, 1.0f}},
};
// Indexed like kEnemyPaints: the jacket at [kind][pair] belongs with the paint at the same place,
// so the two tables must be reordered or extended together.
constexpr Vec4 kEnemyJackets[2][kEnemySkinPairs] = {
    {{0.12f, 0.12f, 0.14f, 1.0f}, {0.3f, 0.22f, 0.12f, 1.0f}, {0.45f, 0.45f, 0.45f, 1.0f}},
    {{0.7f, 0.1f, 0.1f, 1.0f}, {0.85f, 0.85f, 0.85f, 1.0f}, {0.9f, 0.45f, 0.1f, 1.0f}},
};

// The skin lists are indexed by enemy kind, then by pair. `all` holds the same materials again in
// one flat list, with the glow last: for three pairs, 2 x 3 x 2 + 1 = 13 entries.
struct EnemyMaterials {
  std::vector<MaterialPtr> bikeSkins[2], riderSkins[2];
  MaterialPtr glow;
  std::vector<MaterialPtr> all;
};

// One set for the whole run. Every enemy draws with these same objects, so changing a material
// here changes it on all riders using it.
const EnemyMaterials& enemyMaterials() {
  static const EnemyMaterials m = [] {
    EnemyMaterials e;
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < kEnemySkinPairs; ++i) {
        // Counts from 1: kind 1, pair 2 gives "EnemyBikeSkin2_3".
        const std::string n = std::to_string(k + 1) + "_" + std::to_string(i + 1);
        auto b = vertexColorMaterial(std::string("EnemyBikeSkin").append(n));
        b->color = kEnemyPaints[k][i];
        e.bikeSkins[k].push_back(b);
        auto r = vertexColorMaterial(std::string("EnemyBikerSkin").append(n));
        r->color = kEnemyJackets[k][i];
        e.riderSkins[k].push_back(r);
        e.all.push_back(b);
        e.all.push_back(r);
      }
    e.glow = vertexColorMaterial("EnemyBikeGlow", BlendMode::Additive, true);
    e.all.push_back(e.glow);
    return e;
  }();
  return m;
}

}  // namespace

const Animations& playerRiderClips() {
  static const Animations set = makePlayerClips();
  return set;
}

const Animations& enemyRiderClips() {
  static const Animations set = makeEnemyClips();
  return set;
}

// Skips the fields a set leaves empty, so the same function serves the player's nine clips and the
// enemies' four. The player component goes on `model`, above the parts that the clips name.
ClipPlayer& addRiderClips(Object& model, const Animations& set) {
  ClipPlayer& player = model.add<ClipPlayer>();
  for (const ClipPtr& c : {set.ride, set.leftKick, set.leftPunch, set.rightPunch, set.right, set.left, set.jump,
                           set.Nos, set.Action, set.stand, set.back})
    if (c) player.addClip(c);
  return player;
}

// The object must be named kHitVolumePart, since strikeVolume scales it by that name. It starts at
// the rest scale, the same as the clips' first key, so it is not full-sized before the first
// strike. `size` is the box at full scale.
Object& addHitVolume(Object& model, const Vec3& size, bool ownBody) {
  Object& v = model.addChild(kHitVolumePart);
  v.setLocalPosition(kHitVolumeAt);
  v.setLocalScale(kHitVolumeRest);
  auto& box = v.add<BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  // For a model with no physics body above it. Frozen entirely, the body is not pushed or turned
  // by physics; the volume goes where its parent takes it.
  if (ownBody) v.add<Rigidbody>().constraints = Freeze::All;
  v.add<AudioSource>();
  return v;
}

std::vector<AudioClipPtr> kickSounds() { return {gameSound(sound::kKickHit)}; }
std::vector<AudioClipPtr> punchSounds() { return {gameSound(sound::kPunchHit)}; }

const std::vector<MaterialPtr>& enemyRiderMaterials() { return enemyMaterials().all; }

// Meant to be called once per template, with the result shared by its spawns. A kind outside 0 and
// 1 falls back to 0, so the skin lookups below stay in range.
std::shared_ptr<const EnemyBikerArt> enemyBikerArt(int kind, MaterialPtr plain) {
  auto art = std::make_shared<EnemyBikerArt>();
  art->kind = kind < 0 || kind > 1 ? 0 : kind;
  // Painted white, so the colour comes from the skin material: one mesh serves every paint. The
  // torso's jacket is white for the same reason, while head and limbs keep their own colours and
  // the plain material.
  art->bike = motorbike(Vec4(1.0f));
  RiderLook torsoLook = kLimbLook;
  torsoLook.jacket = Vec4(1.0f);
  art->torso = rider(torsoLook).body;
  art->limbs = rider(kLimbLook);
  art->flame = nitrousFlame();
  art->plain = std::move(plain);
  const EnemyMaterials& m = enemyMaterials();
  art->bikeSkins = m.bikeSkins[art->kind];
  art->riderSkins = m.riderSkins[art->kind];
  art->kick = kickSounds();
  art->punch = punchSounds();
  return art;
}

// Expects a root that already has its physics body and solid box, as enemyBikerTemplates sets up.
// The parts are made first because the components added at the end are handed references to them.
void buildEnemyRider(Object& root, const EnemyBikerArt& art) {
  const EnemyMaterials& mats = enemyMaterials();
  Object& model = root.addChild(EnemyHitToPlayer::kRiderModelName);
  addRiderClips(model, enemyRiderClips());
  // The bike and the rider sit under this anchor, but the attack volume is a child of the model
  // itself, so pitching the anchor or tilting carBody leaves the volume where it is.
  Object& anchor = model.addChild("backAnchor");
  Object& carBody = anchor.addChild("carBody");
  // Bike and torso begin with the first skin pair. Their renderers and both skin lists go to
  // BIKE_AI below, which can then put on another pair.
  auto& bike = addMesh<SkinnedMeshRenderer>(carBody, "Bike", art.bike.body, art.bikeSkins.front(), kZero);
  Object& front = addMesh(carBody, "FrontWheel", art.bike.frontWheel, art.plain, kFrontWheelPos).object();
  Object& rear = addMesh(carBody, "RearWheel", art.bike.rearWheel, art.plain, kRearWheelPos).object();
  // Active when the AI is enabled, so its "Effect" search finds it; the first live step hides it.
  addMesh(carBody, "NitrousEffect", art.flame, mats.glow, kExhaustTip);
  auto& torso = addMesh<SkinnedMeshRenderer>(carBody, kHipsPart, art.torso, art.riderSkins.front(), kRiderHips);
  Object& hips = torso.object();
  addMesh(hips, kHeadPart, art.limbs.head, art.plain, kRiderNeck);
  addMesh(hips, kArmLeftPart, art.limbs.armLeft, art.plain, kRiderShoulderL);
  addMesh(hips, kArmRightPart, art.limbs.armRight, art.plain, kRiderShoulderR);
  addMesh(hips, kLegLeftPart, art.limbs.legLeft, art.plain, kRiderHipL);
  addMesh(hips, kLegRightPart, art.limbs.legRight, art.plain, kRiderHipR);

  // No body of its own: the enemy's root already carries a Rigidbody.
  Object& volume = addHitVolume(model, kEnemyHitVolumeSize, false);
  auto& hit = volume.add<EnemyHitToPlayer>();
  hit.Kick = art.kick;
  hit.Punch = art.punch;

  auto& ai = root.add<BIKE_AI>();
  ai.turnSpeed = kEnemyTurnSpeed;
  ai.carSpeed = kEnemySpeeds[art.kind];
  ai.tilt = kEnemyTilt;
  // The enemy's box is 0.9 wide, so 0.45 of the 0.7 is its half width and 0.25 remains as a gap to
  // the road's edge.
  ai.limits = {-(kRoadHalfWidth - 0.7f), kRoadHalfWidth - 0.7f};  // the box stays inside the edge lines
  ai.carBody = carBody;
  ai.wheelObjs = {front, rear};
  ai.wheelSpeed = -900.0f;  // the player's bike's spin: reads as turning at 60 fps
  ai.backAnchor = anchor;
  ai.Back_RotationTarget = euler(kEnemyNitrousPitch, 0.0f, 0.0f);
  ai.AllBikeMat = art.bikeSkins;
  ai.AllBikerMat = art.riderSkins;
  ai.Bike = &bike;
  ai.Biker = &torso;
  root.add<EnemyHealth>();
  auto& anim = root.add<MotorAnimation_AI>();
  anim.enemy = model;
  // The same set that was added to the model's ClipPlayer above, so the clips named here are ones
  // it can play.
  anim.animations = enemyRiderClips();
}

Template displayRiderTemplate() {
  struct Art {
    BikeParts bike;
    RiderParts rider;
    MeshPtr flame;
    MaterialPtr plain, glow;
    ClipPtr ride, kick, nos;  // a display rider has no attack volume for its kick to swell
  };
  // Made once per call and captured by the template, so all riders made from it share these
  // meshes, materials and clips, which live as long as a copy of the template does.
  auto art = std::make_shared<Art>();
  art->ride = playerRiderClips().ride;
  art->kick = kickClip(-1.0f, false);
  art->nos = playerRiderClips().Nos;
  // The paint is in the mesh's own colours here, unlike the enemies' white bike, so one plain
  // material can draw the bike and the rider alike.
  art->bike = motorbike(Vec4(0.85f, 0.12f, 0.1f, 1.0f));
  art->rider = rider(RiderLook{});
  art->flame = nitrousFlame();
  art->plain = vertexColorMaterial("DisplayRider");
  art->glow = vertexColorMaterial("DisplayRiderGlow", BlendMode::Additive, true);
  return [art](Object& root) {
    root.name = "DisplayRider";
    ClipPlayer& player = root.add<ClipPlayer>();
    for (const ClipPtr& c : {art->ride, art->kick, art->nos}) player.addClip(c);
    addMesh(root, "Bike", art->bike.body, art->plain, kZero);
    addMesh(root, "FrontWheel", art->bike.frontWheel, art->plain, kFrontWheelPos);
    addMesh(root, "RearWheel", art->bike.rearWheel, art->plain, kRearWheelPos);
    Object& flame = addMesh(root, "nitro", art->flame, art->glow, kExhaustTip).object();
    // Hidden from the start, unlike the enemies' flame; BikeAnimations receives it below as
    // `nitro`.
    flame.setActive(false);
    // The same part names as on the enemy, which lets the shared ride and nitrous clips drive this
    // simpler model with no anchor or carBody between.
    Object& hips = addMesh(root, kHipsPart, art->rider.body, art->plain, kRiderHips).object();
    addMesh(hips, kHeadPart, art->rider.head, art->plain, kRiderNeck);
    addMesh(hips, kArmLeftPart, art->rider.armLeft, art->plain, kRiderShoulderL);
    addMesh(hips, kArmRightPart, art->rider.armRight, art->plain, kRiderShoulderR);
    addMesh(hips, kLegLeftPart, art->rider.legLeft, art->plain, kRiderHipL);
    addMesh(hips, kLegRightPart, art->rider.legRight, art->plain, kRiderHipR);
    root.add<BikeAnimations>().nitro = flame;
  };
}

}  // namespace nb::content
