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

Vec3 sampleKeys(const std::vector<Keyframe<Vec3>>& keys, float time) {
  if (keys.empty()) return Vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = keyBefore(keys, time);
  const auto& a = keys[i];
  const auto& b = keys[i + 1];
  return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
}

Quat sampleKeys(const std::vector<Keyframe<Quat>>& keys, float time) {
  if (keys.empty()) return kIdentityQuat;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const size_t i = keyBefore(keys, time);
  const auto& a = keys[i];
  const auto& b = keys[i + 1];
  return slerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

}  // namespace nb
