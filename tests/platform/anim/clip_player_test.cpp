#include "platform/anim/clip_player.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/anim/animation_system.h"
#include "support/test_world.h"

using namespace nb;

namespace {

constexpr float kDt = 0.125f;

struct ClipPlayerTest : test::WorldTest {
  AnimationSystem anim{world};
  Object* rider = nullptr;
  Object* head = nullptr;
  Object* leg = nullptr;
  ClipPlayer* player = nullptr;

  ClipPlayerTest() {
    rider = &world.create("Tallguy-on-honda-cbr_animated-FBX");
    Object& body = world.create("body", rider);
    head = &world.create("head", &body);
    leg = &world.create("legR", &body);
    leg->setLocalPosition({0, -1, 0});  // the leg's rest pose

    auto ride = std::make_shared<AnimationClip>("Ride", 1.0f);
    ride->position("head", 0.0f, {0, 1, 0}).position("head", 1.0f, {0, 1, 0});
    // The kick's clip is named for its side; its state carries the name blows look for.
    auto kick = std::make_shared<AnimationClip>("leftKick", 1.0f);
    kick->position("head", 0.0f, {0, 3, 0}).position("legR", 0.0f, {0, 2, 0}).position("tail", 0.0f, {9, 9, 9});
    auto jump = std::make_shared<AnimationClip>("jump", 1.0f);
    jump->position("head", 0.0f, {0, 0, 0}).position("head", 1.0f, {0, -10, 0});

    player = &rider->add<ClipPlayer>();
    player->addClip(ride);
    player->addClip(kick, "Kick");
    player->addClip(jump);
  }
  void steps(int n) { frames(n, kDt); }
};

TEST_F(ClipPlayerTest, TheFirstStatePlaysOnStartAndUnknownNamesChangeNothing) {
  EXPECT_FALSE(player->isPlaying());
  steps(1);
  EXPECT_TRUE(player->isPlaying("Ride"));
  EXPECT_EQ(player->weight("Ride"), 1.0f);
  EXPECT_FALSE(player->crossFade("Punch", 0.25f));
  EXPECT_FALSE(player->setSpeed("Punch", 2.0f));
  EXPECT_FALSE(player->isPlaying("Punch"));
  EXPECT_TRUE(player->isPlaying("Ride"));
  EXPECT_FALSE(player->isFading());
}

TEST_F(ClipPlayerTest, CrossFadeWeightsMoveLinearlyAndAlwaysSumToOne) {
  player->play("Ride");
  player->crossFade("Kick", 0.5f);
  const float kickAt[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (float want : kickAt) {
    steps(1);
    SCOPED_TRACE(want);
    EXPECT_NEAR(player->weight("Kick"), want, 1e-5f);
    EXPECT_NEAR(player->weight("Ride"), 1.0f - want, 1e-5f);
    // The outgoing state counts as playing until it has faded out.
    EXPECT_EQ(player->isPlaying("Ride"), want < 1.0f);
    EXPECT_TRUE(player->isPlaying("Kick"));
  }
  EXPECT_FALSE(player->isFading());

  // A new cross-fade halfway through another starts from the weights of that moment.
  player->crossFade("Ride", 0.5f);
  steps(2);
  player->crossFade("jump", 0.5f);
  steps(2);
  EXPECT_NEAR(player->weight("jump"), 0.5f, 1e-5f);
  EXPECT_NEAR(player->weight("Kick"), 0.25f, 1e-5f);
  EXPECT_NEAR(player->weight("Ride"), 0.25f, 1e-5f);
  EXPECT_TRUE(player->isPlaying("Kick"));
  EXPECT_TRUE(player->isPlaying("Ride"));
  steps(2);
  EXPECT_FALSE(player->isPlaying("Kick"));
  EXPECT_FALSE(player->isPlaying("Ride"));
  EXPECT_TRUE(player->isPlaying("jump"));
  EXPECT_EQ(player->target()->name(), "jump");
}

TEST_F(ClipPlayerTest, ARequestRepeatedEveryStepDoesNotStretchTheFade) {
  // The rider components ask for their clip on every physics step.
  player->play("Kick");
  for (int i = 0; i < 2; ++i) {
    player->crossFade("Ride", 0.25f);
    steps(1);
  }
  EXPECT_FALSE(player->isPlaying("Kick"));
  EXPECT_EQ(player->weight("Ride"), 1.0f);
}

TEST_F(ClipPlayerTest, TheBlendedPoseReachesThePartsAndUnanimatedChannelsKeepTheRestPose) {
  player->play("Ride");
  steps(1);
  EXPECT_NEAR(head->localPosition().y, 1.0f, 1e-5f);
  EXPECT_NEAR(leg->localPosition().y, -1.0f, 1e-5f);  // the ride clip leaves the leg alone
  player->crossFade("Kick", 0.25f);
  steps(1);
  EXPECT_NEAR(head->localPosition().y, 2.0f, 1e-5f);   // halfway between 1 and 3
  EXPECT_NEAR(leg->localPosition().y, 0.5f, 1e-5f);    // halfway between rest -1 and 2
  steps(1);
  EXPECT_NEAR(head->localPosition().y, 3.0f, 1e-5f);
  EXPECT_NEAR(leg->localPosition().y, 2.0f, 1e-5f);
  player->play("Ride");
  steps(1);
  EXPECT_NEAR(leg->localPosition().y, -1.0f, 1e-5f);  // back to rest, not left where the kick put it
}

TEST_F(ClipPlayerTest, EachStatePlaysAtItsOwnSpeedOnTheGameClock) {
  player->setSpeed("Kick", 2.0f);
  player->play("Kick");
  steps(2);
  EXPECT_NEAR(player->normalizedTime("Kick"), 0.5f, 1e-5f);
  player->play("Ride");
  steps(10);  // 1.25 s of a looping 1 s clip
  EXPECT_NEAR(player->normalizedTime("Ride"), 0.25f, 1e-5f);
  EXPECT_TRUE(player->isPlaying("Ride"));
  world.clock.setTimeScale(0.0f);
  steps(4);
  EXPECT_NEAR(player->normalizedTime("Ride"), 0.25f, 1e-5f);
  // Asking again for the state that is playing does not rewind it.
  world.clock.setTimeScale(1.0f);
  for (int i = 0; i < 2; ++i) {
    player->crossFade("Ride", 0.1f);
    steps(1);
  }
  EXPECT_NEAR(player->normalizedTime("Ride"), 0.5f, 1e-5f);
}

TEST_F(ClipPlayerTest, APlayOnceStateFinishesHoldsItsLastPoseAndCanPlayAgain) {
  player->play("Ride");
  player->setLoop("jump", false);
  player->crossFade("jump", 0.5f);
  steps(7);
  EXPECT_TRUE(player->isPlaying("jump"));
  EXPECT_FALSE(player->isFinished("jump"));
  steps(1);
  EXPECT_TRUE(player->isFinished("jump"));
  EXPECT_FALSE(player->isPlaying("jump"));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->normalizedTime("jump"), 1.0f);
  steps(8);
  EXPECT_NEAR(head->localPosition().y, -10.0f, 1e-4f);
  EXPECT_EQ(player->normalizedTime("jump"), 1.0f);

  player->crossFade("jump", 0.5f);
  EXPECT_TRUE(player->isPlaying("jump"));
  steps(1);
  EXPECT_NEAR(player->normalizedTime("jump"), 0.125f, 1e-5f);
}

// A pose that did not change is not written again, but a part moved by someone else since the
// last write gets the clip's pose back at once, whichever channel was touched.
TEST_F(ClipPlayerTest, AHeldPoseIsNotRewrittenButAPartMovedMeanwhileGetsItBack) {
  auto hold = std::make_shared<AnimationClip>("hold", 1.0f, false);
  hold->position("head", 0.0f, {0, 4, 0}).rotation("head", 0.0f, Vec3(0, 30, 0)).scale("head", 0.0f, {2, 2, 2});
  player->addClip(hold);
  player->play("hold");
  steps(1);
  const Vec3 pose = head->localPosition();
  const Quat turn = head->localRotation();
  const Vec3 size = head->localScale();
  EXPECT_NEAR(pose.y, 4.0f, 1e-6f);
  const uint32_t version = head->poseVersion();
  steps(3);
  EXPECT_EQ(head->poseVersion(), version);

  struct Case {
    const char* what;
    void (*move)(Object&);
  };
  const Case cases[] = {
      {"position", [](Object& o) { o.setLocalPosition({5, 5, 5}); }},
      {"rotation", [](Object& o) { o.setLocalRotation(kIdentityQuat); }},
      {"scale", [](Object& o) { o.setLocalScale({1, 1, 1}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.move(*head);
    steps(1);
    EXPECT_EQ(head->localPosition(), pose);
    EXPECT_EQ(head->localRotation(), turn);
    EXPECT_EQ(head->localScale(), size);
  }
}

// Stopping leaves every state still and the parts where they were; what plays next is the only
// state that moves on and poses them.
TEST_F(ClipPlayerTest, AfterAStopOnlyTheStatePlayedNextMovesOn) {
  player->play("Kick");
  steps(2);
  player->stop();
  const Vec3 legStopped = leg->localPosition();
  steps(2);
  EXPECT_NEAR(player->normalizedTime("Kick"), 0.25f, 1e-5f);
  EXPECT_EQ(leg->localPosition(), legStopped);
  EXPECT_FALSE(player->isPlaying());
  player->play("jump");
  steps(2);
  EXPECT_NEAR(player->normalizedTime("jump"), 0.25f, 1e-5f);
  EXPECT_NEAR(player->normalizedTime("Kick"), 0.25f, 1e-5f);
  EXPECT_NEAR(head->localPosition().y, -2.5f, 1e-5f);
  EXPECT_NEAR(leg->localPosition().y, -1.0f, 1e-5f);  // the jump leaves the leg at rest
}

TEST_F(ClipPlayerTest, ADisabledPlayerStandsStill) {
  player->play("Kick");
  steps(1);
  player->setEnabled(false);
  steps(4);
  EXPECT_NEAR(player->normalizedTime("Kick"), 0.125f, 1e-5f);
  player->setEnabled(true);
  steps(1);
  EXPECT_NEAR(player->normalizedTime("Kick"), 0.25f, 1e-5f);
}

TEST_F(ClipPlayerTest, ALookUpByNameFindsThatNameWhateverWasFoundBefore) {
  // Each row asks for a name right after the one before: the state found last must never answer
  // for another name, nor for a name no state has.
  const char* order[] = {"Ride", "Ride", "Kick", "jump", "Punch", "Kick", "Ride", "", "jump"};
  for (const char* name : order) {
    SCOPED_TRACE(name);
    ClipState* s = player->state(name);
    if (std::string_view(name) == "Punch" || !*name) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), name);
  }
  // A state added after a look-up is found by its name; one given a new clip keeps its name and
  // shows the new clip.
  ASSERT_NE(player->state("Ride"), nullptr);
  auto punch = std::make_shared<AnimationClip>("Punch", 0.5f);
  ClipState& added = player->addClip(punch);
  EXPECT_EQ(player->state("Punch"), &added);
  auto ride2 = std::make_shared<AnimationClip>("Ride", 2.0f);
  ClipState* ride = player->state("Ride");
  player->addClip(ride2);
  EXPECT_EQ(player->state("Ride"), ride);
  EXPECT_EQ(player->state("Ride")->clip(), ride2);
}

TEST_F(ClipPlayerTest, ACrossFadeToAStateLookedUpPlaysItButNotAnotherPlayersState) {
  Object& other = world.create("other");
  ClipPlayer& second = other.add<ClipPlayer>();
  ClipState& foreign = second.addClip(std::make_shared<AnimationClip>("jump", 1.0f));
  player->play("Ride");
  EXPECT_FALSE(player->crossFade(foreign, 0.25f));
  EXPECT_TRUE(player->isPlaying("Ride"));
  EXPECT_FALSE(player->isPlaying("jump"));
  EXPECT_FALSE(second.isPlaying("jump"));
  ClipState* jump = player->state("jump");
  ASSERT_NE(jump, nullptr);
  EXPECT_TRUE(player->crossFade(*jump, 0.25f));
  EXPECT_EQ(player->target(), jump);
  EXPECT_TRUE(player->isFading());
}

}  // namespace
