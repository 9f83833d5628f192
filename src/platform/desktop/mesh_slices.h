#pragma once
// Large meshes (a 2 km road piece, a stretch of scenery) cut into slices along their longest side,
// so the renderer draws only the slices in view. The triangles keep their order within a slice
// (paint drawn after the road it lies on still wins the depth test there).
//
// A slice that is a floor (flat across its thinnest side, and covering its box across the other
// two without a gap, like the ground beside a road) can be stood in for by one quad where fog has
// turned all of it into the fog's colour: only its outline shows then. Where its triangles reach
// past the run they cover from side to side, they lie on the neighbouring slice's floor.
#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"

namespace nb {

struct MeshSlice {
  uint32_t first = 0, count = 0;  // in indices of the reordered index list
  Bounds bounds;
  bool floor = false;
  int thinAxis = 1;               // the axis the floor is flat across (0 x, 1 y, 2 z)
  Bounds floorBox;                // the part of `bounds` its triangles cover all the way across
};

// Reorders the mesh's whole triangles into slices about `sliceLength` long along the longest side
// of its box, into `order` (a permutation of the triangles' indices). Leaves `slices` empty and
// `order` as the mesh's triangles when the mesh has fewer than `minTriangles` or is not long enough
// for two slices.
void sliceMesh(const Mesh& m, float sliceLength, int minTriangles, std::vector<uint32_t>& order,
               std::vector<MeshSlice>& slices);

// Whether the triangles (indices `idx[0..count)` into m's vertices), seen along `thinAxis`, cover
// every point of a grid over `box` across the other two axes.
bool coversBox(const Mesh& m, const uint32_t* idx, size_t count, const Bounds& box, int thinAxis, int grid = 16);

// +1 when every triangle is wound counter-clockwise about its first vertex's normal (its faces can
// be left out when turned away from the camera), -1 when every one is wound the other way, 0 when
// they are mixed or a normal is missing.
int faceWinding(const Mesh& m);

// The quad that stands in for a floor slice: its floor box at the middle of the thin axis, four
// corners in order around it.
void floorQuad(const MeshSlice& s, Vec3 corners[4]);

}  // namespace nb
