#include "clip.h"

#include <algorithm>

namespace nb {

namespace {

template <class T>
void insertKey(std::vector<Keyframe<T>>& keys, float time, const T& v) {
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
  auto it = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Keyframe<T>& k) { return t < k.time; });
  return static_cast<size_t>(it - keys.begin()) - 1;
}

}  // namespace

PartTrack& AnimationClip::track(std::string_view part) {
  for (auto& t : tracks)
    if (t.part == part) return t;
  tracks.push_back(PartTrack{std::string(part), {}, {}, {}});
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

AnimationClip& AnimationClip::rotation(std::string_view part, float time, const Quat& q) {
  insertKey(track(part).rotation, time, glm::normalize(q));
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

}  // namespace nb
