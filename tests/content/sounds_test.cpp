// The synthesised sounds: every clip the game names exists, is clean at its ends, loops where it
// should without a jump, and the two jingles go the way they mean.
#include "content/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace nb::content {
namespace {

bool isLoop(std::string_view n) { return n == sound::kBoostLoop || n == sound::kRaceMusic; }

TEST(Sounds, EveryNamedClipIsSynthesisedAndClean) {
  std::set<std::string_view> seen;
  for (std::string_view name : gameSoundNames()) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(seen.insert(name).second) << "names are unique";
    AudioClipPtr c = gameSound(name);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, name);
    EXPECT_EQ(c->sampleRate, AudioClip::kSampleRate);
    ASSERT_GT(c->samples.size(), 100u);
    float peak = 0.0f;
    for (float v : c->samples) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_GT(peak, 0.3f) << "audible";
    EXPECT_LE(peak, 0.91f) << "headroom left for mixing";
    const double d = c->duration();
    if (isLoop(name)) {
      EXPECT_GE(d, 1.0);
    } else {
      EXPECT_LT(d, 2.5);
      // One-shots start and end at rest, so they never click.
      EXPECT_LT(std::fabs(c->samples.front()), 0.01f);
      EXPECT_LT(std::fabs(c->samples.back()), 0.01f);
    }
  }
  EXPECT_EQ(gameSound(sound::kCoin), gameSound(sound::kCoin)) << "made once";
  EXPECT_FALSE(gameSound("NoSuchSound"));
  EXPECT_FALSE(synthesizeSound("NoSuchSound"));
}

// A run that plays nothing gets each clip as its name and length: the length its synthesiser
// gives it, to the sample, with no samples made.
TEST(Sounds, LengthsOnlyClipsLastAsLongAsTheSynthesisedOnes) {
  setSoundsLengthsOnly(true);
  for (std::string_view name : gameSoundNames()) {
    SCOPED_TRACE(std::string(name));
    const AudioClipPtr placeholder = gameSound(name);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->name, name);
    EXPECT_EQ(placeholder->frameCount(), 0u);
    EXPECT_EQ(placeholder->duration(), synthesizeSound(name)->duration());
  }
  EXPECT_FALSE(gameSound("NoSuchSound"));
  setSoundsLengthsOnly(false);
  EXPECT_GT(gameSound(sound::kCoin)->frameCount(), 0u) << "whole clips again once switched back";
}

// A loop's last sample runs into its first one like any other step of the sound.
TEST(Sounds, LoopsHaveNoJumpAtTheSeam) {
  for (std::string_view name : {sound::kBoostLoop, sound::kRaceMusic}) {
    SCOPED_TRACE(std::string(name));
    const std::vector<float>& s = gameSound(name)->samples;
    double meanStep = 0.0;
    for (size_t i = 1; i < s.size(); ++i) meanStep += std::fabs(s[i] - s[i - 1]);
    meanStep /= static_cast<double>(s.size() - 1);
    EXPECT_LT(std::fabs(s.front() - s.back()), 4.0 * meanStep + 1e-4);
  }
}

// The level-complete jingle climbs, the level-fail one falls: compare the pitch (zero crossings)
// of its first and last tenths.
TEST(Sounds, JinglesRiseForSuccessAndFallForFailure) {
  auto crossings = [](const std::vector<float>& s, double from, double to) {
    const size_t a = static_cast<size_t>(from * static_cast<double>(s.size()));
    const size_t b = static_cast<size_t>(to * static_cast<double>(s.size()));
    int n = 0;
    for (size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
  };
  const auto& win = gameSound(sound::kLevelComplete)->samples;
  const auto& lose = gameSound(sound::kLevelFail)->samples;
  EXPECT_GT(crossings(win, 0.55, 0.65), crossings(win, 0.0, 0.1));
  EXPECT_LT(crossings(lose, 0.55, 0.65), crossings(lose, 0.0, 0.1));
}

}  // namespace
}  // namespace nb::content
