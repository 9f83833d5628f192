/*
 * Checks which audio source SoundController plays each sound through, read back from the recording
 * audio backend. Effects and clicks share two sources, the second being used when the first is
 * busy or missing, while the coin sound uses a source on the controller's own object. A missing
 * clip or source plays nothing.
 */
#include "riding/SoundController.h"

#include "riding_fixture.h"

namespace nb::test {
namespace {

struct SoundTest : RidingTest {
  // The source the newest start of `clip` went to.
  static std::string sourceOf(std::string_view clip) {
    // "none" stands for a clip that was never started, so a silent call fails the comparison and
    // does not crash the test.
    const PlayRecord* r = recordingAudioBackend().last(clip);
    return r ? r->source : "none";
  }
};

TEST_F(SoundTest, EffectsTakeTheFirstSourceUnlessItIsBusy) {
  sound->PlayBIKECrashSound();  // 0.5 s long
  EXPECT_EQ(sourceOf("crash"), "one");
  sound->playBrakeSound();
  EXPECT_EQ(sourceOf("brake"), "two");
  sound->PlayPowerPickUp();  // both busy: the second takes it as well
  EXPECT_EQ(sourceOf("pickup"), "two");
  // Longer than the 0.5 s crash clip, so the first source is free again.
  run(0.6);
  sound->playBrakeSound();
  EXPECT_EQ(sourceOf("brake"), "one");
  for (const PlayRecord& r : recordingAudioBackend().records()) EXPECT_FLOAT_EQ(r.volume, 1.0f);
}

TEST_F(SoundTest, TheFirstSourceMissingSendsEverythingToTheSecond) {
  sound->audioSources[0] = nullptr;
  sound->PlayBIKECrashSound();
  EXPECT_EQ(sourceOf("crash"), "two");
}

TEST_F(SoundTest, ClicksGoThroughTheTwoSourcesAndTheCoinSoundThroughTheOwnSource) {
  sound->clickSound = AudioClip::silent("click", 0.05);
  sound->coinHitSound = AudioClip::silent("coin", 0.3);
  sound->PlayClickSound();
  EXPECT_EQ(sourceOf("click"), "one");

  sound->playCoinHit();  // the controller's object has no source yet: silent
  EXPECT_EQ(plays("coin"), 0);
  sound->object().add<AudioSource>();
  sound->playCoinHit();
  sound->playCoinHit();  // coins arriving together overlap
  EXPECT_EQ(plays("coin"), 2);
  EXPECT_EQ(sourceOf("coin"), "SoundController");
}

TEST_F(SoundTest, AMissingClipIsSilent) {
  sound->pickUpSound = nullptr;
  sound->PlayPowerPickUp();
  EXPECT_EQ(recordingAudioBackend().totalPlays(), 0);
}

TEST_F(SoundTest, TheControllerOfANewSceneTakesOverAtItsStart) {
  SoundController& next = world.create("Next").add<SoundController>();
  // Creating a controller does not replace Static; that happens when the new one starts, on the
  // next frame.
  EXPECT_EQ(SoundController::Static.get(), sound);
  frames(1);
  EXPECT_EQ(SoundController::Static.get(), &next);
}

TEST_F(SoundTest, BrakingForThirtyFramesStartsTheBrakeClipThirtyTimes) {
  makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  UIControl::isBrakesOn = true;
  steps(30);
  // One start per step: the clip is begun again while the brake is held, without waiting for the
  // last one to finish.
  EXPECT_EQ(plays("brake"), 30);
}

}  // namespace
}  // namespace nb::test
