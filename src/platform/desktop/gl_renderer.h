#pragma once
// The world drawn with OpenGL 3.3 core: every enabled MeshRenderer on an active object whose
// bent bounds reach into the view, bent by its material's "_QOffset" in the vertex stage, lit by
// the sun and fogged in the scene's fog colour per vertex (the art is flat shaded), over a sky
// per theme; alpha and additive materials after the opaque ones, far to near; then the overlay
// passes (the UI) on top.
//
// The frame is shaped for a software renderer, where every pixel's shading is paid on the CPU:
// opaque objects go near to far so the depth test spares hidden pixels; large meshes (a road
// piece, a stretch of scenery) are kept in slices along their length, and only the slices in view
// are drawn; a blended quad whose texture is mostly clear (falling snow) is drawn as the pieces
// under its ink; and the sky's colours are worked out per vertex. The frame goes to the driver
// whole at the swap: a software renderer's threads meet at the end of every batch they are
// handed, and on a busy machine one late thread holds up the rest, so flushing in the middle of a
// frame cost more CPU time (a third more per frame) than the overlap it bought.
//
// Meshes and textures are uploaded the first time they are drawn and again only when their
// version changes; a flat-shaded mesh goes up with its faces sharing corners, so the vertex stage
// shades each corner once instead of once for every face at it. A frame allocates nothing once
// every list has reached its size.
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
#include "mesh_slices.h"
#include "sparse_quad.h"
#include "view_cull.h"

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
    int drawCalls = 0;       // renderers drawn in the last frame (small ones may share one draw)
    int glDraws = 0;         // draw calls that took them to the driver
    int culled = 0;          // renderers left out because no part of them was in view
    int triangles = 0;       // drawn in the last frame (of the renderers' meshes)
    int slicesDrawn = 0;     // slices of sliced meshes drawn in the last frame
    int slicesCulled = 0;    // and left out
    int slicesStoodIn = 0;   // floor slices past the fog's end drawn as one quad in the fog's colour
    int sparseQuads = 0;     // blended quads drawn as the pieces under their texture's ink
    int64_t streamedBytes = 0;  // vertices and indices sent to the driver in the last frame (groups, ink pieces)
    int meshUploads = 0;     // since the renderer was made
    int textureUploads = 0;
    int gpuMeshes = 0;       // meshes held on the GPU now
  };
  const Stats& stats() const { return stats_; }

  // Uploads (or finds) a texture; 0 for none. Overlay passes use it for their images.
  uint32_t textureFor(const Texture& t, const std::shared_ptr<Texture>& owner);

  // Meshes with at least this many triangles are cut into slices of about kSliceLength along
  // their longest side, each culled on its own.
  static constexpr int kSliceMinTriangles = 768;
  static constexpr float kSliceLength = 50.0f;
  // Meshes with at most this many vertices that share a material's state (its colour aside) are
  // drawn together: their vertices moved to world space on the CPU, one draw for the lot, since
  // each draw costs the software renderer more than a small mesh's vertices do.
  static constexpr int kGroupMaxVertices = 1024;

 private:
  struct GpuMesh;
  struct GpuTexture;
  struct Range {
    uint32_t first, count;  // in indices
  };
  struct DrawItem {
    const MeshRenderer* renderer;
    GpuMesh* mesh;
    const Material* material;
    GpuTexture* texture;
    Mat4 model;
    float depth;
    uint32_t firstRange, rangeCount;
    int32_t sparseVertex;   // >= 0: drawn as ink pieces from this vertex of the frame's piece buffer
    int32_t sparsePieces;
    bool groupable;
    int32_t group;          // >= 0: draws groups_[group] for itself and the items after it; -2: drawn so
    float key[13];          // what must match to share a group: emission, bend, unlit, blend, uv offset and
                            // scale, face culling, flat faces
    int cull;               // kNoCull, or which winding faces the camera
  };
  enum Cull { kNoCull = 0, kFrontClockwise, kFrontCounterClockwise };
  struct Group {
    uint32_t firstIndex, indexCount;
  };
  struct Program {
    uint32_t id = 0;
    int modelView = -1, normalMat = -1, proj = -1, toSun = -1, up = -1, color = -1, emission = -1, bend = -1, uvXf = -1,
        tex = -1, params = -1, sunColor = -1, ambient = -1, fogColor = -1, fog = -1, zenith = -1, horizon = -1, viewUp = -1,
        viewToSun = -1;
  };
  enum ProgramKind { kPlainOpaque = 0, kPlainBlended, kTextured, kProgramCount };
  // Each kind in two variants: for meshes shaded smoothly, and for flat faces over shared corners.
  static constexpr int kVariants = 2;

  GpuMesh* meshFor(const MeshPtr& m);
  GpuTexture* gpuTextureFor(const Texture& t, const std::shared_ptr<Texture>& owner);
  void drawCamera(const Camera& cam, int fbW, int fbH);
  void collect(const Camera& cam, const Mat4& view, const ViewVolume& vv, float pixelsPerUnit);
  void drawSky(const Camera& cam, const Mat4& view, const Mat4& proj);
  void drawItem(const DrawItem& d, bool blended);
  void planGroups(std::vector<DrawItem>& list);
  void setCull(int mode);
  void useProgram(ProgramKind k, bool flatFaces);
  void bindTexture(uint32_t id);
  void sweep();
  bool buildSky();

  bool ok_ = false;
  std::string error_;
  Program programs_[kProgramCount * kVariants];  // kind * kVariants + flat
  Program* current_ = nullptr;
  struct Sky {
    uint32_t program = 0, cloudTex = 0;
    uint32_t sphereVao = 0, sphereVbo = 0, sphereIbo = 0, fanVao = 0, fanVbo = 0, fanIbo = 0;
    int sphereCount = 0, fanCount = 0, segments = 0, indicesPerSegment = 0, lowerFirst = 0, lowerIndicesPerSegment = 0;
    int viewRotProj = -1, zenith = -1, horizon = -1, fogColor = -1, sunDir = -1, sunColor = -1, sunPass = -1,
        sunBasis = -1, clouds = -1, cloudShift = -1;
  } sky_;
  // The ink pieces of the frame's sparse quads, streamed each frame.
  uint32_t pieceVao_ = 0, pieceVbo_ = 0, pieceIbo_ = 0;
  // Samplers that read only a texture's full size, bilinear (clamped, tiling): a sparse quad's
  // texels are no smaller than its pixels, where the mipmaps would give the same colours at a
  // higher price per pixel on a software renderer.
  uint32_t fullSizeSampler_[2] = {0, 0};
  size_t pieceVboBytes_ = 0;
  std::vector<Vertex> pieces_;
  // The frame's groups of small meshes, in world space, streamed each frame.
  uint32_t groupVao_ = 0, groupVbo_ = 0, groupIbo_ = 0;
  size_t groupVboBytes_ = 0, groupIboBytes_ = 0;
  std::vector<Vertex> groupVertices_;
  std::vector<uint32_t> groupIndices_;
  std::vector<Group> groups_;
  std::vector<std::unique_ptr<GpuMesh>> meshes_;
  std::vector<uint32_t> freeMeshes_;
  std::vector<std::unique_ptr<GpuTexture>> textures_;
  std::vector<DrawItem> opaque_, blended_;
  std::vector<Range> ranges_;
  std::vector<int> rangeCounts_;            // one item's ranges as glMultiDrawElements takes them
  std::vector<const void*> rangeOffsets_;
  std::vector<Camera*> cameras_;
  std::vector<OverlayPass*> overlays_;
  Material defaultMaterial_;
  World* lastWorld_ = nullptr;
  uint32_t boundTex_ = 0;       // the texture bound for the world pass, to skip rebinding it
  int cullState_ = kNoCull;
  Mat4 view_{1.0f};             // the camera being drawn
  Vec3 toSun_{0.0f, 1.0f, 0.0f};
  uint64_t frames_ = 0;
  Vec3 clearColour_{0.0f};      // the frame's clear
  int camerasDrawn_ = 0;        // cameras drawn so far this frame
  Stats stats_;
};

}  // namespace nb
