/*
 * Checks the nitrous count, the burn and the health bar that NitrousIndicator handles. Enabling
 * loads NitrousCount from the stored gift. A burn is asked for through isNitrousOn; its first
 * frame sets isOnce and raises playerBIKEControl::isDoubleSpeed to 1.8, and UpdateNitrousDisplay
 * undoes all three. The count, isOnce and the speed factor are static, so they are shared by
 * whichever indicators exist.
 */
#include "riding/NitrousIndicator.h"

#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "riding_fixture.h"

namespace nb::test {
namespace {

struct NitrousTest : RidingTest {
  NitrousTest() { nitrous->setEnabled(true); }
  // A fresh indicator with its count display and health bar, enabled now.
  NitrousIndicator* make(Text** count = nullptr, Image** bar = nullptr) {
    NitrousIndicator* n = nullptr;
    world.instantiate(
        [&](Object& root) {
          root.name = "Nitrous";
          n = &root.add<NitrousIndicator>();
          n->countDown = &root.addChild("countDown").add<Text>();
          n->PlayerHealthBar = &root.addChild("PlayerHealthBar").add<Image>();
          if (count) *count = n->countDown.get();
          if (bar) *bar = n->PlayerHealthBar.get();
        },
        Vec3(0.0f));
    return n;
  }
};

TEST_F(NitrousTest, EveryEnablingStartsFromTheStoredGift) {
  // Stored before make(), since enabling is what reads the gift.
  PrefKeys::set(PrefKeys::NitrousGift, 10.0f);
  Text* count = nullptr;
  NitrousIndicator* n = make(&count);
  EXPECT_EQ(NitrousIndicator::Static.get(), n);
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 10.0f);
  EXPECT_EQ(count->text, "10");
  EXPECT_TRUE(Log::contains("Nitrous :10"));

  // The race uses up only the static count; enabling again replaces the 3 with the stored 10.
  NitrousIndicator::NitrousCount = 3.0f;  // used up in this race
  n->setEnabled(false);
  n->setEnabled(true);
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 10.0f);
  EXPECT_FLOAT_EQ(PrefKeys::get(PrefKeys::NitrousGift), 10.0f);  // never written back
}

TEST_F(NitrousTest, WithNoGiftStoredTheRaceHasNone) {
  Text* count = nullptr;
  make(&count);
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 0.0f);
  EXPECT_EQ(count->text, "0");
}

TEST_F(NitrousTest, TheDisplayEndsTheBurnDropsLessThanAUnitAndShowsTheNearestInteger) {
  Text* count = nullptr;
  NitrousIndicator* n = make(&count);
  struct Case {
    float count;
    float after;
    const char* shown;
  };
  // Anything below 1 becomes 0, negatives included, while exactly 1 stays. Halves are shown as the
  // even neighbour, so 2.5 reads "2" and 3.5 reads "4", and the count itself keeps its fraction.
  const Case cases[] = {{0.5f, 0.0f, "0"}, {0.99f, 0.0f, "0"}, {-0.5f, 0.0f, "0"}, {1.0f, 1.0f, "1"},
                        {2.5f, 2.5f, "2"}, {3.5f, 3.5f, "4"}, {7.4f, 7.4f, "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    NitrousIndicator::NitrousCount = c.count;
    // Each row begins in the middle of a burn, so that the call has one to end.
    n->isNitrousOn = true;
    NitrousIndicator::isOnce = true;
    playerBIKEControl::isDoubleSpeed = 1.8f;
    n->UpdateNitrousDisplay();
    EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, c.after);
    EXPECT_EQ(count->text, c.shown);
    EXPECT_FALSE(n->isNitrousOn);
    EXPECT_FALSE(NitrousIndicator::isOnce);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
  }
}

TEST_F(NitrousTest, ABurnHoldsTheFactorForFiveSecondsFromItsFirstFrame) {
  nitrous->isNitrousOn = true;
  frames(1);
  // The five seconds count from this first burning frame and not from the moment the flag was set.
  const double started = world.clock.time();
  EXPECT_TRUE(NitrousIndicator::isOnce);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.8f);
  run(2.0);
  playerBIKEControl::isDoubleSpeed = 1.0f;  // a contact cut it; the burn puts it back next frame
  frames(1);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.8f);
  // The bound of 600 ends the loop if the burn never stops. The end can only be seen on a frame,
  // hence the tolerance of one frame below.
  for (int i = 0; i < 600 && nitrous->isNitrousOn; ++i) frames(1);
  EXPECT_NEAR(world.clock.time() - started, 5.0, 1.0 / 60.0 + 1e-9);
  EXPECT_FALSE(NitrousIndicator::isOnce);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
}

TEST_F(NitrousTest, ABurnFromHalfAUnitLeavesNothingAndTheDisplayReadsZero) {
  Text* count = nullptr;
  make(&count);
  // Set after make(), because enabling would overwrite it with the stored gift.
  NitrousIndicator::NitrousCount = 0.5f;
  manager->NitroButton();
  // The button accepts any positive count and takes a whole unit: 0.5 - 1 = -0.5.
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, -0.5f);
  frames(1);
  manager->NitroButton();  // locked, and nothing is left anyway
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, -0.5f);
  // 5.1 s outlasts the burn, and the display update at its end turns -0.5 into 0.
  run(5.1);
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 0.0f);
  EXPECT_EQ(count->text, "0");
  manager->NitroButton();
  EXPECT_FALSE(NitrousIndicator::Static->isNitrousOn);
}

TEST_F(NitrousTest, TheHealthBarFollowsABikeThatAppearsAfterTheStart) {
  Image* bar = nullptr;
  make(nullptr, &bar);
  // A known value, so that a bar nobody has written to can be recognised below.
  bar->setFillAmount(1.0f);
  frames(3);  // started with no bike in the scene
  Object& bike = world.create("Player");
  bike.tag = "Player";
  PlayerHealth& health = bike.add<PlayerHealth>();
  health.health = 40.0f;
  frames(2);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);  // not looked for again yet
  // The search for a bike is repeated at intervals and not on every frame; 0.2 s is enough for the
  // next try.
  run(0.2);
  // The bar shows health as a share of 100: 40 gives 0.4, and the -1 below is shown as empty.
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.4f);
  health.health = -1.0f;  // the crash
  frames(1);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
}

}  // namespace
}  // namespace nb::test
