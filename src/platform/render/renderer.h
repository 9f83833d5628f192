#pragma once
// Components that put something on screen: a mesh with its materials. A skinned renderer is the
// same thing on a rider or bike model whose skin (material set) the game swaps.
//
// Visibility: the RenderSystem (render_system.h) decides every frame whether any camera sees a
// renderer's world bounds, and tells the renderer's object (Object::sendLeftView, which reaches
// every component's onLeftView) once when it leaves the view of every camera. It is told again
// only after it has been seen again. A renderer that was never seen is never told; one that is
// disabled, or whose object is deactivated, is not told either and starts unseen when it comes
// back.
#include <vector>

#include "material.h"
#include "mesh.h"
#include "platform/core/object.h"

namespace nb {

class MeshRenderer : public Component {
 public:
  NB_COMPONENT(MeshRenderer)
  MeshPtr mesh;
  std::vector<MaterialPtr> materials;  // one per mesh; the first is "the" material
  bool castsShadow = true;

  // The first material, shared with every renderer that holds it (null when there is none).
  const MaterialPtr& material() const { return materials.empty() ? kNoMaterial : materials[0]; }
  const MaterialPtr& sharedMaterial() const { return material(); }
  // Replaces the first material (adds one when there is none).
  void setMaterial(MaterialPtr m);
  void setMaterials(std::vector<MaterialPtr> m) { materials = std::move(m); }
  // This renderer's own copy of its first material: made on the first call (a copy of the shared
  // one, or a new default material) and put in its place, so changing it (a coin's flash) leaves
  // every other renderer as it was. Later calls return the same copy.
  Material& ownMaterial();
  // World-space bounds of the mesh under the object's transform: the box around the mesh's box
  // after rotation and scale. With no mesh (or one with no box), the object's position as a point.
  // Kept until the object (or an ancestor) moves, the mesh is replaced or touched, so the
  // visibility pass works it out again only for renderers that moved.
  Bounds worldBounds() const {
    const Mesh* m = mesh.get();
    if (object().worldStamp() == worldStamp_ && m == worldMesh_.get() &&
        (!m || (m->version == worldMeshVersion_ && m->hasBounds() != worldMeshEmpty_)))
      return world_;
    return rebuildWorldBounds();
  }
  // Whether any camera saw it in the last visibility pass. The pass leaves out the renderers of
  // an object with nobody to tell it left the view (Object::hearsLeftView); for those the answer
  // is worked out when asked, against the cameras as that pass saw them.
  bool isVisible() const;

  // Subclasses that override these must call them.
  void onEnabled() override;
  void onDisabled() override;
  // Every enabled renderer on an active object (of every world), in the order they became enabled.
  static const std::vector<MeshRenderer*>& all();
  // Those of all() whose object hears it left the view (Object::hearsLeftView), in the same order:
  // the only ones the visibility pass tests.
  static const std::vector<MeshRenderer*>& heard();

 private:
  friend class RenderSystem;
  bool visible_ = false;
  bool seen_ = false;  // has been in view since it was last told it left
  uint64_t pass_ = 0;  // the visibility pass that last tested it
  MaterialPtr own_;    // the copy ownMaterial() made, while it is still in materials[0]
  static inline const MaterialPtr kNoMaterial;
  Bounds rebuildWorldBounds() const;
  // worldBounds() as of the object's world stamp and the mesh (held, so that no other mesh can
  // take its place at the same address) at the version it came from.
  mutable Bounds world_;
  mutable uint64_t worldStamp_ = 0;
  mutable MeshPtr worldMesh_;
  mutable uint64_t worldMeshVersion_ = 0;
  mutable bool worldMeshEmpty_ = false;
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  NB_COMPONENT(SkinnedMeshRenderer)
  // The skin swap: replaces the whole material set.
  void setSharedMaterials(std::vector<MaterialPtr> m) { materials = std::move(m); }
};

}  // namespace nb
