#pragma once
// Hanging a mesh on a template's object tree: the templates build their models from named parts,
// each an object with one renderer.
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace nb::content {

// A renderer of type R (a MeshRenderer, or a SkinnedMeshRenderer for a part that takes a skin) on
// `o`, drawing `mesh` in `mat`.
template <class R = MeshRenderer>
R& addRenderer(Object& o, const MeshPtr& mesh, const MaterialPtr& mat) {
  R& r = o.add<R>();
  r.mesh = mesh;
  r.materials = {mat};
  return r;
}

// The same on a new child of `parent` named `name`, at local position `at`.
template <class R = MeshRenderer>
R& addMesh(Object& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& mat, const Vec3& at) {
  Object& o = parent.addChild(name);
  o.setLocalPosition(at);
  return addRenderer<R>(o, mesh, mat);
}

}  // namespace nb::content
