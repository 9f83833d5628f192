#pragma once
// The game's sounds, synthesised from oscillators, noise and envelopes the first time they are
// asked for (scene building, before the first frame): every effect, the boost loop, the race music
// and the jingles. Nothing is read from a file. Clips are mono at 44100 Hz, peak 0.9 at most.
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace nb::content {

namespace sound {
inline constexpr std::string_view kCrash = "BIKECrash";
inline constexpr std::string_view kBrake = "Brake";
inline constexpr std::string_view kCoin = "CoinHit";
inline constexpr std::string_view kPickUp = "PickUp";
inline constexpr std::string_view kClick = "Click";
inline constexpr std::string_view kHurt = "Hurt";
inline constexpr std::string_view kKickHit = "KickHit";
inline constexpr std::string_view kPunchHit = "PunchHit";
inline constexpr std::string_view kBoostLoop = "NitroBoost";   // loops seamlessly
inline constexpr std::string_view kRaceMusic = "RaceMusic";    // loops seamlessly
inline constexpr std::string_view kLevelComplete = "LevelComplete";
inline constexpr std::string_view kLevelFail = "LevelFail";
inline constexpr std::string_view kSlider = "Slider";
}  // namespace sound

// Every clip name above, in that order.
const std::vector<std::string_view>& gameSoundNames();
// The clip of that name (synthesising all of them on the first call); null for an unknown name.
AudioClipPtr gameSound(std::string_view name);
// Synthesises every clip now and hands each to the current audio backend to prepare.
void prepareGameSounds();

// Drops the clips made so far: the next gameSound makes (or reads back) them again.
void forgetGameSounds();

// Makes one clip without caching it (for tests and the benchmark); null for an unknown name.
AudioClipPtr synthesizeSound(std::string_view name);

// For a run that plays nothing (headless, where the audio backend only counts what starts):
// gameSound gives each clip as its name and length, with no samples, and synthesises nothing.
// Switching drops the clips made so far.
void setSoundsLengthsOnly(bool on);
// The clip as its name and the length its synthesiser gives it, with no samples; null for an
// unknown name.
AudioClipPtr soundPlaceholder(std::string_view name);

}  // namespace nb::content
