/*
 * Keeps GPU copies of meshes and textures and runs the frame around the camera passes. The
 * constructor builds programs, buffers and samplers and sets ok_ near its end; renderFrame() does
 * nothing without it. A frame clears the target, draws the cameras by depth and then the overlays,
 * and draw() now and then sweeps out copies whose source is gone. meshFor() and gpuTextureFor()
 * find a copy through the handle kept in the source object and upload again when the version
 * differs. readPixels() renders the last world once more for writeScreenshot().
 */
#include "gl_renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "gl_program.h"
#include "gl_renderer_parts.h"
#include "gl_shaders.h"
#include "mesh_slices.h"
#include "platform/core/log.h"
#include "shared_corners.h"
#include "sky_dome.h"

namespace nb {

using namespace shaders;

GlRenderer::GlRenderer() {
  const char* fragments[kProgramCount] = {kFragmentShaderOpaque, kFragmentShaderBlended, kFragmentShaderTextured};
  // The index is kind * kVariants + flat, the same sum useProgram() makes: i = 5 gives kind 2
  // (kTextured) with flat faces.
  for (int i = 0; i < kProgramCount * kVariants; ++i) {
    Program& p = programs_[i];
    const int kind = i / kVariants;
    const bool textured = kind == kTextured, flat = i % kVariants != 0;
    // The strings from withHeader() live until the end of this full expression, so both pointers
    // stay valid through the call.
    p.id = linkProgram(withHeader(kVertexShader, textured, flat).c_str(), withHeader(fragments[kind], textured, flat).c_str(),
                       error_);
    // Leaving here keeps ok_ false. The destructor still frees the programs linked so far, and the
    // ids not reached are zero.
    if (!p.id) {
      Log::errorf("renderer: {}", error_);
      return;
    }
    // A uniform that a variant does not use gives -1, which the glUniform calls ignore, so one
    // Program layout serves every variant.
    auto L = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.modelView = L("uModelView");
    p.normalMat = L("uNormalMat");
    p.toSun = L("uToSun");
    p.up = L("uUp");
    p.proj = L("uProj");
    p.color = L("uColor");
    p.emission = L("uEmission");
    p.bend = L("uBend");
    p.uvXf = L("uUvXf");
    p.tex = L("uTex");
    p.params = L("uParams");
    p.sunColor = L("uSunColor");
    p.ambient = L("uAmbient");
    p.fogColor = L("uFogColor");
    p.fog = L("uFog");
    p.zenith = L("uZenith");
    p.horizon = L("uHorizon");
    p.viewUp = L("uViewUp");
    p.viewToSun = L("uViewToSun");
  }
  if (!buildSky()) {
    Log::errorf("renderer: {}", error_);
    return;
  }
  // The frame's ink pieces: a stream of vertices and a fixed list of two triangles per four.
  glGenVertexArrays(1, &pieceVao_);
  glGenBuffers(1, &pieceVbo_);
  glGenBuffers(1, &pieceIbo_);
  glBindVertexArray(pieceVao_);
  glBindBuffer(GL_ARRAY_BUFFER, pieceVbo_);
  vertexLayout();
  // The index buffer binding is stored in the bound VAO, so it has to be made while pieceVao_ is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pieceIbo_);
  {
    std::vector<uint16_t> idx;
    idx.reserve(static_cast<size_t>(kMaxPieces) * 6);
    for (int q = 0; q < kMaxPieces; ++q) {
      // Quad 1 gives 4, 5, 6 and 4, 6, 7. The last quad, 16382, starts at 65528 and ends at 65531,
      // which still fits 16 bits.
      const auto b = static_cast<uint16_t>(q * 4);
      idx.insert(idx.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b, static_cast<uint16_t>(b + 2),
                             static_cast<uint16_t>(b + 3)});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
  }
  glGenVertexArrays(1, &groupVao_);
  glGenBuffers(1, &groupVbo_);
  glGenBuffers(1, &groupIbo_);
  glBindVertexArray(groupVao_);
  glBindBuffer(GL_ARRAY_BUFFER, groupVbo_);
  vertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, groupIbo_);
  glBindVertexArray(0);
  glGenSamplers(2, fullSizeSampler_);
  for (int i = 0; i < 2; ++i) {
    const GLint wrap = i ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(fullSizeSampler_[i], GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(fullSizeSampler_[i], GL_TEXTURE_WRAP_T, wrap);
    glSamplerParameteri(fullSizeSampler_[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(fullSizeSampler_[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  // Flat values come from a triangle's last corner (the default, said here because the shared
  // corners rely on it).
  glProvokingVertex(GL_LAST_VERTEX_CONVENTION);
  // Starting capacities, not limits: the lists grow past them when a frame needs more.
  pieces_.reserve(4096);
  groupVertices_.reserve(16384);
  groupIndices_.reserve(32768);
  groups_.reserve(64);
  opaque_.reserve(512);
  blended_.reserve(128);
  ranges_.reserve(2048);
  rangeCounts_.reserve(256);
  rangeOffsets_.reserve(256);
  cameras_.reserve(8);
  ok_ = true;
  // Reached only when everything was built, so a renderer that failed does not offer itself for
  // screenshots.
  ScreenshotSink::setCurrent(this);
}

GlRenderer::~GlRenderer() {
  // Another renderer may have become the sink since, and its registration must stay.
  if (ScreenshotSink::current() == this) ScreenshotSink::setCurrent(nullptr);
  for (auto& m : meshes_)
    if (m && m->vao) {
      glDeleteVertexArrays(1, &m->vao);
      glDeleteBuffers(1, &m->vbo);
      glDeleteBuffers(1, &m->ibo);
    }
  for (auto& t : textures_)
    if (t && t->id) glDeleteTextures(1, &t->id);
  // A zero id marks an object that an early return in the constructor left unmade.
  for (GLuint* vao : {&sky_.sphereVao, &sky_.fanVao, &pieceVao_, &groupVao_})
    if (*vao) glDeleteVertexArrays(1, vao);
  for (GLuint* b : {&sky_.sphereVbo, &sky_.sphereIbo, &sky_.fanVbo, &sky_.fanIbo, &pieceVbo_, &pieceIbo_, &groupVbo_, &groupIbo_})
    if (*b) glDeleteBuffers(1, b);
  if (sky_.cloudTex) glDeleteTextures(1, &sky_.cloudTex);
  if (fullSizeSampler_[0]) glDeleteSamplers(2, fullSizeSampler_);
  for (Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  if (sky_.program) glDeleteProgram(sky_.program);
}

// Ignores null and an overlay already listed. The pointer is borrowed, so an overlay has to be
// removed before it is destroyed: renderFrame() calls every one in the list, in the order they
// were added.
void GlRenderer::addOverlay(OverlayPass* p) {
  if (p && std::find(overlays_.begin(), overlays_.end(), p) == overlays_.end()) overlays_.push_back(p);
}
void GlRenderer::removeOverlay(OverlayPass* p) { std::erase(overlays_, p); }

// Finds the mesh's copy through gpuHandle, which is the slot plus one so that 0 can mean none, and
// uploads if the versions differ. The handle is only a hint: the address and the live source are
// checked too, since a slot can be reused and a new mesh can land at a dead one's address. The
// result stays valid until sweep() frees it.
GlRenderer::GpuMesh* GlRenderer::meshFor(const MeshPtr& mp) {
  const Mesh& m = *mp;
  GpuMesh* g = nullptr;
  const uint32_t h = m.gpuHandle;
  if (h > 0 && h <= meshes_.size() && meshes_[h - 1] && meshes_[h - 1]->raw == &m && !meshes_[h - 1]->source.expired())
    g = meshes_[h - 1].get();
  if (!g) {
    uint32_t slot;
    if (!freeMeshes_.empty()) {
      slot = freeMeshes_.back();
      freeMeshes_.pop_back();
    } else {
      slot = static_cast<uint32_t>(meshes_.size());
      meshes_.emplace_back();
    }
    meshes_[slot] = std::make_unique<GpuMesh>();
    g = meshes_[slot].get();
    g->slot = slot;
    g->source = mp;
    g->raw = &m;
    glGenVertexArrays(1, &g->vao);
    glGenBuffers(1, &g->vbo);
    glGenBuffers(1, &g->ibo);
    glBindVertexArray(g->vao);
    // vertexLayout() records whichever array buffer is bound in the VAO's attributes, so this
    // comes before it.
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    vertexLayout();
    glBindVertexArray(0);
    m.gpuHandle = slot + 1;
    stats_.gpuMeshes++;
  }
  if (g->version != m.version) {
    // Corners are shared in a scratch mesh, which leaves the source untouched. The index buffer
    // and the count come from order, not from shared.indices.
    Mesh shared;
    g->flatFaces = shareCorners(m, shared.vertices, shared.indices);
    std::vector<uint32_t> order;
    sliceMesh(shared, kSliceLength, kSliceMinTriangles, order, g->slices);
    g->bounds = m.bounds();
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shared.vertices.size() * sizeof(Vertex)), shared.vertices.data(),
                 GL_STATIC_DRAW);
    // The highest index is one less than the vertex count, so 65536 vertices still fit 16 bits,
    // with 65535 as the last.
    if (shared.vertices.size() <= 65536) {
      const std::vector<uint16_t> small(order.begin(), order.end());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * sizeof(uint16_t)), small.data(), GL_STATIC_DRAW);
      g->indexType = GL_UNSIGNED_SHORT;
      g->indexSize = 2;
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(order.size() * sizeof(uint32_t)), order.data(), GL_STATIC_DRAW);
      g->indexType = GL_UNSIGNED_INT;
      g->indexSize = 4;
    }
    glBindVertexArray(0);
    g->count = static_cast<GLsizei>(order.size());
    g->version = m.version;
    g->isQuad = flatQuad(m, g->quad);
    g->winding = faceWinding(m);
    // Tests the squared length, which needs no root: within 0.001 of 1 admits lengths from about
    // 0.9995 to 1.0005. A mesh without vertices passes.
    g->unitNormals = std::all_of(m.vertices.begin(), m.vertices.end(),
                                 [](const Vertex& v) { return std::fabs(glm::dot(v.normal, v.normal) - 1.0f) < 1e-3f; });
    // Cleared on every upload, so a mesh that has grown past the group limit does not keep its old
    // corners.
    g->vertices.clear();
    g->indices.clear();
    if (static_cast<int>(m.vertices.size()) <= kGroupMaxVertices && g->slices.empty()) {
      // Moving empties shared, so this has to follow the uploads that read it.
      g->vertices = std::move(shared.vertices);
      g->indices = std::move(shared.indices);
    }
    stats_.meshUploads++;
  }
  return g;
}

// Finds or uploads a texture's copy. Returns null when a side is not positive or the pixels are
// too few, so the upload cannot read past them: 64 by 32 needs 8192 bytes.
GlRenderer::GpuTexture* GlRenderer::gpuTextureFor(const Texture& t, const std::shared_ptr<Texture>& owner) {
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
    return nullptr;
  GpuTexture* g = nullptr;
  const uint32_t h = t.gpuHandle;
  // Without an owner the weak pointer is empty and counts as expired, so the address alone has to
  // identify the copy.
  if (h > 0 && h <= textures_.size() && textures_[h - 1] && textures_[h - 1]->raw == &t &&
      (!owner || !textures_[h - 1]->source.expired()))
    g = textures_[h - 1].get();
  if (!g) {
    // Reuse a slot whose texture is gone.
    size_t slot = textures_.size();
    for (size_t i = 0; i < textures_.size(); ++i)
      if (!textures_[i] || (textures_[i]->source.expired() && textures_[i]->raw != &t)) {
        slot = i;
        break;
      }
    if (slot == textures_.size()) textures_.emplace_back();
    // Replacing the record below does not free its GL texture, so that is done first.
    if (textures_[slot] && textures_[slot]->id) glDeleteTextures(1, &textures_[slot]->id);
    textures_[slot] = std::make_unique<GpuTexture>();
    g = textures_[slot].get();
    g->source = owner;
    g->raw = &t;
    glGenTextures(1, &g->id);
    t.gpuHandle = static_cast<uint32_t>(slot + 1);
  }
  if (g->version != t.version) {
    glBindTexture(GL_TEXTURE_2D, g->id);
    // This bind goes around bindTexture(), so the remembered id is updated by hand; otherwise a
    // later call could skip a bind it needs.
    boundTex_ = g->id;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.smooth) {
      uploadMipChain(t.pixels.data(), t.width, t.height, 4);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
      // GL_NEAREST reads the base level alone, so the texture is complete without mipmaps. GL's
      // default minifying filter would need them.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    g->width = t.width;
    g->height = t.height;
    g->smooth = t.smooth;
    g->repeat = t.repeat;
    g->ink = inkBoxes(t);
    g->version = t.version;
    stats_.textureUploads++;
  }
  return g;
}

uint32_t GlRenderer::textureFor(const Texture& t, const std::shared_ptr<Texture>& owner) {
  GpuTexture* g = gpuTextureFor(t, owner);
  return g ? g->id : 0;
}

// Frees the copies whose source is gone. Emptied mesh slots are listed for meshFor(), while
// texture slots are found by the search in gpuTextureFor(). The vectors keep their length because
// handles are positions in them.
void GlRenderer::sweep() {
  for (auto& m : meshes_) {
    if (!m || !m->source.expired()) continue;
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
    // The slot is read before reset() destroys the record holding it.
    freeMeshes_.push_back(m->slot);
    m.reset();
    stats_.gpuMeshes--;
  }
  for (auto& t : textures_)
    if (t && t->source.expired() && t->id) {
      glDeleteTextures(1, &t->id);
      t.reset();
    }
}

// Without a world readPixels() returns false until the next frame, instead of drawing one that is
// being unloaded.
void GlRenderer::sceneUnloading(World&) { lastWorld_ = nullptr; }

void GlRenderer::draw(World& w) {
  renderFrame(w);
  // Runs on frames 240, 480 and so on, about every four seconds at 60 frames a second. It comes
  // after the frame because the draw items hold plain pointers to the copies. Frames drawn by
  // readPixels() are not counted.
  if (++frames_ % 240 == 0) sweep();
}

void GlRenderer::renderFrame(World& w) {
  if (!ok_) return;
  lastWorld_ = &w;
  // At least 1, so a window of no size still gives a usable viewport and image.
  const int fbW = std::max(1, Screen::width()), fbH = std::max(1, Screen::height());
  // Only the counters of a single frame start again; the upload totals and gpuMeshes carry on.
  stats_.drawCalls = 0;
  stats_.glDraws = 0;
  stats_.culled = 0;
  stats_.triangles = 0;
  stats_.slicesDrawn = 0;
  stats_.slicesCulled = 0;
  stats_.slicesStoodIn = 0;
  stats_.sparseQuads = 0;
  stats_.streamedBytes = 0;
  glViewport(0, 0, fbW, fbH);
  // glClear obeys the scissor box and the depth mask, so a state left by an earlier pass could
  // keep part of the old frame.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const RenderSettings& rs = RenderSettings::current();
  clearColour_ = Vec3(rs.fogColor);
  glClearColor(clearColour_.r, clearColour_.g, clearColour_.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  camerasDrawn_ = 0;

  cameras_.assign(Camera::all().begin(), Camera::all().end());
  // Lower depths are drawn first, and a stable sort keeps cameras of equal depth in their listed
  // order. Sorting a copy leaves Camera::all() as it was.
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cameras_)
    if (c->drawsWorld) {
      drawCamera(*c, fbW, fbH);
      ++camerasDrawn_;
    }

  // The overlays get the whole window, whatever viewport a camera used.
  glViewport(0, 0, fbW, fbH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // An index stays valid if an overlay adds another while drawing and the vector moves.
  for (size_t i = 0; i < overlays_.size(); ++i) overlays_[i]->drawOverlay(fbW, fbH);
  glBindVertexArray(0);
}

void GlRenderer::bindTexture(uint32_t id) {
  if (id == boundTex_) return;
  glBindTexture(GL_TEXTURE_2D, id);
  boundTex_ = id;
}

void GlRenderer::useProgram(ProgramKind k, bool flatFaces) {
  Program& p = programs_[k * kVariants + (flatFaces ? 1 : 0)];
  if (&p == current_) return;
  glUseProgram(p.id);
  current_ = &p;
}

// Changing from one winding to the other needs only glFrontFace, as culling is already on; it is
// enabled just when coming from kNoCull.
void GlRenderer::setCull(int mode) {
  if (mode == cullState_) return;
  if (mode == kNoCull) {
    glDisable(GL_CULL_FACE);
  } else {
    if (cullState_ == kNoCull) glEnable(GL_CULL_FACE);
    glFrontFace(mode == kFrontClockwise ? GL_CW : GL_CCW);
  }
  cullState_ = mode;
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!ok_ || !lastWorld_) return false;
  // A back buffer's contents are undefined after a swap, so the frame is drawn anew before it is
  // read.
  renderFrame(*lastWorld_);
  width = std::max(1, Screen::width());
  height = std::max(1, Screen::height());
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glFinish();
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom up; images top down.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and the middle row
  // stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  // Blending can change the framebuffer's alpha too, which would leave see-through patches in the
  // image.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool GlRenderer::writeScreenshot(const std::string& path) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!readPixels(px, w, h)) {
    Log::errorf("screenshot {}: nothing has been drawn yet", path);
    return false;
  }
  // The last argument is the distance in bytes between rows, which readPixels() packs without
  // gaps. A result of 0 means the write failed.
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::errorf("screenshot {}: cannot write the file", path);
    return false;
  }
  Log::debugf("screenshot {} ({}x{})", path, w, h);
  return true;
}

}  // namespace nb
