#pragma once
// The riders: the named clips of the rider models (keyframed poses of the rider's body parts), the
// clip player every rider model carries, the attack volume that the "Kick" and "Punch" clips swing
// out across the road, the enemy bikers' bikes and riders, and a display rider for the garage and
// menu screens.
//
// A rider model holds the parts the clips move, found by name under the model: "Biker" (torso and
// hips), "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight" (each turning about its joint) and
// "HitVolume", the attack volume. At rest the volume is a thin box inside the rider's own body box;
// the attack clips swell it out to its full size and back, so every kick or punch enters a rider
// alongside once, which is one blow (a blow lands only while the clip's state, "Kick" or "Punch",
// is playing).
//
// Clips are made once per run and shared by every model that plays them.
#include <memory>
#include <vector>

#include "content/meshes.h"
#include "opponents/MotorAnimation.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

namespace nb::content {

// ---- the parts of a rider model
inline constexpr const char* kHipsPart = "Biker";
inline constexpr const char* kHeadPart = "Head";
inline constexpr const char* kArmLeftPart = "ArmLeft";
inline constexpr const char* kArmRightPart = "ArmRight";
inline constexpr const char* kLegLeftPart = "LegLeft";
inline constexpr const char* kLegRightPart = "LegRight";
inline constexpr const char* kHitVolumePart = "HitVolume";

// ---- clip (state) names; the attack states are the ones a blow lands in
namespace clip {
inline constexpr const char* kRide = "Ride";
inline constexpr const char* kLeanRight = "LeanRight";
inline constexpr const char* kLeanLeft = "LeanLeft";
inline constexpr const char* kFall = "Fall";
inline constexpr const char* kKick = "Kick";              // kKickState
inline constexpr const char* kPunch = "Punch";            // kPunchState
inline constexpr const char* kRightPunch = "RightPunch";  // the player's unused right-hand variant
inline constexpr const char* kNos = "Nos";
inline constexpr const char* kAction = "Action";
}  // namespace clip

// ---- clip timing, in seconds of the clip (the rider components play them faster or slower)
// An attack: wind-up, strike, hold, recovery; 0.8 s at the 1.75 it is played at, inside the 1 s a
// blow is held, so it has finished (and no longer counts as playing) before the next one starts.
inline constexpr float kAttackLength = 1.4f;
// The attack volume swells out over the strike and stays out through the hold.
inline constexpr float kStrikeStart = 0.5f;
inline constexpr float kStrikeFull = 0.6f;
inline constexpr float kStrikeEnd = 0.85f;
inline constexpr float kStrikeGone = 0.95f;
// The fall throws the rider off and lays it on the road in 1.6 s at speed 1 (the player's). The
// enemy's fall is played at 2 and its keys are stretched by 2, so it also takes 1.6 s: it ends
// just as the enemy is removed, and the step that repeats the fall never restarts a finished one.
inline constexpr float kFallLength = 1.6f;
inline constexpr float kEnemyFallStretch = 2.0f;
// A lean settles in 0.3 s and holds (0.6 s at 1: 1.2 s at the 0.5 it is played at).
inline constexpr float kLeanLength = 0.6f;

// ---- the attack volume
// Full size: 10 across (it reaches a rider alongside 4.5 to the side, the distance an enemy closes
// in to), 4 along the road, and for the player 8 tall, because the player's rider leans up to 35
// degrees into turns and the volume leans with him.
inline constexpr Vec3 kPlayerHitVolumeSize{10.0f, 8.0f, 4.0f};
inline constexpr Vec3 kEnemyHitVolumeSize{10.0f, 4.0f, 4.0f};
// Its centre, in the model's space: the riders' waist height.
inline constexpr Vec3 kHitVolumeAt{0.0f, 1.0f, 0.0f};
// The rest scale: 0.5 across, 2 or 1 tall and 2 long, inside the rider's own body box.
inline constexpr Vec3 kHitVolumeRest{0.05f, 0.25f, 0.5f};

// The player's clip set (its punch is leftPunch, named "Punch") and an enemy's (its punch is
// rightPunch, named "Punch"; it punches to its left and kicks to its right, where the player is
// when it asks for each). Made on the first call.
const Animations& playerRiderClips();
const Animations& enemyRiderClips();

// Gives `model` a clip player holding every clip of `set`, ride first (it plays from the start).
ClipPlayer& addRiderClips(Object& model, const Animations& set);

// The attack volume under `model`: a trigger at rest scale with an audio source for the impact
// sounds. `ownBody` gives it a frozen body of its own, so what it touches is reported to it alone
// (the player's bike does not pick up coins with a kick).
Object& addHitVolume(Object& model, const Vec3& size, bool ownBody);

// The impact sounds of kicks and punches.
std::vector<AudioClipPtr> kickSounds();
std::vector<AudioClipPtr> punchSounds();

// ---- enemy bikers
// Editor values of the enemies' riding.
// The player's bike's overall velocity scale, so speeds compare one to one with the garage bikes.
inline constexpr float kEnemyTurnSpeed = 10.0f;
// Own speeds: below the slowest garage bike (5), so the player catches an enemy placed ahead;
// times 1.8 in a burst above the fastest (8.5), so an enemy placed behind catches up.
inline constexpr float kEnemySpeeds[2] = {4.8f, 4.9f};
// Degrees of yaw and lean per unit of sideways velocity: closing in (2.6 units a second) turns
// and leans the enemy about 5 degrees.
inline constexpr float kEnemyTilt = 2.0f;
// The nitrous pose of the enemy's bike: the nose lifts 12 degrees.
inline constexpr float kEnemyNitrousPitch = -12.0f;
inline constexpr int kEnemySkinPairs = 3;  // skin pairs per enemy template

// Everything one enemy template makes once and every enemy it spawns shares.
struct EnemyBikerArt {
  int kind = 0;
  BikeParts bike;      // painted white: the bike skin gives the paint
  MeshPtr torso;       // white jacket: the rider skin gives its colour
  RiderParts limbs;    // dark leather, matching every skin
  MeshPtr flame;
  MaterialPtr plain;   // the bent material the parts without a skin draw with
  std::vector<MaterialPtr> bikeSkins, riderSkins;
  std::vector<AudioClipPtr> kick, punch;
};
std::shared_ptr<const EnemyBikerArt> enemyBikerArt(int kind, MaterialPtr plain);
// Every material of the enemy riders that the scenes must bend besides the spawn materials: the
// skins of both templates and the nitrous glow. One set for the whole run.
const std::vector<MaterialPtr>& enemyRiderMaterials();

// Fills in an enemy root that already has its name, tag, body and solid box: the rider model
// "Tallguy-on-honda-cbr_animated-FBX" (clip player) > backAnchor > carBody > the bike, wheels,
// nitrous flame and the rider; the attack volume with EnemyHitToPlayer; and the root's BIKE_AI,
// EnemyHealth and MotorAnimation_AI with their editor values.
void buildEnemyRider(Object& root, const EnemyBikerArt& art);

// ---- display riders
// A bike and rider for the garage and menu screens, animated by BikeAnimations: "Ride", "Kick" and
// "Nos" (with the nitrous flame "nitro" shown).
Template displayRiderTemplate();

}  // namespace nb::content
