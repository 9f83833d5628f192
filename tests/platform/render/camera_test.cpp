#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/test_world.h"

using namespace nb;

namespace {

void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

struct CameraTest : test::WorldTest {
  Camera& makeCamera(const Vec3& pos = Vec3(0.0f), const Vec3& eulerDeg = Vec3(0.0f)) {
    Object& o = world.create("Cam");
    o.setPosition(pos);
    o.setEulerAngles(eulerDeg);
    return o.add<Camera>();
  }
};

// The half extents of a 60 degree view one unit ahead, on a 1280x720 screen.
const float kTan = std::tan(30.0f * kDeg2Rad);
const float kAspect = 1280.0f / 720.0f;

TEST_F(CameraTest, RaysThroughTheCentreAndTheCornersOfTheScreen) {
  Camera& cam = makeCamera();
  struct Case {
    Vec2 pixel;
    Vec3 direction;  // before normalising
  } cases[] = {
      {{640, 360}, {0, 0, 1}},                       // centre: straight ahead
      {{0, 0}, {-kTan * kAspect, kTan, 1}},          // top-left: left and up (pixels count down)
      {{1280, 720}, {kTan * kAspect, -kTan, 1}},     // bottom-right
      {{1280, 0}, {kTan * kAspect, kTan, 1}},        // top-right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.pixel.x << "," << c.pixel.y);
    const Ray r = cam.screenPointToRay(c.pixel);
    expectVec(r.direction, glm::normalize(c.direction));
    // The ray starts on the near plane, on its way through the pixel.
    EXPECT_NEAR(r.origin.z, cam.nearClip, 1e-5f);
    expectVec(glm::normalize(r.origin), glm::normalize(c.direction));
  }
}

TEST_F(CameraTest, TurnedAndMovedCameraAimsItsCentreRayAlongItsForwardAxis) {
  Camera& cam = makeCamera(Vec3(5, 2, -3), Vec3(0, 90, 0));  // a yaw of 90 looks along +x
  const Ray r = cam.screenPointToRay(Vec2(640, 360));
  expectVec(r.direction, Vec3(1, 0, 0));
  expectVec(r.origin, Vec3(5 + cam.nearClip, 2, -3));
  // The top-left corner leans towards +z (the camera's left) and up.
  const Ray corner = cam.screenPointToRay(Vec2(0, 0));
  EXPECT_GT(corner.direction.z, 0.5f);
  EXPECT_GT(corner.direction.y, 0.0f);
}

TEST_F(CameraTest, WorldToScreenUndoesTheRay) {
  Camera& cam = makeCamera(Vec3(1, 2, 3), Vec3(10, -25, 0));
  for (Vec2 px : {Vec2(640, 360), Vec2(0, 0), Vec2(1280, 720), Vec2(100, 650)}) {
    const Ray r = cam.screenPointToRay(px);
    const Vec3 s = cam.worldToScreenPoint(r.at(40.0f));
    EXPECT_NEAR(s.x, px.x, 0.05f);
    EXPECT_NEAR(s.y, px.y, 0.05f);
    EXPECT_GT(s.z, 20.0f);  // depth along the view: in front, less than the distance off-centre
  }
  // Behind the camera the depth says so.
  EXPECT_LT(cam.worldToScreenPoint(cam.object().position() - cam.object().forward() * 5.0f).z, 0.0f);
}

TEST_F(CameraTest, ViewIsLeftHandedAndProjectionSpansNearToFar) {
  Camera& cam = makeCamera(Vec3(1, 2, 3), Vec3(0, 90, 0));
  const Mat4 v = cam.viewMatrix();
  expectVec(Vec3(v * Vec4(1, 2, 3, 1)), Vec3(0, 0, 0));
  expectVec(Vec3(v * Vec4(1 + 7, 2, 3, 1)), Vec3(0, 0, 7));  // ahead: +z in view space
  expectVec(Vec3(v * Vec4(1, 2, 3 - 1, 1)), Vec3(1, 0, 0));  // the camera's right is world -z here
  const Mat4 p = cam.projectionMatrix();
  auto ndcZ = [&](float depth) {
    const Vec4 c = p * Vec4(0, 0, depth, 1);
    return c.z / c.w;
  };
  EXPECT_NEAR(ndcZ(cam.nearClip), -1.0f, 1e-4f);
  EXPECT_NEAR(ndcZ(cam.farClip), 1.0f, 1e-4f);
}

TEST_F(CameraTest, ViewRectMapsRaysIntoItsPartOfTheScreen) {
  Camera& cam = makeCamera();
  cam.rect = ViewRect{0.5f, 0.5f, 0.5f, 0.5f};  // the top-right quarter (y from the bottom)
  EXPECT_NEAR(cam.aspect(), kAspect, 1e-5f);
  const PixelRect pr = cam.pixelRect();
  EXPECT_FLOAT_EQ(pr.x, 640.0f);
  EXPECT_FLOAT_EQ(pr.y, 0.0f);
  expectVec(cam.screenPointToRay(Vec2(960, 180)).direction, Vec3(0, 0, 1));
  const Vec3 s = cam.worldToScreenPoint(Vec3(0, 0, 10));
  EXPECT_NEAR(s.x, 960.0f, 1e-3f);
  EXPECT_NEAR(s.y, 180.0f, 1e-3f);
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
  Camera& cam = makeCamera(Vec3(0, 10, 0));
  cam.orthographic = true;
  cam.orthographicSize = 4.0f;
  const Ray centre = cam.screenPointToRay(Vec2(640, 360));
  const Ray corner = cam.screenPointToRay(Vec2(0, 0));
  expectVec(corner.direction, Vec3(0, 0, 1));
  expectVec(corner.origin - centre.origin, Vec3(-4.0f * kAspect, 4.0f, 0.0f));
}

TEST_F(CameraTest, MainIsTheFirstTaggedCameraElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& a = makeCamera();
  Camera& b = makeCamera();
  EXPECT_EQ(Camera::main(), &a);
  b.object().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), &b);
  b.setEnabled(false);
  EXPECT_EQ(Camera::main(), &a);
  a.object().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_TRUE(Camera::all().empty());
}

// The answer is kept between calls: each change that moves it must be seen at the next call.
TEST_F(CameraTest, MainSeesEveryRetagAndEveryCameraThatComesOrGoes) {
  Camera& a = makeCamera();
  Camera& b = makeCamera();
  Object& spare = world.create("Spare");
  Camera* c = nullptr;
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<Camera*()> want;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, [&] { return &a; }},
      {"the second camera tagged", [&] { b.object().tag = "MainCamera"; }, [&] { return &b; }},
      {"the tagged camera retagged", [&] { b.object().tag = std::string("Player"); }, [&] { return &a; }},
      {"the tag copied from a tagged object", [&] { b.object().tag = spare.tag; }, [&] { return &a; }},
      {"an object without a camera tagged", [&] { spare.tag = "MainCamera"; }, [&] { return &a; }},
      {"that object given a camera", [&] { c = &spare.add<Camera>(); }, [&] { return c; }},
      {"the first camera tagged too: the earlier enabled wins", [&] { a.object().tag = "MainCamera"; },
       [&] { return &a; }},
      {"the first camera disabled", [&] { a.setEnabled(false); }, [&] { return c; }},
      {"the tagged camera destroyed", [&] {
         world.destroy(spare);
         world.flushEndOfFrame();
       },
       [&] { return &b; }},
      {"the first camera back, still tagged", [&] { a.setEnabled(true); }, [&] { return &a; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Camera::main();  // what it knew before the change
    k.change();
    EXPECT_EQ(Camera::main(), k.want());
  }
  {
    // Another world made current has cameras of its own, or none.
    World other;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& there = other.create("Cam").add<Camera>();
    EXPECT_EQ(Camera::main(), &there);
  }
  EXPECT_EQ(Camera::main(), &a);
}

TEST_F(CameraTest, ScreenSizeChangesRaiseOneEventAndAFreshStateRestoresTheDefault) {
  std::vector<ScreenSize> seen;
  const auto id = Screen::resized().add([&](Object*, const ScreenSize& s) { seen.push_back(s); });
  Screen::setSize(1920, 1080);
  Screen::setSize(1920, 1080);  // no change, no event
  Screen::setSize(0, -5);       // clamped to 1x1
  Screen::resized().remove(id);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].width, 1920);
  EXPECT_EQ(seen[1].width, 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::setResolution(640, 1136, true);
  EXPECT_TRUE(Screen::fullScreen());
  StateRegistry::resetAll();
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_FALSE(Screen::fullScreen());
}

}  // namespace
