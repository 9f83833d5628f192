#pragma once
// What the renderer's sources share (gl_renderer.cpp, gl_sky_pass.cpp, gl_world_pass.cpp): the
// GPU copies of meshes and textures, the uniform setters and the vertex layout.
#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "gl_renderer.h"
#include "platform/render/mip_chain.h"
#include "mesh_slices.h"
#include "sparse_quad.h"

namespace nb {

static_assert(sizeof(Vertex) == 12 * sizeof(float), "Vertex must be tightly packed for the upload");

inline void setVec4(int loc, const Vec4& v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }
inline void setVec3(int loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }

// Attribute arrays of Vertex for the bound VAO and ARRAY_BUFFER.
inline void vertexLayout() {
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

// The levels below the base of the bound 2D texture, made on the CPU (mip_chain.h says why), as
// RGBA8 (4 channels) or R8 (1).
inline void uploadMipChain(const uint8_t* base, int width, int height, int channels) {
  const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
  const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int level = 1;
  for (const MipLevel& m : mipChain(base, width, height, channels))
    glTexImage2D(GL_TEXTURE_2D, level++, internal, m.width, m.height, 0, format, GL_UNSIGNED_BYTE, m.texels.data());
}

// The sky's zenith and horizon colours: the sky material's, or the fog's without one.
inline void skyColours(const RenderSettings& rs, Vec4& zenith, Vec4& horizon) {
  zenith = horizon = rs.fogColor;
  if (!rs.sky) return;
  zenith = rs.sky->color;
  horizon = rs.sky->hasVector("_Horizon") ? rs.sky->getVector("_Horizon") : rs.fogColor;
}

// Most ink pieces one sparse quad is drawn as; a quad needing more is drawn whole.
inline constexpr int kMaxPiecesPerQuad = 4096;
inline constexpr int kMaxPieces = 16383;  // what one 16-bit index buffer of quads reaches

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
  bool flatFaces = false;     // its faces share corners and are drawn flat (shared_corners.h)
  // What was uploaded, kept for a mesh small enough to be drawn in a group (moved to world space
  // each frame); empty for the rest.
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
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
  bool smooth = false, repeat = false;  // filtered through its mipmaps; tiling
  std::vector<TexelBox> ink;  // where its alpha is, when it is mostly clear (sparse quads)
};

}  // namespace nb
