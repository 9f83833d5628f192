#include "gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "gl_program.h"
#include "gl_renderer_parts.h"
#include "gl_shaders.h"
#include "platform/core/log.h"
#include "sky_dome.h"

namespace nb {

using namespace shaders;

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
  sky_.lowerFirst = sphere.lowerFirst;
  sky_.lowerIndicesPerSegment = sphere.lowerIndicesPerSegment;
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
  uploadMipChain(cover.data(), side, side, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

void GlRenderer::drawSky(const Camera& cam, const Mat4& view, const Mat4& proj) {
  const RenderSettings& rs = RenderSettings::current();
  Vec4 zenith, horizon;
  skyColours(rs, zenith, horizon);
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
    // Segments first .. first + count of a block, running on round to its start.
    auto drawBlock = [&](int blockFirst, int perSegment) {
      if (perSegment == 0) return;
      auto at = [&](int segment) {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(blockFirst + segment * perSegment) * sizeof(uint16_t));
      };
      glDrawElements(GL_TRIANGLES, head * perSegment, GL_UNSIGNED_SHORT, at(first));
      if (count > head) glDrawElements(GL_TRIANGLES, (count - head) * perSegment, GL_UNSIGNED_SHORT, at(0));
    };
    drawBlock(0, sky_.indicesPerSegment);
    // Below the haze floor the sky is its fog colour alone. Where no camera has drawn yet this
    // frame, the clear left that colour on every pixel the world did not cover, so those bands
    // would only repaint it: they are left out (on the software renderer each of their pixels
    // costs a depth test, and they lie under most of the road and the ground).
    const Vec4 belowHaze = rs.fog ? rs.fogColor : horizon;
    if (camerasDrawn_ > 0 || Vec3(belowHaze) != clearColour_) drawBlock(sky_.lowerFirst, sky_.lowerIndicesPerSegment);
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
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
}

}  // namespace nb
