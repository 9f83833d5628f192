#pragma once
// The sound effects of a scene: two one-shot sources shared by every effect (the second takes
// over while the first is busy), the coin sound on the controller's own source, and the looping
// boost sound, audible while its source is enabled (the bike's nitrous effects switch it).
//
// Hooks:
//   onStart  Static = this
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class SoundController : public Component {
 public:
  NB_COMPONENT(SoundController)
  // The controller of the current scene, set at start.
  NB_STATIC(SoundController, Handle<SoundController>, Static);

  // The effects (editor); a missing one is silent.
  AudioClipPtr clickSound;
  AudioClipPtr BIKECrashSound;
  AudioClipPtr BrakeSound;
  AudioClipPtr coinHitSound;
  AudioClipPtr pickUpSound;
  std::array<Handle<AudioSource>, 2> audioSources;  // the one-shot players
  Handle<AudioSource> boostAudioControl;             // the boost loop

  // Plays `clip` once at full volume on the first source, or on the second while the first plays.
  void swithAudioSources(const AudioClipPtr& clip);
  void PlayBIKECrashSound() { swithAudioSources(BIKECrashSound); }
  void playBrakeSound() { swithAudioSources(BrakeSound); }
  void PlayPowerPickUp() { swithAudioSources(pickUpSound); }
  void PlayClickSound() { swithAudioSources(clickSound); }
  // The click of a button or a 3D menu press, when a sound controller is there (else nothing).
  static void playClickIfThere() {
    if (SoundController* s = Static.get()) s->PlayClickSound();
  }
  // The coin sound, once at full volume on the controller's own source (not the two-source rule).
  void playCoinHit();

  void onStart() override;
};

}  // namespace nb
