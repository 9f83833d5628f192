#include "render_system.h"

#include <algorithm>
#include <cstring>

#include "bend.h"
#include "camera.h"
#include "render_settings.h"
#include "renderer.h"

namespace nb {

namespace {
constexpr size_t kScratchReserve = 256;

// Four floats worked on at once. Each lane does exactly the arithmetic the one-at-a-time form
// (glm's matrix times vector, Frustum::intersectsBox) does, in the same order, so the answers are
// the same to the last bit.
typedef float F4 __attribute__((vector_size(16)));

inline F4 load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline F4 splat(float x) { return F4{x, x, x, x}; }

bool hasOtherRenderer(const Object& o, const MeshRenderer* r) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    const Component* c = o.component(i);
    if (c != r && dynamic_cast<const MeshRenderer*>(c)) return true;
  }
  return false;
}
}  // namespace

RenderSystem::RenderSystem() {
  views_.reserve(8);
  lenses_.reserve(8);
  leaving_.reserve(kScratchReserve);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::prepareView(const Mat4& view, View& v) {
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) {
      v.col[c][k] = view[c][k];
      if (c < 3) v.absCol[c][k] = std::fabs(view[c][k]);
    }
}

void RenderSystem::preparePlanes(const Frustum& frustum, View& v) {
  std::memset(v.plane, 0, sizeof v.plane);
  std::memset(v.absPlane, 0, sizeof v.absPlane);
  for (size_t i = 0; i < frustum.planes.size(); ++i) {
    const Vec4& p = frustum.planes[i];
    float* group[4] = {v.plane[i / 4][0], v.plane[i / 4][1], v.plane[i / 4][2], v.plane[i / 4][3]};
    for (int k = 0; k < 4; ++k) group[k][i % 4] = p[k];
    for (int k = 0; k < 3; ++k) v.absPlane[i / 4][k][i % 4] = std::fabs(p[k]);
  }
}

RenderSystem::Lens RenderSystem::Lens::of(const Camera& cam) {
  Lens l;
  l.v[0] = cam.fieldOfView;
  l.v[1] = cam.nearClip;
  l.v[2] = cam.farClip;
  l.v[3] = cam.orthographicSize;
  l.v[4] = cam.aspect();
  l.orthographic = cam.orthographic;
  return l;
}

bool RenderSystem::Lens::operator==(const Lens& o) const {
  return std::memcmp(v, o.v, sizeof v) == 0 && orthographic == o.orthographic;
}

// The box is taken into view space (its centre through the view matrix, its half-size grown to
// hold the box turned), grown to hold everything the bend can move it to, and tested against the
// frustum's planes.
__attribute__((always_inline)) inline bool RenderSystem::seenBy(const View& v, const Vec4* bend, const Vec3& c,
                                                               const Vec3& e) {
  // The centre as glm multiplies a matrix by (c, 1): (m0 * x + m1 * y) + (m2 * z + m3).
  const F4 vc4 = (load(v.col[0]) * splat(c.x) + load(v.col[1]) * splat(c.y)) +
                 (load(v.col[2]) * splat(c.z) + load(v.col[3]));
  const F4 ve4 = load(v.absCol[0]) * splat(e.x) + load(v.absCol[1]) * splat(e.y) + load(v.absCol[2]) * splat(e.z);
  Vec3 vc(vc4[0], vc4[1], vc4[2]), ve(ve4[0], ve4[1], ve4[2]);
  if (bend) {
    // The offset grows steadily with depth, so over the box it lies between its values at the
    // nearest and the farthest depth.
    const Vec2 a = worldBendOffset(vc.z - ve.z, *bend);
    const Vec2 b = worldBendOffset(vc.z + ve.z, *bend);
    vc.x += (a.x + b.x) * 0.5f;
    vc.y += (a.y + b.y) * 0.5f;
    ve.x += std::fabs(b.x - a.x) * 0.5f;
    ve.y += std::fabs(b.y - a.y) * 0.5f;
  }
  const F4 cx = splat(vc.x), cy = splat(vc.y), cz = splat(vc.z);
  const F4 ex = splat(ve.x), ey = splat(ve.y), ez = splat(ve.z);
  // A plane the box lies wholly outside of hides it.
  const F4 r0 = load(v.absPlane[0][0]) * ex + load(v.absPlane[0][1]) * ey + load(v.absPlane[0][2]) * ez;
  const F4 d0 = load(v.plane[0][0]) * cx + load(v.plane[0][1]) * cy + load(v.plane[0][2]) * cz + load(v.plane[0][3]);
  const F4 r1 = load(v.absPlane[1][0]) * ex + load(v.absPlane[1][1]) * ey + load(v.absPlane[1][2]) * ez;
  const F4 d1 = load(v.plane[1][0]) * cx + load(v.plane[1][1]) * cy + load(v.plane[1][2]) * cz + load(v.plane[1][3]);
  const auto out = (d0 < -r0) | (d1 < -r1);
  uint64_t lanes[2];
  std::memcpy(lanes, &out, sizeof lanes);
  return (lanes[0] | lanes[1]) == 0;
}
void RenderSystem::sceneUnloading(World&) { RenderSettings::reset(); }

const Vec4* RenderSystem::bendOf(const Material* mat, Vec4& q) {
  q = Vec4(0.0f);
  if (!mat || !mat->bend) return nullptr;
  q = mat->getVector(kBendParam);
  return q.x != 0.0f || q.y != 0.0f ? &q : nullptr;
}

bool RenderSystem::sees(const MeshRenderer& r) const {
  const Bounds b = r.worldBounds();
  const Vec3 c = b.center(), e = b.size() * 0.5f;
  Vec4 q;
  const Vec4* bend = bendOf(r.material().get(), q);
  for (const View& v : views_)
    if (seenBy(v, bend, c, e)) return true;
  return false;
}

void RenderSystem::updateVisibility(World& w) {
  stats_ = Stats{};
  views_.clear();
  for (const Camera* cam : Camera::all()) {
    if (&cam->world() != &w || !cam->drawsWorld) continue;
    if (cam->rect.w <= 0.0f || cam->rect.h <= 0.0f || cam->farClip <= cam->nearClip) continue;
    // The frustum's planes come from the projection alone, which a camera seldom changes: they
    // are worked out again only when what it is made from changed since the last pass.
    const size_t slot = views_.size();
    if (lenses_.size() == slot) lenses_.push_back({});
    const Lens lens = Lens::of(*cam);
    LensSeen& seen = lenses_[slot];
    if (!seen.valid || !(seen.lens == lens)) {
      preparePlanes(Frustum::fromMatrix(cam->projectionMatrix()), seen.planes);
      seen.lens = lens;
      seen.valid = true;
    }
    View& v = views_.emplace_back(seen.planes);
    prepareView(cam->viewMatrix(), v);
  }
  stats_.cameras = views_.size();
  if (views_.empty()) return;
  ++pass_;

  leaving_.clear();
  // Renderers that share a material come in runs (a road piece's parts, a chunk of scenery): its
  // bend is looked up once per run.
  const Material* lastMat = nullptr;
  Vec4 q(0.0f);
  const Vec4* bend = nullptr;
  const std::vector<MeshRenderer*>& all = MeshRenderer::heard();
  stats_.deaf = MeshRenderer::all().size() - all.size();
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i) {
    // The renderers and their objects lie all over the heap: ask for the next ones early.
    if (i + 8 < n) {
      __builtin_prefetch(all[i + 8]);
      __builtin_prefetch(reinterpret_cast<const char*>(all[i + 8]) + 64);
      __builtin_prefetch(reinterpret_cast<const char*>(all[i + 8]) + 128);
    }
    if (i + 4 < n) {
      const MeshRenderer* ahead = all[i + 4];
      const char* o = reinterpret_cast<const char*>(&ahead->object());
      __builtin_prefetch(o + 64);  // world, parent, stamp, flags
      __builtin_prefetch(o + 128);
      __builtin_prefetch(ahead->materials.data());
      if (const Mesh* m = ahead->mesh.get()) __builtin_prefetch(reinterpret_cast<const char*>(m) + 64);
    }
    MeshRenderer* r = all[i];
    if (&r->world() != &w) continue;
    r->pass_ = pass_;
    ++stats_.renderers;
    const Bounds b = r->worldBounds();
    const Vec3 c = b.center(), e = b.size() * 0.5f;
    const Material* mat = r->material().get();
    if (mat != lastMat || !mat) {
      lastMat = mat;
      bend = bendOf(mat, q);
    }
    bool seen = false;
    for (const View& v : views_) {
      if (seenBy(v, bend, c, e)) {
        seen = true;
        break;
      }
    }
    r->visible_ = seen;
    if (seen) {
      ++stats_.visible;
      r->seen_ = true;
    } else if (r->seen_) {
      r->seen_ = false;
      Object* o = &r->object();
      // Two renderers of one object leaving together tell it once. Only an object with more than
      // one renderer can be in the list already, so the search is rare.
      if (!hasOtherRenderer(*o, r) || std::find(leaving_.begin(), leaving_.end(), Handle<Object>(o)) == leaving_.end())
        leaving_.push_back(o);
    }
  }
  // A callback may destroy, deactivate or create renderers: the pass is over by now.
  for (size_t i = 0; i < leaving_.size(); ++i) {
    Object* o = leaving_[i].get();
    if (!o || !o->activeInHierarchy()) continue;
    ++stats_.told;
    o->sendLeftView();
  }
  leaving_.clear();
}

}  // namespace nb
