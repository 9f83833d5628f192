// The procedural meshes: well formed, standing where the game puts them, and the traffic types
// told apart.
#include "content/meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace nb::content {
namespace {

Bounds boundsOf(const Mesh& m) {
  Bounds b;
  b.min = b.max = m.vertices.at(0).position;
  for (const Vertex& v : m.vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

struct Named {
  std::string name;
  std::function<MeshPtr()> make;
};

std::vector<Named> everyMesh() {
  std::vector<Named> all = {
      {"pine", [] { return pineTree(); }},
      {"snowbank", [] { return snowbank(); }},
      {"building", [] { return building(12, 14, 30, 5); }},
      {"lamp", [] { return streetLamp(); }},
      {"dune", [] { return dune(); }},
      {"rock", [] { return rock(2.0f, 3); }},
      {"cactus", [] { return cactus(); }},
      {"bare pine", [] { return pineTree(6.0f, false); }},
      {"tall building", [] { return building(20, 18, 64, 11); }},
      {"meadow tree", [] { return meadowTree(); }},
      {"barn", [] { return barn(); }},
      {"bike body", [] { return motorbike(Vec4(1, 0, 0, 1)).body; }},
      {"bike wheel", [] { return motorbike(Vec4(1, 0, 0, 1)).frontWheel; }},
      {"rider body", [] { return rider({}).body; }},
      {"rider head", [] { return rider({}).head; }},
      {"rider arm", [] { return rider({}).armLeft; }},
      {"rider leg", [] { return rider({}).legRight; }},
      {"coin", [] { return coin(); }},
      {"magnet", [] { return magnet(); }},
      {"nitrous", [] { return nitrousBottle(); }},
      {"finish arch", [] { return finishArch(); }},
      {"flame", [] { return nitrousFlame(); }},
      {"speed lines", [] { return speedLines(1); }},
      {"blood", [] { return bloodSplash(1); }},
      {"coin flash", [] { return coinFlash(); }},
  };
  for (int i = 0; i < kVehicleTypeCount; ++i) {
    const auto t = static_cast<VehicleType>(i);
    all.push_back({vehicleName(t), [t] { return vehicle(t, vehicleDefaultPaint(t)); }});
  }
  // Each theme's road, scenery near and far (two layouts) and chooser preview.
  const std::pair<Theme, const char*> themes[] = {
      {Theme::Snow, "snow"}, {Theme::City, "city"}, {Theme::Desert, "desert"}, {Theme::Meadow, "meadow"}};
  for (const auto& [t, name] : themes) {
    const std::string n = name;
    all.push_back({"road " + n, [t] { return roadPiece(t, 200.0f); }});
    all.push_back({"preview " + n, [t] { return environmentPreview(t); }});
    for (uint32_t seed : {1u, 1234u}) {
      all.push_back({"scenery " + n + " " + std::to_string(seed), [t, seed] { return sceneryStrip(t, 200.0f, seed); }});
      all.push_back({"far scenery " + n + " " + std::to_string(seed),
                     [t, seed] { return sceneryStrip(t, 200.0f, seed, Detail::Far); }});
    }
  }
  return all;
}

// Every mesh: whole triangles, indices in range, unit normals, colours in range, no NaN.
TEST(Meshes, EveryMeshIsWellFormed) {
  for (const Named& n : everyMesh()) {
    SCOPED_TRACE(n.name);
    const MeshPtr m = n.make();
    ASSERT_TRUE(m);
    ASSERT_FALSE(m->vertices.empty());
    ASSERT_EQ(m->indices.size() % 3, 0u);
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
    for (const Vertex& v : m->vertices) {
      ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
      ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
      for (int c = 0; c < 4; ++c) ASSERT_TRUE(v.color[c] >= 0.0f && v.color[c] <= 1.0f) << v.color[c];
    }
  }
}

// The same box to the bit (a zero's sign included): equal floats are not enough, since the box
// goes on into sums whose sign the race may read.
void expectSameBits(const Bounds& got, const Bounds& want) {
  EXPECT_EQ(0, std::memcmp(&got.min, &want.min, sizeof(Vec3))) << "min differs";
  EXPECT_EQ(0, std::memcmp(&got.max, &want.max, sizeof(Vec3))) << "max differs";
}

// A run that never draws builds each mesh as its box: exactly the box of the whole mesh (the
// visibility of every object, and so the race, depends on it), with nothing to draw; and a mesh
// left to be built when asked gives that box when it is asked, even once boxes are off again.
TEST(Meshes, BoxesOnlyBuildsTheBoxOfTheWholeMesh) {
  for (const Named& n : everyMesh()) {
    SCOPED_TRACE(n.name);
    const MeshPtr whole = n.make();
    MeshBuilder::setBoxesOnly(true);
    const MeshPtr box = n.make();
    int made = 0;
    const MeshPtr later = MeshBuilder::whenAsked([&] {
      ++made;
      return n.make();
    });
    MeshBuilder::setBoxesOnly(false);
    EXPECT_TRUE(box->vertices.empty() && box->indices.empty());
    ASSERT_TRUE(box->hasBounds());
    const Bounds want = boundsOf(*whole);
    expectSameBits(box->bounds(), want);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(later->hasBounds());
    expectSameBits(later->bounds(), want);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(later->vertices.empty());
    // Drawn builds make it at once, whole.
    const MeshPtr now = MeshBuilder::whenAsked(n.make);
    EXPECT_FALSE(now->boundsPending());
    EXPECT_EQ(now->vertices.size(), whole->vertices.size());
  }
}

// The shapes' own corners, where each has one that the box must reach: a corner that a bounds-only
// build left out, or put elsewhere, shows as a box that differs from the whole mesh's.
TEST(Meshes, BoxesOnlyShapesUnderTransformsAndGrounding) {
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> add;
  } cases[] = {
      {"box", [](MeshBuilder& b) { b.box(Vec3(0.5f), {2, 1, 3}, Vec4(1)); }},
      {"flat box (a panel: two faces fall away)", [](MeshBuilder& b) { b.box(Vec3(0), {2, 0, 3}, Vec4(1)); }},
      {"line box (every face falls away)", [](MeshBuilder& b) { b.box(Vec3(1), {2, 0, 0}, Vec4(1)); }},
      {"cylinder y", [](MeshBuilder& b) { b.cylinder(Vec3(0, 1, 0), 1, 2, 7, 1, Vec4(1), Vec4(1)); }},
      {"cylinder z", [](MeshBuilder& b) { b.cylinder(Vec3(0), 1, 2, 5, 2, Vec4(1), Vec4(1)); }},
      {"cone", [](MeshBuilder& b) { b.cone(Vec3(0, -1, 0), 1, 2, 6, Vec4(1)); }},
      {"frustum", [](MeshBuilder& b) { b.cone(Vec3(0), 2, 1, 9, Vec4(1), 0.5f); }},
      {"sphere", [](MeshBuilder& b) { b.sphere(Vec3(0), {1, 2, 1}, 4, 6, Vec4(1)); }},
      {"sphere half sunk", [](MeshBuilder& b) { b.sphere(Vec3(0, -0.5f, 0), {1, 2, 1}, 5, 8, Vec4(1)); }},
      {"tri", [](MeshBuilder& b) { b.tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, Vec4(1), {0, 1, 0}); }},
      {"tri turned round", [](MeshBuilder& b) { b.tri({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, Vec4(1), {1, 1, 1}); }},
      {"floor and strip",
       [](MeshBuilder& b) {
         b.floorQuad(-1, 1, 0, 4, 0.0f, Vec4(1));
         b.zStrip(-2, 0, -3, 1, 0, 10, 4, {1, 0, 0}, Vec4(1));
       }},
      {"nothing but a point of a quad", [](MeshBuilder& b) { b.quad(Vec3(1), Vec3(1), Vec3(1), Vec3(1), Vec4(1), Vec3(0)); }},
  };
  const Mat4 xforms[] = {Mat4(1.0f),
                         glm::translate(Mat4(1.0f), Vec3(5, 1, -2)) * glm::rotate(Mat4(1.0f), 0.7f, Vec3(1, 1, 0)) *
                             glm::scale(Mat4(1.0f), Vec3(1, 3, 0.5f)),
                         glm::scale(Mat4(1.0f), Vec3(-1, 1, 1))};  // mirrored: faces turn round
  for (const Case& c : cases)
    for (const Mat4& xf : xforms)
      for (bool grounded : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (grounded ? ", grounded" : ""));
        auto make = [&] {
          MeshBuilder b(c.name);
          b.setTransform(xf);
          b.setGrounded(grounded);
          c.add(b);
          return b.build();
        };
        const MeshPtr whole = make();
        MeshBuilder::setBoxesOnly(true);
        const MeshPtr box = make();
        MeshBuilder::setBoxesOnly(false);
        EXPECT_TRUE(box->vertices.empty());
        ASSERT_EQ(box->hasBounds(), whole->hasBounds());
        if (whole->hasBounds()) expectSameBits(box->bounds(), boundsOf(*whole));
      }
}

// Flat shading: the normals of a closed shape point away from its inside, also under a rotation
// and a non-uniform scale.
TEST(Meshes, BuilderNormalsFaceOutward) {
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> add;
  } cases[] = {
      {"box", [](MeshBuilder& b) { b.box(Vec3(0), {2, 1, 3}, Vec4(1)); }},
      {"cylinder x", [](MeshBuilder& b) { b.cylinder(Vec3(0), 1, 2, 7, 0, Vec4(1), Vec4(1)); }},
      {"cylinder z", [](MeshBuilder& b) { b.cylinder(Vec3(0), 1, 2, 7, 2, Vec4(1), Vec4(1)); }},
      {"cone", [](MeshBuilder& b) { b.cone(Vec3(0, -1, 0), 1, 2, 6, Vec4(1)); }},
      {"sphere", [](MeshBuilder& b) { b.sphere(Vec3(0), {1, 2, 1}, 4, 6, Vec4(1)); }},
  };
  const Mat4 xforms[] = {Mat4(1.0f),
                         glm::translate(Mat4(1.0f), Vec3(5, 1, -2)) * glm::rotate(Mat4(1.0f), 0.7f, Vec3(1, 1, 0)) *
                             glm::scale(Mat4(1.0f), Vec3(1, 3, 0.5f))};
  for (const Case& c : cases)
    for (const Mat4& xf : xforms) {
      SCOPED_TRACE(c.name);
      MeshBuilder b(c.name);
      b.setTransform(xf);
      c.add(b);
      const MeshPtr m = b.build();
      const Vec3 centre = Vec3(xf * Vec4(0, 0, 0, 1));
      for (size_t i = 0; i < m->indices.size(); i += 3) {
        const Vertex& a = m->vertices[m->indices[i]];
        const Vec3 mid = (a.position + m->vertices[m->indices[i + 1]].position + m->vertices[m->indices[i + 2]].position) / 3.0f;
        EXPECT_GT(glm::dot(a.normal, mid - centre), 0.0f) << "triangle " << i / 3;
      }
    }
}

// The bend moves vertices, so the road must be cut along z: no triangle may be longer than a
// slice, and the piece covers its length and the rails on both sides.
TEST(Meshes, RoadPieceIsSlicedForTheBend) {
  const float length = 300.0f, slice = 25.0f;
  const MeshPtr m = roadPiece(Theme::City, length, slice);
  for (size_t i = 0; i < m->indices.size(); i += 3) {
    float lo = 1e9f, hi = -1e9f;
    for (int k = 0; k < 3; ++k) {
      const float z = m->vertices[m->indices[i + k]].position.z;
      lo = std::min(lo, z);
      hi = std::max(hi, z);
    }
    ASSERT_LE(hi - lo, slice + 1e-3f) << "triangle " << i / 3;
  }
  const Bounds b = boundsOf(*m);
  EXPECT_NEAR(b.min.z, 0.0f, 1e-3f);
  EXPECT_NEAR(b.max.z, length, 1e-3f);
  EXPECT_LT(b.min.x, -kRailOffset);
  EXPECT_GT(b.max.x, kRailOffset);
  // The driving surface is flat at y = 0 across every lane.
  for (int lane = 0; lane < kLaneCount; ++lane) {
    bool found = false;
    for (const Vertex& v : m->vertices)
      if (std::fabs(v.position.x - laneCenter(lane)) < kLaneWidth * 0.5f && v.position.y > 0.1f && v.position.y < 3.0f)
        found = true;
    EXPECT_FALSE(found) << "something stands on lane " << lane;
  }
}

// Scenery never stands on the road or its shoulders, in any theme, and a seed repeats it.
TEST(Meshes, SceneryKeepsOffTheRoadAndRepeatsBySeed) {
  for (Theme t : {Theme::Snow, Theme::City, Theme::Desert}) {
    SCOPED_TRACE(static_cast<int>(t));
    const MeshPtr m = sceneryStrip(t, 400.0f, 7);
    for (const Vertex& v : m->vertices)
      if (v.position.y > 0.05f) {
        // Nothing a bike could hit inside the rails; lamp heads may overhang the shoulder only.
        ASSERT_GT(std::fabs(v.position.x), v.position.y < 3.0f ? kRailOffset : kRoadHalfWidth)
            << v.position.x << "," << v.position.y;
      }
    const MeshPtr again = sceneryStrip(t, 400.0f, 7);
    ASSERT_EQ(again->vertices.size(), m->vertices.size());
    EXPECT_EQ(again->vertices.back().position, m->vertices.back().position);
    EXPECT_NE(sceneryStrip(t, 400.0f, 8)->vertices.size(), m->vertices.size());
  }
}

// Traffic stands on the road facing +z (headlights ahead, tail lights behind), sized as its type.
TEST(Meshes, VehiclesStandOnTheRoadFacingForward) {
  for (int i = 0; i < kVehicleTypeCount; ++i) {
    const auto t = static_cast<VehicleType>(i);
    SCOPED_TRACE(vehicleName(t));
    const MeshPtr m = vehicle(t, vehicleDefaultPaint(t));
    const Bounds b = boundsOf(*m);
    EXPECT_NEAR(b.min.y, 0.0f, 0.02f) << "the wheels touch the ground";
    const Vec3 size = vehicleSize(t);
    EXPECT_NEAR(b.max.z - b.min.z, size.x, 0.35f);
    EXPECT_NEAR(b.max.x - b.min.x, size.y, 0.3f);
    EXPECT_LT(b.max.x - b.min.x, kLaneWidth);
    // Mean z of the vertices of one exact colour (the lamps).
    auto meanZ = [&](const Vec3& colour, int& count) {
      float z = 0.0f;
      count = 0;
      for (const Vertex& v : m->vertices)
        if (glm::length(Vec3(v.color) - colour) < 0.01f) {
          z += v.position.z;
          ++count;
        }
      return count ? z / static_cast<float>(count) : 0.0f;
    };
    int tails = 0, heads = 0;
    EXPECT_LT(meanZ({0.85f, 0.08f, 0.06f}, tails), -size.x * 0.3f) << "tail lights are at the back";
    EXPECT_GT(tails, 0);
    EXPECT_GT(meanZ({1.0f, 0.97f, 0.8f}, heads), size.x * 0.3f) << "headlights are at the front";
    EXPECT_GT(heads, 0);
  }
}

// A player tells the ten types apart: each pair differs in shape (size) or in livery (colours).
TEST(Meshes, TrafficTypesDifferInShapeOrLivery) {
  struct Sig {
    Vec3 size;
    std::set<uint32_t> colours;
  };
  std::vector<Sig> sigs;
  for (int i = 0; i < kVehicleTypeCount; ++i) {
    const auto t = static_cast<VehicleType>(i);
    const MeshPtr m = vehicle(t, vehicleDefaultPaint(t));
    Sig s{boundsOf(*m).size(), {}};
    for (const Vertex& v : m->vertices)
      s.colours.insert(static_cast<uint32_t>(v.color.r * 20) << 16 | static_cast<uint32_t>(v.color.g * 20) << 8 |
                       static_cast<uint32_t>(v.color.b * 20));
    sigs.push_back(std::move(s));
  }
  for (int a = 0; a < kVehicleTypeCount; ++a)
    for (int b = a + 1; b < kVehicleTypeCount; ++b) {
      const Vec3 d = glm::abs(sigs[a].size - sigs[b].size);
      const bool shape = std::max({d.x, d.y, d.z}) > 0.25f;
      size_t shared = 0;
      for (uint32_t c : sigs[a].colours) shared += sigs[b].colours.count(c);
      const bool livery = shared < std::min(sigs[a].colours.size(), sigs[b].colours.size());
      EXPECT_TRUE(shape || livery) << vehicleName(static_cast<VehicleType>(a)) << " vs "
                                   << vehicleName(static_cast<VehicleType>(b));
    }
}

// Limbs are modelled about their joints, so a clip that turns a part turns it about the
// shoulder, hip or neck: each part has geometry close to its origin.
TEST(Meshes, RiderPartsPivotAtTheirJoints) {
  const RiderParts p = rider({});
  const std::pair<const char*, MeshPtr> parts[] = {{"body", p.body},       {"head", p.head},      {"arm L", p.armLeft},
                                                   {"arm R", p.armRight}, {"leg L", p.legLeft}, {"leg R", p.legRight}};
  for (const auto& [name, m] : parts) {
    SCOPED_TRACE(name);
    const Bounds b = boundsOf(*m);
    const Vec3 gap = glm::max(b.min - Vec3(0.0f), Vec3(0.0f) - b.max);
    EXPECT_LT(std::max({gap.x, gap.y, gap.z}), 0.1f) << "the joint is on the part";
    EXPECT_LT(glm::length(b.size()), 1.6f) << "a part is person-sized, not the whole rider";
  }
  // Arms reach forward to the bars; legs hang down to the pegs.
  EXPECT_GT(boundsOf(*p.armLeft).max.z, 0.4f);
  EXPECT_LT(boundsOf(*p.legLeft).min.y, -0.4f);
}

}  // namespace
}  // namespace nb::content
