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
  // Where the collider's centre shows through `cam`, on that camera's part of the screen.
  auto inView = [&](const Camera* cam, Vec2& at) {
    return cam && &cam->world() == &w && screenPoint(*c, at, cam) && cam->pixelRect().contains(at);
  };
  // A 3D screen casts its ray from its own UI camera, which need not be the main one: the tap goes
  // where the ray of one of the world's cameras (the main camera first) meets this collider before
  // any other, so the screen's own ray finds it there as it would under a finger.
  auto reaches = [&](const Camera* cam, Vec2& at) {
    RaycastHit h;
    return inView(cam, at) && p->raycast(*cam, at, h) && h.collider == c;
  };
  const Camera* main = Camera::main();
  Vec2 at;
  if (reaches(main, at)) {
    pixel = at;
    return true;
  }
  for (const Camera* cam : Camera::all())
    if (cam != main && reaches(cam, at)) {
      pixel = at;
      return true;
    }
  // Covered through every camera: the pointer goes down where the main camera shows it, as a
  // finger would, and meets what covers it.
  if (!inView(main, at)) return false;
  pixel = at;
  return true;
}

}  // namespace nb
