#include "render_system.h"

#include <algorithm>

#include "bend.h"
#include "camera.h"
#include "render_settings.h"
#include "renderer.h"

namespace nb {

namespace {
constexpr size_t kScratchReserve = 256;

// The box of centre c and half-size e seen from a view: its centre and half-size in view space,
// grown to hold everything the bend can move it to.
void toView(const Mat4& view, const Vec4* bend, const Vec3& c, const Vec3& e, Vec3& vc, Vec3& ve) {
  vc = Vec3(view * Vec4(c, 1.0f));
  ve = Vec3(std::fabs(view[0][0]) * e.x + std::fabs(view[1][0]) * e.y + std::fabs(view[2][0]) * e.z,
            std::fabs(view[0][1]) * e.x + std::fabs(view[1][1]) * e.y + std::fabs(view[2][1]) * e.z,
            std::fabs(view[0][2]) * e.x + std::fabs(view[1][2]) * e.y + std::fabs(view[2][2]) * e.z);
  if (!bend) return;
  // The offset grows steadily with depth, so over the box it lies between its values at the
  // nearest and the farthest depth.
  const Vec2 a = worldBendOffset(vc.z - ve.z, *bend);
  const Vec2 b = worldBendOffset(vc.z + ve.z, *bend);
  vc.x += (a.x + b.x) * 0.5f;
  vc.y += (a.y + b.y) * 0.5f;
  ve.x += std::fabs(b.x - a.x) * 0.5f;
  ve.y += std::fabs(b.y - a.y) * 0.5f;
}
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
  leaving_.reserve(kScratchReserve);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::sceneUnloading(World&) { RenderSettings::reset(); }

void RenderSystem::updateVisibility(World& w) {
  stats_ = Stats{};
  views_.clear();
  for (const Camera* cam : Camera::all()) {
    if (&cam->world() != &w || !cam->drawsWorld) continue;
    if (cam->rect.w <= 0.0f || cam->rect.h <= 0.0f || cam->farClip <= cam->nearClip) continue;
    views_.push_back(View{cam->viewMatrix(), Frustum::fromMatrix(cam->projectionMatrix())});
  }
  stats_.cameras = views_.size();
  if (views_.empty()) return;

  leaving_.clear();
  // Renderers that share a material come in runs (a road piece's parts, a chunk of scenery): its
  // bend is looked up once per run.
  const Material* lastMat = nullptr;
  Vec4 q(0.0f);
  const Vec4* bend = nullptr;
  const std::vector<MeshRenderer*>& all = MeshRenderer::all();
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i) {
    // The renderers and their objects lie all over the heap: ask for the next ones early.
    if (i + 8 < n) __builtin_prefetch(all[i + 8]);
    if (i + 4 < n) __builtin_prefetch(&all[i + 4]->object());
    MeshRenderer* r = all[i];
    if (&r->world() != &w) continue;
    ++stats_.renderers;
    const Bounds b = r->worldBounds();
    const Vec3 c = b.center(), e = b.size() * 0.5f;
    const Material* mat = r->material().get();
    if (mat != lastMat || !mat) {
      lastMat = mat;
      q = Vec4(0.0f);
      bend = nullptr;
      if (mat && mat->bend) {
        q = mat->getVector(kBendParam);
        if (q.x != 0.0f || q.y != 0.0f) bend = &q;
      }
    }
    bool seen = false;
    for (const View& v : views_) {
      Vec3 vc, ve;
      toView(v.view, bend, c, e, vc, ve);
      if (v.frustum.intersectsBox(vc, ve)) {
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
