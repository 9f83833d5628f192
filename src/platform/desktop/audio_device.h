#pragma once
// The sound device: an SDL2_mixer output that becomes the audio model's backend. Clips are
// converted to the device's 16-bit stereo once (at prepare, or on their first play) and kept;
// a voice is a mixer channel. Each frame the voices follow the listener's volume.
// With no sound device (a server, a container, a virtual display) it stays closed, says so once in
// the log, and the model keeps its recording backend: the game runs silent.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/world.h"

struct Mix_Chunk;

namespace nb {

class AudioDevice final : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  AudioDevice();
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the device and installs this backend; false (logged once per process) when there is none.
  bool open();
  bool isOpen() const { return open_; }
  void close();

  // The per-frame volume follow-up joins the world's frame.
  void addTo(World& w);
  void removeFrom(World& w);

  void prepare(const AudioClip& clip) override;
  VoiceId play(const PlayRequest& r) override;
  void stop(VoiceId v) override;
  void setVolume(VoiceId v, float volume) override;

  // The listener's volume is applied to every sounding voice (called every frame).
  void followListener();

  // Mono float or 16-bit samples to interleaved 16-bit stereo at the same rate (resampled
  // linearly when `toRate` differs). Pure, for tests.
  static std::vector<int16_t> toStereo16(const AudioClip& clip, int toRate);

 private:
  struct Converted;
  struct Channel {
    uint32_t generation = 0;
    float volume = 1.0f;  // the source's volume, before the listener's
  };
  class Follow;
  Converted* convert(const AudioClip& clip);

  bool open_ = false;
  int rate_ = 44100;
  float lastListener_ = -1.0f;
  std::vector<std::unique_ptr<Converted>> chunks_;
  Channel channels_[kChannels];
  std::unique_ptr<Follow> follow_;
};

}  // namespace nb
