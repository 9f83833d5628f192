#include "content/scenery_lod.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace nb::content {

void SceneryLod::onStart() { renderer_ = object().get<MeshRenderer>(); }

void SceneryLod::onAfterFrame() {
  MeshRenderer* r = renderer_.get();
  const Camera* cam = Camera::main();
  if (!r || !cam) return;
  const float start = object().position().z, end = start + length;
  const float z = cam->object().position().z;
  const float d = z < start ? start - z : (z > end ? z - end : 0.0f);
  const MeshPtr& want = d > switchDistance && farMesh ? farMesh : nearMesh;
  if (r->mesh != want) r->mesh = want;
}

void addSceneryChunks(Object& parent, Theme t, float length, uint32_t seed, const MaterialPtr& material,
                      float chunkLength) {
  for (const SceneryChunk& c : sceneryChunks(t, length, seed, chunkLength)) {
    Object& o = parent.world().create("Scenery", &parent);
    o.setLocalPosition({0.0f, 0.0f, c.z0});
    auto& r = o.add<MeshRenderer>();
    r.mesh = c.nearMesh;
    r.setMaterial(material);
    auto& lod = o.add<SceneryLod>();
    lod.nearMesh = c.nearMesh;
    lod.farMesh = c.farMesh;
    lod.length = chunkLength;
  }
}

}  // namespace nb::content
