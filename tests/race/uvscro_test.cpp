/*
 * Checks that uvscro scrolls the one material its index picks and writes only while the renderer
 * is enabled, although its own uvOffset keeps growing.
 */
#include "race/uvscro.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/renderer.h"
#include "support/test_world.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

using UvscroTest = test::WorldTest;

TEST_F(UvscroTest, ItWritesItsMaterialIndexOnlyWhileTheRendererIsEnabled) {
  auto first = std::make_shared<Material>("Frame");
  auto second = std::make_shared<Material>("Screen");
  Object& o = world.create("Billboard");
  auto& r = o.add<MeshRenderer>();
  r.setMaterials({first, second});
  auto& u = o.add<uvscro>();
  u.materialIndex = 1;
  for (int i = 0; i < 30; ++i) world.frame(kDt);
  // Half a second gives 0.5, so the rate the component starts with is one unit a second along x.
  EXPECT_NEAR(second->getTextureOffset(kMainTex).x, 0.5f, 1e-4f);
  EXPECT_EQ(first->getTextureOffset(kMainTex), Vec2(0.0f));
  r.setEnabled(false);
  for (int i = 0; i < 30; ++i) world.frame(kDt);
  EXPECT_NEAR(second->getTextureOffset(kMainTex).x, 0.5f, 1e-4f) << "not written while off";
  EXPECT_NEAR(u.uvOffset.x, 1.0f, 1e-4f) << "the offset keeps counting";
  r.setEnabled(true);
  world.frame(kDt);
  // The offset reached 1.0 unseen, so the texture jumps there plus one frame's step and does not
  // resume from 0.5.
  EXPECT_NEAR(second->getTextureOffset(kMainTex).x, 1.0f + kDt, 1e-4f);
  // An index past the renderer's materials writes nothing.
  u.materialIndex = 2;
  world.frame(kDt);
  EXPECT_NEAR(second->getTextureOffset(kMainTex).x, 1.0f + kDt, 1e-4f);
}

}  // namespace
