#include "gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "gl_renderer_parts.h"
#include "mesh_slices.h"
#include "platform/core/log.h"

namespace nb {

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
      const float key[13] = {mat->emission.r, mat->emission.g, mat->emission.b, bend.x, bend.y, mat->unlit ? 1.0f : 0.0f,
                             static_cast<float>(mat->blend), off.x, off.y, sc.x, sc.y, static_cast<float>(d.cull),
                             g->flatFaces ? 1.0f : 0.0f};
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
        const GpuMesh& m = *list[k].mesh;  // as uploaded: its corners shared
        const Mat4& model = list[k].model;
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        const Vec4 tint = list[k].material->color;
        const auto base = static_cast<uint32_t>(groupVertices_.size());
        for (const Vertex& v : m.vertices) {
          const Vec3 n = nm * v.normal;
          const float len = glm::length(n);
          groupVertices_.push_back({Vec3(model * Vec4(v.position, 1.0f)), len > 0.0f ? n / len : n, v.color * tint, v.uv});
        }
        for (const uint32_t x : m.indices) groupIndices_.push_back(base + x);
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
    stats_.streamedBytes += static_cast<int64_t>(vb + ib);
  }
  if (!pieces_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, pieceVbo_);
    const size_t bytes = pieces_.size() * sizeof(Vertex);
    if (bytes > pieceVboBytes_) {
      pieceVboBytes_ = std::max(bytes, pieceVboBytes_ * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pieceVboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pieces_.data());
    stats_.streamedBytes += static_cast<int64_t>(bytes);
  }

  // Fog toward the sky's colour where the camera draws the sky behind the world.
  Vec4 zenith, horizon;
  skyColours(rs, zenith, horizon);
  const glm::mat3 viewRot(view);
  const Vec3 viewUp = glm::normalize(viewRot * Vec3(0, 1, 0)), viewToSun = glm::normalize(viewRot * toSun_);
  for (Program& p : programs_) {
    glUseProgram(p.id);
    setVec4(p.zenith, zenith);
    setVec4(p.horizon, horizon);
    glUniform4f(p.viewUp, viewUp.x, viewUp.y, viewUp.z, cam.clearWithSky && !cam.orthographic && rs.sky ? 1.0f : 0.0f);
    setVec3(p.viewToSun, viewToSun);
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
  // The opaque pass goes to the driver now, so it is drawn while the sky, the blended layers and
  // the UI are still being issued, instead of all of it after the last call. A software renderer
  // rasterises it on its worker threads meanwhile (about a millisecond a frame at 1280x720).
  glFlush();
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
}

void GlRenderer::drawItem(const DrawItem& d, bool blended) {
  stats_.drawCalls++;
  if (d.group == -2) return;  // drawn with its group
  setCull(d.cull);
  const Material& m = *d.material;
  const GLuint tex = d.texture ? d.texture->id : 0;
  const ProgramKind kind = tex ? kTextured : (blended ? kPlainBlended : kPlainOpaque);
  // A flat mesh's ink pieces and fog quads are flat too: every corner of a piece or a quad of one
  // carries the same normal and colour.
  const bool flat = d.mesh->flatFaces;
  useProgram(kind, flat);
  if (tex) bindTexture(tex);
  const Program& p = programs_[kind * kVariants + (flat ? 1 : 0)];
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
    return;
  }
  if (d.sparseVertex >= 0) {
    if (d.sparsePieces > 0) {
      glBindVertexArray(pieceVao_);
      const bool fullSize = d.texture && d.texture->smooth;
      if (fullSize) glBindSampler(0, fullSizeSampler_[d.texture->repeat ? 1 : 0]);
      glDrawElementsBaseVertex(GL_TRIANGLES, d.sparsePieces * 6, GL_UNSIGNED_SHORT, nullptr, d.sparseVertex);
      if (fullSize) glBindSampler(0, 0);
      stats_.glDraws++;
      stats_.triangles += d.sparsePieces * 2;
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
}

}  // namespace nb
