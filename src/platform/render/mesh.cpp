/*
 * Caches a mesh's box against its version: after a touch, bounds() scans the vertices again, while
 * a mesh that is only a box carries its stored box over to the new version. A box left for later
 * is settled by the first call that needs it.
 */
#include "mesh.h"

namespace nb {

Bounds Mesh::bounds() const {
  if (boundsVersion_ == version) return bounds_;
  if (later_) {
    settle();
    return bounds_;
  }
  // With no vertices to measure, the given box is the only source, so a bare touch() must not
  // reset it.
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
  // Settled first, since a box made after the move would miss it.
  if (later_) settle();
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
  later_ = nullptr;
  vertices.clear();
  vertices.shrink_to_fit();
  indices.clear();
  indices.shrink_to_fit();
  boundsOnly_ = true;
  bounds_ = b;
  touch();
  boundsVersion_ = version;
}

void Mesh::setBoundsLater(std::function<std::optional<Bounds>()> make) {
  setBoundsOnly(Bounds{});
  boundsOnly_ = false;
  later_ = std::move(make);
  boundsVersion_ = 0;  // no version is 0: the first bounds() works the box out
}

void Mesh::settle() const {
  // Taken out first: whatever `make` does, it is asked once.
  const auto make = std::move(later_);
  later_ = nullptr;
  const std::optional<Bounds> b = make ? make() : std::nullopt;
  boundsOnly_ = b.has_value();
  bounds_ = b.value_or(Bounds{});
  boundsVersion_ = version;
}

}  // namespace nb
