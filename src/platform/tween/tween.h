#pragma once
// Tweens: objects moved, turned, scaled, shaken and punched over time, colours faded and plain
// values counted, each with a delay, a duration and an ease curve. The pop-up pages slide in with a
// "spring" move from local y = 1000, the garage bike drops in with a move-from, the result page
// counts its coins up with a value tween, and a crash shakes the camera.
//
// Rules every tween follows:
// - A tween belongs to an object. Starting a tween of a kind on an object replaces the one of that
//   kind already running there (no completion call for the replaced one); kinds differ, so a move
//   and a rotation run side by side.
// - A tween first advances in the frame after the one it was started in, in the tweens step of the
//   frame (after the scheduler, before after-frame hooks). Game-time tweens follow the scaled clock
//   (stopped under time scale 0); real-time tweens keep running under any time scale.
// - "To" tweens read their start when their delay is over; "from" tweens jump to their start at
//   once and hold it through the delay (a button that grows from scale 0 after 2.5 s is invisible
//   until then), then return to the value the object had when the tween was started.
// - A tween waits while its object is inactive and carries on when it is active again.
// - A tween whose object (or colour owner, or callback owner) is destroyed ends quietly: nothing is
//   written and no callback runs.
// - Stopping leaves the object where the tween had brought it, except that a shake or punch takes
//   its offset back, so a shake restarted every frame never drifts the camera.
// - Callbacks may start and stop tweens, including their own.
#include <cstdint>
#include <functional>
#include <vector>

#include "ease.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/render/material.h"

namespace nb {

enum class TweenKind : uint8_t { Move, Rotate, Scale, Shake, PunchPosition, PunchRotation, PunchScale, Color, Value };
enum class TweenSpace : uint8_t { World, Local };
enum class TweenClock : uint8_t { Game, Real };

// Axes a move, rotation, scale, shake or punch writes; the others are left as they are.
namespace axis {
inline constexpr uint8_t X = 1, Y = 2, Z = 4, XY = X | Y, All = X | Y | Z;
}

// Used when a caller gives no duration or ease (the garage bike's drop-in does so).
inline constexpr float kDefaultTweenTime = 1.0f;   // one second reads as deliberate, not sluggish
inline constexpr Ease kDefaultEase = Ease::EaseOutExpo;  // quick start, soft landing

struct TweenOptions {
  float time = kDefaultTweenTime;  // seconds; 0 or less finishes in the first step after the delay
  float delay = 0.0f;              // seconds before it starts, on the same clock as `time`
  Ease ease = kDefaultEase;        // ignored by shakes and punches, which have their own shape
  TweenSpace space = TweenSpace::World;  // moves and rotations; scales are always local
  uint8_t axes = axis::All;
  TweenClock clock = TweenClock::Game;
  // Every step while running: the value of a value tween, the eased progress of any other kind.
  std::function<void(float)> onUpdate;
  // Once, after the last step has written the end value.
  std::function<void()> onComplete;
};

// Where a colour tween reads and writes its colour: a plain Vec4 field, a shared material, or a
// getter and setter. A field owned by a component is tied to it, so the tween ends if it goes.
class ColorRef {
 public:
  ColorRef() = default;
  // A colour that lives as long as the tween's object.
  static ColorRef of(Vec4& color);
  // A colour field of `owner` (a UI image, a text): the tween ends when the owner is destroyed.
  static ColorRef of(Vec4& color, Tracked& owner);
  // A material's colour; the tween keeps the material alive.
  static ColorRef of(MaterialPtr material);
  static ColorRef of(std::function<Vec4()> get, std::function<void(const Vec4&)> set);

  bool valid() const { return ptr_ || material_ || (get_ && set_); }
  bool alive() const { return !guarded_ || owner_.valid(); }
  Vec4 get() const;
  void set(const Vec4& c) const;

 private:
  Vec4* ptr_ = nullptr;
  MaterialPtr material_;
  std::function<Vec4()> get_;
  std::function<void(const Vec4&)> set_;
  Handle<Tracked> owner_;
  bool guarded_ = false;
};

// Names a started tween; 0 is no tween. Ids are never reused.
using TweenId = uint64_t;

class TweenSystem final : public System {
 public:
  // Joins `world`'s frame for as long as it lives.
  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // --- transforms: `to` / `from` are positions, Euler angles in degrees, or scales
  TweenId moveTo(Object& o, const Vec3& to, TweenOptions opt = {});
  TweenId moveFrom(Object& o, const Vec3& from, TweenOptions opt = {});
  TweenId rotateTo(Object& o, const Vec3& toDegrees, TweenOptions opt = {});
  TweenId rotateFrom(Object& o, const Vec3& fromDegrees, TweenOptions opt = {});
  TweenId scaleTo(Object& o, const Vec3& to, TweenOptions opt = {});
  TweenId scaleFrom(Object& o, const Vec3& from, TweenOptions opt = {});

  // --- shakes and punches: offsets on top of whatever else moves the object
  // Jitters the position by up to `amount` on each axis, fading to nothing over the duration.
  TweenId shakePosition(Object& o, const Vec3& amount, TweenOptions opt = {});
  // A knock that swings out to about `amount` (units, degrees or scale), rings and settles back.
  TweenId punchPosition(Object& o, const Vec3& amount, TweenOptions opt = {});
  TweenId punchRotation(Object& o, const Vec3& amountDegrees, TweenOptions opt = {});
  TweenId punchScale(Object& o, const Vec3& amount, TweenOptions opt = {});

  // --- colours, owned by `o` for stopping and replacement; an empty ColorRef starts nothing (0)
  TweenId colorTo(Object& o, ColorRef color, const Vec4& to, TweenOptions opt = {});
  // Changes only the alpha, keeping red, green and blue as they are.
  TweenId fadeTo(Object& o, ColorRef color, float alpha, TweenOptions opt = {});
  TweenId fadeFrom(Object& o, ColorRef color, float alpha, TweenOptions opt = {});

  // --- values: `opt.onUpdate` receives each value, `opt.onComplete` runs at the end
  TweenId valueTo(Object& o, float from, float to, TweenOptions opt);
  // The same, also ended quietly when `owner` (whose method the callbacks call) is destroyed.
  TweenId valueTo(Component& owner, float from, float to, TweenOptions opt);

  // --- control
  void stop(TweenId id);
  void stop(const Object& o, TweenKind kind);
  void stopAll(const Object& o);
  // Started and not yet finished or stopped (a tween still in its delay counts).
  bool isRunning(TweenId id) const;
  bool isTweening(const Object& o) const;
  bool isTweening(const Object& o, TweenKind kind) const;
  size_t count() const { return live_; }

  void animate(World& w) override;

  // The tween system of the current world; throws std::logic_error when it has none.
  static TweenSystem& current();

 private:
  struct Entry;
  uint32_t allocate(Object& o, TweenKind kind);  // replaces o's tween of that kind
  template <class F>
  void forEachOf(const Object& o, F&& f);
  Entry* find(TweenId id);
  const Entry* find(TweenId id) const;
  TweenId begin(uint32_t index);
  TweenId startTransform(Object& o, TweenKind kind, const Vec3& value, bool from, TweenOptions& opt);
  TweenId startColor(Object& o, ColorRef& color, const Vec4& value, uint8_t mask, bool from, TweenOptions& opt);
  void release(Entry& e, bool undoOffset);
  void replace(const Object& o, TweenKind kind);
  bool step(uint32_t index, float dt);

  World& world_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> heads_;  // by object handle slot: the first of its tweens
  size_t live_ = 0;
};

// Shorthand for TweenSystem::current().
inline TweenSystem& tweens() { return TweenSystem::current(); }

}  // namespace nb
