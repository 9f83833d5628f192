#pragma once
// Components that put something on screen: a mesh with its materials. A skinned renderer is the
// same thing on a rider or bike model whose skin (material set) the game swaps.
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

  const MaterialPtr& material() const;
  void setMaterial(MaterialPtr m);
  void setMaterials(std::vector<MaterialPtr> m) { materials = std::move(m); }
  // World-space bounds of the mesh under the object's transform.
  Bounds worldBounds() const;
  // Whether any camera saw it in the last visibility pass.
  bool isVisible() const { return visible_; }

  void onEnabled() override;
  void onDisabled() override;
  // Every enabled renderer on an active object, in the order they became enabled.
  static const std::vector<MeshRenderer*>& all();

 private:
  friend class RenderSystem;
  bool visible_ = false;
  bool seen_ = false;  // has been in view since it was last told it left
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  NB_COMPONENT(SkinnedMeshRenderer)
  // The skin swap: replaces the whole material set.
  void setSharedMaterials(std::vector<MaterialPtr> m) { materials = std::move(m); }
};

}  // namespace nb
