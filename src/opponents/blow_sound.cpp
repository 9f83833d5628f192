/*
 * A random index picks the impact clip, and the object's own AudioSource plays it as a one-shot.
 */
#include "opponents/blow_sound.h"

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"

namespace nb {

void playRandomClip(Object& o, const std::vector<AudioClipPtr>& clips) {
  const int i = Random::range(0, static_cast<int>(clips.size()));
  if (auto* source = o.get<AudioSource>(); source && !clips.empty()) source->playOneShot(clips[static_cast<size_t>(i)]);
}

}  // namespace nb
