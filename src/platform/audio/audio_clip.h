#pragma once
// Audio clips: the game's sounds, synthesised at start-up (crash, brake, coin, pick-up, clicks,
// the boost loop, the race music) as mono PCM at 44100 Hz, either float or 16-bit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nb {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip() = default;
  explicit AudioClip(std::string n) : name(std::move(n)) {}

  std::string name;
  int sampleRate = kSampleRate;
  std::vector<float> samples;      // mono, -1..1; or
  std::vector<int16_t> samples16;  // mono, 16-bit (used when `samples` is empty)
  double length = 0.0;             // seconds, for a clip that has no samples (a placeholder)

  size_t frameCount() const { return samples.empty() ? samples16.size() : samples.size(); }
  // Seconds: the samples' length, or `length` when there are none.
  double duration() const;

  // Bumped when the samples change, so the backend converts them again.
  uint64_t version = 1;
  // Backend-owned slot (the mixer's converted chunk); the model never reads it.
  mutable uint32_t deviceHandle = 0;

  static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples,
                                                int sampleRate = kSampleRate);
  static std::shared_ptr<AudioClip> silent(std::string name, double seconds);
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace nb
