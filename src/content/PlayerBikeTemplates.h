#pragma once
// The player's bike template: a bike and rider with the controller (playerBIKEControl), the rider's
// health, a physics body and a solid box, ready for the ten bikes of the garage page (each with its
// speed from BikeSpeed and a skin pair for the bike and the rider).
//
// Layout (object names are the controller's field names):
//   "Player" (tag "Player"): Rigidbody, BoxCollider, PlayerHealth, playerBIKEControl, MotorAnimation
//     carBody                 rolls with the lateral velocity
//       backAnchor            pitches on nitrous; thrown about in the crash fall
//         BikeChild           leans into turns
//           Bike              the bike's body (takes the bike skin), FrontWheel, RearWheel
//           NitrousEffect     the nitrous flame at the exhaust (found by its "Effect" name)
//           Rider             the animated rider model (ClipPlayer with the rider's clips):
//                             Biker (torso and hips, takes the rider skin) with Head, ArmLeft,
//                             ArmRight (holding Bat), LegLeft, LegRight; HitVolume, the attack
//                             volume (PlayerHitToEnemy) that the kick and punch swing out
//     CoinEffect              the flash after each coin (hidden)
//     initParticalSystem      the blood splash after a contact (hidden)
//
// The meshes and materials are made once, when the template is made (scene build time), and shared
// by every bike created from it.
#include <vector>

#include "content/meshes.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace nb::content {

// ---- editor values of the player's bike
// Overall velocity scale: the first garage bike rides at 50 units a second and the last at 85, so
// even the slowest closes on the fastest traffic (28) and the road's 420-unit spawn gap in seconds.
inline constexpr float kBikeTurnSpeed = 10.0f;
// Degrees of body roll per unit of lateral velocity: a hard swerve (15 units a second across) rolls
// the body 9 degrees, on top of the rider's lean of up to 35.
inline constexpr float kBikeTilt = 0.6f;
// The bike's x range: its 0.9-wide box stays inside the edge lines of the 14.4-wide road.
inline constexpr float kBikeLimit = kRoadHalfWidth - 0.7f;
// Wheel spin, degrees per second: 15 degrees a frame at 60 fps reads as spinning, well under the 30
// at which the six spoke ends would seem to stand still. Negative: the step turns the wheel by
// -wheelSpeed x dt about its x axis, and a tyre rolling forward turns its top towards +z.
inline constexpr float kBikeWheelSpeed = -900.0f;
// The nitrous pose: the nose lifts 12 degrees, a wheelie that still shows the rider.
inline constexpr float kNitrousPitch = -12.0f;
// How far the crash throws the rider, as a share of the full throw (40 ahead, 10 aside). The full
// throw lands the rider beyond the guard rail about 50 units in front of the chase camera, a
// 20-pixel speck at the horizon while the camera glides 5 units and stands over the blood on the
// road. At 0.3 the rider lands 12 ahead and 3 aside, on the road or just over its rail, a tenth of
// the picture's height tall, just above its middle and above the crash banner.
inline constexpr float kPlayerFallReach = 0.3f;
// The bike-and-rider box: 0.9 wide, 1.8 tall from just above the road (so it never touches the
// road surface), 2.2 long.
inline constexpr Vec3 kPlayerBoxCenter{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kPlayerBoxSize{0.9f, 1.8f, 2.2f};

// The garage page's ten bikes: the bike paint and the rider's jacket of each.
inline constexpr int kGarageBikes = 10;
extern const Vec4 kBikeSkins[kGarageBikes];
extern const Vec4 kRiderSkins[kGarageBikes];

// The 3D garage's choices (BIKESelection.BIKEIndex) ride the same bike model, each in the paint of
// the garage page's bike of the same number and at a speed in proportion to the top speed its
// line shows (120, 130, 135, 140, 160 and 180 kmh), 120 kmh riding as the garage page's first bike.
inline constexpr int kGarage3DBikes = 6;
inline constexpr float k3DBikeSpeed[kGarage3DBikes] = {5.0f * 120.0f / 120.0f, 5.0f * 130.0f / 120.0f,
                                                       5.0f * 135.0f / 120.0f, 5.0f * 140.0f / 120.0f,
                                                       5.0f * 160.0f / 120.0f, 5.0f * 180.0f / 120.0f};

// The player's bike.
Template playerBikeTemplate();

// The garage's display bike: the same bike and rider model (no controller, no physics) as
// "MainBike" under `parent`, in the first bike's skins, with the ten skins of the garage page.
struct GarageBike {
  Object* root = nullptr;  // "MainBike"
  SkinnedMeshRenderer* Bike = nullptr;
  SkinnedMeshRenderer* Biker = nullptr;
  std::vector<MaterialPtr> AllBikeMat;
  std::vector<MaterialPtr> AllBikerMat;
};
GarageBike buildGarageBike(Object& parent);
// One per bike of the 3D garage, with its paint and speed, indexed by BIKESelection.BIKEIndex (the race controller's
// playerBIKEs).
std::vector<Template> playerBikeTemplates();

}  // namespace nb::content
