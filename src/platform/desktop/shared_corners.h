#pragma once
// Flat-shaded meshes with their corners shared between faces.
//
// The art is flat shaded: the three corners of a triangle carry the face's normal and colour, so
// a corner where four faces meet is kept four times. The vertex stage is paid per vertex, and on a
// software renderer that is most of what a draw costs. The renderer takes a face's lighting from
// one corner (its last, the provoking vertex, with the face's values read flat) and only where a
// corner sits, its fog and its texture place from every corner; so faces that meet at a point can
// share one vertex there, as long as each face has one corner of its own whose normal and colour
// are the face's.
#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"

namespace nb {

// Whether every whole triangle's three corners carry the same normal and colour (bit for bit):
// the mesh looks the same with each face's values taken from any one of its corners.
bool flatFaces(const Mesh& m);

// The whole triangles of `m` over as few vertices as this finds: corners at the same place with
// the same texture place are one vertex, and each triangle is turned (its winding kept) so that
// its last corner is a vertex with the face's normal and colour. Triangles keep their order.
// False for a mesh whose faces are not flat (flatFaces): `vertices` and `indices` are then the
// mesh's own (its whole triangles), to be shaded smoothly.
bool shareCorners(const Mesh& m, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices);

}  // namespace nb
