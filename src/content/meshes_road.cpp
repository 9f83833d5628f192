/*
 * Turns a theme into colours, a sky material and a stretch of road, and makes the asphalt grain.
 * themeLook is the source of the palette: skyMaterial takes the two sky colours from it and
 * roadPiece the ground and shoulder, while asphalt, lines and rail are coloured in roadPiece
 * itself. The road is laid along z from 0 to length and mirrored about x = 0.
 */
#include "content/meshes.h"

#include <algorithm>
#include <cmath>

#include "content/meshes_kit.h"

namespace nb::content {

using namespace kit;

// --- themes ------------------------------------------------------------------------------------

ThemeLook themeLook(Theme t) {
  // The values are positional, so they must follow the order of ThemeLook's fields; moving a field
  // there means reordering every case here.
  switch (t) {
    case Theme::Snow:
      return {rgb(0.36f, 0.55f, 0.82f), rgb(0.86f, 0.91f, 0.97f), rgb(0.84f, 0.89f, 0.95f),
              rgb(0.55f, 0.6f, 0.7f),   rgb(0.95f, 0.97f, 1.0f),  Vec3(-0.35f, -0.8f, 0.5f),
              rgb(0.92f, 0.94f, 0.98f), rgb(0.8f, 0.83f, 0.88f)};
    case Theme::City:
      return {rgb(0.16f, 0.36f, 0.72f), rgb(0.98f, 0.72f, 0.5f), rgb(0.93f, 0.7f, 0.55f),
              rgb(0.45f, 0.42f, 0.5f),  rgb(1.0f, 0.88f, 0.72f), Vec3(0.5f, -0.55f, 0.6f),
              rgb(0.36f, 0.42f, 0.3f),  rgb(0.62f, 0.6f, 0.58f)};
    case Theme::Meadow:
      return {rgb(0.3f, 0.55f, 0.88f),  rgb(0.82f, 0.9f, 0.95f),  rgb(0.78f, 0.87f, 0.86f),
              rgb(0.5f, 0.56f, 0.5f),   rgb(1.0f, 0.96f, 0.85f),  Vec3(0.4f, -0.75f, 0.5f),
              rgb(0.38f, 0.64f, 0.27f), rgb(0.52f, 0.56f, 0.42f)};
    // Shares its branch with default, so a theme value without a case of its own gets the desert
    // colours.
    case Theme::Desert:
    default:
      return {rgb(0.22f, 0.5f, 0.86f),  rgb(0.96f, 0.86f, 0.66f), rgb(0.95f, 0.83f, 0.62f),
              rgb(0.55f, 0.48f, 0.4f),  rgb(1.0f, 0.93f, 0.78f),  Vec3(-0.3f, -0.9f, 0.3f),
              rgb(0.88f, 0.7f, 0.45f),  rgb(0.8f, 0.64f, 0.42f)};
  }
}

MaterialPtr skyMaterial(Theme t) {
  const ThemeLook l = themeLook(t);
  auto m = std::make_shared<Material>("Sky");
  m->color = l.skyZenith;
  m->setVector("_Horizon", l.skyHorizon);
  m->unlit = true;
  // Keeps the sky out of the bend that curves the road.
  m->bend = false;
  return m;
}

// --- the road ----------------------------------------------------------------------------------

TexturePtr asphaltTexture() {
  auto t = std::make_shared<Texture>();
  t->name = "Asphalt";
  t->width = t->height = 64;
  t->pixels.resize(64 * 64 * 4);
  // A fixed seed makes the texture the same on every call.
  Rng r(7);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Fine grain plus a few lighter chips; mostly near white so the vertex colour rules.
      float g = 0.86f + r.range(-0.08f, 0.08f);
      if (r.next() % 37u == 0) g = 1.0f;
      // Comes after the light chip, so a pixel picked by both ends up dark. Plain grain lands at
      // about 198 to 239 as a byte, chips at 255 or 178.
      if (r.next() % 53u == 0) g = 0.7f;
      const auto v = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f);
      // Rows are packed without padding, four bytes a pixel: x = 3, y = 1 starts at byte (64 + 3)
      // * 4 = 268.
      uint8_t* p = &t->pixels[static_cast<size_t>((y * 64 + x) * 4)];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return t;
}

MeshPtr roadPiece(Theme theme, float length, float seg) {
  const ThemeLook look = themeLook(theme);
  MeshBuilder b("RoadPiece");
  b.setGrounded(true);
  // Keeps the division below away from zero and negative slice lengths.
  seg = std::max(seg, 1.0f);
  // Rounds up so no slice is longer than seg: length 100 with seg 8 gives 13 slices.
  const int n = std::max(1, static_cast<int>(std::ceil(length / seg)));
  const Vec4 asphalt = theme == Theme::Snow || theme == Theme::Meadow ? rgb(0.3f, 0.31f, 0.34f)
                       : theme == Theme::City ? rgb(0.24f, 0.24f, 0.26f)
                                              : rgb(0.34f, 0.31f, 0.29f);
  const Vec4 edge = theme == Theme::City ? rgb(0.95f, 0.8f, 0.2f) : kWhite;
  const Vec4 rail = rgb(0.72f, 0.74f, 0.78f);
  const Vec4 post = rgb(0.45f, 0.46f, 0.5f);
  const float groundHalf = 420.0f;

  // Long strips whose slices share their edges; the slices let the bend curve them.
  const Vec3 up{0, 1, 0};
  b.zStrip(-kRoadHalfWidth, 0.0f, kRoadHalfWidth, 0.0f, 0.0f, length, n, up, asphalt);
  for (float s : {-1.0f, 1.0f}) {
    // The solid edge line, the kerb strip up to the rail, and the ground to the horizon in a few
    // strips so it catches the fog evenly.
    const float xc = s * (kRoadHalfWidth - 0.35f);
    b.zStrip(xc - 0.12f, 0.02f, xc + 0.12f, 0.02f, 0.0f, length, n, up, edge);
    // Heights are layered to keep flat surfaces from flickering through each other: ground at
    // -0.02, road at 0, paint at 0.02, shoulder at 0.05.
    b.zStrip(s * kRoadHalfWidth, 0.05f, s * (kRailOffset + 0.6f), 0.05f, 0.0f, length, n, up, look.shoulder);
    b.zStrip(s * (kRailOffset + 0.6f), -0.02f, s * 40.0f, -0.02f, 0.0f, length, n, up, shade(look.ground, 0.97f), 10.0f);
    b.zStrip(s * 40.0f, -0.02f, s * groundHalf, -0.02f, 0.0f, length, n, up, shade(look.ground, 1.02f), 10.0f);
    // The guard rail beam: its face to the road, its top and its back.
    const float xr = s * kRailOffset, in = s * 0.04f;
    // Since in carries the sign of s, xr - in is the road side of the beam on both sides of the
    // road.
    b.zStrip(xr - in, 0.48f, xr - in, 0.76f, 0.0f, length, n, {-s, 0, 0}, rail);
    b.zStrip(xr - in, 0.76f, xr + in, 0.76f, 0.0f, length, n, up, shade(rail, 1.05f));
    b.zStrip(xr + in, 0.48f, xr + in, 0.76f, 0.0f, length, n, {s, 0, 0}, shade(rail, 0.8f));
  }
  // Lane dashes: 3 units painted, 6 units gap.
  for (int l = 1; l < kLaneCount; ++l) {
    // Starts at 1 and stops before kLaneCount, so dashes fall only between lanes; the outer
    // borders have the solid lines.
    const float xc = -kRoadHalfWidth + kLaneWidth * static_cast<float>(l);
    // A dash that would cross the end is dropped: length 20 gets dashes at 1 and 10. A length that
    // is a multiple of 9 keeps the rhythm when pieces are laid end to end.
    for (float z = 1.0f; z + 3.0f <= length; z += 9.0f) b.floorQuad(xc - 0.09f, xc + 0.09f, z, z + 3.0f, 0.02f, kWhite);
  }
  // Rail posts.
  for (float z = 2.0f; z < length; z += 16.0f)
    for (float s : {-1.0f, 1.0f}) b.box({s * (kRailOffset + 0.08f), 0.36f, z}, {0.12f, 0.72f, 0.12f}, post);
  return b.build();
}

}  // namespace nb::content
