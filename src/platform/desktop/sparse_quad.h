#pragma once
// Blended quads whose texture is mostly clear (falling snow, drifting sand in front of the camera)
// cost the software renderer a textured, blended pixel over their whole area although most of
// those pixels add nothing. Such a quad is drawn instead as the pieces of it that lie under the
// texture's ink: texels with any alpha, grown by one texel so bilinear filtering (and the repeat
// wrap at the texture's edges) stays inside. Clear texels blend to nothing, so the picture is the
// same; the pieces never overlap, so no pixel blends twice.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "view_cull.h"

namespace nb {

// Texel columns x0..x1 and rows y0..y1 (half open) of a texture. `trim` marks the edges whose
// outer half texel the filter reads only clear texels in (kTrimX0 .. kTrimY1): a piece leaves
// that strip out, as no point in it shows.
struct TexelBox {
  int x0, y0, x1, y1;
  uint8_t trim = 0;
};
inline constexpr uint8_t kTrimX0 = 1, kTrimX1 = 2, kTrimY0 = 4, kTrimY1 = 8;

// Boxes that hold every texel with some alpha, each grown by a texel (across the wrap for a
// repeating texture) and merged until no two overlap, with the edges that may be trimmed. Empty
// when leaving out the clear texels is not worth it: the texture does not repeat, is too small,
// or is not mostly clear.
std::vector<TexelBox> inkBoxes(const Texture& t);

// A mesh that is one flat parallelogram of two triangles whose vertex attributes are affine over
// it: the vertex at s = t = 0 and the change of each attribute from there to s = 1 and to t = 1.
// Its texture axes run along its edges (u with one of s and t, v with the other).
struct FlatQuad {
  Vertex origin;
  Vertex alongS;
  Vertex alongT;
  Vertex at(float s, float t) const;
};
// False when the mesh is not such a quad.
bool flatQuad(const Mesh& m, FlatQuad& out);

// The part of a quad to cover, in s and t.
struct QuadRange {
  float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
};

// The part of the quad that can be on screen: the bounds of where the view's four corner rays
// meet its plane (all of it when a ray misses the plane). `toView` maps the quad's space to view
// space. False when the quad cannot show at all.
bool visibleRange(const FlatQuad& q, const Mat4& toView, const ViewVolume& v, QuadRange& out);

// The most texels a pixel steps over anywhere in `range` of the quad, with the texture placed by
// the material's offset and scale, for a view `pixelsPerUnit` pixels per unit of depth 1 (the
// viewport's height over 2 tan(fov / 2)). Infinite when part of the range is at or behind the camera.
float texelsPerPixel(const FlatQuad& q, const Mat4& toView, const QuadRange& range, int texW, int texH,
                     const Vec2& uvScale, float pixelsPerUnit);

// Appends four corners per piece of `range` under a box of ink (less its trimmed strips), the
// texture repeating and placed
// by `uvOffset` and `uvScale` (the vertex stage's uv * scale + offset). Returns the pieces added,
// or -1 (and adds nothing) when there would be more than `maxPieces`.
int appendInkPieces(const FlatQuad& q, const std::vector<TexelBox>& boxes, int texW, int texH, const Vec2& uvOffset,
                    const Vec2& uvScale, const QuadRange& range, int maxPieces, std::vector<Vertex>& out);

}  // namespace nb
