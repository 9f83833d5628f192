// The display rider's animator: a pick 0.1 s after creation and then every 3 s; riding one time in
// two, a kick, or the nitrous pose with its flame shown.
#include "opponents/BikeAnimations.h"

#include <set>

#include "combat_fixture.h"

namespace nb::test {
namespace {

struct BikeAnimationsTest : CombatTest {
  BikeAnimations* rider = nullptr;
  ClipPlayer* clips = nullptr;
  Object* flame = nullptr;
  BikeAnimationsTest() {
    world.instantiate(
        [&](Object& root) {
          root.name = "DisplayRider";
          clips = &root.add<ClipPlayer>();
          clips->playAutomatically = false;
          for (const char* n : {"Ride", "Kick", "Nos"}) clips->addClip(poseClip(n));
          flame = &root.addChild("nitro");
          rider = &root.add<BikeAnimations>();
          rider->nitro = flame;
        },
        Vec3(0.0f));
  }
};

TEST_F(BikeAnimationsTest, PicksAClipEveryThreeSecondsAfterAFirstOne) {
  runGame(0.08);
  EXPECT_EQ(clips->target(), nullptr);
  runGame(0.04);
  ASSERT_NE(clips->target(), nullptr);
  std::set<int> seen;
  for (int pick = 0; pick < 40; ++pick) {
    const int r = rider->rand;
    seen.insert(r);
    const char* expected = r == 2 ? "Kick" : (r == 3 ? "Nos" : "Ride");
    EXPECT_EQ(targetName(*clips), expected) << "pick " << pick << " drew " << r;
    EXPECT_EQ(flame->activeSelf(), r == 3) << "pick " << pick;
    runGame(BikeAnimations::kPickEvery);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace nb::test
