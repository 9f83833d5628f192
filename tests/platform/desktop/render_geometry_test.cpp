// The renderer's geometry that needs no window: culling bent boxes, the ink pieces of sparse
// quads, the slices of large meshes, and the sky sphere's segments and clouds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "content/meshes.h"
#include "platform/desktop/mesh_slices.h"
#include "platform/desktop/sky_dome.h"
#include "platform/desktop/sparse_quad.h"
#include "platform/desktop/view_cull.h"
#include "platform/render/bend.h"

namespace nb {
namespace {

ViewVolume perspective60() {
  ViewVolume v;
  v.tanY = std::tan(30.0f * kDeg2Rad);
  v.tanX = v.tanY * 16.0f / 9.0f;
  v.nearClip = 0.3f;
  v.farLimit = 1000.0f;
  return v;
}

Bounds box(const Vec3& lo, const Vec3& hi) { return Bounds{lo, hi}; }

// A view-space point shows once bent (the vertex stage's formula).
bool pointShows(const ViewVolume& v, Vec3 p, const Vec2& bend) {
  p = applyWorldBend(p, Vec4(bend, 0.0f, 0.0f));
  return p.z >= v.nearClip && p.z <= v.farLimit && std::fabs(p.x) <= p.z * v.tanX && std::fabs(p.y) <= p.z * v.tanY;
}

TEST(ViewCull, BentBoxesAreKeptWhenAnyPartShows) {
  const ViewVolume v = perspective60();
  struct Case {
    const char* name;
    Bounds b;
    Vec2 bend;
    bool visible;
  } cases[] = {
      {"ahead", box({-1, -1, 9}, {1, 1, 11}), {0, 0}, true},
      {"behind the camera", box({-1, -1, -11}, {1, 1, -9}), {0, 0}, false},
      {"around the camera", box({-1, -1, -1}, {1, 1, 1}), {0, 0}, true},
      {"past the far limit", box({-1, -1, 1001}, {1, 1, 1010}), {0, 0}, false},
      {"beyond the right edge", box({20, -1, 9}, {22, 1, 11}), {0, 0}, false},
      {"across the right edge", box({8, -1, 9}, {12, 1, 11}), {0, 0}, true},
      {"above the view", box({-1, 8, 9}, {1, 9, 11}), {0, 0}, false},
      // Far ahead and off to the left, but the bend carries it into view ...
      {"carried into view by the bend", box({-420, -1, 300}, {-410, 1, 310}), {30, 0}, true},
      {"left of the view unbent", box({-420, -1, 300}, {-410, 1, 310}), {0, 0}, false},
      // ... or out of it.
      {"carried out of view by the bend", box({-2, -1, 300}, {2, 1, 310}), {0, 80}, false},
      // Both ends to the right of the view, its middle carried into it: the bend is quadratic
      // in depth, so the corners alone would say no.
      {"middle carried into view", box({250, -1, 100}, {251, 1, 900}), {10, 0}, true},
  };
  for (const Case& c : cases) {
    const CullResult r = cullBox(v, Mat4(1.0f), c.b, c.bend);
    EXPECT_EQ(r.visible, c.visible) << c.name;
    // Whatever the test says, a sampled point that shows means the box must be kept.
    bool anyShows = false;
    for (int i = 0; i <= 40 && !anyShows; ++i)
      for (int j = 0; j <= 4 && !anyShows; ++j)
        for (int k = 0; k <= 4 && !anyShows; ++k) {
          const Vec3 f(static_cast<float>(k) / 4.0f, static_cast<float>(j) / 4.0f, static_cast<float>(i) / 40.0f);
          anyShows = pointShows(v, c.b.min + (c.b.max - c.b.min) * f, c.bend);
        }
    if (anyShows) {
      EXPECT_TRUE(r.visible) << c.name << ": part of it shows";
    }
  }
}

TEST(ViewCull, TransformsAndOrthographicViews) {
  const ViewVolume v = perspective60();
  // The box's own space: turned half round and moved ahead, a box behind its origin lands in view.
  const Mat4 toView = glm::translate(Mat4(1.0f), Vec3(0, 0, 20)) * glm::rotate(Mat4(1.0f), kPi, Vec3(0, 1, 0));
  EXPECT_TRUE(cullBox(v, toView, box({-1, -1, 4}, {1, 1, 6}), Vec2(0)).visible);
  EXPECT_FALSE(cullBox(v, toView, box({-1, -1, 24}, {1, 1, 26}), Vec2(0)).visible) << "turned to behind the camera";
  const CullResult r = cullBox(v, toView, box({-1, -1, 4}, {1, 1, 6}), Vec2(0));
  EXPECT_NEAR(r.nearDepth, 14.0f, 1e-3f);
  EXPECT_NEAR(r.farDepth, 16.0f, 1e-3f);
  ViewVolume o;
  o.orthographic = true;
  o.halfW = 8.0f;
  o.halfH = 4.5f;
  o.nearClip = -1e30f;
  EXPECT_TRUE(cullBox(o, Mat4(1.0f), box({7, 0, -5}, {9, 1, 5}), Vec2(0)).visible);
  EXPECT_FALSE(cullBox(o, Mat4(1.0f), box({8.5f, 0, -5}, {9, 1, 5}), Vec2(0)).visible);
}

// A texture of soft dots on clear, repeating.
Texture dots(int size, int count, uint32_t seed) {
  Texture t;
  t.width = t.height = size;
  t.pixels.assign(static_cast<size_t>(size * size * 4), 0);
  std::mt19937 rng(seed);
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(rng() % static_cast<uint32_t>(size)), y = static_cast<int>(rng() % static_cast<uint32_t>(size));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const size_t at = (static_cast<size_t>((y + dy + size) % size) * static_cast<size_t>(size) + static_cast<size_t>((x + dx + size) % size)) * 4;
        t.pixels[at] = t.pixels[at + 1] = t.pixels[at + 2] = 255;
        t.pixels[at + 3] = static_cast<uint8_t>(dx == 0 && dy == 0 ? 230 : 60);
      }
  }
  return t;
}

bool inked(const Texture& t, int x, int y) {
  x = ((x % t.width) + t.width) % t.width;
  y = ((y % t.height) + t.height) % t.height;
  return t.pixels[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4 + 3] > 0;
}

TEST(SparseQuad, InkBoxesHoldEveryTexelAFilterCanReadAndNeverOverlap) {
  const Texture t = dots(64, 20, 7);
  const std::vector<TexelBox> boxes = inkBoxes(t);
  ASSERT_FALSE(boxes.empty());
  auto covered = [&](int x, int y) {
    x = (x + t.width) % t.width;
    y = (y + t.height) % t.height;
    return std::any_of(boxes.begin(), boxes.end(), [&](const TexelBox& b) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; });
  };
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      if (!inked(t, x, y)) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) ASSERT_TRUE(covered(x + dx, y + dy)) << x << "," << y << " +" << dx << "," << dy;
    }
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].x0, 0);
    EXPECT_LE(boxes[i].x1, t.width);
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].x0 < boxes[j].x1 && boxes[j].x0 < boxes[i].x1 && boxes[i].y0 < boxes[j].y1 && boxes[j].y0 < boxes[i].y1)
          << "boxes " << i << " and " << j << " overlap: a pixel would blend twice";
  }
  Texture clamped = t;
  clamped.repeat = false;
  EXPECT_TRUE(inkBoxes(clamped).empty()) << "a clamped edge texel reaches past the quad";
  EXPECT_TRUE(inkBoxes(dots(64, 400, 7)).empty()) << "mostly ink: not worth the pieces";
}

Mesh quadMesh(const Vec2& uvSpan) {
  // A layer quad as the game makes them: facing -z, uv tiling across.
  Mesh m;
  const Vec3 n(0, 0, -1);
  m.vertices = {{{-4, -2, 0}, n, Vec4(1), {0, 0}},
                {{4, -2, 0}, n, Vec4(1), {uvSpan.x, 0}},
                {{4, 2, 0}, n, Vec4(1), {uvSpan.x, uvSpan.y}},
                {{-4, 2, 0}, n, Vec4(1), {0, uvSpan.y}}};
  m.indices = {0, 2, 1, 0, 3, 2};
  return m;
}

TEST(SparseQuad, FlatQuadsAreRecognised) {
  FlatQuad q;
  Mesh m = quadMesh({3, 1.5f});
  ASSERT_TRUE(flatQuad(m, q));
  for (const Vertex& v : m.vertices) {
    // Every corner is at(s, t) for s, t in {0, 1}.
    bool found = false;
    for (float s : {0.0f, 1.0f})
      for (float t : {0.0f, 1.0f}) {
        const Vertex a = q.at(s, t);
        found = found || (glm::length(a.position - v.position) < 1e-5f && glm::length(a.uv - v.uv) < 1e-5f);
      }
    EXPECT_TRUE(found);
  }
  Mesh swapped = m;  // u running up the quad and v across
  for (Vertex& v : swapped.vertices) v.uv = Vec2(v.uv.y, v.uv.x);
  EXPECT_TRUE(flatQuad(swapped, q));
  Mesh turned = m;  // the texture turned on the quad: its axes do not follow the edges
  for (Vertex& v : turned.vertices) v.uv = Vec2(v.position.x + v.position.y, v.position.x - v.position.y);
  EXPECT_FALSE(flatQuad(turned, q));
  Mesh kite = m;
  kite.vertices[2].position.x = 6;
  EXPECT_FALSE(flatQuad(kite, q));
  Mesh box;
  content::MeshBuilder b("b");
  b.box(Vec3(0), Vec3(1), Vec4(1));
  EXPECT_FALSE(flatQuad(*b.build(), q));
}

TEST(SparseQuad, PiecesCoverEveryPointWhereTheTextureShowsOnce) {
  const Texture t = dots(32, 6, 3);
  const std::vector<TexelBox> boxes = inkBoxes(t);
  ASSERT_FALSE(boxes.empty());
  FlatQuad q;
  ASSERT_TRUE(flatQuad(quadMesh({3, 1.5f}), q));
  struct Case {
    Vec2 offset, scale;
    QuadRange range;
  } cases[] = {
      {{0, 0}, {1, 1}, {}},
      {{0.37f, -2.8f}, {1, 1}, {}},                    // scrolled far
      {{0.1f, 0.2f}, {0.5f, 2.0f}, {0.2f, 0.7f, 0.1f, 0.9f}},  // scaled, part of the quad
  };
  for (const Case& c : cases) {
    std::vector<Vertex> pieces;
    const int n = appendInkPieces(q, boxes, t.width, t.height, c.offset, c.scale, c.range, 4096, pieces);
    ASSERT_GT(n, 0);
    ASSERT_EQ(pieces.size(), static_cast<size_t>(n) * 4);
    // Piece rectangles in (s, t), from their corners.
    std::vector<QuadRange> rects;
    for (size_t i = 0; i < pieces.size(); i += 4) {
      const Vec3 p0 = pieces[i].position, p2 = pieces[i + 2].position;
      const Vec3 o = q.origin.position, ds = q.alongS.position, dt = q.alongT.position;
      auto st = [&](const Vec3& p) { return Vec2(glm::dot(p - o, ds) / glm::dot(ds, ds), glm::dot(p - o, dt) / glm::dot(dt, dt)); };
      const Vec2 a = st(p0), b = st(p2);
      rects.push_back({std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
      EXPECT_GE(rects.back().s0, c.range.s0 - 1e-5f);
      EXPECT_LE(rects.back().s1, c.range.s1 + 1e-5f);
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int mustShow = 0;
    for (int k = 0; k < 20000; ++k) {
      const float s = c.range.s0 + (c.range.s1 - c.range.s0) * u(rng), tt = c.range.t0 + (c.range.t1 - c.range.t0) * u(rng);
      const Vec2 uv = q.at(s, tt).uv * c.scale + c.offset;
      const float tx = uv.x * static_cast<float>(t.width) - 0.5f, ty = uv.y * static_cast<float>(t.height) - 0.5f;
      const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
      const bool shows = inked(t, x0, y0) || inked(t, x0 + 1, y0) || inked(t, x0, y0 + 1) || inked(t, x0 + 1, y0 + 1);
      int in = 0;
      for (const QuadRange& r : rects) in += (s >= r.s0 && s < r.s1 && tt >= r.t0 && tt < r.t1) ? 1 : 0;
      EXPECT_LE(in, 1) << "pieces overlap at " << s << "," << tt;
      if (shows) {
        ++mustShow;
        EXPECT_EQ(in, 1) << "a point the filter reads ink at is not drawn: " << s << "," << tt;
      }
    }
    EXPECT_GT(mustShow, 100);
  }
  std::vector<Vertex> none;
  EXPECT_EQ(appendInkPieces(q, boxes, t.width, t.height, Vec2(0), Vec2(1), QuadRange{}, 3, none), -1) << "too many pieces";
  EXPECT_TRUE(none.empty());
}

// Where a bilinear sample at texel coordinates (u, v) gives some alpha: a texel with ink that
// it reads with a weight above zero.
bool filterShowsInk(const Texture& t, float u, float v) {
  const float tx = u - 0.5f, ty = v - 0.5f;
  const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
  const bool fx = tx > static_cast<float>(x0), fy = ty > static_cast<float>(y0);
  return inked(t, x0, y0) || (fx && inked(t, x0 + 1, y0)) || (fy && inked(t, x0, y0 + 1)) || (fx && fy && inked(t, x0 + 1, y0 + 1));
}

// The pieces leave out the outer half texel of a box wherever the filter reads no ink there: a
// lone dot's pieces cover just the square where its ink shows, in the middle of the texture or
// cut by its edge (the part across the wrap is a box of its own), and still every point of it.
TEST(SparseQuad, TrimmedPiecesCoverJustWhereTheFilterShowsInk) {
  struct Case {
    const char* name;
    int x, y, radius;  // a square dot of (2 radius + 1) texels a side
  };
  const Case cases[] = {
      {"a dot in the middle", 10, 12, 1},
      {"a one-texel dot", 20, 5, 0},
      {"a dot across the left edge", 0, 16, 1},
      {"a dot across the corner", 31, 31, 1},
      {"a dot touching the top edge from inside", 16, 1, 1},
  };
  FlatQuad q;
  ASSERT_TRUE(flatQuad(quadMesh({1, 1}), q));  // one tile over the quad
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture t;
    t.width = t.height = 32;
    t.pixels.assign(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) t.pixels[static_cast<size_t>((y * 32 + x) * 4 + 3)] = 0;
    for (int dy = -c.radius; dy <= c.radius; ++dy)
      for (int dx = -c.radius; dx <= c.radius; ++dx)
        t.pixels[static_cast<size_t>((((c.y + dy + 32) % 32) * 32 + (c.x + dx + 32) % 32) * 4 + 3)] = 200;
    const std::vector<TexelBox> boxes = inkBoxes(t);
    ASSERT_FALSE(boxes.empty());
    std::vector<Vertex> pieces;
    const int n = appendInkPieces(q, boxes, 32, 32, Vec2(0), Vec2(1), QuadRange{}, 4096, pieces);
    ASSERT_GT(n, 0);
    // Pieces as texel rectangles (one tile: s and t run over the 32 texels).
    std::vector<Vec4> rects;
    float area = 0.0f;
    for (size_t i = 0; i < pieces.size(); i += 4) {
      const Vec2 a = pieces[i].uv * 32.0f, b = pieces[i + 2].uv * 32.0f;
      rects.emplace_back(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
      area += (rects.back().z - rects.back().x) * (rects.back().w - rects.back().y);
    }
    // The area where the ink shows, counted on a grid of sixteenths of a texel.
    int shows = 0, missed = 0;
    for (int j = 0; j < 32 * 16; ++j)
      for (int i = 0; i < 32 * 16; ++i) {
        const float u = (static_cast<float>(i) + 0.5f) / 16.0f, v = (static_cast<float>(j) + 0.5f) / 16.0f;
        if (!filterShowsInk(t, u, v)) continue;
        ++shows;
        const bool in = std::any_of(rects.begin(), rects.end(), [&](const Vec4& r) { return u >= r.x && u < r.z && v >= r.y && v < r.w; });
        missed += in ? 0 : 1;
      }
    EXPECT_EQ(missed, 0) << "points where the ink shows left out";
    EXPECT_NEAR(area, static_cast<float>(shows) / 256.0f, 1e-3f) << "pieces larger than where the ink shows";
  }
}

TEST(SparseQuad, VisibleRangeAndTexelDensity) {
  FlatQuad q;
  ASSERT_TRUE(flatQuad(quadMesh({3, 1.5f}), q));  // 8 x 4, facing the camera
  const ViewVolume v = perspective60();
  QuadRange r;
  // Near: bigger than the view, so only a middle part can show.
  const Mat4 near = glm::translate(Mat4(1.0f), Vec3(0, 0, 2));
  ASSERT_TRUE(visibleRange(q, near, v, r));
  EXPECT_GT(r.s0, 0.1f);
  EXPECT_LT(r.s1, 0.9f);
  EXPECT_NEAR(r.s0 + r.s1, 1.0f, 1e-3f);
  // The view's width at depth 2 is 2 * 2 * tanX across 8 units of quad.
  EXPECT_NEAR((r.s1 - r.s0) * 8.0f, 4.0f * v.tanX, 1e-3f);
  // Far: all of it.
  ASSERT_TRUE(visibleRange(q, glm::translate(Mat4(1.0f), Vec3(0, 0, 50)), v, r));
  EXPECT_FLOAT_EQ(r.s0, 0.0f);
  EXPECT_FLOAT_EQ(r.s1, 1.0f);
  // Off to the side: none of it.
  EXPECT_FALSE(visibleRange(q, glm::translate(Mat4(1.0f), Vec3(100, 0, 20)), v, r));
  // Texels per pixel grow with the distance: 96 texels over 8 units seen 20 units away at
  // 623 pixels per unit of depth 1.
  const float ppu = 720.0f / (2.0f * v.tanY);
  const float density = texelsPerPixel(q, glm::translate(Mat4(1.0f), Vec3(0, 0, 20)), QuadRange{}, 32, 32, Vec2(1), ppu);
  EXPECT_NEAR(density, 96.0f / 8.0f * 20.0f / ppu, 1e-3f);
  EXPECT_TRUE(std::isinf(texelsPerPixel(q, glm::translate(Mat4(1.0f), Vec3(0, 0, -5)), QuadRange{}, 32, 32, Vec2(1), ppu)));
}

using Tri = std::array<uint32_t, 3>;

TEST(MeshSlices, ARoadPieceIsCutIntoFloorsThatHoldEveryTriangleOnce) {
  const MeshPtr road = content::roadPiece(content::Theme::Snow, 500.0f);
  std::vector<uint32_t> order;
  std::vector<MeshSlice> slices;
  sliceMesh(*road, 50.0f, 100, order, slices);
  ASSERT_GE(slices.size(), 9u);
  // The same triangles, each in the slice its box holds, in their first order within a slice.
  std::multiset<Tri> before, after;
  for (size_t i = 0; i + 2 < road->indices.size(); i += 3) before.insert({road->indices[i], road->indices[i + 1], road->indices[i + 2]});
  std::map<Tri, size_t> firstAt;
  for (size_t i = 0; i + 2 < road->indices.size(); i += 3) firstAt.emplace(Tri{road->indices[i], road->indices[i + 1], road->indices[i + 2]}, i);
  uint32_t next = 0;
  for (const MeshSlice& s : slices) {
    EXPECT_EQ(s.first, next) << "slices follow each other";
    next = s.first + s.count;
    size_t last = 0;
    for (uint32_t i = s.first; i < s.first + s.count; i += 3) {
      const Tri t{order[i], order[i + 1], order[i + 2]};
      after.insert(t);
      for (uint32_t v : t) {
        const Vec3& p = road->vertices[v].position;
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, s.bounds.min - 1e-4f)) && glm::all(glm::lessThanEqual(p, s.bounds.max + 1e-4f)));
      }
      EXPECT_GE(firstAt[t], last) << "order kept within a slice";
      last = firstAt[t];
    }
    EXPECT_TRUE(s.floor) << "the ground beside the road covers the slice from side to side";
    EXPECT_EQ(s.thinAxis, 1);
    Vec3 q[4];
    floorQuad(s, q);
    for (const Vec3& c : q) EXPECT_NEAR(c.y, (s.bounds.min.y + s.bounds.max.y) * 0.5f, 1e-4f);
  }
  EXPECT_EQ(next, order.size());
  EXPECT_EQ(before, after);
}

// Past the fog each floor slice is drawn as one quad over its floor box: the quads of a road
// piece must meet, or the sky shows through the crack between two of them as a thin line across
// the far, bent-up road. Open ground between two floors stays open.
TEST(MeshSlices, FloorStandInsMeetAlongTheRoadButNotOverOpenGround) {
  content::MeshBuilder holed("holed");
  holed.zStrip(-10, 0, 10, 0, 0, 120, 12, {0, 1, 0}, Vec4(1));
  holed.zStrip(-10, 0, 10, 0, 150, 300, 15, {0, 1, 0}, Vec4(1));
  struct Case {
    const char* name;
    MeshPtr mesh;
    float holeFrom, holeTo;  // open ground along z (none when equal)
  };
  const Case cases[] = {
      {"snow road", content::roadPiece(content::Theme::Snow), 0.0f, 0.0f},
      {"city road", content::roadPiece(content::Theme::City), 0.0f, 0.0f},
      {"desert road", content::roadPiece(content::Theme::Desert), 0.0f, 0.0f},
      {"ground with a hole", holed.build(), 120.0f, 150.0f},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> order;
    std::vector<MeshSlice> slices;
    sliceMesh(*c.mesh, 50.0f, 10, order, slices);
    ASSERT_GE(slices.size(), 4u) << c.name;
    const MeshSlice* last = nullptr;
    for (const MeshSlice& s : slices) {
      ASSERT_TRUE(s.floor) << c.name << " at z " << s.bounds.min.z;
      EXPECT_FALSE(s.floorBox.max.z > c.holeFrom + 1e-3f && s.floorBox.min.z < c.holeTo - 1e-3f)
          << c.name << ": a stand-in over the open ground, z " << s.floorBox.min.z << " to " << s.floorBox.max.z;
      const bool acrossHole = last && last->floorBox.max.z <= c.holeFrom + 1e-3f && s.floorBox.min.z >= c.holeTo - 1e-3f &&
                              c.holeTo > c.holeFrom;
      if (last && !acrossHole) {
        EXPECT_LE(s.floorBox.min.z, last->floorBox.max.z + 1e-3f)
            << c.name << ": a crack from z " << last->floorBox.max.z << " to " << s.floorBox.min.z;
      }
      last = &s;
    }
  }
}

TEST(MeshSlices, GapsSmallMeshesAndWinding) {
  // Two strips with open ground between them: no floor.
  content::MeshBuilder b("strips");
  b.zStrip(-10, 0, -2, 0, 0, 200, 10, {0, 1, 0}, Vec4(1));
  b.zStrip(2, 0, 10, 0, 0, 200, 10, {0, 1, 0}, Vec4(1));
  std::vector<uint32_t> order;
  std::vector<MeshSlice> slices;
  sliceMesh(*b.build(), 50.0f, 10, order, slices);
  ASSERT_FALSE(slices.empty());
  for (const MeshSlice& s : slices) EXPECT_FALSE(s.floor);
  content::MeshBuilder small("small");
  small.box(Vec3(0), Vec3(1), Vec4(1));
  const MeshPtr m = small.build();
  sliceMesh(*m, 50.0f, 100, order, slices);
  EXPECT_TRUE(slices.empty());
  EXPECT_EQ(order, m->indices);

  // The game's meshes say which side of each face shows; a mesh with a face wound the other way
  // does not.
  const content::BikeParts bike = content::motorbike(Vec4(1, 0, 0, 1));
  const content::RiderParts rider = content::rider(content::RiderLook{});
  const MeshPtr meshes[] = {content::roadPiece(content::Theme::City, 200.0f),
                            content::sceneryStrip(content::Theme::City, 250.0f, 3),
                            content::sceneryStrip(content::Theme::Snow, 250.0f, 3, content::Detail::Far),
                            content::vehicle(content::VehicleType::Bus, Vec4(1)),
                            bike.body,
                            bike.frontWheel,
                            rider.head,
                            content::coin(),
                            m};
  for (const MeshPtr& mesh : meshes) EXPECT_EQ(faceWinding(*mesh), 1) << mesh->name;
  Mesh flipped = *m;
  std::swap(flipped.indices[1], flipped.indices[2]);
  EXPECT_EQ(faceWinding(flipped), 0);
  for (size_t i = 0; i + 2 < flipped.indices.size(); i += 3) std::swap(flipped.indices[i + 1], flipped.indices[i + 2]);
  std::swap(flipped.indices[1], flipped.indices[2]);
  EXPECT_EQ(faceWinding(flipped), -1) << "every face the other way";
}

TEST(SkyDome, SegmentsInViewHoldEveryDirectionTheViewSees) {
  const DirectionMesh sphere = skySphere(40);
  ASSERT_EQ(sphere.lowerFirst, sphere.segments * sphere.indicesPerSegment);
  ASSERT_EQ(sphere.indices.size(), static_cast<size_t>(sphere.segments * (sphere.indicesPerSegment + sphere.lowerIndicesPerSegment)));
  const float ty = std::tan(30.0f * kDeg2Rad), tx = ty * 16.0f / 9.0f;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> yaw(-kPi, kPi), pitch(-1.2f, 1.2f);
  int partial = 0;
  for (int view = 0; view < 200; ++view) {
    const glm::mat3 rot = glm::mat3(glm::rotate(Mat4(1.0f), yaw(rng), Vec3(0, 1, 0)) * glm::rotate(Mat4(1.0f), pitch(rng), Vec3(1, 0, 0)));
    Vec3 corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = rot * Vec3((k & 1) ? tx : -tx, (k & 2) ? ty : -ty, 1.0f);
    const glm::mat3 toView = glm::transpose(rot);
    auto inView = [&](const Vec3& d) {
      const Vec3 v = toView * d;
      return v.z > 0.0f && std::fabs(v.x) <= v.z * tx && std::fabs(v.y) <= v.z * ty;
    };
    int first = 0, count = 0;
    visibleSegments(corners, inView({0, 1, 0}) || inView({0, -1, 0}), sphere.segments, first, count);
    if (count < sphere.segments) ++partial;
    for (int i = 0; i <= 16; ++i)
      for (int j = 0; j <= 16; ++j) {
        const Vec3 d = rot * Vec3(tx * (static_cast<float>(i) / 8.0f - 1.0f), ty * (static_cast<float>(j) / 8.0f - 1.0f), 1.0f);
        float a = std::atan2(d.z, d.x);
        if (a < 0.0f) a += 2.0f * kPi;
        const int seg = std::min(sphere.segments - 1, static_cast<int>(a / (2.0f * kPi) * static_cast<float>(sphere.segments)));
        const int rel = ((seg - first) % sphere.segments + sphere.segments) % sphere.segments;
        ASSERT_LT(rel, count) << "view " << view << ": a direction in view is in segment " << seg << ", drawn " << first
                              << " + " << count;
      }
  }
  EXPECT_GT(partial, 100) << "most views need only part of the sphere";
}

// The sphere's two blocks: in each, segment s's triangles lie within its azimuths (so a run of
// segments in view is a run of indices); the lower block holds only triangles wholly at or
// below the haze floor, the upper one every other; together every band of every segment once.
TEST(SkyDome, BandsUnderTheHazeFloorComeInABlockOfTheirOwn) {
  for (int segments : {8, 40}) {
    SCOPED_TRACE(segments);
    const DirectionMesh sphere = skySphere(segments);
    ASSERT_GT(sphere.lowerIndicesPerSegment, 0);
    ASSERT_GT(sphere.indicesPerSegment, 0);
    std::set<std::array<uint16_t, 3>> all;
    struct Block {
      int first, perSegment;
      bool lower;
    };
    for (const Block& b : {Block{0, sphere.indicesPerSegment, false}, Block{sphere.lowerFirst, sphere.lowerIndicesPerSegment, true}})
      for (int seg = 0; seg < sphere.segments; ++seg)
        for (int i = b.first + seg * b.perSegment; i < b.first + (seg + 1) * b.perSegment; i += 3) {
          std::array<uint16_t, 3> tri{};
          float top = -2.0f;
          for (int k = 0; k < 3; ++k) {
            tri[static_cast<size_t>(k)] = sphere.indices[static_cast<size_t>(i + k)];
            const Vec3& d = sphere.directions[tri[static_cast<size_t>(k)]];
            top = std::max(top, d.y);
            // The azimuth from the segment's start, within half a turn either way.
            const float step = 2.0f * kPi / static_cast<float>(sphere.segments);
            float a = std::atan2(d.z, d.x) - step * static_cast<float>(seg);
            while (a > kPi) a -= 2.0f * kPi;
            while (a < -kPi) a += 2.0f * kPi;
            if (std::fabs(d.y) < 0.999f) {
              EXPECT_GE(a, -1e-3f) << "segment " << seg;
              EXPECT_LE(a, step + 1e-3f) << "segment " << seg;
            }
          }
          if (b.lower) EXPECT_LE(top, kHazeFloor) << "a lower triangle reaches above the haze floor";
          else EXPECT_GT(top, kHazeFloor) << "a triangle wholly under the haze floor in the upper block";
          std::sort(tri.begin(), tri.end());
          EXPECT_TRUE(all.insert(tri).second) << "a triangle twice";
        }
    EXPECT_EQ(all.size() * 3, sphere.indices.size());
  }
}

TEST(SkyDome, CloudCoverRepeatsWithoutASeam) {
  const int n = 128;
  const std::vector<uint8_t> c = cloudCover(n);
  ASSERT_EQ(c.size(), static_cast<size_t>(n * n));
  auto at = [&](int x, int y) { return static_cast<int>(c[static_cast<size_t>(y) * n + static_cast<size_t>(x)]); };
  int inside = 0, seam = 0, clear = 0, cloud = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (x + 1 < n) inside = std::max(inside, std::abs(at(x, y) - at(x + 1, y)));
      if (y + 1 < n) inside = std::max(inside, std::abs(at(x, y) - at(x, y + 1)));
      clear += at(x, y) == 0;
      cloud += at(x, y) > 200;
    }
  for (int k = 0; k < n; ++k) seam = std::max({seam, std::abs(at(n - 1, k) - at(0, k)), std::abs(at(k, n - 1) - at(k, 0))});
  EXPECT_LE(seam, inside) << "the last column and row run on into the first";
  EXPECT_GT(clear, n * n / 5) << "open sky between the clouds";
  EXPECT_GT(cloud, n * n / 50) << "and some thick cloud";
}

}  // namespace
}  // namespace nb
