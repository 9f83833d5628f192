#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/test_world.h"

using namespace nb;

namespace {

MeshPtr box(const Vec3& min, const Vec3& max) {
  auto m = std::make_shared<Mesh>();
  m->vertices.push_back(Vertex{min, Vec3(0, 1, 0)});
  m->vertices.push_back(Vertex{max, Vec3(0, 1, 0)});
  return m;
}

void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

using RendererTest = test::WorldTest;

TEST_F(RendererTest, WorldBoundsFollowPositionRotationScaleAndParents) {
  struct Case {
    const char* what;
    Vec3 pos, euler, scale;
    Vec3 min, max;
  } cases[] = {
      {"moved", {10, 0, 0}, {0, 0, 0}, {1, 1, 1}, {10, 0, 0}, {12, 1, 4}},
      {"yawed 90: z becomes x", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, -2}, {4, 1, 0}},
      {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 0.5f}, {0, 0, 0}, {4, 3, 2}},
  };
  for (const Case& c : cases)
    for (bool boxOnly : {false, true}) {  // a mesh that is only its box has the same bounds
      SCOPED_TRACE(std::string(c.what) + (boxOnly ? ", box only" : ""));
      Object& parent = world.create("Parent");
      parent.setPosition(Vec3(0, 100, 0));
      Object& o = world.create("Box", &parent);
      o.setLocalPosition(c.pos);
      o.setLocalEulerAngles(c.euler);
      o.setLocalScale(c.scale);
      auto& r = o.add<MeshRenderer>();
      r.mesh = box(Vec3(0), Vec3(2, 1, 4));
      if (boxOnly) r.mesh->setBoundsOnly(Bounds{Vec3(0), Vec3(2, 1, 4)});
      const Bounds b = r.worldBounds();
      expectVec(b.min, c.min + Vec3(0, 100, 0));
      expectVec(b.max, c.max + Vec3(0, 100, 0));
    }
}

// The bounds are kept between reads until the object, an ancestor or the mesh's box changes: each
// step changes one of them and the next read must show it.
TEST_F(RendererTest, WorldBoundsAreKeptOnlyUntilWhatTheyComeFromChanges) {
  Object& parent = world.create("Parent");
  parent.setPosition(Vec3(0, 100, 0));
  Object& o = world.create("Box", &parent);
  auto& r = o.add<MeshRenderer>();
  r.mesh = box(Vec3(0), Vec3(2, 1, 4));
  struct Step {
    const char* what;
    std::function<void()> change;
    Vec3 min, max;
  } steps[] = {
      {"as built", [] {}, {0, 100, 0}, {2, 101, 4}},
      {"read again", [] {}, {0, 100, 0}, {2, 101, 4}},
      {"parent moved", [&] { parent.setPosition(Vec3(10, 100, 0)); }, {10, 100, 0}, {12, 101, 4}},
      {"scaled", [&] { o.setLocalScale(Vec3(2, 1, 1)); }, {10, 100, 0}, {14, 101, 4}},
      {"mesh edited",
       [&] {
         r.mesh->vertices.push_back(Vertex{Vec3(0, 3, 0), Vec3(0, 1, 0)});
         r.mesh->touch();
       },
       {10, 100, 0},
       {14, 103, 4}},
      {"mesh swapped", [&] { r.mesh = box(Vec3(-1, 0, 0), Vec3(1)); }, {8, 100, 0}, {12, 101, 1}},
      {"mesh emptied",
       [&] {
         r.mesh->vertices.clear();
         r.mesh->touch();
       },
       {10, 100, 0},
       {10, 100, 0}},
      {"mesh back", [&] { r.mesh = box(Vec3(-1, 0, 0), Vec3(1)); }, {8, 100, 0}, {12, 101, 1}},
      {"reparented keeping the local pose", [&] { o.setParent(nullptr, false); }, {-2, 0, 0}, {2, 1, 1}},
      {"no mesh", [&] { r.mesh = nullptr; }, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.change();
    const Bounds b = r.worldBounds();
    expectVec(b.min, st.min);
    expectVec(b.max, st.max);
  }
}

TEST_F(RendererTest, MeshBoundsFollowEditsAfterTouch) {
  MeshPtr m = box(Vec3(0), Vec3(1));
  EXPECT_EQ(m->bounds().max, Vec3(1));
  m->vertices.push_back(Vertex{Vec3(5, -2, 0), Vec3(0, 1, 0)});
  m->touch();
  EXPECT_EQ(m->bounds().max, Vec3(5, 1, 1));
  EXPECT_EQ(m->bounds().min, Vec3(0, -2, 0));
  // Made a box only: nothing to draw, the box kept, and a renderer that read the old box sees it.
  Object& o = world.create("Volume");
  auto& r = o.add<MeshRenderer>();
  r.mesh = m;
  EXPECT_EQ(r.worldBounds().max, Vec3(5, 1, 1));
  m->setBoundsOnly(Bounds{Vec3(-1), Vec3(3)});
  EXPECT_TRUE(m->vertices.empty() && m->indices.empty());
  EXPECT_TRUE(m->hasBounds());
  EXPECT_EQ(m->bounds().min, Vec3(-1));
  EXPECT_EQ(r.worldBounds().max, Vec3(3));
  // A mesh with neither vertices nor a box stands for its object's position.
  r.mesh = std::make_shared<Mesh>();
  o.setPosition(Vec3(7, 0, 0));
  EXPECT_FALSE(r.mesh->hasBounds());
  EXPECT_EQ(r.worldBounds().max, Vec3(7, 0, 0));
}

// A box left for later is worked out once, by whichever read comes first, and then reads as a
// box given at once would; none for a box means a mesh with nothing in it.
TEST_F(RendererTest, ABoxLeftForLaterIsWorkedOutOnceByTheFirstRead) {
  const Bounds want{Vec3(-1, 0, 2), Vec3(3, 4, 5)};
  struct Case {
    const char* first;
    std::function<void(Mesh&)> read;
    uint64_t touches;  // changes of version the read itself makes
  } cases[] = {
      {"bounds", [](Mesh& m) { (void)m.bounds(); }, 0},
      {"hasBounds", [](Mesh& m) { (void)m.hasBounds(); }, 0},
      {"a renderer's world bounds",
       [this](Mesh& m) {
         auto& r = world.create("Reader").add<MeshRenderer>();
         r.mesh = std::shared_ptr<Mesh>(std::shared_ptr<Mesh>(), &m);  // not owned: the case keeps it
         (void)r.worldBounds();
       },
       0},
      {"translate by nothing", [](Mesh& m) { m.translate(Vec3(0)); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Mesh m;
    m.vertices.push_back(Vertex{Vec3(9), Vec3(0, 1, 0)});  // dropped: the mesh becomes a box
    int asked = 0;
    m.setBoundsLater([&] {
      ++asked;
      return std::optional<Bounds>(want);
    });
    EXPECT_TRUE(m.vertices.empty());
    EXPECT_TRUE(m.boundsPending());
    const uint64_t version = m.version;
    EXPECT_EQ(asked, 0);
    c.read(m);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(m.boundsPending());
    EXPECT_TRUE(m.hasBounds());
    EXPECT_EQ(m.bounds().min, want.min);
    EXPECT_EQ(m.bounds().max, want.max);
    EXPECT_EQ(m.version, version + c.touches);  // the box was the mesh's all along
    EXPECT_EQ(asked, 1);
    world.clear();
  }
  // No box: nothing to stand for, so a renderer stands at its object.
  Mesh empty;
  empty.setBoundsLater([] { return std::optional<Bounds>(); });
  EXPECT_FALSE(empty.hasBounds());
  EXPECT_EQ(empty.bounds().max, Vec3(0));
  // Moved before anyone read it: the box is worked out, then moved.
  Mesh moved;
  moved.setBoundsLater([&] { return std::optional<Bounds>(want); });
  moved.translate(Vec3(1, 0, 0));
  EXPECT_EQ(moved.bounds().min, want.min + Vec3(1, 0, 0));
  // Given a box before anyone read it: the later one is never asked for.
  Mesh given;
  bool asked = false;
  given.setBoundsLater([&] {
    asked = true;
    return std::optional<Bounds>(want);
  });
  given.setBoundsOnly(Bounds{Vec3(0), Vec3(1)});
  EXPECT_EQ(given.bounds().max, Vec3(1));
  EXPECT_FALSE(asked);
}

TEST_F(RendererTest, SharedMaterialsChangeEverywhereAndOwnCopiesStayApart) {
  auto shared = std::make_shared<Material>("Road");
  MeshRenderer& a = world.create("A").add<MeshRenderer>();
  MeshRenderer& b = world.create("B").add<MeshRenderer>();
  a.setMaterial(shared);
  b.setMaterial(shared);
  shared->setVector(kBendParam, Vec4(3, 1, 0, 0));
  EXPECT_EQ(b.material()->getVector(kBendParam), Vec4(3, 1, 0, 0));

  Material& own = a.ownMaterial();
  EXPECT_EQ(&own, &a.ownMaterial());            // made once
  EXPECT_EQ(own.getVector(kBendParam), Vec4(3, 1, 0, 0));  // a copy of the shared one
  own.color = Vec4(1, 0, 0, 1);
  EXPECT_EQ(shared->color, Vec4(1.0f));
  EXPECT_EQ(b.material(), shared);

  a.setMaterial(shared);                        // given the shared one back, a new copy is made
  EXPECT_NE(&a.ownMaterial(), &own);
}

TEST_F(RendererTest, RegistryHoldsEnabledRenderersOnActiveObjects) {
  Object& o = world.create("O");
  MeshRenderer& r = o.add<MeshRenderer>();
  SkinnedMeshRenderer& s = o.add<SkinnedMeshRenderer>();
  EXPECT_EQ(MeshRenderer::all(), (std::vector<MeshRenderer*>{&r, &s}));
  o.setActive(false);
  EXPECT_TRUE(MeshRenderer::all().empty());
  o.setActive(true);
  s.setEnabled(false);
  EXPECT_EQ(MeshRenderer::all(), (std::vector<MeshRenderer*>{&r}));
  world.destroy(o);
  world.flushEndOfFrame();
  EXPECT_TRUE(MeshRenderer::all().empty());
}

}  // namespace
