/*
 * Builds keyframed animations, keeps them by name in a library shared by the whole process, and
 * plays one on an object's transform and graphic alpha. Enabling an Animator records the object's
 * rest pose, then start() picks the animation and apply() writes its first frame; onFrame()
 * advances the time and applies again. Each write is computed from the rest pose, not from the
 * current values, so frames don't accumulate. restore() writes the same rest fields back, so the
 * pose has to be recorded before either runs.
 */
#include "animator.h"

#include <algorithm>
#include <map>

#include "graphic.h"
#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/core/world.h"

namespace nb {

namespace {
template <class T>
void addKey(std::vector<UIKey<T>>& keys, float t, const T& v) {
  // lower_bound stops at the first key not earlier than t: an equal time is found there and
  // overwritten, and inserting there otherwise keeps the order sample() searches by.
  auto it = std::lower_bound(keys.begin(), keys.end(), t, [](const UIKey<T>& k, float x) { return k.time < x; });
  if (it != keys.end() && it->time == t)
    it->value = v;
  else
    keys.insert(it, UIKey<T>{t, v});
}

// The track must not be empty, since front() and back() are read unchecked; apply() tests that
// first. With alpha keys 0 at 0 s and 1 at 0.14 s, t = 0.07 gives f = 0.5 and so alpha 0.5.
template <class T>
T sample(const std::vector<UIKey<T>>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const UIKey<T>& k) { return x < k.time; });
  // The early returns leave t strictly between the first and last key, so both neighbours exist.
  const UIKey<T>& b = *it;
  const UIKey<T>& a = *(it - 1);
  const float span = b.time - a.time;
  const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * f;
}

using Library = std::map<std::string, UIAnimationPtr, std::less<>>;

void addReadyMade(Library& lib) {
  for (const UIAnimation& a : {UIAnimation::popIn(), UIAnimation::pulse(), UIAnimation::fadeIn()})
    lib[a.name] = std::make_shared<const UIAnimation>(a);
}

// Built on first use, so a call during another file's static initialisation still finds it filled.
Library& library() {
  static Library lib = [] {
    Library m;
    addReadyMade(m);
    return m;
  }();
  return lib;
}

// A fresh process state has only the ready-made animations.
const bool g_registered = [] {
  StateRegistry::add({"UIAnimations.count", [] { UIAnimations::reset(); },
                      [] { return std::to_string(library().size()); }, [](std::string_view) { return false; }});
  return true;
}();
}  // namespace

UIAnimation& UIAnimation::scaleKey(float t, const Vec3& s) {
  addKey(scale, t, s);
  return *this;
}
UIAnimation& UIAnimation::offsetKey(float t, const Vec2& o) {
  addKey(offset, t, o);
  return *this;
}
UIAnimation& UIAnimation::rotationKey(float t, float degrees) {
  addKey(rotation, t, degrees);
  return *this;
}
UIAnimation& UIAnimation::alphaKey(float t, float a) {
  addKey(alpha, t, a);
  return *this;
}

UIAnimation UIAnimation::popIn() {
  UIAnimation a;
  a.name = "PopIn";
  a.length = 0.35f;
  a.scaleKey(0.0f, Vec3(0.0f)).scaleKey(0.22f, Vec3(1.12f)).scaleKey(0.35f, Vec3(1.0f));
  a.alphaKey(0.0f, 0.0f).alphaKey(0.14f, 1.0f);
  return a;
}

UIAnimation UIAnimation::pulse() {
  UIAnimation a;
  a.name = "Pulse";
  a.length = 0.8f;
  a.loop = true;
  a.scaleKey(0.0f, Vec3(1.0f)).scaleKey(0.4f, Vec3(1.08f)).scaleKey(0.8f, Vec3(1.0f));
  return a;
}

UIAnimation UIAnimation::fadeIn() {
  UIAnimation a;
  a.name = "FadeIn";
  a.length = 0.3f;
  a.alphaKey(0.0f, 0.0f).alphaKey(0.3f, 1.0f);
  return a;
}

void UIAnimations::add(UIAnimation a) {
  // Copied out first, because the next statement moves a away while still needing its name as the
  // key.
  std::string name = a.name;
  // An animator already playing a replaced animation keeps the old one alive through its shared
  // pointer.
  library()[std::move(name)] = std::make_shared<const UIAnimation>(std::move(a));
}

UIAnimationPtr UIAnimations::find(std::string_view name) {
  auto& lib = library();
  auto it = lib.find(name);
  return it == lib.end() ? nullptr : it->second;
}

void UIAnimations::reset() {
  auto& lib = library();
  lib.clear();
  addReadyMade(lib);
}

// ---------------------------------------------------------------- Animator

void Animator::play(std::string_view name) {
  animation.assign(name.data(), name.size());
  // start() prefers clip to the name, so a clip left set would hide the animation asked for.
  clip.reset();
  // While inactive only the name is kept; onEnabled() starts it later.
  if (!isActiveAndEnabled()) return;
  restore();  // what the last animation moved goes back before the next one starts
  start();
}

void Animator::restore() {
  // Only the channels the animation drives go back, so a tween on another one is left alone.
  Object& o = object();
  // Goes by playingClip_ because play() has already changed animation and clip by now.
  if (const UIAnimation* a = playingClip_.get()) {
    if (!a->scale.empty()) o.setLocalScale(restScale_);
    if (!a->offset.empty()) o.setLocalPosition(restPosition_);
    if (!a->rotation.empty()) o.setLocalRotation(restRotation_);
    if (!a->alpha.empty())
      if (Graphic* g = o.get<Graphic>()) g->color.a = restAlpha_;
  }
}

void Animator::start() {
  playingClip_ = clip ? clip : UIAnimations::find(animation);
  time_ = 0.0f;
  playing_ = playingClip_ != nullptr;
  if (!playingClip_) {
    Log::errorf("Animator on '{}': no animation called '{}'", object().name, animation);
    return;
  }
  apply();
}

void Animator::onEnabled() {
  Object& o = object();
  restPosition_ = o.localPosition();
  restScale_ = o.localScale();
  restRotation_ = o.localRotation();
  const Graphic* g = o.get<Graphic>();
  restAlpha_ = g ? g->color.a : 1.0f;
  hasRest_ = true;
  start();
}

void Animator::onDisabled() {
  playing_ = false;
  // Without a recorded pose the rest fields would overwrite the object's real one.
  if (!hasRest_) return;
  hasRest_ = false;
  restore();
}

void Animator::onFrame() {
  if (!playing_ || !playingClip_) return;
  const Clock& c = world().clock;
  time_ += (unscaledTime ? c.unscaledDeltaTime() : c.frameDeltaTime()) * speed;
  const float len = playingClip_->length;
  if (playingClip_->loop && len > 0.0f) {
    time_ = std::fmod(time_, len);
    // fmod keeps the sign, so with a negative speed and a length of 0.8, -0.1 becomes 0.7.
    if (time_ < 0.0f) time_ += len;
  } else if (time_ >= len) {
    // Clamped so that the final apply() lands exactly on the end pose.
    time_ = len;
    playing_ = false;
  }
  apply();
}

void Animator::apply() {
  const UIAnimation& a = *playingClip_;
  Object& o = object();
  if (!a.scale.empty()) o.setLocalScale(restScale_ * sample(a.scale, time_));
  if (!a.offset.empty()) o.setLocalPosition(restPosition_ + Vec3(sample(a.offset, time_), 0.0f));
  if (!a.rotation.empty()) o.setLocalRotation(restRotation_ * euler(0.0f, 0.0f, sample(a.rotation, time_)));
  if (!a.alpha.empty())
    if (Graphic* g = o.get<Graphic>()) g->color.a = restAlpha_ * sample(a.alpha, time_);
}

void Animator::inspect(Inspector& in) {
  in("animation", animation);
  in("speed", speed);
  in.readOnly("playing", playing_);
}

}  // namespace nb
