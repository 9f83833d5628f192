// The health bar: its x scale follows the player's health from its own scale at full health, and
// finds a bike created after it on its second look.
#include "opponents/HealthDown.h"

#include "combat_fixture.h"

namespace nb::test {
namespace {

using HealthDownTest = CombatTest;

TEST_F(HealthDownTest, ScaleFollowsHealthFromTheBarsOwnScale) {
  Object& bar = world.create("HealthBar");
  bar.setLocalScale(Vec3(2.0f, 0.5f, 1.0f));
  auto& down = bar.add<HealthDown>();
  EXPECT_FLOAT_EQ(down.originalScale, 2.0f);
  EXPECT_FALSE(down.player);
  Player p = makePlayer();
  runGame(0.3);  // found on the second look
  ASSERT_EQ(down.player.get(), p.root);
  struct Case {
    float health, x;
  };
  for (const Case c : {Case{100.0f, 2.0f}, Case{50.0f, 1.0f}, Case{2.0f, 0.04f}, Case{-1.0f, 0.0f}}) {
    p.health->health = c.health;
    steps(1);
    EXPECT_FLOAT_EQ(bar.localScale().x, c.x) << c.health;
    EXPECT_FLOAT_EQ(bar.localScale().y, 0.5f);
  }
}

}  // namespace
}  // namespace nb::test
