// The tilt hint: shown on the first three races, its panel growing back after a second; gone 3 s
// after it started.
#include "missions/TiltTuto.h"

#include "platform/tween/tween.h"
#include "race/PrefKeys.h"
#include "race/race_fixture.h"

namespace nb::test {
namespace {

struct TiltTest : RaceTest {
  TweenSystem tweens{world};
  // A handle turns false once its object is destroyed, which is how the tests see that the hint
  // has gone.
  Handle<Object> hint;
  Handle<Object> panel;
  void make() {
    world.instantiate(
        [&](Object& root) {
          root.name = "TiltTuto";
          // Neither scale is 1 throughout, so the tests can tell the root being set to 1 from the
          // panel being given back its own size.
          root.setLocalScale(Vec3(0.5f));
          Object& d = root.addChild("description");
          d.setLocalScale(Vec3(2.0f, 1.0f, 1.0f));
          root.add<TiltTuto>().description = d;
          hint = root;
          panel = d;
        },
        Vec3(0.0f));
  }
};

TEST_F(TiltTest, TheHintShowsOnTheFirstThreeRacesOnly) {
  struct Case {
    int shownBefore;
    bool shows;
    int storedAfter;
  };
  for (const Case& c : {Case{0, true, 1}, Case{2, true, 3}, Case{3, false, 3}, Case{7, false, 7}}) {
    SCOPED_TRACE(c.shownBefore);
    world.clear();
    PrefKeys::set(PrefKeys::tiltPlayTimes, c.shownBefore);
    make();
    frames(1);
    EXPECT_EQ(static_cast<bool>(hint), c.shows);
    EXPECT_EQ(PrefKeys::get(PrefKeys::tiltPlayTimes), c.storedAfter);
    // The hint is gone in the other cases and must not be dereferenced.
    if (c.shows) {
      EXPECT_EQ(hint->localScale(), Vec3(1.0f));
    }
  }
}

TEST_F(TiltTest, ThePanelGrowsBackAfterASecondAndTheHintGoesAfterThree) {
  make();
  EXPECT_EQ(panel->localScale(), Vec3(0.0f));
  // The runs add up to 0.95, 1.55, 2.85 and 3.05 s: just before and after the panel's growth, then
  // either side of the hint's end.
  run(0.95);
  EXPECT_EQ(panel->localScale(), Vec3(0.0f));
  run(0.6);
  EXPECT_EQ(panel->localScale(), Vec3(2.0f, 1.0f, 1.0f));
  run(1.3);
  EXPECT_TRUE(hint);
  run(0.2);
  EXPECT_FALSE(hint);
}

}  // namespace
}  // namespace nb::test
