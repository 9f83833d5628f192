/*
 * Checks which material scrollUv writes to: a copy belonging to its renderer when mat is left
 * unset, or the given material under the given texture name. The offset grows by uvAnimationRate
 * times the elapsed seconds.
 */
#include "race/scrollUv.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/renderer.h"
#include "support/test_world.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

using ScrollUvTest = test::WorldTest;

TEST_F(ScrollUvTest, ByDefaultItMovesOnlyTheRenderersOwnCopy) {
  auto shared = std::make_shared<Material>("Clouds");
  Object& a = world.create("CloudsA");
  auto& ra = a.add<MeshRenderer>();
  ra.setMaterial(shared);
  auto& s = a.add<scrollUv>();
  s.uvAnimationRate = Vec2(0.5f, -0.25f);
  Object& b = world.create("CloudsB");
  b.add<MeshRenderer>().setMaterial(shared);
  // Sixty frames of 1/60 s make one second, so the offset ends equal to the rate.
  for (int i = 0; i < 60; ++i) world.frame(kDt);
  ASSERT_TRUE(s.mat);
  // The component fills in mat itself and puts the copy on its renderer, so CloudsB goes on using
  // the shared original.
  EXPECT_NE(s.mat, shared);
  EXPECT_EQ(ra.material(), s.mat);
  EXPECT_NEAR(s.mat->getTextureOffset(kMainTex).x, 0.5f, 1e-4f);
  EXPECT_NEAR(s.mat->getTextureOffset(kMainTex).y, -0.25f, 1e-4f);
  EXPECT_EQ(shared->getTextureOffset(kMainTex), Vec2(0.0f)) << "the other renderer's material is untouched";
}

TEST_F(ScrollUvTest, ItWritesTheMaterialItWasGivenUnderItsTextureName) {
  auto given = std::make_shared<Material>("Snowfall");
  Object& o = world.create("Snowfall");
  o.add<MeshRenderer>();
  auto& s = o.add<scrollUv>();
  // Set before the first frame, so the component finds a material and makes no copy.
  s.mat = given;
  s.textureName = "_DetailTex";
  s.uvAnimationRate = Vec2(0.0f, -2.0f);
  for (int i = 0; i < 30; ++i) world.frame(kDt);
  // -2 a second over half a second gives -1.
  EXPECT_NEAR(given->getTextureOffset("_DetailTex").y, -1.0f, 1e-4f);
  EXPECT_EQ(given->getTextureOffset(kMainTex), Vec2(0.0f));
}

}  // namespace
