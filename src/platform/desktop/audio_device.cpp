/*
 * Plays clips through SDL2_mixer as the audio model's backend while a sound device is open. A clip
 * goes from prepare or play through convert, which caches its 16-bit stereo form in chunks_, and
 * then to a mixer channel named by a VoiceId. rate_ has to be known before any conversion, so open
 * comes first; until it succeeds, playback calls do nothing and play returns 0. channels_ keeps
 * each source's own volume, so that the listener's volume can be reapplied at the end of a frame.
 */
#include "audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_output.h"
#include "quiet_stderr.h"
#include "platform/core/log.h"

namespace nb {

namespace {
// Shared by the whole process, so repeated failed opens report the missing device once.
bool g_toldSilent = false;

// Maps 0..1 to the mixer's 0..128: 0.5 becomes 64, and 1.7 is clamped to 128.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

struct AudioDevice::Converted {
  const AudioClip* raw = nullptr;
  uint64_t version = 0;
  // The chunk points into these samples without copying them, so they must stay in place for as
  // long as the chunk exists.
  std::vector<int16_t> pcm;
  Mix_Chunk* chunk = nullptr;
};

class AudioDevice::Follow final : public System {
 public:
  explicit Follow(AudioDevice& d) : d_(d) {}
  void endFrame(World&) override { d_.followListener(); }

 private:
  AudioDevice& d_;
};

AudioDevice::AudioDevice() : follow_(std::make_unique<Follow>(*this)) {}

AudioDevice::~AudioDevice() { close(); }

bool AudioDevice::open() {
  if (open_) return true;
  bool opened = false;
  {
    // The sound libraries print their complaints about a machine without a sound card on the
    // terminal; they go to the log instead.
    QuietStderr quiet("audio: ");
    opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
  }
  if (!opened) {
    if (!g_toldSilent) {
      Log::debugf("audio: no sound device ({}); the game runs silent", SDL_GetError());
      g_toldSilent = true;
    }
    AudioOutput::noDevice = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  AudioOutput::noDevice = false;
  int freq = 44100, channels = 2;
  Uint16 format = 0;
  // The device may settle on another rate than the one asked for. That is fine, as clips are
  // resampled to rate_, but toStereo16 produces nothing except 16-bit stereo, so other formats are
  // refused.
  Mix_QuerySpec(&freq, &format, &channels);
  if (format != AUDIO_S16SYS || channels != 2) {
    Log::debugf("audio: the device offers an unexpected format; the game runs silent");
    AudioOutput::noDevice = true;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = freq;
  Mix_AllocateChannels(kChannels);
  open_ = true;
  // Lies outside the 0 to 1 volume range, so the first followListener after opening does not
  // mistake the volume for unchanged.
  lastListener_ = -1.0f;
  setAudioBackend(this);
  Log::debugf("audio: {} Hz stereo, {} voices", rate_, kChannels);
  return true;
}

void AudioDevice::close() {
  if (!open_) return;
  if (&audioBackend() == this) setAudioBackend(nullptr);
  // Channels stop before their chunks and samples are freed, since the mixer would otherwise still
  // be reading them.
  Mix_HaltChannel(-1);
  for (auto& c : chunks_)
    if (c && c->chunk) Mix_FreeChunk(c->chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

// The world gets a raw pointer to a system this device owns, so call removeFrom before the device
// is destroyed.
void AudioDevice::addTo(World& w) { w.addSystem(follow_.get()); }
void AudioDevice::removeFrom(World& w) { w.removeSystem(follow_.get()); }

std::vector<int16_t> AudioDevice::toStereo16(const AudioClip& clip, int toRate) {
  const size_t n = clip.frameCount();
  std::vector<int16_t> out;
  if (n == 0 || clip.sampleRate <= 0 || toRate <= 0) return out;
  auto sample = [&](size_t i) -> float {
    if (!clip.samples.empty()) return std::clamp(clip.samples[i], -1.0f, 1.0f);
    return static_cast<float>(clip.samples16[i]) / 32768.0f;
  };
  const double ratio = static_cast<double>(clip.sampleRate) / static_cast<double>(toRate);
  // 100 frames at 22050 Hz become 200 at 44100 Hz, as the ratio is 0.5.
  const size_t outN = toRate == clip.sampleRate ? n : static_cast<size_t>(static_cast<double>(n) / ratio);
  out.resize(outN * 2);
  for (size_t i = 0; i < outN; ++i) {
    float v;
    if (toRate == clip.sampleRate) {
      v = sample(i);
    } else {
      const double src = static_cast<double>(i) * ratio;
      // Output frame 3 at ratio 0.5 reads position 1.5, halfway between frames 1 and 2. The limit
      // n - 1 makes the tail repeat the last frame instead of reading past it.
      const size_t a = std::min(static_cast<size_t>(src), n - 1), b = std::min(a + 1, n - 1);
      const float t = static_cast<float>(src - static_cast<double>(a));
      v = sample(a) + (sample(b) - sample(a)) * t;
    }
    const auto s = static_cast<int16_t>(std::lround(v * 32767.0f));
    out[i * 2] = s;
    out[i * 2 + 1] = s;
  }
  return out;
}

AudioDevice::Converted* AudioDevice::convert(const AudioClip& clip) {
  Converted* c = nullptr;
  const uint32_t h = clip.deviceHandle;
  // A handle is the index in chunks_ plus one, with 0 for none. Comparing the address rejects
  // handles left from before a close, or carried by another clip object.
  if (h > 0 && h <= chunks_.size() && chunks_[h - 1] && chunks_[h - 1]->raw == &clip) c = chunks_[h - 1].get();
  if (!c) {
    chunks_.push_back(std::make_unique<Converted>());
    c = chunks_.back().get();
    c->raw = &clip;
    clip.deviceHandle = static_cast<uint32_t>(chunks_.size());
  }
  // A new entry has version 0, which may equal the clip's, so the missing chunk also triggers
  // conversion.
  if (c->version != clip.version || !c->chunk) {
    if (c->chunk) {
      // Voices still on the old chunk are cut off, because its samples are about to be replaced.
      for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == c->chunk) Mix_HaltChannel(ch);
      Mix_FreeChunk(c->chunk);
      c->chunk = nullptr;
    }
    c->pcm = toStereo16(clip, rate_);
    if (!c->pcm.empty())
      c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                   static_cast<Uint32>(c->pcm.size() * sizeof(int16_t)));
    c->version = clip.version;
  }
  return c;
}

void AudioDevice::prepare(const AudioClip& clip) {
  if (open_) convert(clip);
}

VoiceId AudioDevice::play(const PlayRequest& r) {
  if (!open_ || !r.clip) return 0;
  Converted* c = convert(*r.clip);
  if (!c->chunk) return 0;
  const int ch = Mix_PlayChannel(-1, c->chunk, r.loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return 0;  // every voice busy: the sound is dropped
  Channel& slot = channels_[ch];
  // Makes ids from the channel's earlier sounds stale, so stop and setVolume ignore them.
  ++slot.generation;
  slot.volume = r.volume;
  Mix_Volume(ch, mixVolume(r.volume * AudioListener::effectiveVolume()));
  // The low byte holds channel + 1, which keeps an id from being 0; the generation sits above it.
  // Channel 4 at generation 3 gives 3 * 256 + 5 = 773.
  return (static_cast<VoiceId>(slot.generation) << 8) | static_cast<VoiceId>(ch + 1);
}

void AudioDevice::stop(VoiceId v) {
  if (!open_ || v == 0) return;
  const int ch = static_cast<int>(v & 0xff) - 1;
  if (ch < 0 || ch >= kChannels || channels_[ch].generation != static_cast<uint32_t>(v >> 8)) return;
  Mix_HaltChannel(ch);
}

void AudioDevice::setVolume(VoiceId v, float volume) {
  if (!open_ || v == 0) return;
  const int ch = static_cast<int>(v & 0xff) - 1;
  if (ch < 0 || ch >= kChannels || channels_[ch].generation != static_cast<uint32_t>(v >> 8)) return;
  channels_[ch].volume = volume;
  Mix_Volume(ch, mixVolume(volume * AudioListener::effectiveVolume()));
}

void AudioDevice::followListener() {
  if (!open_) return;
  const float l = AudioListener::effectiveVolume();
  if (l == lastListener_) return;
  lastListener_ = l;
  // Idle channels can be skipped, because play sets the volume afresh.
  for (int ch = 0; ch < kChannels; ++ch)
    if (Mix_Playing(ch)) Mix_Volume(ch, mixVolume(channels_[ch].volume * l));
}

}  // namespace nb
