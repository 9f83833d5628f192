#pragma once
// Meshes: CPU-side triangle lists that the window backend uploads once and draws. All art is
// procedural low-poly, coloured per vertex; a material tints it and may add a procedural texture.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace nb {

// An axis-aligned box given by its corners.
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool empty() const { return min == max; }
  // Grows the box to hold p.
  void include(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec4 color{1.0f};
  Vec2 uv{0.0f};
};

class Mesh {
 public:
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  // Bumped on every change so the backend knows to upload again.
  uint64_t version = 1;
  // Backend-owned upload slot (the GL buffers); the model never reads it.
  mutable uint32_t gpuHandle = 0;

  // The box around every vertex (all zero for an empty mesh), in the mesh's own space. Kept until
  // the version changes, so a caller that edits vertices must touch(). A mesh with no vertices
  // that was given a box (setBoundsOnly) has that box.
  Bounds bounds() const;
  void touch() { ++version; }
  // Makes this a mesh that is only a box: no vertices or triangles, so nothing is drawn, but its
  // renderer has these bounds for visibility (a volume standing for a group of objects, or a mesh
  // of a run that never draws).
  void setBoundsOnly(const Bounds& b);
  // Moves every vertex (or the box of a mesh that is only a box) by `by`, and touches.
  void translate(const Vec3& by);
  // Whether the mesh has a box: some vertices, or one given by setBoundsOnly.
  bool hasBounds() const {
    if (!vertices.empty() || boundsOnly_) return true;
    if (later_) settle();
    return boundsOnly_;
  }

  // Makes this a mesh that is only a box (as setBoundsOnly) whose box `make` works out the first
  // time anything asks for it (bounds, hasBounds, translate); none means no box, as a mesh with no
  // vertices. A run that never draws uses it for the meshes whose box nothing may ever read (the
  // scenery of road pieces it never reaches, the objects nobody asks about), so they are never
  // built at all. The box is the same whenever it is asked for, so the version stays.
  void setBoundsLater(std::function<std::optional<Bounds>()> make);
  // Whether the box is still to be worked out.
  bool boundsPending() const { return static_cast<bool>(later_); }

 private:
  [[gnu::cold, gnu::noinline]] void settle() const;  // works out a box left for later
  mutable std::function<std::optional<Bounds>()> later_;
  mutable bool boundsOnly_ = false;
  mutable Bounds bounds_;
  mutable uint64_t boundsVersion_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace nb
