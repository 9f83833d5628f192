// A scenery chunk shows its near mesh while the main camera is within switchDistance of it along
// the road, and its far mesh beyond; the choice follows the camera and the chunk wherever either
// goes, and whichever camera is the main one.
#include "content/scenery_lod.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/camera.h"
#include "support/test_world.h"

using namespace nb;
using content::SceneryLod;

namespace {

struct SceneryLodTest : test::WorldTest {
  MeshPtr nearMesh = std::make_shared<Mesh>();
  MeshPtr farMesh = std::make_shared<Mesh>();
  Object* road = nullptr;   // the chunk's parent, as a road piece holds its scenery
  Object* chunk = nullptr;  // from z = 1000 to 1250 along its parent
  MeshRenderer* renderer = nullptr;
  Object* camObj = nullptr;
  Object* otherCamObj = nullptr;  // a second camera, off to begin with

  SceneryLodTest() {
    road = &world.create("Trackpiece");
    chunk = &world.create("Scenery", road);
    chunk->setLocalPosition({0.0f, 0.0f, 1000.0f});
    renderer = &chunk->add<MeshRenderer>();
    renderer->mesh = nearMesh;
    SceneryLod& lod = chunk->add<SceneryLod>();
    lod.nearMesh = nearMesh;
    lod.farMesh = farMesh;
    lod.length = 250.0f;
    lod.switchDistance = 320.0f;
    // The camera rides on a rig, as the chase camera does.
    Object& rig = world.create("Rig");
    camObj = &world.create("Main Camera", &rig);
    camObj->tag = "MainCamera";
    camObj->add<Camera>();
    otherCamObj = &world.create("Other Camera");
    otherCamObj->tag = "MainCamera";
    otherCamObj->add<Camera>();
    otherCamObj->setActive(false);
  }
  std::string shown() const { return renderer->mesh == nearMesh ? "near" : renderer->mesh == farMesh ? "far" : "?"; }
};

TEST_F(SceneryLodTest, TheMeshFollowsTheMainCameraAndTheChunkFrameByFrame) {
  struct Case {
    const char* what;
    std::function<void(SceneryLodTest&)> change;
    const char* shown;
  } cases[] = {
      {"the camera at the start of the road", [](SceneryLodTest&) {}, "far"},
      {"the camera comes within reach of the chunk's start",
       [](SceneryLodTest& t) { t.camObj->setLocalPosition({0, 5, 700}); }, "near"},
      {"the camera's rig moves it past the chunk's end and on",
       [](SceneryLodTest& t) { t.camObj->parent()->setLocalPosition({0, 0, 900}); }, "far"},
      {"the camera comes back just inside the reach past the end",
       [](SceneryLodTest& t) { t.camObj->setLocalPosition({0, 5, 660}); }, "near"},
      {"the road piece (the chunk's parent) is moved on ahead",
       [](SceneryLodTest& t) { t.road->setLocalPosition({0, 0, 2000}); }, "far"},
      {"the chunk itself is moved back beside the camera",
       [](SceneryLodTest& t) { t.chunk->setLocalPosition({0, 0, -500}); }, "near"},
      {"another camera far away becomes the main one",
       [](SceneryLodTest& t) {
         t.otherCamObj->setLocalPosition({0, 0, 9000});
         t.otherCamObj->setActive(true);
         t.camObj->setActive(false);
       },
       "far"},
      {"that camera drives up to the chunk", [](SceneryLodTest& t) { t.otherCamObj->setLocalPosition({0, 0, 1600}); },
       "near"},
      {"the first camera is back, far along the road",
       [](SceneryLodTest& t) {
         t.otherCamObj->setActive(false);
         t.camObj->setActive(true);
         t.camObj->parent()->setLocalPosition({0, 0, 5000});
       },
       "far"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(*this);
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(shown(), c.shown);
  }
}

// Two chunks asking in the same frame each get the camera where it is when they ask: a hook
// that moves the camera between them is seen by the later one.
TEST_F(SceneryLodTest, AChunkAfterACameraMoveInTheSameFrameSeesTheMove) {
  struct Mover : Component {
    Object* camera = nullptr;
    Vec3 to{0.0f};
    void onAfterFrame() override {
      if (camera) camera->setLocalPosition(to);
    }
  };
  Mover& mover = world.create("Mover").add<Mover>();  // after the first chunk in the walk
  Object& second = world.create("Scenery", road);
  second.setLocalPosition({0.0f, 0.0f, 1000.0f});
  MeshRenderer& r2 = second.add<MeshRenderer>();
  r2.mesh = farMesh;
  SceneryLod& lod2 = second.add<SceneryLod>();
  lod2.nearMesh = nearMesh;
  lod2.farMesh = farMesh;
  world.frame(1.0f / 60.0f);
  ASSERT_EQ(shown(), "far");
  ASSERT_EQ(r2.mesh, farMesh);
  mover.camera = camObj;
  mover.to = Vec3(0, 5, 1100);
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(shown(), "far") << "asked before the camera moved";
  EXPECT_EQ(r2.mesh, nearMesh) << "asked after";
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(shown(), "near");
}

}  // namespace
