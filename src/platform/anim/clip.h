#pragma once
// Animation clips: keyframed local transforms of the named parts of a model. A rider model's parts
// are its child objects (body, head, arms, legs); a "Kick" clip swings a leg out and back, a "jump"
// clip throws the whole rider off the bike. Clips are made by the content code at load time and
// shared by every model that plays them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace nb {

template <class T>
struct Keyframe {
  float time;  // seconds from the clip's start
  T value;
};

// What a spherical blend from one rotation key to the next needs that does not depend on where
// between them it is: the far key taken the short way round, and the arc's angle and its sine.
struct RotationSpan {
  Quat to;
  float angle = 0.0f;
  float sinAngle = 0.0f;
  bool linear = false;  // the keys are so close that they are blended linearly
};

// The keys of one part. A channel with no keys is not animated by the clip: the part keeps its
// rest pose there (or whatever another clip being blended in gives it).
struct PartTrack {
  std::string part;  // name of a descendant of the model; empty for the model object itself
  std::vector<Keyframe<Vec3>> position;
  std::vector<Keyframe<Quat>> rotation;
  std::vector<Keyframe<Vec3>> scale;
  // One per pair of neighbouring rotation keys, kept up to date as keys are added.
  std::vector<RotationSpan> rotationSpans;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string n = "", float lengthSeconds = 1.0f, bool looping = true)
      : name(std::move(n)), length(lengthSeconds), loop(looping) {}

  std::string name;
  float length;  // seconds
  bool loop;     // how a state made from this clip wraps unless told otherwise
  std::vector<PartTrack> tracks;

  // Keys are kept in time order whatever order they are added in; a key at the time of an existing
  // one replaces it.
  AnimationClip& position(std::string_view part, float time, const Vec3& p);
  AnimationClip& rotation(std::string_view part, float time, const Quat& q);
  AnimationClip& rotation(std::string_view part, float time, const Vec3& eulerDegrees) {
    return rotation(part, time, euler(eulerDegrees));
  }
  AnimationClip& scale(std::string_view part, float time, const Vec3& s);

  PartTrack& track(std::string_view part);
  const PartTrack* findTrack(std::string_view part) const;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

// A channel's value at `time`: linear between keys (rotations by spherical blend), held before the
// first key and after the last.
Vec3 sampleKeys(const std::vector<Keyframe<Vec3>>& keys, float time);
Quat sampleKeys(const std::vector<Keyframe<Quat>>& keys, float time);
// The same, starting the key search at `cursor` (the key found last time, which it then keeps):
// a clip played forward mostly finds its key where it was or just after it.
Vec3 sampleKeys(const std::vector<Keyframe<Vec3>>& keys, float time, uint32_t& cursor);
Quat sampleKeys(const std::vector<Keyframe<Quat>>& keys, float time, uint32_t& cursor);
// A track's rotation, as sampleKeys gives it to the bit, from its spans (when they match its keys).
Quat sampleRotation(const PartTrack& track, float time, uint32_t& cursor);

}  // namespace nb
