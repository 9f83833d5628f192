#include "platform/render/render_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/render/bend.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "support/test_world.h"

using namespace nb;

namespace {

MeshPtr unitCube() {
  auto m = std::make_shared<Mesh>();
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) m->vertices.push_back(Vertex{Vec3(x, y, z), Vec3(0, 1, 0)});
  return m;
}

// Counts how often its object is told it left the view; may act on it when told.
struct LeftViewProbe : Component {
  int told = 0;
  std::function<void(LeftViewProbe&)> onTold;
  void onLeftView() override {
    ++told;
    if (onTold) onTold(*this);
  }
};

struct VisibilityTest : test::WorldTest {
  RenderSystem render;
  MeshPtr cube = unitCube();
  VisibilityTest() { world.addSystem(&render); }
  ~VisibilityTest() override { world.removeSystem(&render); }

  Camera& camera(const Vec3& pos, float yaw = 0.0f) {
    Object& o = world.create("Cam");
    o.setPosition(pos);
    o.setEulerAngles(Vec3(0, yaw, 0));
    return o.add<Camera>();
  }
  LeftViewProbe& thing(const Vec3& pos, std::string name = "Thing") {
    Object& o = world.create(std::move(name));
    o.setPosition(pos);
    o.add<MeshRenderer>().mesh = cube;
    return o.add<LeftViewProbe>();
  }
  void frame() { world.frame(1.0f / 60.0f); }
};

const Vec3 kAhead{0, 0, 20};
const Vec3 kBehind{0, 0, -20};

TEST_F(VisibilityTest, LeavingTellsOnceAndAgainOnlyAfterComingBack) {
  camera(Vec3(0));
  LeftViewProbe& p = thing(kAhead);
  MeshRenderer& r = *p.object().get<MeshRenderer>();
  frame();
  EXPECT_TRUE(r.isVisible());
  EXPECT_EQ(p.told, 0);
  p.object().setPosition(kBehind);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FALSE(r.isVisible());
  EXPECT_EQ(p.told, 1);
  p.object().setPosition(kAhead);
  frame();
  EXPECT_EQ(p.told, 1);
  p.object().setPosition(Vec3(0, 0, 5000));  // beyond the far plane
  frame();
  frame();
  EXPECT_EQ(p.told, 2);
}

TEST_F(VisibilityTest, WhereTheBoxIsDecidesWhetherItIsSeen) {
  camera(Vec3(0));
  struct Case {
    const char* what;
    Vec3 pos;
    Vec3 scale;
    bool seen;
  } cases[] = {
      {"ahead", {0, 0, 20}, {1, 1, 1}, true},
      {"behind", {0, 0, -20}, {1, 1, 1}, false},
      {"far to the side", {60, 0, 20}, {1, 1, 1}, false},
      {"centre outside, a wide box reaching in", {60, 0, 20}, {100, 1, 1}, true},
      {"straddling the camera", {0, 0, 0}, {1, 1, 1}, true},
      {"past the far plane", {0, 0, 3100}, {1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LeftViewProbe& p = thing(c.pos);
    p.object().setLocalScale(c.scale);
    frame();
    EXPECT_EQ(p.object().get<MeshRenderer>()->isVisible(), c.seen);
    world.destroy(p.object());
    frame();
  }
}

// A still camera whose projection changes between frames (a zoom, a shorter far plane, a switch
// to orthographic, another screen shape) sees by its new frustum from the next pass on.
TEST_F(VisibilityTest, AStillCameraSeesByItsProjectionAsItIsNow) {
  struct Case {
    const char* what;
    std::function<void(Camera&)> change;
    Vec3 at;  // a box placed here is seen before the change and not after
  } cases[] = {
      {"zoomed in", [](Camera& c) { c.fieldOfView = 20.0f; }, {8, 0, 20}},
      {"the far plane brought in", [](Camera& c) { c.farClip = 100.0f; }, {0, 0, 400}},
      {"the near plane pushed out", [](Camera& c) { c.nearClip = 30.0f; }, {0, 0, 20}},
      {"orthographic and small", [](Camera& c) {
         c.orthographic = true;
         c.orthographicSize = 2.0f;
       }, {8, 0, 20}},
      {"a narrow slice of the screen", [](Camera& c) { c.rect.w = 0.2f; }, {15, 0, 20}},
      {"a tall screen", [](Camera&) { Screen::setSize(400, 1600); }, {15, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::setSize(1280, 720);
    Camera& cam = camera(Vec3(0));
    LeftViewProbe& p = thing(c.at);
    frame();
    ASSERT_TRUE(p.object().get<MeshRenderer>()->isVisible());
    c.change(cam);
    frame();
    EXPECT_FALSE(p.object().get<MeshRenderer>()->isVisible());
    EXPECT_EQ(p.told, 1);
    world.destroy(cam.object());
    world.destroy(p.object());
    frame();
  }
  Screen::setSize(1280, 720);
}

TEST_F(VisibilityTest, NeverSeenIsNeverTold) {
  camera(Vec3(0));
  LeftViewProbe& p = thing(kBehind);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(p.told, 0);
}

TEST_F(VisibilityTest, InactiveObjectsAreNotToldAndMustBeSeenAgainAfterwards) {
  camera(Vec3(0));
  LeftViewProbe& p = thing(kAhead);
  frame();
  p.object().setActive(false);
  p.object().setPosition(kBehind);
  frame();
  frame();
  EXPECT_EQ(p.told, 0);
  p.object().setActive(true);  // back, but out of view: it has not been seen since
  frame();
  EXPECT_EQ(p.told, 0);
  // A disabled renderer is the same.
  p.object().setPosition(kAhead);
  frame();
  p.object().get<MeshRenderer>()->setEnabled(false);
  p.object().setPosition(kBehind);
  frame();
  EXPECT_EQ(p.told, 0);
}

TEST_F(VisibilityTest, SeenByAnyCameraCountsAndOnlyWorldCamerasCount) {
  camera(Vec3(0));                  // looks along +z
  Camera& back = camera(Vec3(0), 180.0f);  // looks along -z
  LeftViewProbe& p = thing(kAhead);
  frame();
  p.object().setPosition(kBehind);  // out of the first, in the second
  frame();
  EXPECT_EQ(p.told, 0);
  back.drawsWorld = false;          // a ray-only camera sees nothing
  frame();
  EXPECT_EQ(p.told, 1);
  back.drawsWorld = true;
  frame();                          // seen again
  back.object().setActive(false);
  frame();
  EXPECT_EQ(p.told, 2);
}

TEST_F(VisibilityTest, AFrameWithoutAnyCameraChangesNothing) {
  Camera& cam = camera(Vec3(0));
  LeftViewProbe& p = thing(kAhead);
  frame();
  cam.setEnabled(false);
  frame();
  EXPECT_EQ(p.told, 0);
  EXPECT_EQ(render.stats().cameras, 0u);
  cam.setEnabled(true);
  frame();
  EXPECT_EQ(p.told, 0);
}

TEST_F(VisibilityTest, BendMovesWhatCountsAsInView) {
  camera(Vec3(0));
  // 300 ahead and 450 to the left: outside the straight view (its half width there is about
  // 308), but a bend of 50 sideways moves it by 50 * 3^2 = 450, onto the centre line.
  auto bent = std::make_shared<Material>();
  bent->setVector(kBendParam, Vec4(50, 0, 0, 0));
  LeftViewProbe& p = thing(Vec3(-450, 0, 300));
  p.object().get<MeshRenderer>()->setMaterial(bent);
  frame();
  EXPECT_TRUE(p.object().get<MeshRenderer>()->isVisible());
  bent->bend = false;  // a material that opts out of the bend is seen where it is
  frame();
  EXPECT_EQ(p.told, 1);
}

// The pass tests several planes at once; it must answer exactly as the plain form does: the box
// taken into view space, grown by the bend, then Frustum::intersectsBox. Boxes of every size and
// turn are scattered around a turned camera's view (about half of them seen), some bent.
TEST_F(VisibilityTest, ThePassAnswersAsTheFrustumTestDoesForAnyBox) {
  Camera& cam = camera(Vec3(3, 2, -5), 25.0f);
  cam.object().setEulerAngles(Vec3(10, 25, 5));
  auto bent = std::make_shared<Material>();
  bent->setVector(kBendParam, Vec4(-30, 12, 0, 0));
  std::vector<MeshRenderer*> renderers;
  for (int i = 0; i < 400; ++i) {
    Object& o = world.create("Box");
    o.setPosition(Vec3(Random::range(-900.0f, 900.0f), Random::range(-300.0f, 300.0f), Random::range(-200.0f, 2500.0f)));
    o.setEulerAngles(Vec3(Random::range(-180.0f, 180.0f), Random::range(-180.0f, 180.0f), 0.0f));
    o.setLocalScale(Vec3(Random::range(0.1f, 80.0f), Random::range(0.1f, 80.0f), Random::range(0.1f, 80.0f)));
    auto& r = o.add<MeshRenderer>();
    r.mesh = cube;
    if (i % 3 == 0) r.setMaterial(bent);
    renderers.push_back(&r);
  }
  frame();
  const Mat4 view = cam.viewMatrix();
  const Frustum f = Frustum::fromMatrix(cam.projectionMatrix());
  size_t seen = 0;
  for (MeshRenderer* r : renderers) {
    const Bounds b = r->worldBounds();
    const Vec3 c = b.center(), e = b.size() * 0.5f;
    Vec3 vc = Vec3(view * Vec4(c, 1.0f));
    Vec3 ve(std::fabs(view[0][0]) * e.x + std::fabs(view[1][0]) * e.y + std::fabs(view[2][0]) * e.z,
            std::fabs(view[0][1]) * e.x + std::fabs(view[1][1]) * e.y + std::fabs(view[2][1]) * e.z,
            std::fabs(view[0][2]) * e.x + std::fabs(view[1][2]) * e.y + std::fabs(view[2][2]) * e.z);
    if (r->material()) {
      const Vec4 q = r->material()->getVector(kBendParam);
      const Vec2 a = worldBendOffset(vc.z - ve.z, q), z = worldBendOffset(vc.z + ve.z, q);
      vc.x += (a.x + z.x) * 0.5f;
      vc.y += (a.y + z.y) * 0.5f;
      ve.x += std::fabs(z.x - a.x) * 0.5f;
      ve.y += std::fabs(z.y - a.y) * 0.5f;
    }
    const bool want = f.intersectsBox(vc, ve);
    EXPECT_EQ(r->isVisible(), want) << "box at " << c.x << " " << c.y << " " << c.z;
    seen += want ? 1 : 0;
  }
  EXPECT_GT(seen, renderers.size() / 5);  // the scatter reaches both sides of every plane
  EXPECT_LT(seen, renderers.size() * 4 / 5);
}

TEST_F(VisibilityTest, CallbacksMayDeactivateOrDestroyAndEveryObjectIsStillTold) {
  camera(Vec3(0));
  LeftViewProbe& a = thing(kAhead, "A");
  LeftViewProbe& b = thing(kAhead, "B");
  LeftViewProbe& c = thing(kAhead, "C");
  a.onTold = [&](LeftViewProbe&) { b.object().setActive(false); };  // B has left too: already listed
  int cTold = 0;
  c.onTold = [&cTold](LeftViewProbe& self) {
    ++cTold;
    self.world().destroy(self.object());
  };
  frame();
  for (LeftViewProbe* p : {&a, &b, &c}) p->object().setPosition(kBehind);
  frame();
  EXPECT_EQ(a.told, 1);
  EXPECT_EQ(b.told, 0);  // deactivated before its turn: inactive objects hear nothing
  EXPECT_EQ(cTold, 1);  // C itself is gone by now
  frame();
  EXPECT_EQ(world.find("C"), nullptr);
  EXPECT_EQ(cTold, 1);
}

TEST_F(VisibilityTest, AnObjectWithTwoRenderersIsToldOnce) {
  camera(Vec3(0));
  LeftViewProbe& p = thing(kAhead);
  p.object().add<SkinnedMeshRenderer>().mesh = cube;
  frame();
  p.object().setPosition(kBehind);
  frame();
  EXPECT_EQ(p.told, 1);
}

// Only objects with someone to tell are tested by the pass; a renderer the pass leaves out still
// answers isVisible(), and an object that gains a listener is tested from then on.
TEST_F(VisibilityTest, OnlyObjectsThatHearLeavingAreTested) {
  camera(Vec3(0));
  thing(kAhead, "Heard");
  struct Plain {
    Vec3 at;
    bool seen;
  };
  std::vector<MeshRenderer*> plain;
  const Plain plains[] = {{kAhead, true}, {kBehind, false}, {Vec3(0, 0, 5000), false}};
  for (const Plain& c : plains) {
    Object& o = world.create("Plain");
    o.setPosition(c.at);
    plain.push_back(&o.add<MeshRenderer>());
    plain.back()->mesh = cube;
    EXPECT_FALSE(o.hearsLeftView());
  }
  frame();
  EXPECT_EQ(render.stats().renderers, 1u);
  EXPECT_EQ(render.stats().deaf, 3u);
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i]->isVisible(), plains[i].seen) << i;
  // Moved after the pass: asked again, it answers for where it is now.
  plain[1]->object().setPosition(kAhead);
  EXPECT_TRUE(plain[1]->isVisible());

  Object& late = plain[0]->object();
  LeftViewProbe& p = late.add<LeftViewProbe>();
  EXPECT_TRUE(late.hearsLeftView());
  frame();
  EXPECT_EQ(render.stats().renderers, 2u);
  late.setPosition(kBehind);
  frame();
  EXPECT_EQ(p.told, 1);
}

TEST_F(VisibilityTest, RenderSettingsGoBackToDefaultsWhenASceneUnloads) {
  world.registerScene("A", [](World&) { RenderSettings::current().fogColor = Vec4(1, 0, 0, 1); });
  world.registerScene("B", [](World&) {});
  world.loadScene("A");
  EXPECT_EQ(RenderSettings::current().fogColor, Vec4(1, 0, 0, 1));
  world.loadScene("B");
  EXPECT_EQ(RenderSettings::current().fogColor, RenderSettings{}.fogColor);
}

}  // namespace
