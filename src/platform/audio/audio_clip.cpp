/*
 * Builds clips from samples or as bare lengths, and works out how long they last.
 */
#include "audio_clip.h"

namespace nb {

double AudioClip::duration() const {
  const size_t n = frameCount();
  // Without samples or a usable rate the stated length counts, which also avoids dividing by zero.
  if (n == 0 || sampleRate <= 0) return length;
  return static_cast<double>(n) / sampleRate;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples, int sampleRate) {
  auto c = std::make_shared<AudioClip>(std::move(name));
  c->samples = std::move(samples);
  c->sampleRate = sampleRate;
  return c;
}

std::shared_ptr<AudioClip> AudioClip::silent(std::string name, double seconds) {
  auto c = std::make_shared<AudioClip>(std::move(name));
  c->length = seconds;
  return c;
}

}  // namespace nb
