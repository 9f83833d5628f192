// The meadow highway's scenery and horizon, and the little dioramas the level chooser shows of
// each environment.
#include <cmath>

#include "content/meshes.h"
#include "content/meshes_kit.h"

namespace nb::content {

using namespace kit;

namespace {

const Vec4 kGrass = rgb(0.36f, 0.62f, 0.25f);
const Vec4 kLeaves = rgb(0.2f, 0.48f, 0.2f);
const Vec4 kBark = rgb(0.38f, 0.26f, 0.16f);
const Vec4 kTimber = rgb(0.55f, 0.4f, 0.26f);
const Vec4 kHay = rgb(0.86f, 0.74f, 0.38f);
const Vec4 kBarnRed = rgb(0.66f, 0.16f, 0.12f);
const Vec4 kFlowers[4] = {rgb(0.95f, 0.85f, 0.2f), rgb(0.95f, 0.4f, 0.55f), rgb(0.95f, 0.95f, 0.95f),
                          rgb(0.6f, 0.45f, 0.9f)};

// A broad-leaved tree: a trunk and two or three round crowns. Far away, one crown on a stick.
void addLeafTree(MeshBuilder& b, const Vec3& at, float h, Rng& r, bool near) {
  const Vec4 leaves = shade(kLeaves, r.range(0.85f, 1.15f));
  if (!near) {
    b.cylinder(at + Vec3(0, h * 0.2f, 0), h * 0.05f, h * 0.4f, 4, 1, kBark, kBark);
    b.sphere(at + Vec3(0, h * 0.62f, 0), Vec3(h * 0.34f, h * 0.3f, h * 0.34f), 2, 5, leaves);
    return;
  }
  b.cylinder(at + Vec3(0, h * 0.22f, 0), h * 0.05f, h * 0.44f, 5, 1, kBark, kBark);
  b.sphere(at + Vec3(0, h * 0.62f, 0), Vec3(h * 0.34f, h * 0.3f, h * 0.34f), 3, 7, leaves);
  b.sphere(at + Vec3(h * 0.18f, h * 0.8f, h * 0.06f), Vec3(h * 0.22f, h * 0.2f, h * 0.22f), 3, 6, shade(leaves, 1.1f));
  if (r.next() % 2u) b.sphere(at + Vec3(-h * 0.2f, h * 0.72f, -h * 0.05f), Vec3(h * 0.2f, h * 0.18f, h * 0.2f), 3, 6, shade(leaves, 0.92f));
}

// A post-and-rail fence along z beside the road, from z0 to z1.
void addFence(MeshBuilder& b, float x, float z0, float z1) {
  for (float z = z0; z <= z1; z += 4.0f) b.box({x, 0.6f, z}, {0.16f, 1.2f, 0.16f}, kTimber);
  const float len = z1 - z0, mid = (z0 + z1) * 0.5f;
  b.box({x, 0.95f, mid}, {0.08f, 0.12f, len}, shade(kTimber, 1.1f));
  b.box({x, 0.5f, mid}, {0.08f, 0.12f, len}, shade(kTimber, 1.1f));
}

// A round hay bale lying on its side, its flat faces across the road.
void addHayBale(MeshBuilder& b, const Vec3& at) {
  b.cylinder(at + Vec3(0, 0.75f, 0), 0.75f, 1.2f, 8, 0, kHay, shade(kHay, 0.85f));
}

// A red barn with a grey pitched roof, its gable to the road.
void addBarn(MeshBuilder& b, const Vec3& at, float w, float d, float h) {
  const float towardRoad = at.x > 0 ? -1.0f : 1.0f;
  b.box(at + Vec3(0, h * 0.5f, 0), {w, h, d}, kBarnRed);
  // The roof: two sloping slabs meeting over the ridge along z.
  const Vec4 roof = rgb(0.42f, 0.42f, 0.45f);
  const Vec3 ridge = at + Vec3(0, h + w * 0.3f, 0);
  for (float s : {-1.0f, 1.0f}) {
    const Vec3 eave = at + Vec3(s * w * 0.56f, h - 0.1f, 0);
    b.quad(eave + Vec3(0, 0, -d * 0.52f), eave + Vec3(0, 0, d * 0.52f), ridge + Vec3(0, 0, d * 0.52f),
           ridge + Vec3(0, 0, -d * 0.52f), roof, at + Vec3(0, h * 0.5f, 0));
  }
  for (float s : {-1.0f, 1.0f}) {
    const float z = at.z + s * d * 0.5f;
    b.tri(at + Vec3(-w * 0.5f, h, 0) + Vec3(0, 0, z - at.z), at + Vec3(w * 0.5f, h, 0) + Vec3(0, 0, z - at.z),
          ridge + Vec3(0, 0, z - at.z), kBarnRed, at + Vec3(0, h, 0));
  }
  // The big door on the side that faces the road, with its white cross.
  const float fx = at.x + towardRoad * (w * 0.5f + 0.03f);
  b.box({fx, h * 0.35f, at.z}, {0.05f, h * 0.7f, d * 0.4f}, shade(kBarnRed, 0.7f));
  b.box({fx + towardRoad * 0.03f, h * 0.35f, at.z}, {0.05f, 0.2f, d * 0.42f}, kWhite);
}

// Tufts of flowers in the grass: small coloured pads.
void addFlowers(MeshBuilder& b, const Vec3& at, Rng& r) {
  const Vec4 c = kFlowers[r.next() % 4u];
  for (int i = 0; i < 5; ++i)
    b.box(at + Vec3(r.range(-1.5f, 1.5f), 0.12f, r.range(-1.5f, 1.5f)), {0.35f, 0.24f, 0.35f}, c);
}

}  // namespace

void addMeadowScenery(MeshBuilder& b, float length, uint32_t seed, Detail detail) {
  Rng r(seed + 211u);
  const bool near = detail == Detail::Near;
  const float nearX = kRailOffset + 4.0f;
  // Trees in loose groups, thinner close to the road so the meadow shows.
  for (float z = 0.0f; z < length; z += r.range(9.0f, 20.0f))
    for (float s : {-1.0f, 1.0f}) {
      if (r.next() % 3u == 0) continue;
      const float x = s * (nearX + 8.0f + r.range(0.0f, 60.0f));
      addLeafTree(b, {x, 0, z + r.range(-3.0f, 3.0f)}, r.range(6.0f, 12.0f), r, near);
    }
  if (near) {
    for (float s : {-1.0f, 1.0f}) addFence(b, s * (nearX + 1.0f), 0.0f, length);
    for (float z = 0.0f; z < length; z += r.range(6.0f, 14.0f)) {
      const float s = r.next() % 2u ? 1.0f : -1.0f;
      addFlowers(b, {s * (nearX + r.range(2.5f, 30.0f)), 0, z}, r);
    }
    for (float z = r.range(10.0f, 60.0f); z < length; z += r.range(50.0f, 110.0f)) {
      const float s = r.next() % 2u ? 1.0f : -1.0f;
      const float x = s * (nearX + r.range(6.0f, 25.0f));
      for (int i = 0; i < r.range(1, 4); ++i) addHayBale(b, {x + static_cast<float>(i) * 1.4f * s, 0, z + static_cast<float>(i) * 2.1f});
    }
  }
  // Now and then a barn back from the road.
  if (r.next() % 2u) {
    const float s = r.next() % 2u ? 1.0f : -1.0f;
    addBarn(b, {s * (nearX + r.range(30.0f, 50.0f)), 0, r.range(20.0f, std::max(21.0f, length - 20.0f))}, 10.0f, 16.0f, 6.0f);
  }
  // Green hills out in the distance.
  for (float z = 0.0f; z < length; z += 110.0f)
    for (float s : {-1.0f, 1.0f})
      b.sphere({s * r.range(130.0f, 230.0f), -12.0f, z}, Vec3(r.range(60.0f, 100.0f), r.range(20.0f, 40.0f), 70.0f), 4, 8,
               shade(kGrass, r.range(0.85f, 1.05f)));
}

void addMeadowBackdrop(MeshBuilder& b, float z, float span, const Vec4& horizon, uint32_t seed) {
  Rng r(seed);
  for (float x = -span; x < span;) {
    const float w = r.range(300.0f, 640.0f), h = r.range(70.0f, 170.0f);
    b.sphere({x + w * 0.5f, -10.0f, z + r.range(-150.0f, 150.0f)}, Vec3(w * 0.5f, h, w * 0.3f), 4, 9,
             mix(shade(kGrass, r.range(0.7f, 0.9f)), horizon, 0.45f));
    x += w * r.range(0.5f, 0.8f);
  }
}

MeshPtr meadowTree(float height) {
  MeshBuilder b("MeadowTree");
  Rng r(5);
  addLeafTree(b, Vec3(0), height, r, true);
  return b.build();
}

MeshPtr barn() {
  MeshBuilder b("Barn");
  addBarn(b, Vec3(0), 10.0f, 16.0f, 6.0f);
  return b.build();
}

MeshPtr environmentPreview(Theme t) {
  MeshBuilder b("EnvironmentPreview");
  const ThemeLook look = themeLook(t);
  Rng r(31u + static_cast<uint32_t>(t));
  // A slab of ground 120 by 80 with the road along its middle; the roadside things are drawn
  // twice their size, as toys on a table, so they read at a glance.
  constexpr float kHalfW = 60.0f, kDepth = 80.0f, k = 2.0f;
  b.box({0.0f, -1.0f, kDepth * 0.5f}, {2.0f * kHalfW, 2.0f, kDepth}, shade(look.ground, 0.8f), look.ground);
  const Vec4 asphalt = t == Theme::City ? rgb(0.24f, 0.24f, 0.26f) : rgb(0.3f, 0.31f, 0.33f);
  b.floorQuad(-kRoadHalfWidth, kRoadHalfWidth, 0.0f, kDepth, 0.02f, asphalt);
  for (float s : {-1.0f, 1.0f}) b.floorQuad(s * kRoadHalfWidth - 0.4f, s * kRoadHalfWidth + 0.4f, 0.0f, kDepth, 0.04f, look.shoulder);
  for (float z = 2.0f; z + 4.0f < kDepth; z += 10.0f) b.floorQuad(-0.25f, 0.25f, z, z + 4.0f, 0.05f, kWhite);
  // A car and a bike on the road, for scale.
  b.box({-3.6f, 1.2f, 25.0f}, {3.0f, 2.4f, 6.0f}, rgb(0.2f, 0.45f, 0.85f), rgb(0.16f, 0.32f, 0.6f));
  b.box({3.0f, 1.0f, 45.0f}, {1.0f, 2.0f, 3.0f}, rgb(0.85f, 0.15f, 0.12f));
  for (float z = 6.0f; z < kDepth - 4.0f; z += r.range(9.0f, 14.0f))
    for (float s : {-1.0f, 1.0f}) {
      const float x = s * r.range(kRoadHalfWidth + 7.0f, kHalfW - 7.0f);
      const Vec3 at{x, 0.0f, z};
      switch (t) {
        case Theme::Snow:
          b.cone(at, 2.4f * k, 9.0f * k, 6, rgb(0.12f, 0.36f, 0.2f));
          b.cone(at + Vec3(0, 5.0f * k, 0), 1.3f * k, 4.5f * k, 6, rgb(0.93f, 0.95f, 0.99f));
          break;
        case Theme::City: {
          const float h = r.range(10.0f, 34.0f), w = r.range(8.0f, 11.0f);
          const Vec4 wall = mix(rgb(0.55f, 0.58f, 0.66f), rgb(0.78f, 0.6f, 0.48f), r.unit());
          b.box(at + Vec3(0, h * 0.5f, 0), {w, h, w}, wall, shade(wall, 0.8f));
          for (float y = 2.0f; y + 2.0f < h; y += 3.5f)  // a band of windows a floor
            b.box(at + Vec3(-s * (w * 0.5f + 0.05f), y, 0), {0.1f, 1.4f, w * 0.8f}, rgb(0.16f, 0.2f, 0.28f));
          break;
        }
        case Theme::Desert:
          if (r.next() % 2u) {
            b.cylinder(at + Vec3(0, 2.2f * k, 0), 0.4f * k, 4.4f * k, 6, 1, rgb(0.28f, 0.52f, 0.26f), rgb(0.32f, 0.58f, 0.3f));
            b.cylinder(at + Vec3(0.9f * k, 2.6f * k, 0), 0.3f * k, 1.6f * k, 6, 1, rgb(0.28f, 0.52f, 0.26f), rgb(0.32f, 0.58f, 0.3f));
          } else {
            b.sphere(at + Vec3(0, -1.0f, 0), Vec3(r.range(6.0f, 10.0f), r.range(3.0f, 5.0f), 6.0f), 3, 7, rgb(0.9f, 0.72f, 0.46f));
          }
          break;
        case Theme::Meadow:
          if (r.next() % 4u == 0) {
            b.cylinder(at + Vec3(0, 0.75f * k, 0), 0.75f * k, 1.2f * k, 8, 0, kHay, shade(kHay, 0.85f));
          } else {
            addLeafTree(b, at, r.range(6.0f, 9.0f) * k, r, true);
          }
          break;
      }
    }
  return b.build();
}

}  // namespace nb::content
