#pragma once
// Scenery drawn in chunks: each chunk shows its full mesh while the camera is near it and its far
// version (same layout, small things left out) beyond switchDistance, so a long stretch of
// buildings or trees costs little past the first few hundred units. Chunks behind the camera or
// past the fog are culled by the renderer like any other object.
#include "content/meshes.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace nb::content {

class SceneryLod : public Component {
 public:
  NB_COMPONENT(SceneryLod)
  MeshPtr nearMesh;
  MeshPtr farMesh;
  float length = 250.0f;          // the chunk's extent along its object's +z
  float switchDistance = 320.0f;  // along the road from the camera to the chunk's nearest end

  // After the cameras have moved: picks the mesh for the main camera's distance.
  void onAfterFrame() override;
  void onStart() override;

  // The z of `camera`'s world position, as Object::position() gives it (kept until it moves).
  static float cameraZOf(const Object& camera);

 private:
  Handle<MeshRenderer> renderer_;
  // The chunk's own z, as of its world stamp (0: not worked out yet).
  uint64_t startStamp_ = 0;
  float startZ_ = 0.0f;
};

// Makes the chunks of a stretch of scenery as children of `parent` (one object each, named
// "Scenery"), from z = 0 to `length` in the parent's space, all with `material`.
void addSceneryChunks(Object& parent, Theme t, float length, uint32_t seed, const MaterialPtr& material,
                      float chunkLength = 250.0f);

}  // namespace nb::content
