/*
 * Plays effects through a pair of shared sources, and the coin sound through its own.
 */
#include "riding/SoundController.h"

namespace nb {

void SoundController::swithAudioSources(const AudioClipPtr& clip) {
  AudioSource* first = audioSources[0].get();
  // A missing first source also selects the second, which gets the clip even when busy.
  AudioSource* target = first && !first->isPlaying() ? first : audioSources[1].get();
  if (target) target->playOneShot(clip, 1.0f);
}

void SoundController::playCoinHit() {
  if (AudioSource* own = object().get<AudioSource>()) own->playOneShot(coinHitSound, 1.0f);
}

void SoundController::onStart() { Static = this; }

}  // namespace nb
