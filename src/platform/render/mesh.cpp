#include "mesh.h"

namespace nb {

void Bounds::include(const Vec3& p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

Bounds Mesh::bounds() const {
  if (boundsVersion_ == version) return bounds_;
  Bounds b = boundsOnly_ && vertices.empty() ? bounds_ : Bounds{};
  if (!vertices.empty()) {
    b.min = b.max = vertices[0].position;
    for (const Vertex& v : vertices) b.include(v.position);
  }
  bounds_ = b;
  boundsVersion_ = version;
  return b;
}

void Mesh::translate(const Vec3& by) {
  for (Vertex& v : vertices) v.position += by;
  if (boundsOnly_ && vertices.empty()) {
    bounds_.min += by;
    bounds_.max += by;
    touch();
    boundsVersion_ = version;
    return;
  }
  touch();
}

void Mesh::setBoundsOnly(const Bounds& b) {
  vertices.clear();
  vertices.shrink_to_fit();
  indices.clear();
  indices.shrink_to_fit();
  boundsOnly_ = true;
  bounds_ = b;
  touch();
  boundsVersion_ = version;
}

}  // namespace nb
