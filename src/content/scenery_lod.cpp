#include "content/scenery_lod.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace nb::content {

void SceneryLod::onStart() { renderer_ = object().get<MeshRenderer>(); }

namespace {
// The main camera's z as of its world stamp, shared by every chunk: the camera moves once a
// frame and a race has a few dozen chunks that ask. Stamps are never reused, so an equal stamp
// is the same object at the same pose.
struct CameraZ {
  uint64_t stamp = 0;
  float z = 0.0f;
};
CameraZ& cameraZ() {
  static CameraZ c;
  return c;
}
}  // namespace

float SceneryLod::cameraZOf(const Object& camera) {
  CameraZ& c = cameraZ();
  const uint64_t stamp = camera.worldStamp();
  if (stamp != c.stamp) {
    c.z = camera.position().z;
    c.stamp = stamp;
  }
  return c.z;
}

void SceneryLod::onAfterFrame() {
  MeshRenderer* r = renderer_.get();
  const Camera* cam = Camera::main();
  if (!r || !cam) return;
  const Object& o = object();
  if (const uint64_t stamp = o.worldStamp(); stamp != startStamp_) {
    startZ_ = o.position().z;
    startStamp_ = stamp;
  }
  const float start = startZ_, end = start + length;
  const float z = cameraZOf(cam->object());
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
