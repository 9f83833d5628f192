// The player's bike template: every part the controller drives is wired, each garage bike takes
// its own speed and skins, and the bike rides the road.
#include "content/PlayerBikeTemplates.h"

#include <set>
#include <string>
#include <vector>

#include "content/RaceTemplates.h"
#include "menus/UpgradePage.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "riding/PlayerHealth.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

struct PlayerBikeTemplateTest : test::WorldTest {
  Physics physics{world};
  Template bike = playerBikeTemplate();
  Object& make() { return world.instantiate(bike, Vec3(0.0f, kRoadSurfaceY, 0.0f)); }
};

TEST_F(PlayerBikeTemplateTest, WiresEveryPartTheControllerDrives) {
  Object& root = make();
  auto* c = root.get<playerBIKEControl>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(root.tag, "Player");
  ASSERT_NE(c->health(), nullptr);
  ASSERT_NE(c->body(), nullptr);
  ASSERT_NE(c->collider(), nullptr);
  EXPECT_FALSE(c->collider()->isTrigger);

  struct Part {
    const char* name;
    Object* held;
  };
  const Part parts[] = {
      {"carBody", c->carBody.get()},       {"backAnchor", c->backAnchor.get()},
      {"BikeChild", c->BikeChild.get()},   {"CoinEffect", c->CoinEffect.get()},
      {"initParticalSystem", c->initParticalSystem.get()}, {"Bat", c->Bat.get()},
      {"NitrousEffect", c->particleParent.get()},  // found by its "Effect" name, not the coin flash
  };
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(p.held, nullptr);
    EXPECT_EQ(p.held->name, p.name);
    EXPECT_TRUE(p.held->isDescendantOf(&root));
  }
  EXPECT_FALSE(c->CoinEffect->activeSelf());
  EXPECT_FALSE(c->initParticalSystem->activeSelf());
  ASSERT_EQ(c->wheelObjs.size(), 2u);
  for (const auto& w : c->wheelObjs) EXPECT_NE(w.get(), nullptr);
  ASSERT_NE(c->Bike.get(), nullptr);
  ASSERT_NE(c->Biker.get(), nullptr);

  // The rider's parts are objects of their own, so clips can move them.
  Object* rider = root.findDescendant("Rider");
  ASSERT_NE(rider, nullptr);
  for (const char* part : {"Biker", "Head", "ArmLeft", "ArmRight", "LegLeft", "LegRight"})
    EXPECT_NE(rider->findDescendant(part), nullptr) << part;
  EXPECT_TRUE(c->Bat->isDescendantOf(rider->findDescendant("ArmRight")));

  // The limits keep the whole box on the road.
  EXPECT_LE(c->limits[1] + kPlayerBoxSize.x * 0.5f, kRoadHalfWidth);
  EXPECT_GE(c->limits[0] - kPlayerBoxSize.x * 0.5f, -kRoadHalfWidth);
}

TEST_F(PlayerBikeTemplateTest, EachGarageBikeTakesItsSpeedAndItsOwnSkins) {
  std::set<const Material*> bikeSkins, riderSkins;
  for (int i = 0; i < kGarageBikes; ++i) {
    SCOPED_TRACE(i);
    UpgradePage::SelecetedBikeNo = i;
    Object& root = make();
    auto* c = root.get<playerBIKEControl>();
    ASSERT_EQ(c->BikeSpeed.size(), static_cast<size_t>(kGarageBikes));
    EXPECT_FLOAT_EQ(c->carSpeed, c->BikeSpeed[static_cast<size_t>(i)]);
    bikeSkins.insert(c->Bike->material().get());
    riderSkins.insert(c->Biker->material().get());
    EXPECT_EQ(c->Bike->material()->color, kBikeSkins[i]);
    EXPECT_EQ(c->Biker->material()->color, kRiderSkins[i]);
  }
  EXPECT_EQ(bikeSkins.size(), static_cast<size_t>(kGarageBikes));
  EXPECT_EQ(riderSkins.size(), static_cast<size_t>(kGarageBikes));
}

// The race controller's templates, one per 3D garage model: each rides in that model's paint and
// at a speed in proportion to the top speed its line shows, whatever the garage page chose.
TEST_F(PlayerBikeTemplateTest, EachThreeDGarageBikeRidesInItsPaintAtItsSpeed) {
  const float topSpeedKmh[] = {120, 130, 135, 140, 160, 180};
  const std::vector<Template> templates = playerBikeTemplates();
  ASSERT_EQ(templates.size(), std::size(topSpeedKmh));
  for (int chosenOnThePage : {0, 7}) {
    UpgradePage::SelecetedBikeNo = chosenOnThePage;
    for (size_t i = 0; i < templates.size(); ++i) {
      SCOPED_TRACE(std::to_string(i) + " with page bike " + std::to_string(chosenOnThePage));
      Object& root = world.instantiate(templates[i], Vec3(0.0f, kRoadSurfaceY, 0.0f));
      auto* c = root.get<playerBIKEControl>();
      ASSERT_NE(c, nullptr);
      EXPECT_FLOAT_EQ(c->carSpeed, 5.0f * topSpeedKmh[i] / 120.0f);
      EXPECT_EQ(c->Bike->material()->color, kBikeSkins[i]);
      EXPECT_EQ(c->Biker->material()->color, kRiderSkins[i]);
      world.destroy(root);
      frames(1);
    }
  }
}

TEST_F(PlayerBikeTemplateTest, RidesTheRoadAtTheBikesSpeed) {
  Object& root = make();
  run(1.0);
  EXPECT_NEAR(root.position().z, 5.0f * kBikeTurnSpeed, 1.0f);
  EXPECT_FLOAT_EQ(root.position().y, kRoadSurfaceY);
  EXPECT_EQ(playerBikeTemplates().size(), static_cast<size_t>(kGarage3DBikes));
}

}  // namespace
}  // namespace nb::content
