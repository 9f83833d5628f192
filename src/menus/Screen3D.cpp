#include "menus/Screen3D.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace nb::screen3d {

bool castRay(const World& world, const Camera* camera, float maxDistance, std::string& hit) {
  hit.clear();
  const Physics* physics = Physics::of(world);
  if (!camera || !physics) return false;
  RaycastHit h;
  if (!physics->raycast(*camera, Input::pointerPosition(), h, maxDistance)) return false;
  hit = h.name();
  return true;
}

void showTexture(const Handle<MeshRenderer>& render, const TexturePtr& tex) {
  if (MeshRenderer* r = render.get(); r && tex) r->ownMaterial().texture = tex;
}

void show(const ButtonLook& b, int index) { showTexture(b.render, b.textures[static_cast<size_t>(index)]); }

void press(const std::vector<ButtonLook>& buttons, const std::string& name) {
  for (const ButtonLook& b : buttons)
    if (const MeshRenderer* r = b.render.get(); r && r->object().name == name) show(b, 1);
}

void releaseAll(const std::vector<ButtonLook>& buttons) {
  for (const ButtonLook& b : buttons) show(b, 0);
}

void OpenedFrame::mark(const World& world) { frame_ = world.clock.frameCount(); }
bool OpenedFrame::isNow(const World& world) const { return frame_ == world.clock.frameCount(); }

}  // namespace nb::screen3d
