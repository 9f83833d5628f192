#include "gl_renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "gl_program.h"
#include "platform/core/log.h"

namespace nb {

namespace {

static_assert(sizeof(Vertex) == 12 * sizeof(float), "Vertex must be tightly packed for the upload");

// Flat-shaded art: every face has one normal, so light and fog are worked out per vertex and
// the fragment stage only multiplies in the texture. That keeps the software renderer's fill
// cost low.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec4 uQOffset;
uniform float uBend;
uniform float uBendUnit;
uniform vec4 uUvXf;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform float uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform float uAlphaMode;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
  vec4 vp = uView * (uModel * vec4(aPos, 1.0));
  // The world bend: offsets grow with the square of the distance ahead of the camera.
  float z = max(vp.z, 0.0) / uBendUnit;
  vp.xy += uBend * uQOffset.xy * (z * z);
  gl_Position = uProj * vp;
  vec4 base = aColor * uColor;
  vec3 c = base.rgb;
  float f = 0.0;
  if (uUnlit < 0.5) {
    vec3 n = normalize(uNormalMat * aNormal);
    float sun = max(dot(n, -uSunDir), 0.0);
    float sky = 0.75 + 0.25 * n.y;
    c = c * (uAmbient * sky + uSunColor * sun * 0.8);
    f = uFog.z * clamp((length(vp.xyz) - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
  }
  vColor = vec4(c + uEmission.rgb, uAlphaMode > 1.5 ? base.a * (1.0 - f) : base.a);
  vFog = f;
  vUv = aUv * uUvXf.zw + uUvXf.xy;
}
)";

// Two variants: with a texture, and without (most of the art), which samples nothing.
const char* kFragmentShaderPlain = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform vec4 uFogColor;
out vec4 outColor;
void main() { outColor = vec4(mix(vColor.rgb, uFogColor.rgb, vFog), vColor.a); }
)";

const char* kFragmentShaderTextured = R"(#version 330 core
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

const char* kSkyVertexShader = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragmentShader = R"(#version 330 core
in vec2 vNdc;
uniform mat3 uInvViewRot;
uniform mat4 uInvProj;
uniform vec4 uZenith;
uniform vec4 uHorizon;
uniform vec4 uFogColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uTime;
out vec4 outColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
  vec4 v = uInvProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(uInvViewRot * (v.xyz / v.w));
  float y = dir.y;
  vec3 c = mix(uHorizon.rgb, uZenith.rgb, pow(clamp(y, 0.0, 1.0), 0.55));
  // Soft clouds on a plane above, fading toward the horizon.
  if (y > 0.02) {
    vec2 q = dir.xz / y * 1.6 + vec2(uTime * 0.01, uTime * 0.03);
    float n = noise(q) * 0.65 + noise(q * 2.7 + 3.1) * 0.35;
    float cl = smoothstep(0.55, 0.85, n) * smoothstep(0.02, 0.25, y);
    c = mix(c, vec3(1.0), cl * 0.7);
  }
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 600.0) * 1.5 + pow(s, 12.0) * 0.18);
  // Melt into the fog at the horizon so the far road has no seam.
  c = mix(uFogColor.rgb, c, smoothstep(-0.02, 0.12, y));
  outColor = vec4(c, 1.0);
}
)";

void setVec4(int loc, const Vec4& v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }
void setVec3(int loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

}  // namespace

struct GlRenderer::GpuMesh {
  std::weak_ptr<Mesh> source;
  const Mesh* raw = nullptr;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  Vec3 center{0.0f};
  float radius = 0.0f;
  uint32_t slot = 0;
};

struct GlRenderer::GpuTexture {
  std::weak_ptr<Texture> source;
  const Texture* raw = nullptr;
  uint64_t version = 0;
  GLuint id = 0;
};

GlRenderer::GlRenderer() {
  for (int i = 0; i < 2; ++i) {
    Program& p = programs_[i];
    p.id = linkProgram(kVertexShader, i == 0 ? kFragmentShaderPlain : kFragmentShaderTextured, error_);
    if (!p.id) {
      Log::errorf("renderer: {}", error_);
      return;
    }
    auto L = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.u = {L("uModel"), L("uNormalMat"), L("uView"), L("uProj"), L("uColor"), L("uEmission"), L("uQOffset"), L("uBend"),
           L("uUvXf"), L("uTex"), L("uUnlit"), L("uSunDir"), L("uSunColor"), L("uAmbient"), L("uFogColor"),
           L("uFog"), L("uAlphaMode"), L("uBendUnit")};
  }
  skyProgram_ = linkProgram(kSkyVertexShader, kSkyFragmentShader, error_);
  if (!skyProgram_) {
    Log::errorf("renderer: {}", error_);
    return;
  }
  auto S = [&](const char* n) { return glGetUniformLocation(skyProgram_, n); };
  su_ = {S("uInvViewRot"), S("uInvProj"), S("uZenith"), S("uHorizon"), S("uFogColor"), S("uSunDir"), S("uSunColor"), S("uTime")};
  glGenVertexArrays(1, &skyVao_);
  opaque_.reserve(512);
  blended_.reserve(128);
  cameras_.reserve(8);
  ok_ = true;
  ScreenshotSink::setCurrent(this);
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
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  for (Program& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  if (skyProgram_) glDeleteProgram(skyProgram_);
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
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    m.gpuHandle = slot + 1;
    stats_.gpuMeshes++;
  }
  if (g->version != m.version) {
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g->count = static_cast<GLsizei>(m.indices.size());
    g->version = m.version;
    // Bounding sphere for culling.
    const Bounds b = m.bounds();
    g->center = (b.min + b.max) * 0.5f;
    g->radius = glm::length(b.max - b.min) * 0.5f;
    stats_.meshUploads++;
  }
  return g;
}

uint32_t GlRenderer::textureFor(const Texture& t, const std::shared_ptr<Texture>& owner) {
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
    return 0;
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
    g->version = t.version;
    stats_.textureUploads++;
  }
  return g->id;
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
  stats_.culled = 0;
  stats_.triangles = 0;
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

void GlRenderer::drawSky(const Camera& cam, const Mat4& view, const Mat4& proj) {
  const RenderSettings& rs = RenderSettings::current();
  Vec4 zenith = rs.fogColor, horizon = rs.fogColor;
  if (rs.sky) {
    zenith = rs.sky->color;
    horizon = rs.sky->hasVector("_Horizon") ? rs.sky->getVector("_Horizon") : rs.fogColor;
  }
  glUseProgram(skyProgram_);
  const glm::mat3 invRot = glm::transpose(glm::mat3(view));
  const Mat4 invProj = glm::inverse(proj);
  glUniformMatrix3fv(su_.invViewRot, 1, GL_FALSE, &invRot[0][0]);
  glUniformMatrix4fv(su_.invProj, 1, GL_FALSE, &invProj[0][0]);
  setVec4(su_.zenith, zenith);
  setVec4(su_.horizon, horizon);
  setVec4(su_.fogColor, rs.fog ? rs.fogColor : horizon);
  setVec3(su_.sunDir, glm::normalize(rs.sunDirection));
  setVec3(su_.sunColor, Vec3(rs.sunColor));
  glUniform1f(su_.time, static_cast<float>(cam.world().clock.realTime()));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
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
  glClear(GL_DEPTH_BUFFER_BIT);

  const RenderSettings& rs = RenderSettings::current();
  // Culling limits: the view's half extents per unit of depth, and how far anything can be seen.
  const float tanY = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
  const float tanX = tanY * cam.aspect();
  const float secY = std::sqrt(1.0f + tanY * tanY), secX = std::sqrt(1.0f + tanX * tanX);
  float farLimit = cam.farClip;
  if (rs.fog && rs.fogEnd > rs.fogStart) farLimit = std::min(farLimit, rs.fogEnd * 1.05f);

  opaque_.clear();
  blended_.clear();
  for (const MeshRenderer* r : MeshRenderer::all()) {
    if (!r->mesh || r->mesh->indices.empty()) continue;
    const Material* mat = r->materials.empty() || !r->materials[0] ? &defaultMaterial_ : r->materials[0].get();
    GpuMesh* g = meshFor(r->mesh);
    const Mat4 model = r->object().worldMatrix();
    // Bounding sphere in view space, moved by the bend as the vertex stage will move it.
    const Vec3 worldC = Vec3(model * Vec4(g->center, 1.0f));
    const float sx = glm::length(Vec3(model[0])), sy = glm::length(Vec3(model[1])), sz = glm::length(Vec3(model[2]));
    const float radius = g->radius * std::max(sx, std::max(sy, sz));
    Vec3 vc = Vec3(view * Vec4(worldC, 1.0f));
    if (mat->bend) vc = applyWorldBend(vc, mat->getVector(kBendParam));
    if (!cam.orthographic) {
      const bool out = vc.z + radius < cam.nearClip || vc.z - radius > farLimit ||
                       std::fabs(vc.x) - radius * secX > std::max(vc.z, 0.0f) * tanX ||
                       std::fabs(vc.y) - radius * secY > std::max(vc.z, 0.0f) * tanY;
      // A sphere straddling the camera plane is kept (its near part may show).
      if (out && !(vc.z - radius < 0.0f && vc.z + radius > 0.0f)) {
        stats_.culled++;
        continue;
      }
    }
    DrawItem d{r, g, mat, model, vc.z};
    (mat->blend == BlendMode::Opaque ? opaque_ : blended_).push_back(d);
  }
  // Near to far so the depth test spares hidden pixels; untextured first, so the shader changes once.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool ta = a.material->texture != nullptr, tb = b.material->texture != nullptr;
    return ta != tb ? tb : a.depth < b.depth;
  });
  std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  for (Program& p : programs_) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.u.view, 1, GL_FALSE, &view[0][0]);
    glUniformMatrix4fv(p.u.proj, 1, GL_FALSE, &proj[0][0]);
    setVec3(p.u.sunDir, glm::normalize(rs.sunDirection));
    setVec3(p.u.sunColor, Vec3(rs.sunColor));
    setVec3(p.u.ambient, Vec3(rs.ambient));
    setVec4(p.u.fogColor, rs.fogColor);
    glUniform3f(p.u.fog, rs.fogStart, rs.fogEnd, rs.fog ? 1.0f : 0.0f);
    glUniform1i(p.u.tex, 0);
    glUniform1f(p.u.bendUnit, kBendDistanceUnit);
  }
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE0);
  boundTex_ = 0;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawItem& d : opaque_) drawItem(d);
  // The sky goes behind what is drawn: after the opaque pass the depth test skips every covered
  // pixel, so its clouds are shaded only where they show.
  if (cam.clearWithSky) {
    drawSky(cam, view, proj);
    current_ = nullptr;
  }
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const DrawItem& d : blended_) {
    if (d.material->blend == BlendMode::Additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawItem(d);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::drawItem(const DrawItem& d) {
  const Material& m = *d.material;
  GLuint tex = 0;
  if (m.texture) tex = textureFor(*m.texture, m.texture);
  Program& p = programs_[tex ? 1 : 0];
  if (&p != current_) {
    glUseProgram(p.id);
    current_ = &p;
  }
  if (tex && tex != boundTex_) {
    glBindTexture(GL_TEXTURE_2D, tex);
    boundTex_ = tex;
  }
  const Uniforms& u = p.u;
  glUniformMatrix4fv(u.model, 1, GL_FALSE, &d.model[0][0]);
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, &nm[0][0]);
  setVec4(u.color, m.color);
  setVec4(u.emission, m.emission);
  setVec4(u.qOffset, m.getVector(kBendParam));
  glUniform1f(u.bend, m.bend ? 1.0f : 0.0f);
  const Vec2 off = m.getTextureOffset(kMainTex);
  const Vec2 sc = m.getTextureScale(kMainTex);
  glUniform4f(u.uvXf, off.x, off.y, sc.x, sc.y);
  glUniform1f(u.unlit, m.unlit ? 1.0f : 0.0f);
  glUniform1f(u.alphaMode, m.blend == BlendMode::Opaque ? 0.0f : (m.blend == BlendMode::Alpha ? 1.0f : 2.0f));
  glBindVertexArray(d.mesh->vao);
  glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
  stats_.drawCalls++;
  stats_.triangles += d.mesh->count / 3;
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
