/*
 * Accumulates a texture offset over time and writes it to one material of the object's renderer.
 */
#include "race/uvscro.h"

#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace nb {

void uvscro::onAfterFrame() {
  // Advances before the renderer checks, so a hidden texture keeps scrolling; at rate (1, 0), half
  // a second adds 0.5 to x.
  uvOffset += uvAnimationRate * world().clock.deltaTime();
  MeshRenderer* r = object().get<MeshRenderer>();
  if (!r || !r->enabled()) return;
  if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= r->materials.size()) return;
  if (const MaterialPtr& m = r->materials[static_cast<size_t>(materialIndex)]) m->setTextureOffset(textureName, uvOffset);
}

void uvscro::inspect(Inspector& in) {
  in("materialIndex", materialIndex);
  in("uvAnimationRate", uvAnimationRate);
  in("textureName", textureName);
  in("uvOffset", uvOffset);
}

}  // namespace nb
