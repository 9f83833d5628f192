/*
 * Grows the roadside scenery of each theme, from single props up to the strips along a whole road.
 * The add helpers append one prop to a builder they are given; the small public functions wrap one
 * helper around a fresh builder at the origin, while sceneryStrip scatters many props into a
 * single mesh. sceneryChunks cuts a road into strips and builds each at both levels of detail from
 * one seed. Randomness comes from local generators, so the order of draws is part of the result:
 * an added or removed draw moves what is placed after it.
 */
#include "content/meshes.h"

#include <algorithm>
#include <cmath>

#include "content/meshes_kit.h"

namespace nb::content {

using namespace kit;

// --- scenery -----------------------------------------------------------------------------------

namespace {

// Near, three cones are stacked on a trunk, each lower in height and narrower than the one
// beneath; far, a single cone stands in for them. There are no random draws here, so the caller's
// sequence is the same for both.
void addPine(MeshBuilder& b, const Vec3& at, float h, bool snowy, bool near = true) {
  const Vec4 trunk = rgb(0.36f, 0.24f, 0.15f);
  const Vec4 green = rgb(0.12f, 0.36f, 0.2f);
  const Vec4 snow = rgb(0.93f, 0.95f, 0.99f);
  if (!near) {
    // One cone, snow-capped, reads as the same tree from afar.
    b.cone(at + Vec3(0, h * 0.12f, 0), h * 0.3f, h * 0.88f, 6, green);
    // The green cone is about 0.136 h wide in radius at this height, so a cap of 0.14 h just
    // covers it, and both tips end at h.
    if (snowy) b.cone(at + Vec3(0, h * 0.6f, 0), h * 0.14f, h * 0.4f, 6, snow);
    return;
  }
  b.cylinder(at + Vec3(0, h * 0.09f, 0), h * 0.05f, h * 0.18f, 5, 1, trunk, trunk);
  float r = h * 0.3f;
  // Starts below the trunk's top at 0.18 h, so the lowest cone hides the joint.
  float y = h * 0.15f;
  for (int tier = 0; tier < 3; ++tier) {
    const float th = h * (0.42f - 0.06f * static_cast<float>(tier));
    b.cone(at + Vec3(0, y, 0), r, th, 7, shade(green, 1.0f + 0.08f * static_cast<float>(tier)));
    // At 55% of its height a tier has 0.45 r left, so a cap of 0.47 r wraps it, and the cap's tip
    // ends 2% of the tier height above the green one.
    if (snowy) b.cone(at + Vec3(0, y + th * 0.55f, 0), r * 0.47f, th * 0.47f, 7, snow);
    // The next tier starts inside this one. The bases fall at 0.15, 0.381 and 0.579 h, and the
    // last green tip at about 0.88 h.
    y += th * 0.55f;
    r *= 0.72f;
  }
}

// A row of overlapping ellipsoids along z, centred on the given point at ground height, so their
// lower halves are buried. Far away it adds nothing.
void addSnowbank(MeshBuilder& b, const Vec3& at, float len, bool near = true) {
  if (!near) return;
  const Vec4 snow = rgb(0.94f, 0.96f, 1.0f);
  const int lumps = std::max(2, static_cast<int>(len / 3.0f));
  for (int i = 0; i < lumps; ++i) {
    // Centres the lumps in equal slots: len 10 gives 3 lumps at -3.33, 0 and 3.33. Each is as long
    // in radius as a slot, so it reaches its neighbour's centre, and the bank runs one slot's
    // length beyond len in total.
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(lumps);
    // Varies the size between 0.4 and 1.0 without a generator; the first three lumps get about
    // 0.7, 0.96 and 0.44, whatever the bank.
    const float k = 0.7f + 0.3f * std::sin(static_cast<float>(i) * 2.1f);
    b.sphere(at + Vec3(0, 0, (t - 0.5f) * len), Vec3(1.6f * k, 0.9f * k, len / static_cast<float>(lumps)), 3, 7,
             shade(snow, 0.96f + 0.04f * k));
  }
}

// Draws from its own generator, so the number of draws spent on roof and windows never shifts the
// caller's sequence.
void addBuilding(MeshBuilder& b, const Vec3& at, float w, float d, float h, uint32_t seed, bool near = true) {
  Rng r(seed);
  const Vec4 walls[] = {rgb(0.72f, 0.66f, 0.6f), rgb(0.55f, 0.6f, 0.68f), rgb(0.78f, 0.52f, 0.42f),
                        rgb(0.48f, 0.5f, 0.52f), rgb(0.85f, 0.8f, 0.66f), rgb(0.4f, 0.46f, 0.58f)};
  // Has to stay the first draw, ahead of the detail test, so that a block keeps its wall colour in
  // both levels of detail.
  const Vec4 wall = walls[r.next() % 6u];
  b.box(at + Vec3(0, h * 0.5f, 0), {w, h, d}, wall, shade(wall, 0.8f));
  if (!near) {
    // The block and its floors' window bands only.
    const float floorH = 3.2f;
    const Vec4 dark = rgb(0.16f, 0.2f, 0.28f);
    // A block at x = 0 counts as left of the road and shows its windows toward +x.
    const float side = at.x > 0 ? -1.0f : 1.0f;
    const float fx = at.x + side * (w * 0.5f + 0.03f);
    const Vec3 inside = at + Vec3(0, h * 0.5f, 0);
    for (float y0 = at.y + 1.4f; y0 + 1.8f < at.y + h; y0 += floorH)
      b.quad({fx, y0, at.z - d * 0.45f}, {fx, y0, at.z + d * 0.45f}, {fx, y0 + 1.4f, at.z + d * 0.45f},
             {fx, y0 + 1.4f, at.z - d * 0.45f}, dark, inside);
    return;
  }
  // Roof kit: a parapet and a water tank or AC box.
  b.box(at + Vec3(0, h + 0.3f, 0), {w * 0.94f, 0.6f, d * 0.94f}, shade(wall, 0.7f));
  if (r.next() % 2u) b.cylinder(at + Vec3(w * 0.2f, h + 1.4f, 0), 1.0f, 2.0f, 6, 1, rgb(0.4f, 0.3f, 0.25f), rgb(0.3f, 0.25f, 0.2f));
  else b.box(at + Vec3(-w * 0.2f, h + 0.9f, d * 0.1f), {2.0f, 1.2f, 2.0f}, rgb(0.6f, 0.62f, 0.64f));
  // Windows on the two faces that show from the road (toward x = 0 and toward -z): a dark band
  // per floor with a few lit panes, quads only so a street of blocks stays cheap.
  const float floorH = 3.2f;
  // Leaves a margin under the roof: h = 13 gives 3 floors. At least one is tried however low the
  // block is.
  const int floors = std::max(1, static_cast<int>((h - 1.0f) / floorH));
  const Vec4 dark = rgb(0.16f, 0.2f, 0.28f), lit = rgb(1.0f, 0.86f, 0.5f);
  const float side = at.x > 0 ? -1.0f : 1.0f;  // the face looking at the road
  // Flat layers are stepped off the wall so they do not flicker: bands at 0.03, lit panes at 0.05,
  // mullions at 0.07.
  const float fx = at.x + side * (w * 0.5f + 0.03f);
  const float fz = at.z - d * 0.5f - 0.03f;
  const Vec3 inside = at + Vec3(0, h * 0.5f, 0);
  for (int f = 0; f < floors; ++f) {
    const float y0 = at.y + 1.4f + floorH * static_cast<float>(f), y1 = y0 + 1.4f;
    // Bites when the single floor was forced: below a height of 3.2 that band would come too near
    // the roof edge, so the block gets none.
    if (y1 + 0.4f > at.y + h) break;
    b.quad({fx, y0, at.z - d * 0.45f}, {fx, y0, at.z + d * 0.45f}, {fx, y1, at.z + d * 0.45f}, {fx, y1, at.z - d * 0.45f}, dark, inside);
    b.quad({at.x - w * 0.45f, y0, fz}, {at.x + w * 0.45f, y0, fz}, {at.x + w * 0.45f, y1, fz}, {at.x - w * 0.45f, y1, fz}, dark, inside);
    // The upper bound is exclusive, so a floor has 0, 1 or 2 lit panes.
    const int litPanes = r.range(0, 3);
    for (int k = 0; k < litPanes; ++k) {
      // Subtracting the pane's own 1.4 keeps its far end within 0.4 d, inside the band's 0.45 d:
      // for d = 10 it ends at 4.0 at most, the band at 4.5.
      const float z = at.z + r.range(-d * 0.4f, d * 0.4f - 1.4f);
      b.quad({fx + side * 0.02f, y0 + 0.15f, z}, {fx + side * 0.02f, y0 + 0.15f, z + 1.4f}, {fx + side * 0.02f, y1 - 0.15f, z + 1.4f},
             {fx + side * 0.02f, y1 - 0.15f, z}, lit, inside);
    }
  }
  // Vertical mullions break the bands into panes.
  const int cols = std::max(1, static_cast<int>(d / 3.0f));
  // Counting from 1 leaves out the band's ends: d = 12 gives 4 panes and mullions at -2.7, 0 and
  // 2.7. One strip in the wall colour runs up through all floors, since between the bands it
  // merges with the wall.
  for (int c = 1; c < cols; ++c) {
    const float z = at.z - d * 0.45f + d * 0.9f * static_cast<float>(c) / static_cast<float>(cols);
    b.quad({fx + side * 0.04f, at.y + 1.4f, z - 0.15f}, {fx + side * 0.04f, at.y + 1.4f, z + 0.15f},
           {fx + side * 0.04f, at.y + h - 0.4f, z + 0.15f}, {fx + side * 0.04f, at.y + h - 0.4f, z - 0.15f}, wall, inside);
  }
}

// towardRoad is a sign, 1 or -1, giving the side along x the arm reaches to.
void addLamp(MeshBuilder& b, const Vec3& at, float towardRoad, bool near = true) {
  if (!near) return;
  const Vec4 pole = rgb(0.3f, 0.32f, 0.36f);
  b.cylinder(at + Vec3(0, 3.5f, 0), 0.09f, 7.0f, 6, 1, pole, pole);
  // Centred half its length out, so the arm begins at the pole's axis and ends 1.8 away; the lamp
  // head overlaps its underside by 0.02.
  b.box(at + Vec3(towardRoad * 0.9f, 7.0f, 0), {1.8f, 0.12f, 0.14f}, pole);
  b.box(at + Vec3(towardRoad * 1.7f, 6.88f, 0), {0.6f, 0.16f, 0.3f}, rgb(1.0f, 0.92f, 0.65f));
}

void addDune(MeshBuilder& b, const Vec3& at, float w, float h, uint32_t seed) {
  Rng r(seed);
  const Vec4 sand = rgb(0.9f, 0.72f, 0.46f);
  // A ridge of ellipsoid halves; the lower half sits below the ground.
  const int humps = 3;
  for (int i = 0; i < humps; ++i) {
    // Humps sit at -0.3 w, 0 and 0.3 w along z with a radius of 0.3 w, so each reaches the next
    // one's centre and the ridge has no gaps.
    const float off = (static_cast<float>(i) - 1.0f) * w * 0.3f;
    const float k = r.range(0.6f, 1.0f);
    // The centre is sunk by a quarter of h, so a hump shows between 0.35 h and 0.75 h above the
    // ground.
    b.sphere(at + Vec3(r.range(-2.0f, 2.0f), -h * 0.25f, off), Vec3(w * 0.22f, h * k, w * 0.3f), 4, 8,
             shade(sand, r.range(0.94f, 1.04f)));
  }
}

// Leaves the builder's transform changed when near, so a caller that adds more shapes must reset
// it afterwards.
void addRock(MeshBuilder& b, const Vec3& at, float s, uint32_t seed, bool near = true) {
  if (!near) return;
  Rng r(seed);
  const Vec4 stone = rgb(0.62f, 0.42f, 0.3f);
  // Turns the rock about its own base first, then moves it into place within whatever transform
  // was already set.
  b.setTransform(b.transform() * translate(at) * rotY(r.range(0.0f, 360.0f)));
  b.sphere(Vec3(0, s * 0.3f, 0), Vec3(s, s * 0.7f, s * 0.8f), 3, 5, shade(stone, r.range(0.85f, 1.05f)));
  b.sphere(Vec3(s * 0.6f, s * 0.15f, s * 0.3f), Vec3(s * 0.5f, s * 0.4f, s * 0.5f), 2, 5, shade(stone, 0.9f));
}

void addCactus(MeshBuilder& b, const Vec3& at, float h, bool near = true) {
  if (!near) return;
  const Vec4 green = rgb(0.28f, 0.52f, 0.26f);
  b.cylinder(at + Vec3(0, h * 0.5f, 0), h * 0.08f, h, 6, 1, green, shade(green, 1.1f));
  // Two arms: out, then up.
  b.cylinder(at + Vec3(-h * 0.16f, h * 0.45f, 0), h * 0.06f, h * 0.3f, 6, 0, green, green);
  // Overlaps the end of the level piece, as that one overlaps the trunk, so the arm has no open
  // joints. The right arm repeats this higher up and thinner.
  b.cylinder(at + Vec3(-h * 0.3f, h * 0.58f, 0), h * 0.06f, h * 0.3f, 6, 1, green, shade(green, 1.1f));
  b.cylinder(at + Vec3(h * 0.14f, h * 0.62f, 0), h * 0.05f, h * 0.25f, 6, 0, green, green);
  b.cylinder(at + Vec3(h * 0.26f, h * 0.72f, 0), h * 0.05f, h * 0.22f, 6, 1, green, shade(green, 1.1f));
}

}  // namespace

MeshPtr pineTree(float height, bool snowy) {
  MeshBuilder b("Pine");
  addPine(b, Vec3(0), height, snowy);
  return b.build();
}

MeshPtr snowbank(float length) {
  MeshBuilder b("Snowbank");
  addSnowbank(b, Vec3(0), length);
  return b.build();
}

MeshPtr building(float w, float d, float h, uint32_t seed) {
  MeshBuilder b("Building");
  addBuilding(b, Vec3(0), w, d, h, seed);
  return b.build();
}

MeshPtr streetLamp() {
  MeshBuilder b("StreetLamp");
  addLamp(b, Vec3(0), 1.0f);
  return b.build();
}

// The seed is fixed, so the shape depends on w and h alone.
MeshPtr dune(float w, float h) {
  MeshBuilder b("Dune");
  addDune(b, Vec3(0), w, h, 3);
  return b.build();
}

MeshPtr rock(float size, uint32_t seed) {
  MeshBuilder b("Rock");
  addRock(b, Vec3(0), size, seed);
  return b.build();
}

MeshPtr cactus(float h) {
  MeshBuilder b("Cactus");
  addCactus(b, Vec3(0), h);
  return b.build();
}

MeshPtr sceneryStrip(Theme t, float length, uint32_t seed, Detail detail) {
  MeshBuilder b(detail == Detail::Near ? "Scenery" : "SceneryFar");
  b.setGrounded(true);
  const bool nd = detail == Detail::Near;
  // Snow, city and desert make the same draws here for Near and Far: helpers that add nothing far
  // away still have their arguments drawn first. That keeps trees, blocks and hills in the same
  // places when the detail switches, so a new draw must not depend on nd.
  Rng r(seed + 101u);
  const float nearX = kRailOffset + 4.0f;
  switch (t) {
    case Theme::Snow:
      for (float z = 0.0f; z < length; z += r.range(7.0f, 16.0f))
        for (float s : {-1.0f, 1.0f}) {
          if (r.next() % 3u == 0) continue;
          const float x = s * (nearX + r.range(2.0f, 40.0f));
          addPine(b, {x, 0, z + r.range(-3.0f, 3.0f)}, r.range(7.0f, 14.0f), true, nd);
        }
      for (float z = 0.0f; z < length; z += r.range(20.0f, 45.0f))
        for (float s : {-1.0f, 1.0f}) {
          b.resetTransform();
          addSnowbank(b, {s * (kRailOffset + 1.8f), 0.0f, z}, r.range(8.0f, 18.0f), nd);
        }
      // Distant white hills.
      for (float z = 0.0f; z < length; z += 120.0f)
        for (float s : {-1.0f, 1.0f})
          b.sphere({s * r.range(120.0f, 220.0f), -10.0f, z}, Vec3(r.range(60.0f, 90.0f), r.range(30.0f, 55.0f), 70.0f), 4, 8,
                   rgb(0.9f, 0.93f, 0.98f));
      break;
    case Theme::City:
      for (float s : {-1.0f, 1.0f}) {
        for (float z = 0.0f; z < length;) {
          // Sizes are drawn before placing, because half of w pushes the block outward until its
          // road face is at least nearX + 6 from the middle.
          const float w = r.range(10.0f, 18.0f), d = r.range(10.0f, 20.0f), h = r.range(12.0f, 48.0f);
          addBuilding(b, {s * (nearX + 6.0f + w * 0.5f + r.range(0.0f, 4.0f)), 0, z + d * 0.5f}, w, d, h, r.next(), nd);
          // Steps by the block's own depth plus a gap, so blocks in a row cannot overlap. The last
          // may run past length, as only its start is checked.
          z += d + r.range(2.0f, 6.0f);
        }
        // A second, taller row behind.
        for (float z = 0.0f; z < length;) {
          const float w = r.range(14.0f, 24.0f), d = r.range(14.0f, 24.0f), h = r.range(30.0f, 80.0f);
          // Clears the front row, whose backs reach nearX + 28 at most.
          addBuilding(b, {s * (nearX + 40.0f + w * 0.5f), 0, z + d * 0.5f}, w, d, h, r.next(), nd);
          z += d + r.range(4.0f, 12.0f);
        }
        for (float z = 10.0f; z < length; z += 30.0f) addLamp(b, {s * (kRailOffset + 1.0f), 0, z}, -s, nd);
      }
      break;
    case Theme::Desert:
      for (float z = 0.0f; z < length; z += r.range(8.0f, 22.0f))
        for (float s : {-1.0f, 1.0f}) {
          // Gives 0 to 4: two values in five plant a cactus, one a rock, and the last two leave
          // the spot empty.
          const int pick = r.range(0, 5);
          const float x = s * (nearX + r.range(1.0f, 45.0f));
          if (pick <= 1) addCactus(b, {x, 0, z}, r.range(2.5f, 5.0f), nd);
          else if (pick == 2) {
            addRock(b, {x, 0, z}, r.range(0.6f, 2.4f), r.next(), nd);
            // Undoes the transform addRock leaves behind; otherwise the following props would be
            // placed relative to this rock.
            b.resetTransform();
          }
        }
      for (float z = 0.0f; z < length; z += r.range(50.0f, 90.0f))
        for (float s : {-1.0f, 1.0f}) addDune(b, {s * r.range(55.0f, 160.0f), 0, z}, r.range(40.0f, 80.0f), r.range(6.0f, 16.0f), r.next());
      // Mesas far out.
      for (float z = 0.0f; z < length; z += 160.0f)
        for (float s : {-1.0f, 1.0f}) {
          const float w = r.range(40.0f, 80.0f), h = r.range(25.0f, 50.0f);
          b.box({s * r.range(230.0f, 330.0f), h * 0.5f, z}, {w, h, w * 0.7f}, rgb(0.74f, 0.42f, 0.3f), rgb(0.8f, 0.55f, 0.38f));
        }
      break;
    case Theme::Meadow:
      addMeadowScenery(b, length, seed, detail);
      break;
  }
  return b.build();
}

std::vector<SceneryChunk> sceneryChunks(Theme t, float length, uint32_t seed, float chunkLength) {
  std::vector<SceneryChunk> out;
  // A floor of 10 guarantees that the loop advances, even for a zero or negative chunk length.
  chunkLength = std::max(chunkLength, 10.0f);
  // The small tolerance avoids a sliver at the end when rounding leaves z just short of length. A
  // length of 0.01 or less gives an empty list.
  for (float z = 0.0f; z < length - 0.01f; z += chunkLength) {
    // The last chunk takes what remains: length 250 in chunks of 100 gives 100, 100 and 50.
    const float len = std::min(chunkLength, length - z);
    // Uses the chunk's index, read before it is pushed: seed 2 gives 262, 263, 264. Near and Far
    // must share this value to match.
    const uint32_t s = seed * 131u + static_cast<uint32_t>(out.size());
    // Each strip is built from its own z = 0, so the stored z is the offset that puts it in place
    // along the road.
    out.push_back({z, sceneryStrip(t, len, s, Detail::Near), sceneryStrip(t, len, s, Detail::Far)});
  }
  return out;
}

}  // namespace nb::content
