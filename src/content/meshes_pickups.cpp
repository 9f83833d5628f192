/*
 * Builds the small meshes for pickups, the finish and short effects out of simple shapes. Each
 * function fills its own local MeshBuilder in mesh coordinates and returns what build() gives, so
 * no state passes between them. The speed lines and the splash draw from a local Rng seeded by the
 * caller, so one seed gives the same shape again; the others are fixed, apart from the arch, which
 * follows its span.
 */
#include "content/meshes.h"

#include <algorithm>
#include <cmath>

#include "content/meshes_kit.h"

namespace nb::content {

using namespace kit;

// --- pickups, finish, effects ------------------------------------------------------------------

MeshPtr coin() {
  MeshBuilder b("Coin");
  const Vec4 gold = rgb(1.0f, 0.8f, 0.15f);
  // Three solids share one centre and grow thicker inward, 0.1, 0.13 and 0.16, so each stands
  // 0.015 proud of the last on both faces and none shares a plane with another.
  b.cylinder(Vec3(0), 0.5f, 0.1f, 14, 2, shade(gold, 0.85f), gold);
  b.cylinder(Vec3(0), 0.32f, 0.13f, 14, 2, gold, rgb(1.0f, 0.9f, 0.4f));
  // A raised star-ish bar on each face.
  b.box(Vec3(0), {0.1f, 0.4f, 0.16f}, rgb(1.0f, 0.92f, 0.5f));
  return b.build();
}

MeshPtr magnet() {
  MeshBuilder b("Magnet");
  const Vec4 red = rgb(0.9f, 0.12f, 0.1f);
  // A horseshoe in the xy plane: a half ring of boxes and two legs.
  const int segs = 7;
  for (int i = 0; i <= segs; ++i) {
    const float a = kPi * static_cast<float>(i) / static_cast<float>(segs);
    // The box is turned about its own centre first and then moved onto the ring, which keeps its
    // 0.2 side pointing along the radius. With i running to segs inclusive there are 8 boxes, the
    // end ones at x = 0.35 and x = -0.35.
    b.setTransform(translate({std::cos(a) * 0.35f, std::sin(a) * 0.35f + 0.1f, 0}) * rotZ(a * kRad2Deg));
    b.box(Vec3(0), {0.2f, 0.16f, 0.22f}, red);
  }
  // The legs are given in mesh coordinates; without the reset they would inherit the half turn and
  // offset of the last ring box.
  b.resetTransform();
  for (float s : {-1.0f, 1.0f}) {
    b.box({s * 0.35f, -0.12f, 0}, {0.2f, 0.36f, 0.22f}, red);
    b.box({s * 0.35f, -0.38f, 0}, {0.2f, 0.16f, 0.22f}, kChrome);
  }
  return b.build();
}

MeshPtr nitrousBottle() {
  MeshBuilder b("NitrousBottle");
  const Vec4 blue = rgb(0.1f, 0.35f, 0.95f);
  b.cylinder({0, 0, 0}, 0.2f, 0.8f, 10, 1, blue, shade(blue, 1.2f));
  b.sphere({0, 0.4f, 0}, Vec3(0.2f, 0.12f, 0.2f), 3, 10, blue);
  b.cylinder({0, 0.56f, 0}, 0.06f, 0.14f, 6, 1, kChrome, kChrome);
  b.box({0, 0.64f, 0}, {0.26f, 0.05f, 0.05f}, kChrome);
  b.box({0, 0.05f, 0.2f}, {0.3f, 0.22f, 0.02f}, kWhite);  // label
  b.box({0, 0.05f, 0.205f}, {0.2f, 0.08f, 0.02f}, rgb(0.9f, 0.15f, 0.1f));
  return b.build();
}

MeshPtr finishArch(float span) {
  MeshBuilder b("FinishArch");
  const float h = 7.0f, half = span * 0.5f;
  const Vec4 pillar = rgb(0.85f, 0.1f, 0.12f);
  for (float s : {-1.0f, 1.0f}) {
    b.box({s * half, h * 0.5f, 0}, {0.8f, h, 0.8f}, pillar, kWhite);
    b.box({s * half, 0.3f, 0}, {1.2f, 0.6f, 1.2f}, rgb(0.3f, 0.3f, 0.32f));
  }
  // Chequered banner, two rows of squares on both faces.
  const int cols = static_cast<int>(span / 0.8f);
  // Stretches the squares so a whole number fills the span: a span of 10 gives 12 columns of about
  // 0.833. A span under 0.8 gives no columns, and so no squares.
  const float cw = span / static_cast<float>(cols);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < cols; ++c) {
      const bool dark = (r + c) % 2 == 0;
      // Rows are centred at 6.6 and 5.8, so the banner hangs from 7.0 down to 5.4 and leaves 5.4
      // of clear height.
      b.box({-half + cw * (static_cast<float>(c) + 0.5f), h - 0.4f - 0.8f * static_cast<float>(r), 0},
            {cw, 0.8f, 0.3f}, dark ? kBlack : kWhite);
    }
  b.box({0, h + 0.15f, 0}, {span + 0.8f, 0.3f, 0.5f}, pillar);
  // Chequered line on the road.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < cols; ++c)
      if ((r + c) % 2 == 0)
        b.floorQuad(-half + cw * static_cast<float>(c), -half + cw * static_cast<float>(c + 1), 0.5f * static_cast<float>(r) - 0.5f,
                    0.5f * static_cast<float>(r), 0.03f, kWhite);
  return b.build();
}

MeshPtr nitrousFlame() {
  MeshBuilder b("NitrousFlame");
  // Nested cones pointing -z: white-blue core, blue body, purple tip. Drawn additive.
  b.setTransform(rotX(-90.0f));
  // The colours are written as Vec4 because rgb() would force alpha to 1. The turn set above stays
  // on for all three cones.
  b.cone(Vec3(0), 0.12f, 1.4f, 8, Vec4(0.2f, 0.35f, 1.0f, 0.7f));
  b.cone(Vec3(0), 0.07f, 0.8f, 8, Vec4(0.8f, 0.9f, 1.0f, 0.9f));
  b.cone(Vec3(0, 0.2f, 0), 0.16f, 0.9f, 8, Vec4(0.5f, 0.2f, 0.9f, 0.4f));
  return b.build();
}

MeshPtr speedLines(uint32_t seed) {
  MeshBuilder b("SpeedLines");
  Rng r(seed + 5u);
  for (int i = 0; i < 40; ++i) {
    const float a = r.range(0.0f, 2.0f * kPi);
    const float rad = r.range(2.5f, 6.0f);
    // Streaks lie on an ellipse around height 1.5, stretched 1.6 times sideways. The smallest
    // radius of 2.5 keeps the middle clear: at least 4.0 to the sides and 2.5 above and below.
    const float x = std::cos(a) * rad * 1.6f, y = std::sin(a) * rad + 1.5f;
    const float z = r.range(2.0f, 30.0f), len = r.range(4.0f, 10.0f);
    const Vec4 c{1.0f, 1.0f, 1.0f, r.range(0.25f, 0.6f)};
    const Vec3 in{0.0f, 1.5f, z};
    // Two thin quads cross along the streak, one flat and one upright, so it does not vanish when
    // seen edge on.
    b.quad({x - 0.02f, y, z}, {x + 0.02f, y, z}, {x + 0.02f, y, z + len}, {x - 0.02f, y, z + len}, c, in - Vec3(0, 5, 0));
    b.quad({x, y - 0.02f, z}, {x, y + 0.02f, z}, {x, y + 0.02f, z + len}, {x, y - 0.02f, z + len}, c, in - Vec3(5, 0, 0));
  }
  return b.build();
}

MeshPtr bloodSplash(uint32_t seed) {
  MeshBuilder b("BloodSplash");
  Rng r(seed + 9u);
  const Vec4 red{0.6f, 0.02f, 0.03f, 0.9f};
  // A central blob as a jagged fan, and scattered drops.
  const int spikes = 14;
  const Vec3 below{0, -1, 0};
  for (int i = 0; i < spikes; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(spikes);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(spikes);
    // Both radii are drawn afresh for each wedge, so neighbours do not meet at the rim and the
    // outline breaks into steps.
    const float r0 = r.range(0.35f, 0.8f), r1 = r.range(0.35f, 0.8f);
    b.tri({0, 0.03f, 0}, {std::cos(a0) * r0, 0.03f, std::sin(a0) * r0}, {std::cos(a1) * r1, 0.03f, std::sin(a1) * r1}, red, below);
  }
  for (int i = 0; i < 10; ++i) {
    const float a = r.range(0.0f, 2.0f * kPi), d = r.range(0.9f, 1.8f), s = r.range(0.06f, 0.16f);
    // A drop can reach in to 0.9 - 0.16 = 0.74 while the blob reaches out to 0.8, so drops sit
    // 0.001 higher to avoid flickering in a shared plane.
    const Vec3 c{std::cos(a) * d, 0.031f, std::sin(a) * d};
    b.quad(c + Vec3(-s, 0, -s), c + Vec3(s, 0, -s), c + Vec3(s, 0, s), c + Vec3(-s, 0, s), shade(red, 0.9f), c + below);
  }
  return b.build();
}

MeshPtr coinFlash() {
  MeshBuilder b("CoinFlash");
  const Vec4 core{1.0f, 0.95f, 0.6f, 0.9f}, ray{1.0f, 0.8f, 0.2f, 0.0f};
  const int n = 10;
  const Vec3 behind{0, 0, -1};
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    // Long and short rays alternate; n has to stay even or two long ones would meet where the
    // circle closes.
    const float rr = i % 2 ? 0.7f : 1.3f;
    const Vec3 tip{std::cos(a) * rr, std::sin(a) * rr, 0};
    const Vec3 l{std::cos(a - 0.22f) * 0.25f, std::sin(a - 0.22f) * 0.25f, 0};
    const Vec3 rgt{std::cos(a + 0.22f) * 0.25f, std::sin(a + 0.22f) * 0.25f, 0};
    b.tri(l, rgt, tip, mix(core, ray, 0.3f), behind);
    b.tri(Vec3(0), l, rgt, core, behind);
  }
  return b.build();
}

}  // namespace nb::content
