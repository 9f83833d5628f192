#include "gl_renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "gl_program.h"
#include "mesh_slices.h"
#include "platform/core/log.h"
#include "sky_dome.h"

namespace nb {

namespace {

static_assert(sizeof(Vertex) == 12 * sizeof(float), "Vertex must be tightly packed for the upload");

// Flat-shaded art: every face has one normal, so light and fog are worked out per vertex. The
// untextured variants fold the fog into the colour there too, and their fragment stage only
// writes the colour: on the software renderer every value a pixel reads costs, so the opaque
// variant reads three.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModelView;
uniform mat3 uNormalMat;  // used when uToSun.w is 1: a transform that is more than a turn and a scale
uniform mat4 uProj;
uniform vec4 uToSun;      // xyz: toward the sun, in the mesh's own space (w 0) or the world's (w 1)
uniform vec3 uUp;         // the world's up, in the same space
uniform vec2 uBend;    // the material's _QOffset x and y, or nothing when it does not bend
uniform vec4 uUvXf;    // _MainTex offset (xy) and scale (zw)
uniform vec4 uColor;
uniform vec4 uEmission;
uniform vec2 uParams;  // x: unlit, y: 0 opaque, 1 alpha, 2 additive
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec4 uFogColor;
uniform vec3 uFog;     // start, 1 / (end - start), on
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
out float vFog;
#endif
void main() {
  vec4 vp = uModelView * vec4(aPos, 1.0);
  // The world bend: offsets grow with the square of the distance ahead of the camera.
  float z = max(vp.z, 0.0) / BEND_UNIT;
  vp.xy += uBend * (z * z);
  gl_Position = uProj * vp;
  vec4 base = aColor * uColor;
  vec3 c = base.rgb;
  float f = 0.0;
  if (uParams.x < 0.5) {
    // For a mesh only turned and scaled, the sun and the sky's up come in its own space and its
    // unit normals are used as they are.
    vec3 n = aNormal;
    if (uToSun.w > 0.5) n = normalize(uNormalMat * aNormal);
    float sun = max(dot(n, uToSun.xyz), 0.0);
    float sky = 0.75 + 0.25 * dot(n, uUp);
    c = c * (uAmbient * sky + uSunColor * sun * 0.8);
    f = uFog.z * clamp((length(vp.xyz) - uFog.x) * uFog.y, 0.0, 1.0);
  }
  c += uEmission.rgb;
  float a = uParams.y > 1.5 ? base.a * (1.0 - f) : base.a;
#ifdef TEXTURED
  vColor = vec4(c, a);
  vFog = f;
  vUv = aUv * uUvXf.zw + uUvXf.xy;
#else
  vColor = vec4(mix(c, uFogColor.rgb, f), a);
#endif
}
)";

const char* kFragmentShaderOpaque = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor.rgb, 1.0); }
)";

const char* kFragmentShaderBlended = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

const char* kFragmentShaderTextured = R"(
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform sampler2D uTex;
uniform vec4 uFogColor;
out vec4 outColor;
void main() {
  vec4 c = vColor * texture(uTex, vUv);
  outColor = vec4(mix(c.rgb, uFogColor.rgb, vFog), c.a);
}
)";

// The sky: the horizon-to-zenith gradient, the sun's glow and the haze at the horizon per
// vertex of the sky sphere; per pixel only the clouds, read from their texture where the view
// ray meets the cloud plane. The sun pass draws the sun's disc on its own fan, added on top.
const char* kSkyVertexShader = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewRotProj;
uniform mat3 uSunBasis;
uniform vec4 uZenith;
uniform vec4 uHorizon;
uniform vec4 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunPass;
out vec3 vA;
out vec3 vB;
out vec3 vQ;
void main() {
  vec3 dir = normalize(uSunBasis * aDir);
  vec4 p = uViewRotProj * vec4(dir, 1.0);
  gl_Position = vec4(p.xy, p.w * 0.999999, p.w);  // just inside the far plane
  float y = dir.y;
  float hz = smoothstep(-0.02, 0.12, y);  // melts into the fog at the horizon so the far road has no seam
  float s = max(dot(dir, -uSunDir), 0.0);
  if (uSunPass > 0.5) {
    vA = hz * uSunColor * (pow(s, 600.0) * 1.5);
    vB = vec3(0.0);
  } else {
    vec3 g = mix(uHorizon.rgb, uZenith.rgb, pow(clamp(y, 0.0, 1.0), 0.55));
    vA = mix(uFogColor.rgb, g + uSunColor * (pow(s, 12.0) * 0.18), hz);
    // Clouds whiten the gradient, fading toward the horizon.
    vB = hz * (1.0 - g) * (0.7 * smoothstep(0.02, 0.25, y));
  }
  vQ = vec3(dir.x, dir.z, y);
}
)";

const char* kSkyFragmentShader = R"(
in vec3 vA;
in vec3 vB;
in vec3 vQ;
uniform sampler2D uClouds;
uniform vec4 uCloudShift;  // xy: the drift on the cloud plane, z: one over the texture's period
out vec4 outColor;
void main() {
  vec2 q = vQ.xy / max(vQ.z, 0.02) * 1.6 + uCloudShift.xy;
  outColor = vec4(vA + vB * texture(uClouds, q * uCloudShift.z).r, 1.0);
}
)";

std::string withHeader(const char* body, bool textured) {
  std::string s = "#version 330 core\n";
  s += "#define BEND_UNIT " + std::to_string(kBendDistanceUnit) + "\n";
  if (textured) s += "#define TEXTURED 1\n";
  return s + body;
}

void setVec4(int loc, const Vec4& v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }
void setVec3(int loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// Attribute arrays of Vertex for the bound VAO and ARRAY_BUFFER.
void vertexLayout() {
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

// Most ink pieces one sparse quad is drawn as; a quad needing more is drawn whole.
constexpr int kMaxPiecesPerQuad = 4096;
constexpr int kMaxPieces = 16383;  // what one 16-bit index buffer of quads reaches

}  // namespace

struct GlRenderer::GpuMesh {
  std::weak_ptr<Mesh> source;
  const Mesh* raw = nullptr;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLenum indexType = GL_UNSIGNED_INT;
  uint32_t indexSize = 4;
  GLsizei count = 0;
  Bounds bounds;
  std::vector<MeshSlice> slices;  // empty for a mesh drawn whole
  int winding = 0;            // faceWinding: whether faces turned away can be left out
  bool unitNormals = false;   // every normal is of length 1
  bool isQuad = false;        // one flat quad, which a sparse texture may draw as ink pieces
  FlatQuad quad;
  uint32_t slot = 0;
};

struct GlRenderer::GpuTexture {
  std::weak_ptr<Texture> source;
  const Texture* raw = nullptr;
  uint64_t version = 0;
  GLuint id = 0;
  int width = 0, height = 0;
  std::vector<TexelBox> ink;  // where its alpha is, when it is mostly clear (sparse quads)
};

GlRenderer::GlRenderer() {
  const char* fragments[kProgramCount] = {kFragmentShaderOpaque, kFragmentShaderBlended, kFragmentShaderTextured};
  for (int i = 0; i < kProgramCount; ++i) {
    Program& p = programs_[i];
    const bool textured = i == kTextured;
    p.id = linkProgram(withHeader(kVertexShader, textured).c_str(), withHeader(fragments[i], textured).c_str(), error_);
    if (!p.id) {
      Log::errorf("renderer: {}", error_);
      return;
    }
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
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pieceIbo_);
  {
    std::vector<uint16_t> idx;
    idx.reserve(static_cast<size_t>(kMaxPieces) * 6);
    for (int q = 0; q < kMaxPieces; ++q) {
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
  ScreenshotSink::setCurrent(this);
}

bool GlRenderer::buildSky() {
  sky_.program = linkProgram(withHeader(kSkyVertexShader, false).c_str(), withHeader(kSkyFragmentShader, false).c_str(), error_);
  if (!sky_.program) return false;
  auto S = [&](const char* n) { return glGetUniformLocation(sky_.program, n); };
  sky_.viewRotProj = S("uViewRotProj");
  sky_.zenith = S("uZenith");
  sky_.horizon = S("uHorizon");
  sky_.fogColor = S("uFogColor");
  sky_.sunDir = S("uSunDir");
  sky_.sunColor = S("uSunColor");
  sky_.sunPass = S("uSunPass");
  sky_.sunBasis = S("uSunBasis");
  sky_.clouds = S("uClouds");
  sky_.cloudShift = S("uCloudShift");
  auto upload = [](const DirectionMesh& m, GLuint& vao, GLuint& vbo, GLuint& ibo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.directions.size() * sizeof(Vec3)), m.directions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint16_t)), m.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return static_cast<int>(m.indices.size());
  };
  const DirectionMesh sphere = skySphere();
  sky_.sphereCount = upload(sphere, sky_.sphereVao, sky_.sphereVbo, sky_.sphereIbo);
  sky_.segments = sphere.segments;
  sky_.indicesPerSegment = sphere.indicesPerSegment;
  // The fan is made around +z; the vertex stage turns it to the sun.
  sky_.fanCount = upload(sunFan(Vec3(0, 0, 1)), sky_.fanVao, sky_.fanVbo, sky_.fanIbo);
  const int side = 256;
  const std::vector<uint8_t> cover = cloudCover(side);
  glGenTextures(1, &sky_.cloudTex);
  glBindTexture(GL_TEXTURE_2D, sky_.cloudTex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, cover.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

GlRenderer::~GlRenderer() {
  if (ScreenshotSink::current() == this) ScreenshotSink::setCurrent(nullptr);
  for (auto& m : meshes_)
    if (m && m->vao) {
      glDeleteVertexArrays(1, &m->vao);
      glDeleteBuffers(1, &m->vbo);
      glDeleteBuffers(1, &m->ibo);
    }
  for (auto& t : textures_)
    if (t && t->id) glDeleteTextures(1, &t->id);
  for (GLuint* vao : {&sky_.sphereVao, &sky_.fanVao, &pieceVao_, &groupVao_})
    if (*vao) glDeleteVertexArrays(1, vao);
  for (GLuint* b : {&sky_.sphereVbo, &sky_.sphereIbo, &sky_.fanVbo, &sky_.fanIbo, &pieceVbo_, &pieceIbo_, &groupVbo_, &groupIbo_})
    if (*b) glDeleteBuffers(1, b);
  if (sky_.cloudTex) glDeleteTextures(1, &sky_.cloudTex);
  for (Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  if (sky_.program) glDeleteProgram(sky_.program);
}

void GlRenderer::addOverlay(OverlayPass* p) {
  if (p && std::find(overlays_.begin(), overlays_.end(), p) == overlays_.end()) overlays_.push_back(p);
}
void GlRenderer::removeOverlay(OverlayPass* p) { std::erase(overlays_, p); }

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
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    vertexLayout();
    glBindVertexArray(0);
    m.gpuHandle = slot + 1;
    stats_.gpuMeshes++;
  }
  if (g->version != m.version) {
    std::vector<uint32_t> order;
    sliceMesh(m, kSliceLength, kSliceMinTriangles, order, g->slices);
    g->bounds = m.bounds();
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    if (m.vertices.size() <= 65536) {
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
    g->unitNormals = std::all_of(m.vertices.begin(), m.vertices.end(),
                                 [](const Vertex& v) { return std::fabs(glm::dot(v.normal, v.normal) - 1.0f) < 1e-3f; });
    stats_.meshUploads++;
  }
  return g;
}

GlRenderer::GpuTexture* GlRenderer::gpuTextureFor(const Texture& t, const std::shared_ptr<Texture>& owner) {
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
    return nullptr;
  GpuTexture* g = nullptr;
  const uint32_t h = t.gpuHandle;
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
    if (textures_[slot] && textures_[slot]->id) glDeleteTextures(1, &textures_[slot]->id);
    textures_[slot] = std::make_unique<GpuTexture>();
    g = textures_[slot].get();
    g->source = owner;
    g->raw = &t;
    glGenTextures(1, &g->id);
    t.gpuHandle = static_cast<uint32_t>(slot + 1);
  }
  if (g->version != t.version) {
    handOn();  // the texture may be in use by what was drawn so far
    glBindTexture(GL_TEXTURE_2D, g->id);
    boundTex_ = g->id;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.smooth) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    g->width = t.width;
    g->height = t.height;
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

void GlRenderer::sweep() {
  for (auto& m : meshes_) {
    if (!m || !m->source.expired()) continue;
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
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

void GlRenderer::sceneUnloading(World&) { lastWorld_ = nullptr; }

void GlRenderer::draw(World& w) {
  renderFrame(w);
  if (++frames_ % 240 == 0) sweep();
}

void GlRenderer::renderFrame(World& w) {
  if (!ok_) return;
  lastWorld_ = &w;
  const int fbW = std::max(1, Screen::width()), fbH = std::max(1, Screen::height());
  stats_.drawCalls = 0;
  stats_.glDraws = 0;
  stats_.culled = 0;
  stats_.triangles = 0;
  stats_.slicesDrawn = 0;
  stats_.slicesCulled = 0;
  stats_.slicesStoodIn = 0;
  stats_.sparseQuads = 0;
  stats_.batches = 0;
  pendingTriangles_ = 0;
  glViewport(0, 0, fbW, fbH);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const RenderSettings& rs = RenderSettings::current();
  glClearColor(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  cameras_.assign(Camera::all().begin(), Camera::all().end());
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cameras_)
    if (c->drawsWorld) drawCamera(*c, fbW, fbH);

  glViewport(0, 0, fbW, fbH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  for (size_t i = 0; i < overlays_.size(); ++i) overlays_[i]->drawOverlay(fbW, fbH);
  glBindVertexArray(0);
}

void GlRenderer::issued(int triangles) {
  pendingTriangles_ += triangles;
  if (pendingTriangles_ >= kBatchTriangles) handOn();
}

void GlRenderer::handOn() {
  if (pendingTriangles_ <= 0) return;
  // The software renderer starts shading what it has while the rest is issued; it would
  // otherwise wait for the whole frame, or for a texture change, with its threads idle.
  glFlush();
  pendingTriangles_ = 0;
  stats_.batches++;
}

void GlRenderer::bindTexture(uint32_t id) {
  if (id == boundTex_) return;
  handOn();
  glBindTexture(GL_TEXTURE_2D, id);
  boundTex_ = id;
}

void GlRenderer::useProgram(ProgramKind k) {
  Program& p = programs_[k];
  if (&p == current_) return;
  glUseProgram(p.id);
  current_ = &p;
}

void GlRenderer::drawSky(const Camera& cam, const Mat4& view, const Mat4& proj) {
  const RenderSettings& rs = RenderSettings::current();
  Vec4 zenith = rs.fogColor, horizon = rs.fogColor;
  if (rs.sky) {
    zenith = rs.sky->color;
    horizon = rs.sky->hasVector("_Horizon") ? rs.sky->getVector("_Horizon") : rs.fogColor;
  }
  glUseProgram(sky_.program);
  current_ = nullptr;
  // An orthographic camera sees the sky as a perspective one of 60 degrees would.
  const Mat4 skyProj = cam.orthographic ? glm::perspectiveLH_NO(60.0f * kDeg2Rad, cam.aspect(), 0.1f, 10.0f) : proj;
  const Mat4 viewRotProj = skyProj * Mat4(glm::mat3(view));
  glUniformMatrix4fv(sky_.viewRotProj, 1, GL_FALSE, &viewRotProj[0][0]);
  setVec4(sky_.zenith, zenith);
  setVec4(sky_.horizon, horizon);
  setVec4(sky_.fogColor, rs.fog ? rs.fogColor : horizon);
  const Vec3 sunDir = glm::normalize(rs.sunDirection);
  setVec3(sky_.sunDir, sunDir);
  setVec3(sky_.sunColor, Vec3(rs.sunColor));
  const float t = static_cast<float>(cam.world().clock.realTime());
  // The drift, kept within one period of the cloud texture so it stays precise.
  const float dx = std::fmod(t * 0.01f, kCloudPeriod), dy = std::fmod(t * 0.03f, kCloudPeriod);
  glUniform4f(sky_.cloudShift, dx, dy, 1.0f / kCloudPeriod, 0.0f);
  glUniform1i(sky_.clouds, 0);
  bindTexture(sky_.cloudTex);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  const glm::mat3 identity(1.0f);
  glUniformMatrix3fv(sky_.sunBasis, 1, GL_FALSE, &identity[0][0]);
  glUniform1f(sky_.sunPass, 0.0f);
  // Only the segments of the sphere around the directions in view.
  {
    const glm::mat3 toWorld = glm::transpose(glm::mat3(view));
    const float ty = cam.orthographic ? std::tan(30.0f * kDeg2Rad) : std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
    const float tx = ty * cam.aspect();
    Vec3 corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = toWorld * Vec3((k & 1) ? tx : -tx, (k & 2) ? ty : -ty, 1.0f);
    auto inView = [&](const Vec3& worldDir) {
      const Vec3 v = glm::mat3(view) * worldDir;
      return v.z > 0.0f && std::fabs(v.x) <= v.z * tx * 1.01f && std::fabs(v.y) <= v.z * ty * 1.01f;
    };
    int first = 0, count = 0;
    visibleSegments(corners, inView(Vec3(0, 1, 0)) || inView(Vec3(0, -1, 0)), sky_.segments, first, count);
    glBindVertexArray(sky_.sphereVao);
    const int head = std::min(count, sky_.segments - first);
    glDrawElements(GL_TRIANGLES, head * sky_.indicesPerSegment, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first * sky_.indicesPerSegment) * sizeof(uint16_t)));
    if (count > head) glDrawElements(GL_TRIANGLES, (count - head) * sky_.indicesPerSegment, GL_UNSIGNED_SHORT, nullptr);
    issued(count * sky_.indicesPerSegment / 3);
  }
  // The sun's disc, on a fan turned from +z to the sun.
  const Vec3 toSun = -sunDir;
  if (glm::dot(toSun, glm::transpose(glm::mat3(view)) * Vec3(0, 0, 1)) > -0.5f) {
    const Vec3 side = std::fabs(toSun.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 e1 = glm::normalize(glm::cross(side, toSun)), e2 = glm::cross(toSun, e1);
    const glm::mat3 basis(e1, e2, toSun);
    glUniformMatrix3fv(sky_.sunBasis, 1, GL_FALSE, &basis[0][0]);
    glUniform1f(sky_.sunPass, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindVertexArray(sky_.fanVao);
    glDrawElements(GL_TRIANGLES, sky_.fanCount, GL_UNSIGNED_SHORT, nullptr);
    issued(sky_.fanCount / 3);
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
}

void GlRenderer::collect(const Camera& cam, const Mat4& view, const ViewVolume& vv, float pixelsPerUnit) {
  ViewVolume unlitVolume = vv;
  unlitVolume.farLimit = cam.farClip;  // fog does not hide what takes no light
  const RenderSettings& rs = RenderSettings::current();
  const float fogEnd = rs.fogEnd;
  for (const MeshRenderer* r : MeshRenderer::all()) {
    if (!r->mesh || r->mesh->indices.empty()) continue;
    const Material* mat = r->materials.empty() || !r->materials[0] ? &defaultMaterial_ : r->materials[0].get();
    GpuMesh* g = meshFor(r->mesh);
    const Mat4 model = r->object().worldMatrix();
    const Mat4 toView = view * model;
    const Vec2 bend = mat->bend ? Vec2(mat->getVector(kBendParam)) : Vec2(0.0f);
    // Past the fog's end a lit opaque surface is the fog's colour all over.
    const bool fogged = rs.fog && rs.fogEnd >= rs.fogStart + 1.0f && !mat->unlit && mat->blend == BlendMode::Opaque;
    const CullResult whole = cullBox(unlitVolume, toView, g->bounds, bend);
    // A lit object all past the fog's end (by the sphere around it) is the fog's colour, as the
    // sky is at the horizon: it is left out.
    if (!whole.visible || (!mat->unlit && whole.sphereNear > vv.farLimit)) {
      stats_.culled++;
      continue;
    }
    DrawItem d{r, g, mat, nullptr, model, 0.0f, static_cast<uint32_t>(ranges_.size()), 0, -1, 0, false, -1, {}, kNoCull};
    float nearest = whole.farDepth, farthest = whole.nearDepth;
    if (g->slices.empty()) {
      ranges_.push_back({0, static_cast<uint32_t>(g->count)});
      nearest = whole.nearDepth;
      farthest = whole.farDepth;
    } else {
      const size_t firstProxy = pieces_.size();
      for (const MeshSlice& s : g->slices) {
        const CullResult c = cullBox(unlitVolume, toView, s.bounds, bend);
        if (!c.visible) {
          stats_.slicesCulled++;
          continue;
        }
        if (fogged && s.floor && c.nearDepth >= fogEnd && s.bounds.size()[s.thinAxis] * pixelsPerUnit < 0.5f * c.nearDepth &&
            pieces_.size() / 4 < static_cast<size_t>(kMaxPieces)) {
          // All fog: one quad in the fog's colour draws its outline.
          Vec3 q[4];
          floorQuad(s, q);
          Vec3 n(0.0f);
          n[s.thinAxis] = 1.0f;
          for (const Vec3& p : q) pieces_.push_back({p, n, Vec4(1.0f), Vec2(0.0f)});
          stats_.slicesStoodIn++;
          continue;
        }
        stats_.slicesDrawn++;
        nearest = std::min(nearest, c.nearDepth);
        farthest = std::max(farthest, c.farDepth);
        // Neighbouring slices are neighbours in the index buffer: one range for a run of them.
        if (ranges_.size() > d.firstRange && ranges_.back().first + ranges_.back().count == s.first)
          ranges_.back().count += s.count;
        else
          ranges_.push_back({s.first, s.count});
      }
      if (pieces_.size() > firstProxy) {
        DrawItem p = d;
        p.texture = nullptr;
        p.cull = kNoCull;
        p.rangeCount = 0;
        p.firstRange = static_cast<uint32_t>(ranges_.size());
        p.sparseVertex = static_cast<int32_t>(firstProxy);
        p.sparsePieces = static_cast<int32_t>((pieces_.size() - firstProxy) / 4);
        p.depth = farthest > nearest ? farthest : whole.farDepth;
        opaque_.push_back(p);
      }
      if (ranges_.size() == d.firstRange) {
        if (pieces_.size() == firstProxy) stats_.culled++;
        continue;
      }
    }
    d.rangeCount = static_cast<uint32_t>(ranges_.size()) - d.firstRange;
    d.depth = (nearest + farthest) * 0.5f;
    if (mat->texture) d.texture = gpuTextureFor(*mat->texture, mat->texture);
    if (mat->blend != BlendMode::Opaque && d.texture && g->isQuad && !d.texture->ink.empty() && bend == Vec2(0.0f)) {
      // Drawn as the pieces under its texture's ink, when its texels are no smaller than pixels
      // (the filter then reads the texture's full size, whose ink the pieces cover).
      QuadRange range;
      if (!visibleRange(g->quad, toView, vv, range)) {
        ranges_.resize(d.firstRange);
        stats_.culled++;
        continue;
      }
      const Vec2 sc = mat->getTextureScale(kMainTex);
      const float density = texelsPerPixel(g->quad, toView, range, d.texture->width, d.texture->height, sc, pixelsPerUnit);
      const int room = std::min(kMaxPiecesPerQuad, kMaxPieces - static_cast<int>(pieces_.size() / 4));
      if (!cam.orthographic && density <= 1.0f && room > 0) {
        const size_t first = pieces_.size();
        const int n = appendInkPieces(g->quad, d.texture->ink, d.texture->width, d.texture->height, mat->getTextureOffset(kMainTex), sc,
                                      range, room, pieces_);
        if (n >= 0) {
          d.sparseVertex = static_cast<int32_t>(first);
          d.sparsePieces = n;
          stats_.sparseQuads++;
        }
      }
    }
    // Opaque faces turned away from the camera are left out, for meshes wound to say which
    // side shows. Which winding faces the camera on screen: the view is left-handed, so a face
    // wound counter-clockwise about a normal toward the camera shows clockwise; a mirroring
    // transform turns that round.
    if (mat->blend == BlendMode::Opaque && g->winding != 0) {
      const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
      d.cull = (g->winding > 0) != mirrored ? kFrontClockwise : kFrontCounterClockwise;
    }
    if (d.sparseVertex < 0 && g->slices.empty() && static_cast<int>(r->mesh->vertices.size()) <= kGroupMaxVertices) {
      d.groupable = true;
      const Vec2 off = d.texture ? mat->getTextureOffset(kMainTex) : Vec2(0.0f);
      const Vec2 sc = d.texture ? mat->getTextureScale(kMainTex) : Vec2(0.0f);
      const float key[12] = {mat->emission.r, mat->emission.g, mat->emission.b, bend.x, bend.y, mat->unlit ? 1.0f : 0.0f,
                             static_cast<float>(mat->blend), off.x, off.y, sc.x, sc.y, static_cast<float>(d.cull)};
      std::copy(std::begin(key), std::end(key), d.key);
    }
    (mat->blend == BlendMode::Opaque ? opaque_ : blended_).push_back(d);
  }
}

void GlRenderer::planGroups(std::vector<DrawItem>& list) {
  auto same = [](const DrawItem& a, const DrawItem& b) {
    return a.groupable && b.groupable && a.texture == b.texture && std::equal(std::begin(a.key), std::end(a.key), std::begin(b.key));
  };
  for (size_t i = 0; i < list.size();) {
    size_t j = i + 1;
    while (j < list.size() && same(list[i], list[j])) ++j;
    list[i].group = -1;
    if (j - i >= 2) {
      // Vertices to world space, the material's colour folded into theirs.
      const uint32_t firstIndex = static_cast<uint32_t>(groupIndices_.size());
      for (size_t k = i; k < j; ++k) {
        const Mesh& m = *list[k].renderer->mesh;
        const Mat4& model = list[k].model;
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        const Vec4 tint = list[k].material->color;
        const auto base = static_cast<uint32_t>(groupVertices_.size());
        for (const Vertex& v : m.vertices) {
          const Vec3 n = nm * v.normal;
          const float len = glm::length(n);
          groupVertices_.push_back({Vec3(model * Vec4(v.position, 1.0f)), len > 0.0f ? n / len : n, v.color * tint, v.uv});
        }
        const size_t whole = m.indices.size() / 3 * 3;
        for (size_t x = 0; x < whole; ++x) groupIndices_.push_back(base + m.indices[x]);
        if (k > i) list[k].group = -2;
      }
      list[i].group = static_cast<int32_t>(groups_.size());
      groups_.push_back({firstIndex, static_cast<uint32_t>(groupIndices_.size()) - firstIndex});
    }
    i = j;
  }
}

void GlRenderer::drawCamera(const Camera& cam, int fbW, int fbH) {
  const int vx = static_cast<int>(std::lround(cam.rect.x * static_cast<float>(fbW)));
  const int vy = static_cast<int>(std::lround(cam.rect.y * static_cast<float>(fbH)));
  const int vw = std::max(1, static_cast<int>(std::lround(cam.rect.w * static_cast<float>(fbW))));
  const int vh = std::max(1, static_cast<int>(std::lround(cam.rect.h * static_cast<float>(fbH))));
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  const Mat4 view = cam.viewMatrix();
  const Mat4 proj = cam.projectionMatrix();
  view_ = view;
  toSun_ = -glm::normalize(RenderSettings::current().sunDirection);
  glClear(GL_DEPTH_BUFFER_BIT);

  const RenderSettings& rs = RenderSettings::current();
  ViewVolume vv;
  vv.tanY = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
  vv.tanX = vv.tanY * cam.aspect();
  vv.halfH = cam.orthographicSize;
  vv.halfW = cam.orthographicSize * cam.aspect();
  vv.orthographic = cam.orthographic;
  vv.nearClip = cam.orthographic ? -1e30f : cam.nearClip;
  vv.farLimit = cam.farClip;
  // Past the fog's end everything lit is the fog's colour, as the sky is at the horizon.
  if (rs.fog && rs.fogEnd > rs.fogStart) vv.farLimit = std::min(vv.farLimit, rs.fogEnd * 1.05f);
  const float pixelsPerUnit = static_cast<float>(vh) / (2.0f * vv.tanY);

  opaque_.clear();
  blended_.clear();
  ranges_.clear();
  pieces_.clear();
  collect(cam, view, vv, pixelsPerUnit);
  // Near to far so the depth test spares hidden pixels; untextured first, then by texture, so
  // the shader and the texture change as few times as possible.
  // Small meshes that can share a draw go first, grouped, then the rest near to far.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    const uint32_t ta = a.texture ? a.texture->id : 0, tb = b.texture ? b.texture->id : 0;
    if (ta != tb) return ta < tb;
    if (a.groupable != b.groupable) return a.groupable;
    if (a.groupable) {
      const auto [ka, kb] = std::mismatch(std::begin(a.key), std::end(a.key), std::begin(b.key));
      if (ka != std::end(a.key)) return *ka < *kb;
    }
    return a.depth < b.depth;
  });
  // Far to near, as blending needs; neighbours with the same state still share a draw.
  std::stable_sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  groupVertices_.clear();
  groupIndices_.clear();
  groups_.clear();
  planGroups(opaque_);
  planGroups(blended_);
  if (!groups_.empty()) {
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, groupVbo_);
    const size_t vb = groupVertices_.size() * sizeof(Vertex), ib = groupIndices_.size() * sizeof(uint32_t);
    if (vb > groupVboBytes_) {
      groupVboBytes_ = std::max(vb, groupVboBytes_ * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(groupVboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), groupVertices_.data());
    glBindVertexArray(groupVao_);
    if (ib > groupIboBytes_) {
      groupIboBytes_ = std::max(ib, groupIboBytes_ * 2);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(groupIboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), groupIndices_.data());
    glBindVertexArray(0);
  }
  if (!pieces_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, pieceVbo_);
    const size_t bytes = pieces_.size() * sizeof(Vertex);
    if (bytes > pieceVboBytes_) {
      pieceVboBytes_ = std::max(bytes, pieceVboBytes_ * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pieceVboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pieces_.data());
  }

  for (Program& p : programs_) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.proj, 1, GL_FALSE, &proj[0][0]);
    setVec3(p.sunColor, Vec3(rs.sunColor));
    setVec3(p.ambient, Vec3(rs.ambient));
    setVec4(p.fogColor, rs.fogColor);
    glUniform3f(p.fog, rs.fogStart, 1.0f / std::max(rs.fogEnd - rs.fogStart, 1.0f), rs.fog ? 1.0f : 0.0f);
    if (p.tex >= 0) glUniform1i(p.tex, 0);
  }
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE0);
  boundTex_ = 0;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  cullState_ = kNoCull;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawItem& d : opaque_) drawItem(d, false);
  setCull(kNoCull);
  // The sky goes behind what is drawn: after the opaque pass the depth test skips every covered
  // pixel, so it is shaded only where it shows.
  if (cam.clearWithSky) drawSky(cam, view, proj);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const DrawItem& d : blended_) {
    if (d.material->blend == BlendMode::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawItem(d, true);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  handOn();
}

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

void GlRenderer::drawItem(const DrawItem& d, bool blended) {
  stats_.drawCalls++;
  if (d.group == -2) return;  // drawn with its group
  setCull(d.cull);
  const Material& m = *d.material;
  const GLuint tex = d.texture ? d.texture->id : 0;
  const ProgramKind kind = tex ? kTextured : (blended ? kPlainBlended : kPlainOpaque);
  useProgram(kind);
  if (tex) bindTexture(tex);
  const Program& p = programs_[kind];
  const bool grouped = d.group >= 0;
  const Mat4 model = grouped ? Mat4(1.0f) : d.model;
  const Mat4 modelView = view_ * model;
  glUniformMatrix4fv(p.modelView, 1, GL_FALSE, &modelView[0][0]);
  // The light in the mesh's own space when its transform only turns and scales it (the vertex
  // stage then skips a matrix and a square root per vertex); else normals go through the
  // inverse transpose.
  const glm::mat3 m3(model);
  const float s0 = glm::length(m3[0]), s1 = glm::length(m3[1]), s2 = glm::length(m3[2]);
  const float tol = 1e-4f * s0;
  const bool similar = d.mesh->unitNormals && s0 > 0.0f && std::fabs(s0 - s1) <= tol && std::fabs(s0 - s2) <= tol &&
                       std::fabs(glm::dot(m3[0], m3[1])) <= tol * s0 && std::fabs(glm::dot(m3[0], m3[2])) <= tol * s0 &&
                       std::fabs(glm::dot(m3[1], m3[2])) <= tol * s0;
  if (similar) {
    const glm::mat3 back = glm::transpose(m3) / s0;
    const Vec3 sun = back * toSun_, up = back * Vec3(0, 1, 0);
    glUniform4f(p.toSun, sun.x, sun.y, sun.z, 0.0f);
    setVec3(p.up, up);
  } else {
    const glm::mat3 nm = glm::transpose(glm::inverse(m3));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, &nm[0][0]);
    glUniform4f(p.toSun, toSun_.x, toSun_.y, toSun_.z, 1.0f);
    setVec3(p.up, Vec3(0, 1, 0));
  }
  setVec4(p.color, grouped ? Vec4(1.0f) : m.color);
  setVec4(p.emission, m.emission);
  const Vec4 q = m.bend ? m.getVector(kBendParam) : Vec4(0.0f);
  glUniform2f(p.bend, q.x, q.y);
  if (tex) {
    const Vec2 off = m.getTextureOffset(kMainTex);
    const Vec2 sc = m.getTextureScale(kMainTex);
    glUniform4f(p.uvXf, off.x, off.y, sc.x, sc.y);
  }
  glUniform2f(p.params, m.unlit ? 1.0f : 0.0f,
              m.blend == BlendMode::Opaque ? 0.0f : (m.blend == BlendMode::Alpha ? 1.0f : 2.0f));
  if (grouped) {
    const Group& g = groups_[static_cast<size_t>(d.group)];
    glBindVertexArray(groupVao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(g.firstIndex) * sizeof(uint32_t)));
    stats_.glDraws++;
    stats_.triangles += static_cast<int>(g.indexCount / 3);
    issued(static_cast<int>(g.indexCount / 3));
    return;
  }
  if (d.sparseVertex >= 0) {
    if (d.sparsePieces > 0) {
      glBindVertexArray(pieceVao_);
      glDrawElementsBaseVertex(GL_TRIANGLES, d.sparsePieces * 6, GL_UNSIGNED_SHORT, nullptr, d.sparseVertex);
      stats_.glDraws++;
      stats_.triangles += d.sparsePieces * 2;
      issued(d.sparsePieces * 2);
    }
    return;
  }
  glBindVertexArray(d.mesh->vao);
  int triangles = 0;
  // The slices in view, in one call.
  rangeCounts_.clear();
  rangeOffsets_.clear();
  for (uint32_t i = d.firstRange; i < d.firstRange + d.rangeCount; ++i) {
    const Range& r = ranges_[i];
    rangeCounts_.push_back(static_cast<GLsizei>(r.count));
    rangeOffsets_.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * d.mesh->indexSize));
    triangles += static_cast<int>(r.count / 3);
  }
  if (rangeCounts_.size() == 1)
    glDrawElements(GL_TRIANGLES, rangeCounts_[0], d.mesh->indexType, rangeOffsets_[0]);
  else if (!rangeCounts_.empty())
    glMultiDrawElements(GL_TRIANGLES, rangeCounts_.data(), d.mesh->indexType, rangeOffsets_.data(),
                        static_cast<GLsizei>(rangeCounts_.size()));
  stats_.glDraws++;
  stats_.triangles += triangles;
  issued(triangles);
}

bool GlRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!ok_ || !lastWorld_) return false;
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
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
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
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::errorf("screenshot {}: cannot write the file", path);
    return false;
  }
  Log::debugf("screenshot {} ({}x{})", path, w, h);
  return true;
}

}  // namespace nb
