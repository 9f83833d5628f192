#pragma once
// The world drawn with OpenGL 3.3 core: every enabled MeshRenderer on an active object, through
// one shader that bends the world by its material's "_QOffset", lights it with the sun and fogs
// it in the scene's fog colour, over a sky gradient; alpha and additive materials after the
// opaque ones, far to near; then the overlay passes (the UI) on top.
//
// Meshes and textures are uploaded the first time they are drawn and again only when their
// version changes; a frame allocates nothing once every list has reached its size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/bend.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace nb {

// Something drawn after the world, in window pixels (the UI pass, debug text).
class OverlayPass {
 public:
  virtual ~OverlayPass() = default;
  virtual void drawOverlay(int width, int height) = 0;
};

class GlRenderer final : public System, public ScreenshotSink {
 public:
  // Needs a current OpenGL 3.3 core context; compiles the shaders (false from ok() when that failed).
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  void draw(World& w) override;
  void sceneUnloading(World& w) override;

  // Draws the world and the overlays into the current framebuffer at Screen's size.
  void renderFrame(World& w);

  // The last frame as RGBA rows, top row first. It draws the last world again into the back
  // buffer (nothing has moved since), so it works between frames. False before the first frame.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // Writes the last frame as a PNG.
  bool writeScreenshot(const std::string& path) override;

  void addOverlay(OverlayPass* p);
  void removeOverlay(OverlayPass* p);

  struct Stats {
    int drawCalls = 0;
    int culled = 0;
    int triangles = 0;       // drawn in the last frame
    int meshUploads = 0;     // since the renderer was made
    int textureUploads = 0;
    int gpuMeshes = 0;       // meshes held on the GPU now
  };
  const Stats& stats() const { return stats_; }

  // Uploads (or finds) a texture; 0 for none. Overlay passes use it for their images.
  uint32_t textureFor(const Texture& t, const std::shared_ptr<Texture>& owner);

 private:
  struct GpuMesh;
  struct GpuTexture;
  struct DrawItem {
    const MeshRenderer* renderer;
    GpuMesh* mesh;
    const Material* material;
    Mat4 model;
    float depth;
  };
  GpuMesh* meshFor(const MeshPtr& m);
  void drawCamera(const Camera& cam, int fbW, int fbH);
  void drawSky(const Camera& cam, const Mat4& view, const Mat4& proj);
  void drawItem(const DrawItem& d);
  void sweep();

  bool ok_ = false;
  std::string error_;
  uint32_t skyProgram_ = 0, skyVao_ = 0;
  struct Uniforms {
    int model, normalMat, view, proj, color, emission, qOffset, bend, uvXf, tex, unlit, sunDir, sunColor,
        ambient, fogColor, fog, alphaMode, bendUnit;
  };
  struct Program {
    uint32_t id = 0;
    Uniforms u{};
  };
  Program programs_[2];  // untextured, textured
  Program* current_ = nullptr;
  struct SkyUniforms {
    int invViewRot, invProj, zenith, horizon, fogColor, sunDir, sunColor, time;
  } su_{};
  std::vector<std::unique_ptr<GpuMesh>> meshes_;
  std::vector<uint32_t> freeMeshes_;
  std::vector<std::unique_ptr<GpuTexture>> textures_;
  std::vector<DrawItem> opaque_, blended_;
  std::vector<Camera*> cameras_;
  std::vector<OverlayPass*> overlays_;
  Material defaultMaterial_;
  World* lastWorld_ = nullptr;
  uint32_t boundTex_ = 0;  // the texture bound for the world pass, to skip rebinding it
  uint64_t frames_ = 0;
  Stats stats_;
};

}  // namespace nb
