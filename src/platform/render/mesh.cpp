#include "mesh.h"

namespace nb {

void Bounds::include(const Vec3& p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

Bounds Mesh::bounds() const {
  if (boundsVersion_ == version) return bounds_;
  Bounds b;
  if (!vertices.empty()) {
    b.min = b.max = vertices[0].position;
    for (const Vertex& v : vertices) b.include(v.position);
  }
  bounds_ = b;
  boundsVersion_ = version;
  return b;
}

}  // namespace nb
