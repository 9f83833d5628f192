/*
 * Plays one main voice and any number of overlapping one-shots for an object. Each start notes
 * when the clip will end on the real clock, and isPlaying() compares those times with now instead
 * of asking the backend. Disabling the source stops everything it started.
 */
#include "audio_source.h"

#include <algorithm>

#include "audio_listener.h"
#include "platform/core/world.h"

namespace nb {

double AudioSource::now() const { return world().clock.realTime(); }

// Runs at each new one-shot, so ended voices don't pile up.
void AudioSource::prune(double t) {
  std::erase_if(oneShots_, [t](const Voice& v) { return v.endsAt <= t; });
}

void AudioSource::play() {
  if (!isActiveAndEnabled() || !clip) return;
  AudioBackend& b = audioBackend();
  // The source has a single main voice, so playing again restarts it.
  if (main_) b.stop(main_);
  mainLoops_ = loop;
  main_ = b.play({clip, volume * AudioListener::categoryVolume(music), AudioListener::effectiveVolume(), loop, object().name});
  mainEndsAt_ = now() + clip->duration();
}

void AudioSource::playOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!isActiveAndEnabled() || !c) return;
  const double t = now();
  prune(t);
  if (oneShots_.capacity() == 0) oneShots_.reserve(4);
  const VoiceId id = audioBackend().play(
      {c, volume * volumeScale * AudioListener::categoryVolume(music), AudioListener::effectiveVolume(), false, object().name});
  oneShots_.push_back({id, t + c->duration()});
}

void AudioSource::stop() {
  AudioBackend& b = audioBackend();
  if (main_) b.stop(main_);
  main_ = 0;
  mainLoops_ = false;
  const double t = now();
  for (const Voice& v : oneShots_)
    if (v.endsAt > t) b.stop(v.id);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  const double t = now();
  // A looping voice has no end time and plays until stopped.
  if (main_ && (mainLoops_ || t < mainEndsAt_)) return true;
  for (const Voice& v : oneShots_)
    if (v.endsAt > t) return true;
  return false;
}

void AudioSource::setVolume(float v) {
  volume = v;
  // Reaches only the main voice; one-shots keep the volume they started with.
  if (main_) audioBackend().setVolume(main_, v * AudioListener::categoryVolume(music));
}

void AudioSource::onEnabled() {
  if (playOnEnable) play();
}

void AudioSource::onDisabled() { stop(); }

}  // namespace nb
