/*
 * Adds up a texture offset from frame time and writes it to one material, preset or taken at
 * start.
 */
#include "race/scrollUv.h"

#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace nb {

void scrollUv::onStart() {
  if (mat) return;
  if (MeshRenderer* r = object().get<MeshRenderer>()) {
    // Without a private copy, the scroll would also move the texture on other renderers sharing
    // the material.
    r->ownMaterial();  // puts the renderer's own copy in its first slot
    mat = r->materials[0];
  }
}

void scrollUv::onAfterFrame() {
  uvOffset += uvAnimationRate * world().clock.deltaTime();
  if (mat) mat->setTextureOffset(textureName, uvOffset);
}

void scrollUv::inspect(Inspector& in) {
  in("uvAnimationRate", uvAnimationRate);
  in("textureName", textureName);
  in("uvOffset", uvOffset);
}

}  // namespace nb
