#pragma once
// The rendering model's part of the frame: the visibility step. Every frame it checks each
// enabled renderer's world bounds against the view of every enabled camera that draws the world
// (Camera::drawsWorld), with the world bend of the renderer's first material applied as the
// renderer's vertex stage applies it (bend.h). A renderer that was seen and is now outside every
// view has its object told (Object::sendLeftView) once; it is told again only after it has been
// seen again. A frame with no such camera changes nothing, so a camera switch that leaves one
// frame without a camera does not tell every object it left the view.
//
// Only what can be told is tested: the renderers of an object with no component that hears it
// (Object::hearsLeftView) are left out, and their isVisible() is worked out when asked. The pass
// walks MeshRenderer::heard(), so the thousands of scenery renderers cost it nothing.
//
// The callbacks run after the pass, so an onLeftView that destroys, deactivates or creates
// renderers is safe. The pass allocates nothing once its scratch lists have grown.
//
// It also puts RenderSettings back to their defaults when a scene unloads, before the next
// scene's builder sets its own sky and fog.
#include <cstddef>
#include <vector>

#include "frustum.h"
#include "platform/core/world.h"

namespace nb {

class Camera;
class Material;
class MeshRenderer;

class RenderSystem : public System {
 public:
  RenderSystem();
  ~RenderSystem() override;

  void visibility(World& w) override { updateVisibility(w); }
  void sceneUnloading(World&) override;

  // The visibility pass, for the renderers and cameras of `w`.
  void updateVisibility(World& w);

  // Whether a camera of the last pass sees the renderer now (what isVisible() asks of a renderer
  // the pass left out); false when that pass had no camera.
  bool sees(const MeshRenderer& r) const;
  // Passes that had a camera, so far.
  uint64_t pass() const { return pass_; }

  struct Stats {
    size_t cameras = 0;    // cameras that counted
    size_t renderers = 0;  // renderers tested
    size_t deaf = 0;       // renderers left out (of every world): their objects do not hear they left the view
    size_t visible = 0;    // renderers some camera saw
    size_t told = 0;       // objects told they left the view
  };
  // Figures of the last pass.
  const Stats& stats() const { return stats_; }

 private:
  // A camera's view laid out for the box test (render_system.cpp): the view matrix's columns and
  // their absolute values, and the frustum's six planes (in view space) by component in two groups
  // of four, the last two planes letting everything through.
  struct View {
    alignas(16) float col[4][4];
    alignas(16) float absCol[3][4];
    alignas(16) float plane[2][4][4];  // [group][x, y, z, w][plane]
    alignas(16) float absPlane[2][3][4];
  };
  static void prepareView(const Mat4& view, View& v);
  static void preparePlanes(const Frustum& frustum, View& v);
  // What a camera's projection is made from (Camera::projectionMatrix), compared bit for bit.
  struct Lens {
    float v[5] = {};  // fieldOfView, nearClip, farClip, orthographicSize, aspect()
    bool orthographic = false;
    static Lens of(const Camera& cam);
    bool operator==(const Lens& o) const;
  };
  // Per camera of the pass, in order: the planes of its last projection and what it came from.
  struct LensSeen {
    Lens lens;
    bool valid = false;
    View planes{};
  };
  std::vector<LensSeen> lenses_;
  // Whether the box of world centre c and half-size e, bent by `bend` (null: not bent), reaches
  // into the view.
  static bool seenBy(const View& v, const Vec4* bend, const Vec3& c, const Vec3& e);
  // The bend of a renderer's first material, as the vertex stage applies it (null: none).
  static const Vec4* bendOf(const Material* mat, Vec4& q);
  std::vector<View> views_;
  uint64_t pass_ = 0;
  std::vector<Handle<Object>> leaving_;
  Stats stats_;
};

}  // namespace nb
