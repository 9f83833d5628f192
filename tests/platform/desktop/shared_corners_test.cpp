// Flat faces over shared corners: every triangle still draws the same place, winding and texture
// places, its last corner carries its face's normal and colour, and corners are shared where
// faces meet; a mesh whose faces are not flat is left as it is.
#include <gtest/gtest.h>

#include <cstring>

#include "content/meshes.h"
#include "platform/desktop/shared_corners.h"

namespace nb {
namespace {

bool same(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(const Vec2& a, const Vec2& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(const Vec4& a, const Vec4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Checks that the shared version draws the mesh: triangle for triangle, in order, each corner at
// its place with its texture place, turned at most (a turn keeps the winding), with the face's
// normal and colour on the last corner.
void expectDrawsTheMesh(const Mesh& m, const std::vector<Vertex>& v, const std::vector<uint32_t>& idx) {
  ASSERT_EQ(idx.size(), m.indices.size() / 3 * 3);
  for (uint32_t i : idx) ASSERT_LT(i, v.size());
  for (size_t t = 0; t < idx.size(); t += 3) {
    const Vertex* was[3] = {&m.vertices[m.indices[t]], &m.vertices[m.indices[t + 1]], &m.vertices[m.indices[t + 2]]};
    const Vertex* now[3] = {&v[idx[t]], &v[idx[t + 1]], &v[idx[t + 2]]};
    int turn = -1;
    for (int r = 0; r < 3 && turn < 0; ++r) {
      bool all = true;
      for (int k = 0; k < 3; ++k)
        all = all && same(now[k]->position, was[(k + r) % 3]->position) && same(now[k]->uv, was[(k + r) % 3]->uv);
      if (all) turn = r;
    }
    ASSERT_GE(turn, 0) << "triangle " << t / 3 << " lost a corner or its winding";
    EXPECT_TRUE(same(now[2]->normal, was[0]->normal)) << "triangle " << t / 3 << ": the last corner has another face's normal";
    EXPECT_TRUE(same(now[2]->color, was[0]->color)) << "triangle " << t / 3 << ": the last corner has another face's colour";
  }
}

TEST(SharedCorners, FlatMeshesDrawTheSameFacesOverFewerVertices) {
  struct Case {
    const char* name;
    MeshPtr mesh;
  };
  auto shape = [](const char* name, auto&& build) {
    content::MeshBuilder b(name);
    build(b);
    return b.build();
  };
  const Vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
  const Case cases[] = {
      {"a box with its own top colour", shape("box", [&](content::MeshBuilder& b) { b.box(Vec3(0), Vec3(1, 2, 3), red, blue); })},
      {"a prism", shape("prism", [&](content::MeshBuilder& b) { b.cylinder(Vec3(0), 1.0f, 2.0f, 7, 1, red, blue); })},
      {"a sphere", shape("sphere", [&](content::MeshBuilder& b) { b.sphere(Vec3(0), Vec3(1), 5, 8, red); })},
      {"two boxes touching", shape("touching", [&](content::MeshBuilder& b) {
         b.box(Vec3(0), Vec3(1), red);
         b.box(Vec3(1, 0, 0), Vec3(1), blue);
       })},
      {"a vehicle", content::vehicle(content::VehicleType(0), red)},
      {"scenery", content::sceneryStrip(content::Theme::City, 200.0f, 3)},
      {"a textured road", content::roadPiece(content::Theme::City, 200.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    ASSERT_FALSE(m.indices.empty());
    ASSERT_TRUE(flatFaces(m));
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    EXPECT_TRUE(shareCorners(m, v, idx));
    expectDrawsTheMesh(m, v, idx);
    EXPECT_LT(v.size(), m.vertices.size()) << "no corner was shared";
  }
}

TEST(SharedCorners, KeepsWhatCornersAtOnePlaceDoNotShare) {
  // Two quads meeting along an edge, with the texture running on across it for the first pair
  // and starting again for the second: corners only meet when their texture places agree.
  for (const bool seam : {false, true}) {
    SCOPED_TRACE(seam ? "texture seam" : "texture running on");
    Mesh m;
    const Vec3 up(0, 1, 0);
    const Vec4 c(1);
    auto quad = [&](float x0, float u0) {
      const auto b = static_cast<uint32_t>(m.vertices.size());
      m.vertices.push_back({{x0, 0, 0}, up, c, {u0, 0}});
      m.vertices.push_back({{x0 + 1, 0, 0}, up, c, {u0 + 1, 0}});
      m.vertices.push_back({{x0 + 1, 0, 1}, up, c, {u0 + 1, 1}});
      m.vertices.push_back({{x0, 0, 1}, up, c, {u0, 1}});
      m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    };
    quad(0, 0);
    quad(1, seam ? 0.0f : 1.0f);
    m.indices.push_back(0);  // a stray index, no whole triangle: left out
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    ASSERT_TRUE(shareCorners(m, v, idx));
    expectDrawsTheMesh(m, v, idx);
    EXPECT_EQ(v.size(), seam ? 8u : 6u);
  }
}

TEST(SharedCorners, FacesThatAreNotFlatAreLeftAsTheyAre) {
  // One corner of the second triangle with another colour, then another normal: a gradient
  // across a face must stay smooth.
  for (const int which : {0, 1}) {
    Mesh m;
    const Vec3 up(0, 1, 0);
    m.vertices = {{{0, 0, 0}, up, Vec4(1), {}}, {{1, 0, 0}, up, Vec4(1), {}}, {{1, 0, 1}, up, Vec4(1), {}},
                  {{0, 0, 1}, up, Vec4(1), {}}};
    m.indices = {0, 2, 1, 0, 3, 2};
    if (which == 0)
      m.vertices[3].color = Vec4(0, 1, 0, 1);
    else
      m.vertices[3].normal = glm::normalize(Vec3(0, 1, 1));
    EXPECT_FALSE(flatFaces(m));
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    EXPECT_FALSE(shareCorners(m, v, idx));
    ASSERT_EQ(v.size(), m.vertices.size());
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_TRUE(same(v[i].position, m.vertices[i].position));
      EXPECT_TRUE(same(v[i].color, m.vertices[i].color));
      EXPECT_TRUE(same(v[i].normal, m.vertices[i].normal));
    }
    EXPECT_EQ(idx, m.indices);
  }
}

}  // namespace
}  // namespace nb
