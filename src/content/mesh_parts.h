#pragma once
// Hanging a mesh on a template's object tree: the templates of the bikes and riders build their
// models from named parts, each a child object with one renderer.
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace nb::content {

// A child of `parent` named `name` at local position `at`, with a renderer of type R (a
// MeshRenderer, or a SkinnedMeshRenderer for a part that takes a skin) drawing `mesh` in `mat`.
template <class R = MeshRenderer>
R& addMesh(Object& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& mat, const Vec3& at) {
  Object& o = parent.addChild(name);
  o.setLocalPosition(at);
  R& r = o.add<R>();
  r.mesh = mesh;
  r.materials = {mat};
  return r;
}

}  // namespace nb::content
