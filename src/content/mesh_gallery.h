#pragma once
// "MeshGallery": a development scene that shows the procedural art on a stretch of bent road —
// the road and scenery of one theme, the bike and rider, the ten traffic vehicles, the pickups,
// the finish arch and the effects. Nothing of the game runs in it; it is for looking at the art
// and for the window's smoke test.
#include "content/meshes.h"
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/core/world.h"

namespace nb::content {

inline constexpr const char* kMeshGalleryScene = "MeshGallery";

class MeshGallery {
 public:
  // The theme shown (0 snow, 1 city, 2 desert) and the bend applied to every bent material.
  NB_STATIC(MeshGallery, int, theme, 1);
  NB_STATIC(MeshGallery, Vec3, bend, 3.0f, -1.2f, 0.0f);
  // Where the camera stands: 0 behind the bikes, 1 beside the player's bike and rider, 2 along
  // the line of traffic.
  NB_STATIC(MeshGallery, int, view, 0);
};

// Turns its object about y (coins and pickups on show).
class GallerySpin : public Component {
 public:
  NB_COMPONENT(GallerySpin)
  float degreesPerSecond = 90.0f;
  void onFrame() override;
};

void buildMeshGallery(World& w);
// Registers the scene under kMeshGalleryScene (after the game's own scenes).
void registerMeshGallery(World& w);

}  // namespace nb::content
