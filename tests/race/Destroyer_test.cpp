/*
 * Puts a meshed object with a Destroyer in front of the camera for one frame and behind it for the
 * next, and checks through a handle that only the second frame removes it.
 */
#include "race/Destroyer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "support/test_world.h"

using namespace nb;

namespace {

MeshPtr cube() {
  auto m = std::make_shared<Mesh>();
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) m->vertices.push_back(Vertex{Vec3(x, y, z), Vec3(0, 1, 0)});
  return m;
}

using DestroyerTest = test::WorldTest;

TEST_F(DestroyerTest, RemovesTheObjectOnceItLeftEveryCamerasView) {
  RenderSystem render;
  world.addSystem(&render);
  world.create("Camera").add<Camera>();
  Object& gantry = world.create("StartGantry");
  gantry.setPosition(Vec3(0.0f, 0.0f, 30.0f));
  gantry.add<MeshRenderer>().mesh = cube();
  gantry.add<Destroyer>();
  Handle<Object> h(gantry);
  world.frame(1.0f / 60.0f);
  ASSERT_TRUE(h);
  gantry.setPosition(Vec3(0.0f, 0.0f, -30.0f));
  world.frame(1.0f / 60.0f);
  EXPECT_FALSE(h);
  // The render system is a local that dies before the fixture's world, so the world is emptied and
  // lets go of it first.
  world.clear();
  world.removeSystem(&render);
}

}  // namespace
