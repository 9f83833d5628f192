#pragma once
// The motions a bike's body makes whoever rides it: the player's bike (playerBIKEControl) and an
// enemy biker's (BIKE_AI) call these, each from its own operations and with its own fields. The
// wheels spin, the body rides at a fixed height inside its lateral limits, the bike-and-rider
// group leans back while nitrous burns, and a crash throws the group off in a two-stage fall.
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace nb {

class Rigidbody;
class World;
struct Contact;

// euler() with the last answer kept beside the bits of its angles: the same angles give it back
// without the trigonometry. Wheels turn by the same step frame after frame and a bike riding
// straight leans by 0, so a script keeps one of these for each rotation it makes every frame.
class EulerMemo {
 public:
  Quat operator()(float xDeg, float yDeg, float zDeg) {
    const std::array<uint32_t, 3> key{std::bit_cast<uint32_t>(xDeg), std::bit_cast<uint32_t>(yDeg),
                                      std::bit_cast<uint32_t>(zDeg)};
    if (!filled_ || key != key_) {
      key_ = key;
      value_ = euler(xDeg, yDeg, zDeg);
      filled_ = true;
    }
    return value_;
  }

 private:
  std::array<uint32_t, 3> key_{};
  Quat value_{};
  bool filled_ = false;
};

struct BikeBody {
  // Every bike rides at this height whatever pushes it.
  static constexpr float kRideHeight = 3.05f;
  // The forward speed factor while nitrous burns.
  static constexpr float kNitrousFactor = 1.8f;
  // The crash fall's second stage follows the first this long after, when nitrous was burning.
  static constexpr double kFallSecondStage = 0.3;

  // Turns every wheel about its own x axis by `degreesPerSecond` for `dt`.
  static void spinWheels(const std::vector<Handle<Object>>& wheels, float degreesPerSecond, float dt);
  // Sets the body's velocity, then holds it at the ride height with its x inside `limits`
  // ([0] minimum, [1] maximum).
  static void ride(Rigidbody& body, const Vec3& velocity, const std::array<float, 2>& limits);

  // The nitrous look: the bike-and-rider group (backAnchor) eases 10 % a frame toward `pose`.
  static void easeBack(Object* backAnchor, const Quat& pose);
  // Shows or hides the nitrous effect and sets the pose the group eases toward (`nitrousPose` when
  // on, upright when off) and the `usingNitrous` flag.
  static void nitrousLook(bool on, Object* effect, Quat& pose, const Quat& nitrousPose, bool& usingNitrous);

  // The crash fall's first stage, from the bike at `bike`'s position, to the side `side` (-1 or
  // +1): the group turns over (backward with nitrous, sideways without) in 1 s and flies off in
  // 2 s, at full `reach` 40 units ahead and 10 aside (15 up with nitrous); a smaller reach shortens
  // the throw in proportion. Nothing without a group or a tween system.
  static void fall(World& world, Object& bike, Object* backAnchor, float side, bool usingNitrous, float reach = 1.0f);
  // The second stage: the group moves on in 1.5 s, as far again in proportion to `reach`.
  static void fallToGround(World& world, Object& bike, Object* backAnchor, float side, float reach = 1.0f);

  // The last of `o` and its descendants (pre-order) whose name contains `part`, going only through
  // objects that are active themselves. Read from the own flags, not from the hierarchy's: while a
  // new bike is being switched on, its children do not read as active in the hierarchy yet.
  static Object* lastActiveNamed(Object& o, std::string_view part);
  // The tag test of a contact ("contains"): the touched collider's object, or the body it moves
  // with.
  static bool tagged(const Contact& c, std::string_view part);
};

}  // namespace nb
