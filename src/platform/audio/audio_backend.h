#pragma once
// The audio backend: what actually makes (or counts) the sound. The window build installs its
// mixer backend; headless runs and tests keep the default RecordingAudioBackend, which plays
// nothing and records every start and stop so a test can ask which clip started, how often and at
// which volume.
//
// Sources decide whether they are playing from the clip's duration on the real clock, so the
// backend never reports back; it only starts and stops voices. The listener's volume is
// AudioListener::volume, which a mixing backend reads every frame.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audio_clip.h"

namespace nb {

using VoiceId = uint64_t;  // 0: no voice

struct PlayRequest {
  AudioClipPtr clip;         // never null
  float volume = 1.0f;       // the source's volume times the one-shot's scale
  float listenerVolume = 1.0f;
  bool loop = false;
  std::string_view source;   // the playing object's name
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Converts a clip's samples into the device's form. Loaders call it at load time so that
  // starting a sound on the frame path converts nothing; a backend may still convert on first play.
  virtual void prepare(const AudioClip&) {}
  virtual VoiceId play(const PlayRequest& r) = 0;
  // Stopping a voice that has already ended is harmless.
  virtual void stop(VoiceId v) = 0;
  virtual void setVolume(VoiceId, float /*volume*/) {}
};

struct PlayRecord {
  AudioClipPtr clip;
  std::string source;
  float volume = 1.0f;
  float listenerVolume = 1.0f;
  bool loop = false;
  bool stopped = false;
  VoiceId voice = 0;
  const std::string& clipName() const { return clip->name; }
  float effectiveVolume() const { return volume * listenerVolume; }
};

class RecordingAudioBackend final : public AudioBackend {
 public:
  // Keeps the newest `keep` records; counts cover every play since the last clear().
  explicit RecordingAudioBackend(size_t keep = 1024);

  VoiceId play(const PlayRequest& r) override;
  void stop(VoiceId v) override;
  void setVolume(VoiceId v, float volume) override;

  // How often the clip of that name was started.
  int count(std::string_view clipName) const;
  int totalPlays() const { return total_; }
  // The kept records, oldest first.
  std::vector<PlayRecord> records() const;
  // The newest record of that clip (any clip for an empty name), or null.
  const PlayRecord* last(std::string_view clipName = "") const;
  // A looping voice of that clip was started and has not been stopped.
  bool isLooping(std::string_view clipName) const;
  int stopCount() const { return stops_; }
  void clear();

 private:
  PlayRecord* findVoice(VoiceId v);
  const PlayRecord* newest(size_t back) const;  // 0: the newest kept record
  std::vector<PlayRecord> ring_;
  size_t keep_;
  size_t next_ = 0;  // slot the next record goes to once the ring is full
  std::map<std::string, int, std::less<>> counts_;
  struct Loop {
    VoiceId voice;
    AudioClipPtr clip;
  };
  std::vector<Loop> loops_;  // loop voices still sounding
  VoiceId lastVoice_ = 0;
  int total_ = 0;
  int stops_ = 0;
};

// The backend sounds go to: the one installed, or the process's recording backend.
AudioBackend& audioBackend();
// Installs a backend (the window's mixer); nullptr goes back to the recording backend.
void setAudioBackend(AudioBackend* backend);
// The default backend, for tests and headless runs.
RecordingAudioBackend& recordingAudioBackend();

}  // namespace nb
