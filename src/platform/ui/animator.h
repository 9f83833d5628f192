#pragma once
// Small keyframed animations of a UI object (a pop-in, a pulse, a fade) and the Animator that
// plays one each time it is enabled. The store page plays a different animator at each opening by
// disabling them all and enabling one.
//
// An animation has tracks, each a list of keys sampled linearly and held before the first key and
// after the last: the object's local scale (times its scale at rest), an offset added to its local
// position at rest (reference units on a UI object), a z rotation in degrees added to its rest
// rotation, and the alpha of the graphic on the object (times its alpha at rest). A track with no
// keys leaves its channel alone.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace nb {

template <class T>
struct UIKey {
  float time;  // seconds from the start
  T value;
};

struct UIAnimation {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<UIKey<Vec3>> scale;
  std::vector<UIKey<Vec2>> offset;
  std::vector<UIKey<float>> rotation;
  std::vector<UIKey<float>> alpha;

  // Builders: keys stay in time order; a key at the time of another replaces it.
  UIAnimation& scaleKey(float t, const Vec3& s);
  UIAnimation& offsetKey(float t, const Vec2& o);
  UIAnimation& rotationKey(float t, float degrees);
  UIAnimation& alphaKey(float t, float a);

  // Ready-made ones, present under these names until replaced:
  // "PopIn": grows from nothing past its size and settles, fading in (0.35 s).
  static UIAnimation popIn();
  // "Pulse": a gentle endless throb for a button that wants a tap (0.8 s a beat).
  static UIAnimation pulse();
  // "FadeIn": alpha 0 to 1 (0.3 s).
  static UIAnimation fadeIn();
};
using UIAnimationPtr = std::shared_ptr<const UIAnimation>;

// The named animations animators play.
class UIAnimations {
 public:
  // Adding a name again replaces it.
  static void add(UIAnimation a);
  static UIAnimationPtr find(std::string_view name);
  // Only the ready-made ones again.
  static void reset();
};

class Animator : public Component {
 public:
  NB_COMPONENT(Animator)
  std::string animation = "PopIn";  // by name (UIAnimations)
  UIAnimationPtr clip;              // when set, played instead of the named one
  float speed = 1.0f;
  bool unscaledTime = false;        // true: keeps playing under time scale 0 (a pause page)

  // Puts back what the current animation moved and starts another from its beginning.
  void play(std::string_view name);
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  // The animation it plays (null when its name is unknown: it then does nothing).
  const UIAnimationPtr& current() const { return playingClip_; }

  // Enabling takes the rest pose and shows the animation's first frame at once; disabling puts
  // the rest pose back.
  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  void start();
  void apply();
  void restore();
  UIAnimationPtr playingClip_;
  float time_ = 0.0f;
  bool playing_ = false;
  bool hasRest_ = false;
  Vec3 restPosition_{0.0f};
  Vec3 restScale_{1.0f};
  Quat restRotation_{kIdentityQuat};
  float restAlpha_ = 1.0f;
};

}  // namespace nb
