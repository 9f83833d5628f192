// The queries that go through a camera. Kept in their own file so that a program that never asks
// them does not need the camera code linked in.
#include "physics.h"

namespace nb {

bool Physics::raycast(const Camera& camera, const Vec2& pixel, RaycastHit& hit, float maxDistance,
                      bool hitTriggers) const {
  return raycast(camera.screenPointToRay(pixel), hit, maxDistance, hitTriggers);
}

bool Physics::screenPoint(const Collider& collider, Vec2& pixel, const Camera* camera) {
  if (!camera) camera = Camera::main();
  if (!camera) return false;
  const Vec3 s = camera->worldToScreenPoint(collider.bounds().center);
  if (!(s.z > 0.0f)) return false;
  pixel = Vec2(s.x, s.y);
  return true;
}

bool Physics::tapTarget(World& w, std::string_view name, Vec2& pixel) {
  const Physics* p = of(w);
  const Collider* c = p ? p->findCollider(name) : nullptr;
  if (!c) return false;
  const Camera* cam = Camera::main();
  Vec2 at;
  if (!cam || !screenPoint(*c, at, cam) || !cam->pixelRect().contains(at)) return false;
  pixel = at;
  return true;
}

}  // namespace nb
