#pragma once
// A sound player on an object: the sound controller's two one-shot sources, the boost loop that is
// audible while its source is enabled, the race music and the jingles.
//
// Hooks: onEnabled plays `clip` when playOnEnable is set (an enabled looping source sounds);
// onDisabled (the component disabled, its object deactivated, or either destroyed) stops
// everything the source started. A disabled source, or one on an inactive object, plays nothing.
//
// isPlaying() follows the real clock, as the sound itself does: a sound started at real time t is
// playing until t + its clip's duration, pause or no pause; a loop plays until it is stopped.
#include <vector>

#include "audio_backend.h"
#include "audio_clip.h"
#include "platform/core/object.h"

namespace nb {

class AudioSource : public Component {
 public:
  NB_COMPONENT(AudioSource)

  AudioClipPtr clip;
  float volume = 1.0f;  // 0..1, times the listener's volume
  bool loop = false;
  bool playOnEnable = false;
  // Music (the race music) follows the listener's music volume, everything else its effects volume.
  bool music = false;

  // Plays `clip` from its start (looping when `loop` is set), cutting off what the last play()
  // started; one-shots go on.
  void play();
  // Plays `c` once at `volume` × `volumeScale`, over whatever else the source is playing. A null
  // clip plays nothing (a missing clip is a silent effect).
  void playOneShot(const AudioClipPtr& c, float volumeScale = 1.0f);
  void stop();
  bool isPlaying() const;
  // Sets `volume` and, for a sound started by play(), the volume it sounds at now.
  void setVolume(float v);

  void onEnabled() override;
  void onDisabled() override;

 private:
  struct Voice {
    VoiceId id;
    double endsAt;  // real time
  };
  double now() const;
  void prune(double t);

  VoiceId main_ = 0;
  double mainEndsAt_ = 0.0;
  bool mainLoops_ = false;
  std::vector<Voice> oneShots_;
};

}  // namespace nb
