/*
 * Synthesises the game's sound effects and race music from oscillators, noise and envelopes, and
 * keeps the finished clips in one bank by name. The first gameSound call fills the whole bank,
 * either through the art cache with synthesizeSound as the maker, or with placeholders that carry
 * a length and no samples. Switching between the two modes empties the bank, so the next call
 * fills it anew. A sound has its name in gameSoundNames, its recipe in make and its frame count in
 * framesOf, and the three have to agree.
 */
#include "content/sounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "content/art_cache.h"
#include "platform/audio/audio_backend.h"

namespace nb::content {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kTau = 6.28318530717958647692f;

// A deterministic noise source (the same sounds every run).
struct Noise {
  // The state must not be zero, because shifts and xors of zero stay zero. Each sound starts its
  // own Noise from this seed, so the order in which sounds are made does not matter.
  uint32_t s = 0x12345678u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// Rounds down, and float error can cost a sample: 1.3 s at 44100 Hz gives 57329, not 57330.
// framesOf has to list the number that comes out here.
size_t samplesFor(float seconds) { return static_cast<size_t>(seconds * kRate); }

// Attack-decay envelope: rises over `a` seconds, then falls exponentially with time constant `d`.
float env(float t, float a, float d) {
  // Silence before the start lets a caller delay a hit by passing t minus its start time.
  if (t < 0.0f) return 0.0f;
  if (t < a) return t / a;
  return std::exp(-(t - a) / d);
}

// Note 69 is 440 Hz and 12 steps double it, so 45 gives 110 Hz.
float noteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// One-pole low-pass filter state.
struct LowPass {
  float y = 0.0f;
  float step(float x, float cutoffHz) {
    // For a positive cutoff this lies between 0 and 1, so the output moves toward the input
    // without passing it. 700 Hz gives about 0.095 a sample.
    const float k = 1.0f - std::exp(-kTau * cutoffHz / kRate);
    y += (x - y) * k;
    return y;
  }
};

// Phase-accumulating oscillator, so sweeps stay smooth.
struct Osc {
  // In cycles, kept from 0 up to 1. Each waveform call moves it on by one sample, so a voice needs
  // its own Osc and one call per sample; a second call would double the pitch.
  float phase = 0.0f;
  float sine(float hz) { return std::sin(advance(hz) * kTau); }
  float square(float hz, float duty = 0.5f) { return advance(hz) < duty ? 1.0f : -1.0f; }
  float saw(float hz) { return advance(hz) * 2.0f - 1.0f; }
  float triangle(float hz) {
    const float p = advance(hz);
    return p < 0.5f ? p * 4.0f - 1.0f : 3.0f - p * 4.0f;
  }
  float advance(float hz) {
    const float p = phase;
    phase += hz / kRate;
    phase -= std::floor(phase);
    return p;
  }
};

void normalise(std::vector<float>& s, float peak = 0.9f) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::fabs(v));
  // A silent or empty buffer is left alone, which avoids dividing by zero.
  if (m > 0.0f)
    for (float& v : s) v *= peak / m;
}

// Short fades at both ends so a one-shot never clicks.
void fadeEnds(std::vector<float>& s, float seconds = 0.004f) {
  // Held to half the buffer so the two fades cannot overlap. The default is 176 samples at 44100
  // Hz, and the outermost sample at each end becomes exactly 0.
  const size_t n = std::min(samplesFor(seconds), s.size() / 2);
  for (size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
}

// Folds the samples past `n` back over the start, so the loop's end runs into its start with
// no jump.
std::vector<float> seamless(const std::vector<float>& raw, size_t n) {
  // `raw` must hold at least n samples, or the subtraction below wraps round.
  std::vector<float> s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
  const size_t xf = raw.size() - n;
  for (size_t i = 0; i < xf && i < n; ++i) {
    // At i = 0 the result is raw[n], the sample that followed raw[n - 1], the loop's last one, so
    // the wrap carries straight on. From there the blend moves over to raw's own start.
    const float k = static_cast<float>(i) / static_cast<float>(xf);
    s[i] = raw[i] * k + raw[n + i] * (1.0f - k);
  }
  return s;
}

std::vector<float> crash() {
  std::vector<float> s(samplesFor(1.3f));
  Noise n;
  LowPass lp, lp2;
  Osc thump, c1, c2, c3;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The noise goes from bright to dull: the cutoff falls from 5200 Hz to about 300 Hz by the
    // end.
    const float cut = 5000.0f * std::exp(-t * 3.0f) + 200.0f;
    float v = lp.step(n.next(), cut) * env(t, 0.002f, 0.35f) * 1.4f;
    v += thump.sine(70.0f * std::exp(-t * 2.0f) + 35.0f) * env(t, 0.001f, 0.18f) * 0.9f;
    // Metal: inharmonic partials and a few late rattles.
    v += (c1.sine(523.0f) * 0.35f + c2.sine(1187.0f) * 0.25f + c3.sine(1811.0f) * 0.15f) * env(t, 0.001f, 0.25f);
    for (float hit : {0.18f, 0.33f, 0.52f})
      v += lp2.step(n.next(), 2500.0f) * env(t - hit, 0.001f, 0.05f) * 0.6f;
    s[i] = v;
  }
  normalise(s);
  fadeEnds(s);
  return s;
}

std::vector<float> brake() {
  std::vector<float> s(samplesFor(0.55f));
  Noise n;
  Osc o, o2, vib;
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float hz = 2300.0f + 90.0f * vib.sine(23.0f);
    float v = o.sine(hz) * 0.6f + o2.sine(hz * 1.5f) * 0.15f + lp.step(n.next(), 3000.0f) * 0.35f;
    s[i] = v * env(t, 0.03f, 0.25f);
  }
  normalise(s, 0.7f);
  fadeEnds(s);
  return s;
}

std::vector<float> coinSound() {
  std::vector<float> s(samplesFor(0.22f));
  Osc o;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float hz = t < 0.06f ? noteHz(83) : noteHz(88);  // B5 then E6
    // One oscillator plays both notes, so the phase carries over at 0.06 s and the change does not
    // click.
    s[i] = o.square(hz, 0.25f) * env(t, 0.002f, 0.09f) * 0.5f;
  }
  normalise(s, 0.7f);
  fadeEnds(s);
  return s;
}

std::vector<float> pickUp() {
  std::vector<float> s(samplesFor(0.42f));
  Osc o, o2;
  const int notes[] = {72, 76, 79, 84};
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Notes start every 0.07 s; the limit keeps the index in range and holds the fourth from 0.21
    // s to the end. `local` restarts the envelope for each note.
    const int k = std::min(3, static_cast<int>(t / 0.07f));
    const float local = t - 0.07f * static_cast<float>(k);
    const float hz = noteHz(notes[k]);
    s[i] = (o.triangle(hz) * 0.7f + o2.square(hz * 2.0f, 0.3f) * 0.15f) * env(local, 0.003f, k == 3 ? 0.12f : 0.05f);
  }
  normalise(s, 0.75f);
  fadeEnds(s);
  return s;
}

std::vector<float> click() {
  std::vector<float> s(samplesFor(0.05f));
  Noise n;
  Osc o;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    s[i] = (o.sine(1600.0f) * 0.7f + n.next() * 0.3f) * env(t, 0.0005f, 0.008f);
  }
  normalise(s, 0.6f);
  // The attack lasts 0.5 ms, so the default 4 ms fade would swallow most of the click.
  fadeEnds(s, 0.001f);
  return s;
}

std::vector<float> hurt() {
  std::vector<float> s(samplesFor(0.35f));
  Osc o, growl;
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float hz = 320.0f * std::exp(-t * 3.0f) + 90.0f;
    const float g = 1.0f + 0.3f * growl.sine(38.0f);
    s[i] = lp.step(o.saw(hz * g), 1800.0f) * env(t, 0.01f, 0.12f);
  }
  normalise(s, 0.8f);
  fadeEnds(s);
  return s;
}

std::vector<float> impact(float seconds, float topHz, float lowHz, float noiseCut, float noiseAmount) {
  std::vector<float> s(samplesFor(seconds));
  Noise n;
  Osc o;
  LowPass lp;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The pitch drops with a time constant of 1/30 s: the kick starts at 180 Hz, is near 95 Hz
    // after 33 ms and settles at 45 Hz.
    const float hz = (topHz - lowHz) * std::exp(-t * 30.0f) + lowHz;
    s[i] = o.sine(hz) * env(t, 0.001f, seconds * 0.35f) + lp.step(n.next(), noiseCut) * env(t, 0.0005f, 0.02f) * noiseAmount;
  }
  normalise(s, 0.9f);
  fadeEnds(s, 0.002f);
  return s;
}

// A seamless loop: every modulator completes whole cycles in the loop, and the noise is
// cross-faded with itself across the seam.
std::vector<float> boostLoop() {
  const float len = 2.0f;
  const size_t n = samplesFor(len);
  // The extra 0.1 s is what seamless() folds over the start.
  std::vector<float> raw(n + samplesFor(0.1f));
  Noise nz;
  LowPass lp, lp2;
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = lp2.step(lp.step(nz.next(), 1400.0f), 1400.0f);
  std::vector<float> s = seamless(raw, n);
  for (size_t i = 0; i < n; ++i) {
    const float v = s[i];
    const float t = static_cast<float>(i) / kRate;
    // 80 Hz rumble and a 4 Hz throb: whole cycles in 2 s.
    const float rumble = std::sin(kTau * 80.0f * t) * 0.5f + std::sin(kTau * 160.0f * t) * 0.2f;
    const float throb = 0.8f + 0.2f * std::sin(kTau * 4.0f * t);
    s[i] = (v * 2.5f + rumble * 0.35f) * throb;
  }
  // No fadeEnds on a loop: it would put a dip of silence at every repeat.
  normalise(s, 0.7f);
  return s;
}

// The race music: four bars at 128 beats a minute, drums, bass and a lead arpeggio in A minor.
std::vector<float> raceMusic() {
  const float bpm = 128.0f, beat = 60.0f / bpm;
  const int bars = 4;
  const float len = beat * 4.0f * static_cast<float>(bars);
  const size_t loopN = samplesFor(len);
  // The loop is 16 beats of 0.46875 s, 7.5 s in all. In the extra 0.05 s beatIdx is 16, which
  // wraps to bar 0, so the part folded over the start already plays the first bar's chord.
  std::vector<float> s(loopN + samplesFor(0.05f));
  const int roots[bars] = {45, 41, 48, 43};  // A2 F2 C3 G2
  const int chord[bars][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
  Noise n;
  LowPass bassLp, hatHp;
  Osc bass, lead, sub;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float inBeat = std::fmod(t, beat);
    const int beatIdx = static_cast<int>(t / beat);
    const int bar = (beatIdx / 4) % bars;
    float v = 0.0f;
    // Kick on every beat, snare on 2 and 4, hats on the eighths.
    v += std::sin(kTau * (55.0f * inBeat + 60.0f * (1.0f - std::exp(-inBeat * 25.0f)) / 25.0f)) * env(inBeat, 0.001f, 0.09f) * 0.9f;
    if (beatIdx % 2 == 1) v += n.next() * env(inBeat, 0.001f, 0.06f) * 0.45f;
    const float eighth = std::fmod(t, beat * 0.5f);
    const float nz = n.next();
    // Noise minus its low-passed copy leaves the highs, so the LowPass serves as a high-pass here.
    v += (nz - hatHp.step(nz, 6000.0f)) * env(eighth, 0.0005f, 0.015f) * 0.25f;
    // Bass on the eighths, octave jumps on the off-beats.
    const int step8 = static_cast<int>(t / (beat * 0.5f));
    const float bhz = noteHz(roots[bar] + (step8 % 2 ? 12 : 0));
    v += bassLp.step(bass.saw(bhz), 700.0f) * env(eighth, 0.003f, 0.12f) * 0.55f + sub.sine(noteHz(roots[bar] - 12)) * 0.12f;
    // Lead: the chord's notes going up on the sixteenths.
    const float six = beat * 0.25f;
    const int step16 = static_cast<int>(t / six);
    // Three notes against four sixteenths a beat: the accent shifts from beat to beat. The step
    // counts through the whole loop, so the second bar begins on the chord's second note.
    const int note = chord[bar][step16 % 3] + 12;
    v += lead.square(noteHz(note), 0.3f) * env(std::fmod(t, six), 0.002f, 0.05f) * 0.18f;
    s[i] = v;
  }
  s = seamless(s, loopN);
  normalise(s, 0.75f);
  return s;
}

std::vector<float> jingle(const std::vector<std::pair<int, float>>& notes, float noteLen, float tail, bool bright) {
  float len = 0.0f;
  // The latest ending counts, so notes may come in any order, and equal start times make a chord.
  for (const auto& nt : notes) len = std::max(len, nt.second + noteLen);
  len += tail;
  std::vector<float> s(samplesFor(len));
  for (const auto& [midi, start] : notes) {
    Osc o, o2;
    const float hz = noteHz(midi);
    const size_t a = samplesFor(start);
    for (size_t i = a; i < s.size(); ++i) {
      const float t = static_cast<float>(i - a) / kRate;
      const float e = env(t, 0.005f, noteLen * 0.9f);
      // The envelope is also 0 at the very start of the attack, so without the time test every
      // note would stop at its first sample.
      if (e < 1e-4f && t > noteLen) break;
      const float tone = bright ? o.square(hz, 0.25f) * 0.35f + o2.triangle(hz * 2.0f) * 0.25f
                                : o.triangle(hz) * 0.5f + o2.saw(hz * 0.5f) * 0.12f;
      s[i] += tone * e;
    }
  }
  normalise(s, 0.8f);
  fadeEnds(s);
  return s;
}

std::vector<float> slider() {
  std::vector<float> s(samplesFor(0.08f));
  Osc o;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    s[i] = o.sine(900.0f + t * 4000.0f) * env(t, 0.003f, 0.025f);
  }
  normalise(s, 0.5f);
  fadeEnds(s, 0.002f);
  return s;
}

std::vector<float> make(std::string_view name) {
  if (name == sound::kCrash) return crash();
  if (name == sound::kBrake) return brake();
  if (name == sound::kCoin) return coinSound();
  if (name == sound::kPickUp) return pickUp();
  if (name == sound::kClick) return click();
  if (name == sound::kHurt) return hurt();
  if (name == sound::kKickHit) return impact(0.25f, 180.0f, 45.0f, 1200.0f, 0.6f);
  if (name == sound::kPunchHit) return impact(0.16f, 260.0f, 80.0f, 3500.0f, 0.9f);
  if (name == sound::kBoostLoop) return boostLoop();
  if (name == sound::kRaceMusic) return raceMusic();
  if (name == sound::kLevelComplete)
    return jingle({{72, 0.0f}, {76, 0.12f}, {79, 0.24f}, {84, 0.36f}, {79, 0.6f}, {84, 0.72f}, {88, 0.72f}, {91, 0.72f}}, 0.3f, 0.5f, true);
  if (name == sound::kLevelFail)
    return jingle({{67, 0.0f}, {66, 0.3f}, {65, 0.6f}, {64, 0.9f}, {52, 0.9f}}, 0.45f, 0.4f, false);
  if (name == sound::kSlider) return slider();
  // An unknown name gives an empty buffer, which synthesizeSound turns into a null clip.
  return {};
}

// The transparent std::less<> lets find() take a string_view without building a string.
std::map<std::string, AudioClipPtr, std::less<>>& bank() {
  static std::map<std::string, AudioClipPtr, std::less<>> b;
  return b;
}

}  // namespace

// A name missing here never enters the bank, so gameSound returns null for it even if make knows
// it.
const std::vector<std::string_view>& gameSoundNames() {
  static const std::vector<std::string_view> names = {sound::kCrash,    sound::kBrake,     sound::kCoin,     sound::kPickUp,
                                                      sound::kClick,    sound::kHurt,      sound::kKickHit,  sound::kPunchHit,
                                                      sound::kBoostLoop, sound::kRaceMusic, sound::kLevelComplete,
                                                      sound::kLevelFail, sound::kSlider};
  return names;
}

AudioClipPtr synthesizeSound(std::string_view name) {
  std::vector<float> s = make(name);
  if (s.empty()) return nullptr;
  return AudioClip::fromSamples(std::string(name), std::move(s));
}

namespace {
bool g_lengthsOnly = false;

// The frames each synthesiser above makes (the sounds' test holds them to it).
size_t framesOf(std::string_view name) {
  struct Length {
    std::string_view name;
    size_t frames;
  };
  static constexpr Length kLengths[] = {
      {sound::kCrash, 57329},       {sound::kBrake, 24255},     {sound::kCoin, 9702},
      {sound::kPickUp, 18522},      {sound::kClick, 2205},      {sound::kHurt, 15435},
      {sound::kKickHit, 11025},     {sound::kPunchHit, 7056},   {sound::kBoostLoop, 88200},
      {sound::kRaceMusic, 330750},  {sound::kLevelComplete, 67032}, {sound::kLevelFail, 77174},
      {sound::kSlider, 3528},
  };
  for (const Length& l : kLengths)
    if (l.name == name) return l.frames;
  return 0;
}
}  // namespace

AudioClipPtr soundPlaceholder(std::string_view name) {
  const size_t frames = framesOf(name);
  if (frames == 0) return nullptr;
  auto c = std::make_shared<AudioClip>(std::string(name));
  // Only the length is filled in: 88200 frames at 44100 Hz make the boost loop 2 s long.
  c->length = static_cast<double>(frames) / static_cast<double>(c->sampleRate);
  return c;
}

void forgetGameSounds() { bank().clear(); }

void setSoundsLengthsOnly(bool on) {
  // Setting the same mode again keeps the clips; a real change must drop them, or full clips and
  // placeholders would be mixed up.
  if (on != g_lengthsOnly) bank().clear();
  g_lengthsOnly = on;
}

AudioClipPtr gameSound(std::string_view name) {
  auto& b = bank();
  // An empty bank means not filled yet, so one request makes every sound.
  if (b.empty()) {
    const std::vector<std::string_view>& names = gameSoundNames();
    if (g_lengthsOnly) {
      for (std::string_view n : names) b.emplace(std::string(n), soundPlaceholder(n));
    } else {
      // Read back from the data folder when an earlier launch made them (art_cache.h).
      const std::vector<AudioClipPtr> clips = cachedSounds(names, synthesizeSound);
      // Matched by position, so the clips have to come back in the order of `names`.
      for (size_t i = 0; i < names.size(); ++i) b.emplace(std::string(names[i]), clips[i]);
    }
  }
  auto it = b.find(name);
  return it == b.end() ? nullptr : it->second;
}

// The first lookup fills the bank and the rest only read it. A name without a clip is skipped.
void prepareGameSounds() {
  for (std::string_view n : gameSoundNames())
    if (AudioClipPtr c = gameSound(n)) audioBackend().prepare(*c);
}

}  // namespace nb::content
