#pragma once
// The race's sound effects: two one-shot sources shared by every effect (the second takes over
// while the first is busy) and the looping boost sound, audible while its source is enabled.
// This is the class's start, holding what the player's bike plays; the cameras-and-sound work
// completes it (the clicks, the coin hit, Static set at start).
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class SoundController : public Component {
 public:
  NB_COMPONENT(SoundController)
  NB_STATIC(SoundController, Handle<SoundController>, Static);

  AudioClipPtr BIKECrashSound;
  AudioClipPtr BrakeSound;
  AudioClipPtr pickUpSound;
  std::array<Handle<AudioSource>, 2> audioSources;  // the one-shot players
  Handle<AudioSource> boostAudioControl;             // the boost loop

  // Plays `clip` once at full volume on the first source, or on the second while the first plays.
  void swithAudioSources(const AudioClipPtr& clip) {
    AudioSource* first = audioSources[0].get();
    AudioSource* target = first && !first->isPlaying() ? first : audioSources[1].get();
    if (target) target->playOneShot(clip, 1.0f);
  }
  void PlayBIKECrashSound() { swithAudioSources(BIKECrashSound); }
  void playBrakeSound() { swithAudioSources(BrakeSound); }
  void PlayPowerPickUp() { swithAudioSources(pickUpSound); }
};

}  // namespace nb
