/*
 * Checks the sound layer by recording what it is asked to play. Sources in a test world hand their
 * plays to the installed backend, here a recording one, and the tests read back its counts and
 * newest records for clip, volume, looping and stopping. The backend and the listener volumes are
 * shared by the whole program, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "support/test_world.h"

using namespace nb;

namespace {

constexpr float kDt = 0.1f;

// Installs rec as the backend for the fixture's lifetime. The destructor body has to take it out
// again, since rec is destroyed before the base class and its world, whose sources may still have
// sounds to stop.
struct AudioTest : test::WorldTest {
  RecordingAudioBackend rec;
  AudioClipPtr coin = AudioClip::silent("coinHit", 0.3);
  AudioClipPtr crash = AudioClip::silent("BIKECrash", 0.95);
  AudioClipPtr boost = AudioClip::silent("boost", 0.5);
  AudioTest() { setAudioBackend(&rec); }
  ~AudioTest() override { setAudioBackend(nullptr); }
  void steps(int n) { frames(n, kDt); }
};

TEST(AudioClip, DurationComesFromTheSamplesOrThePlaceholderLength) {
  struct Case {
    const char* name;
    AudioClip clip;
    double seconds;
  };
  AudioClip floats("f");
  floats.samples.assign(44100, 0.0f);
  AudioClip shorts("s");
  shorts.samples16.assign(22050, 0);
  AudioClip slow("r");
  slow.sampleRate = 22050;
  slow.samples.assign(22050, 0.0f);
  AudioClip placeholder("p");
  placeholder.length = 0.75;
  // The clips are copied into the table, so they must be filled in before this line. 22050 samples
  // last 0.5 s at the default rate but 1 s at a rate of 22050; with no samples, the length field
  // gives the 0.75.
  const Case cases[] = {{"float", floats, 1.0}, {"int16", shorts, 0.5}, {"rate", slow, 1.0}, {"none", placeholder, 0.75}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.clip.duration(), c.seconds) << c.name;
}

TEST_F(AudioTest, OneShotsAreRecordedWithClipSourceAndVolume) {
  Object& sound = world.create("SoundController");
  auto& a = sound.add<AudioSource>();
  a.volume = 0.5f;
  a.playOneShot(coin);
  // The argument scales the source's own volume: 0.5 times 0.5 is recorded as 0.25.
  a.playOneShot(coin, 0.5f);
  a.playOneShot(crash);
  a.playOneShot(nullptr);  // a missing clip is silent
  EXPECT_EQ(rec.count("coinHit"), 2);
  EXPECT_EQ(rec.count("BIKECrash"), 1);
  EXPECT_EQ(rec.totalPlays(), 3);
  const auto records = rec.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].clipName(), "coinHit");
  EXPECT_EQ(records[0].source, "SoundController");
  EXPECT_FLOAT_EQ(records[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(records[1].volume, 0.25f);
  EXPECT_FALSE(records[2].loop);
  EXPECT_EQ(rec.last()->clipName(), "BIKECrash");

  // Disabled sources and sources on inactive objects play nothing.
  a.setEnabled(false);
  a.playOneShot(coin);
  a.setEnabled(true);
  sound.setActive(false);
  a.playOneShot(coin);
  EXPECT_EQ(rec.count("coinHit"), 2);
}

TEST_F(AudioTest, MusicAndEffectsFollowTheirOwnDesktopVolumes) {
  AudioListener::musicVolume = 0.4f;
  AudioListener::effectsVolume = 0.8f;
  Object& o = world.create("Sounds");
  auto& music = o.addChild("InGameClip").add<AudioSource>();
  music.music = true;
  music.clip = coin;
  music.volume = 0.5f;
  auto& effects = o.addChild("audioSources0").add<AudioSource>();
  effects.volume = 0.5f;
  music.play();
  effects.playOneShot(crash);
  effects.clip = coin;
  effects.play();
  // This also updates the record of the sound still going: it started at 0.5 times 0.4, or 0.2,
  // and now reads 1.0 times 0.4.
  music.setVolume(1.0f);  // a started sound keeps its category
  AudioListener::effectsVolume = 7.0f;  // out of range: clamped
  // The 7.0 counts as 1, so this play is recorded at 0.5. The two effects before it keep 0.5 times
  // 0.8, as a later change of the category volume leaves their records alone.
  effects.playOneShot(crash);
  const auto r = rec.records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_FLOAT_EQ(r[0].volume, 0.4f);  // after setVolume(1) times 0.4
  EXPECT_FLOAT_EQ(r[1].volume, 0.4f);
  EXPECT_FLOAT_EQ(r[2].volume, 0.4f);
  EXPECT_FLOAT_EQ(r[3].volume, 0.5f);
  AudioListener::musicVolume = 1.0f;
  AudioListener::effectsVolume = 1.0f;
}

TEST_F(AudioTest, IsPlayingEndsAfterTheClipsDurationInRealTime) {
  Object& sound = world.create("SoundController");
  auto& a = sound.add<AudioSource>();
  EXPECT_FALSE(a.isPlaying());
  a.playOneShot(coin);  // 0.3 s
  world.clock.setTimeScale(0.0f);  // a paused game does not hold sounds
  steps(2);
  EXPECT_TRUE(a.isPlaying());
  // Starts at 0.2 s and so ends at 1.15 s, while the coin ends at 0.3 s. The checks that follow
  // fall at 0.4, 1.1 and 1.2 s.
  a.playOneShot(crash);  // 0.95 s, overlapping
  steps(2);
  EXPECT_TRUE(a.isPlaying());  // the coin is over, the crash is not
  steps(7);
  EXPECT_TRUE(a.isPlaying());
  steps(1);
  EXPECT_FALSE(a.isPlaying());

  a.clip = crash;
  a.play();
  steps(5);
  EXPECT_TRUE(a.isPlaying());
  a.stop();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(rec.stopCount(), 1);  // only the sound still going is stopped
}

TEST_F(AudioTest, ALoopingSourceSoundsWhileItIsEnabled) {
  Object& bike = world.create("Player");
  Object& holder = world.create("boostAudioControl", &bike);
  auto& boostSource = holder.add<AudioSource>();
  // Switched off before it is set up, so that playOnEnable first acts when the test enables the
  // source.
  boostSource.setEnabled(false);
  boostSource.clip = boost;
  boostSource.loop = true;
  boostSource.playOnEnable = true;
  EXPECT_EQ(rec.count("boost"), 0);

  boostSource.setEnabled(true);  // nitrous on
  EXPECT_TRUE(rec.isLooping("boost"));
  EXPECT_TRUE(rec.last("boost")->loop);
  steps(30);  // far past the clip's 0.5 s
  EXPECT_TRUE(boostSource.isPlaying());
  boostSource.setEnabled(false);  // nitrous off
  EXPECT_FALSE(rec.isLooping("boost"));
  EXPECT_FALSE(boostSource.isPlaying());
  EXPECT_TRUE(rec.last("boost")->stopped);

  boostSource.setEnabled(true);
  // Enabling again is a new play, so the count goes up.
  EXPECT_EQ(rec.count("boost"), 2);
  bike.setActive(false);  // the bike deactivated takes its sounds with it
  EXPECT_FALSE(rec.isLooping("boost"));
  bike.setActive(true);
  EXPECT_TRUE(rec.isLooping("boost"));
  world.destroy(bike);
  // Destruction waits for the end of the frame, so the loop is checked only after this flush.
  world.flushEndOfFrame();
  EXPECT_FALSE(rec.isLooping("boost"));
}

TEST_F(AudioTest, TheListenerVolumeLastsAcrossSceneLoads) {
  world.registerScene("Menu", [](World& w) { w.create("SoundController").add<AudioSource>(); });
  world.registerScene("THEME_CITY", [](World& w) { w.create("SoundController").add<AudioSource>(); });
  world.loadScene("Menu");
  AudioListener::volume = 0.0f;  // the settings page's sound switch
  world.loadScene("THEME_CITY");
  EXPECT_EQ(AudioListener::volume, 0.0f);
  // The source is looked up after each load because each scene builds its own SoundController. A
  // muted play is still recorded, with an effective volume of 0.
  world.find("SoundController")->get<AudioSource>()->playOneShot(crash);
  EXPECT_EQ(rec.last()->listenerVolume, 0.0f);
  EXPECT_EQ(rec.last()->effectiveVolume(), 0.0f);
  AudioListener::volume = 1.0f;
  world.loadScene("Menu");
  world.find("SoundController")->get<AudioSource>()->playOneShot(crash);
  EXPECT_EQ(rec.last()->effectiveVolume(), 1.0f);
}

TEST(RecordingAudioBackend, CountsEveryPlayWhileKeepingOnlyTheNewestRecords) {
  // Room for three records against 31 plays: the last two brakes and the click remain, while the
  // counts cover every play.
  RecordingAudioBackend small(3);
  AudioClipPtr brake = AudioClip::silent("Brake", 0.2);
  AudioClipPtr click = AudioClip::silent("click", 0.1);
  VoiceId first = 0;
  for (int i = 0; i < 30; ++i) {  // braking for 30 frames starts the brake clip 30 times
    const VoiceId v = small.play({brake, 1.0f, 1.0f, false, "SoundController"});
    if (i == 0) first = v;
  }
  const VoiceId loopVoice = small.play({click, 0.8f, 1.0f, true, "x"});
  EXPECT_EQ(small.count("Brake"), 30);
  EXPECT_EQ(small.count("click"), 1);
  const auto kept = small.records();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].clipName(), "Brake");
  EXPECT_EQ(kept[2].clipName(), "click");
  // Voice ids go up by one with each play, so the last brake's id is one below the click's.
  EXPECT_EQ(small.last("Brake")->voice, loopVoice - 1);
  small.stop(first);  // long gone from the ring: harmless
  small.stop(loopVoice);
  EXPECT_TRUE(small.last("click")->stopped);
  EXPECT_FALSE(small.isLooping("click"));
  small.clear();
  EXPECT_EQ(small.count("Brake"), 0);
  EXPECT_EQ(small.last(), nullptr);
}

TEST(AudioBackendChoice, TheRecordingBackendIsTheDefault) {
  setAudioBackend(nullptr);
  EXPECT_EQ(&audioBackend(), &recordingAudioBackend());
  RecordingAudioBackend other;
  setAudioBackend(&other);
  EXPECT_EQ(&audioBackend(), &other);
  // Null brings back the default, and it has to be set before other goes out of scope, or the
  // backend pointer would dangle.
  setAudioBackend(nullptr);
}

}  // namespace
