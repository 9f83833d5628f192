// The mixer backend, on SDL's dummy output (it mixes in real time but plays nowhere), and the
// silent start without any device.
#include "platform/desktop/audio_device.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_output.h"
#include "platform/desktop/quiet_stderr.h"
#include "platform/core/log.h"
#include "support/test_world.h"

namespace nb {
namespace {

// Runs the SDL_mixer audio backend against SDL's dummy driver and checks sample conversion, voice
// control, the silent fallback and the capture of library messages. Opening an AudioDevice makes
// it the current audio backend, and closing it or failing to open leaves the recording backend in
// place. Each test that opens a device sets SDL_AUDIODRIVER first, because the driver is chosen at
// opening.
TEST(AudioDevice, ConvertsMonoToClampedStereo16) {
  AudioClip f("f");
  f.samples = {0.0f, 1.0f, -1.0f, 2.0f, 0.5f};
  const auto s = AudioDevice::toStereo16(f, 44100);
  ASSERT_EQ(s.size(), 10u);
  // Full scale is 32767 in both directions, so -1 gives -32767 and not -32768. The 2.0 is clamped,
  // and 0.5 * 32767 = 16383.5 rounds to 16384.
  const int16_t want[] = {0, 32767, -32767, 32767, 16384};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s[i * 2], want[i]) << i;
    EXPECT_EQ(s[i * 2 + 1], want[i]) << "both channels";
  }
  AudioClip h("h");
  h.samples16 = {1000, -2000};
  // Samples that are already 16-bit keep their values and are only doubled into left and right.
  EXPECT_EQ(AudioDevice::toStereo16(h, 44100), (std::vector<int16_t>{1000, 1000, -2000, -2000}));
  AudioClip slow("slow");
  slow.sampleRate = 22050;
  slow.samples.assign(2205, 0.25f);
  // 2205 samples at 22050 Hz last 0.1 s, which is 4410 frames at 44100 Hz with two values each.
  EXPECT_EQ(AudioDevice::toStereo16(slow, 44100).size(), 4410u * 2) << "resampled to the device rate";
  EXPECT_TRUE(AudioDevice::toStereo16(AudioClip("empty"), 44100).empty());
}

struct AudioDeviceTest : test::WorldTest {
  AudioClipPtr tone(const char* name, float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 44100.0f));
    // A step of 0.05 radians per sample is about 351 Hz at 44100 Hz, at half amplitude.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    return AudioClip::fromSamples(name, std::move(s));
  }
};

TEST_F(AudioDeviceTest, PlaysStopsAndFollowsTheListener) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioDevice dev;
  ASSERT_TRUE(dev.open()) << "SDL's dummy audio driver should always open";
  EXPECT_EQ(&audioBackend(), &dev);
  const AudioClipPtr loop = tone("loop", 0.5f);
  const VoiceId v = dev.play({loop, 0.8f, 1.0f, true, "src"});
  ASSERT_NE(v, 0u);
  // The low byte of a voice id is the mixer channel plus one, so a low byte of 1 means channel 0
  // and an id of 0 stays free to mean "no voice".
  const int ch = static_cast<int>(v & 0xff) - 1;
  EXPECT_TRUE(Mix_Playing(ch));
  // Passing -1 asks for the volume without changing it. With a maximum of 128, 0.8 gives 102.4,
  // which rounds to 102.
  EXPECT_EQ(Mix_Volume(ch, -1), static_cast<int>(std::lround(0.8f * MIX_MAX_VOLUME)));
  AudioListener::volume = 0.0f;  // the sound setting off
  dev.followListener();
  EXPECT_EQ(Mix_Volume(ch, -1), 0);
  AudioListener::volume = 1.0f;
  dev.followListener();
  EXPECT_GT(Mix_Volume(ch, -1), 0);
  dev.stop(v);
  EXPECT_FALSE(Mix_Playing(ch));
  // A stale voice id does not stop the sound that took its channel since.
  const VoiceId w = dev.play({loop, 1.0f, 1.0f, true, "src"});
  ASSERT_NE(w, 0u);
  // Ids must differ even when the mixer hands out the same channel again, since that is how the
  // stale stop below can be told apart.
  ASSERT_NE(w, v);
  const int chw = static_cast<int>(w & 0xff) - 1;
  dev.stop(v);
  EXPECT_TRUE(Mix_Playing(chw));
  dev.close();
  EXPECT_NE(&audioBackend(), &dev) << "closing hands back to the recording backend";
}

TEST_F(AudioDeviceTest, WithoutADeviceTheGameRunsSilent) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const uint64_t mark = Log::nextSeq();
  AudioDevice a, b;
  EXPECT_FALSE(a.open());
  EXPECT_FALSE(b.open());
  EXPECT_FALSE(a.isOpen());
  EXPECT_EQ(&audioBackend(), &recordingAudioBackend());
  // Playing on a device that did not open is allowed and returns the "no voice" id.
  EXPECT_EQ(a.play({tone("t", 0.1f), 1.0f, 1.0f, false, "src"}), 0u);
  int told = 0;
  for (const LogEntry& e : Log::entries())
    if (e.seq >= mark && e.text.find("runs silent") != std::string::npos) ++told;
  EXPECT_LE(told, 1) << "said once, not per attempt";
  EXPECT_TRUE(AudioOutput::noDevice) << "the game can tell the player";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioDevice c;
  ASSERT_TRUE(c.open());
  // A later successful opening clears the flag, so it reflects the latest attempt and not the
  // first failure.
  EXPECT_FALSE(AudioOutput::noDevice);
}

// A library's messages written to standard error while quiet go to the log, line by line, and
// standard error is the terminal again afterwards.
TEST(QuietStderr, SendsWhatIsWrittenMeanwhileToTheLog) {
  Log::setEcho(false);
  const uint64_t mark = Log::nextSeq();
  // The capture stands in for the terminal: whatever escapes QuietStderr ends up here.
  testing::internal::CaptureStderr();
  std::string captured;
  {
    QuietStderr quiet("audio: ");
    // The text ends without a newline on purpose. The raw write that follows begins with one and
    // so completes "second line", which shows that stream and descriptor output are joined in
    // order.
    std::fprintf(stderr, "ALSA lib confmisc.c: cannot find card '0'\n\nsecond line");
    ::write(STDERR_FILENO, "\nfrom the descriptor\n", 21);
    captured = quiet.finish();
  }
  std::fprintf(stderr, "after\n");
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_EQ(terminal, "after\n");
  EXPECT_NE(captured.find("cannot find card"), std::string::npos);
  std::vector<std::string> logged;
  for (const LogEntry& e : Log::entries())
    if (e.seq >= mark) logged.push_back(e.text);
  // Each line becomes an entry of its own with the prefix in front, and the blank line between the
  // first two produces none.
  EXPECT_EQ(logged, (std::vector<std::string>{"audio: ALSA lib confmisc.c: cannot find card '0'", "audio: second line",
                                              "audio: from the descriptor"}));
}

}  // namespace
}  // namespace nb
