/*
 * Builds animation clips from keyframes and samples them at a given time. Each part has its own
 * track, whose position, rotation and scale keys the builder calls keep sorted by time, as the
 * binary searches require. rotation() also prepares a RotationSpan for each pair of neighbouring
 * keys, so sampleRotation() can skip that part of the slerp. A cursor passed in by the caller
 * remembers the last key found, which spares steady playback most searches.
 */
#include "clip.h"

#include <algorithm>

namespace nb {

namespace {

template <class T>
void insertKey(std::vector<Keyframe<T>>& keys, float time, const T& v) {
  // Finds the first key not earlier than time. With keys at 0 and 1, a key at 0.5 goes between
  // them, while another at 1 replaces the value there.
  auto it = std::lower_bound(keys.begin(), keys.end(), time,
                             [](const Keyframe<T>& k, float t) { return k.time < t; });
  if (it != keys.end() && it->time == time)
    it->value = v;
  else
    keys.insert(it, Keyframe<T>{time, v});
}

// Index of the last key at or before `time` (keys non-empty, time inside the keys' span).
template <class T>
size_t keyBefore(const std::vector<Keyframe<T>>& keys, float time) {
  // Finds the first key after time, then steps back one: keys at 0, 1 and 2 with time 1.5 give
  // index 1. A time before the first key would wrap the index around.
  auto it = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Keyframe<T>& k) { return t < k.time; });
  return static_cast<size_t>(it - keys.begin()) - 1;
}

}  // namespace

PartTrack& AnimationClip::track(std::string_view part) {
  for (auto& t : tracks)
    if (t.part == part) return t;
  // An unknown part gets an empty track here, whereas findTrack() answers null.
  tracks.push_back(PartTrack{std::string(part), {}, {}, {}, {}});
  return tracks.back();
}

const PartTrack* AnimationClip::findTrack(std::string_view part) const {
  for (const auto& t : tracks)
    if (t.part == part) return &t;
  return nullptr;
}

AnimationClip& AnimationClip::position(std::string_view part, float time, const Vec3& p) {
  insertKey(track(part).position, time, p);
  return *this;
}

namespace {
// The steps of glm::slerp that depend only on the two keys, done once.
RotationSpan spanOf(const Quat& x, const Quat& y) {
  RotationSpan s;
  s.to = y;
  float cosTheta = glm::dot(x, y);
  // A quaternion and its negative are the same rotation, so the end key is flipped to take the
  // shorter way: a cosine of -0.5 becomes 0.5, an angle of 60 degrees instead of 120.
  if (cosTheta < 0.0f) {
    s.to = -y;
    cosTheta = -cosTheta;
  }
  // For nearly equal keys the sine is close to zero and can't serve as a divisor, so these spans
  // are blended linearly.
  s.linear = cosTheta > 1.0f - glm::epsilon<float>();
  if (!s.linear) {
    s.angle = std::acos(cosTheta);
    s.sinAngle = std::sin(s.angle);
  }
  return s;
}
}  // namespace

AnimationClip& AnimationClip::rotation(std::string_view part, float time, const Quat& q) {
  PartTrack& t = track(part);
  // Unit length lets spanOf() treat the dot product as a cosine.
  insertKey(t.rotation, time, glm::normalize(q));
  // A new or replaced key changes the spans on both sides of it, so the whole list is rebuilt; n
  // keys give n - 1 spans.
  t.rotationSpans.clear();
  for (size_t i = 0; i + 1 < t.rotation.size(); ++i)
    t.rotationSpans.push_back(spanOf(t.rotation[i].value, t.rotation[i + 1].value));
  return *this;
}

AnimationClip& AnimationClip::scale(std::string_view part, float time, const Vec3& s) {
  insertKey(track(part).scale, time, s);
  return *this;
}

namespace {

// The index keyBefore finds, looked for first at the cursor and the key after it.
template <class T>
size_t keyFrom(const std::vector<Keyframe<T>>& keys, float time, uint32_t& cursor) {
  // The cursor is only a hint, checked before use. With keys at 0, 1, 2 and 3 and the cursor on 1,
  // time 1.5 stays there, 2.5 moves it to 2, and 0.5 falls back to the search.
  size_t i = cursor;
  if (i + 1 < keys.size() && keys[i].time <= time) {
    if (time < keys[i + 1].time) return i;
    if (i + 2 < keys.size() && time < keys[i + 2].time) {
      cursor = static_cast<uint32_t>(i + 1);
      return i + 1;
    }
  }
  i = keyBefore(keys, time);
  cursor = static_cast<uint32_t>(i);
  return i;
}

template <class T, class Blend>
T sample(const std::vector<Keyframe<T>>& keys, float time, const T& none, uint32_t* cursor, Blend blend) {
  if (keys.empty()) return none;
  // Times outside the keys hold the end values, which also settles a single key and guarantees
  // that key i + 1 exists below.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = cursor ? keyFrom(keys, time, *cursor) : keyBefore(keys, time);
  const auto& a = keys[i];
  const auto& b = keys[i + 1];
  return blend(a.value, b.value, (time - a.time) / (b.time - a.time));
}

Vec3 mixVec3(const Vec3& a, const Vec3& b, float u) { return glm::mix(a, b, u); }
Quat slerpQuat(const Quat& a, const Quat& b, float u) { return slerp(a, b, u); }

}  // namespace

Vec3 sampleKeys(const std::vector<Keyframe<Vec3>>& keys, float time) {
  return sample(keys, time, Vec3(0.0f), nullptr, mixVec3);
}

Quat sampleKeys(const std::vector<Keyframe<Quat>>& keys, float time) {
  return sample(keys, time, kIdentityQuat, nullptr, slerpQuat);
}

Vec3 sampleKeys(const std::vector<Keyframe<Vec3>>& keys, float time, uint32_t& cursor) {
  return sample(keys, time, Vec3(0.0f), &cursor, mixVec3);
}

Quat sampleKeys(const std::vector<Keyframe<Quat>>& keys, float time, uint32_t& cursor) {
  return sample(keys, time, kIdentityQuat, &cursor, slerpQuat);
}

Quat sampleRotation(const PartTrack& track, float time, uint32_t& cursor) {
  const auto& keys = track.rotation;
  // Spans that don't match the key count, as after keys were added without rotation(), are ignored
  // in favour of the plain slerp.
  if (keys.size() < 2 || track.rotationSpans.size() + 1 != keys.size()) return sampleKeys(keys, time, cursor);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = keyFrom(keys, time, cursor);
  const Quat& x = keys[i].value;
  const RotationSpan& span = track.rotationSpans[i];
  const float a = clamp01((time - keys[i].time) / (keys[i + 1].time - keys[i].time));
  // glm::slerp from here on, then the normalize of slerp() (math.h).
  const Quat& z = span.to;
  if (span.linear)
    return glm::normalize(Quat(glm::mix(x.w, z.w, a), glm::mix(x.x, z.x, a), glm::mix(x.y, z.y, a), glm::mix(x.z, z.z, a)));
  // The weights fade from x to z: halfway through a 60 degree angle both are sin 30 / sin 60,
  // about 0.577.
  return glm::normalize((std::sin((1.0f - a) * span.angle) * x + std::sin(a * span.angle) * z) / span.sinAngle);
}

}  // namespace nb
