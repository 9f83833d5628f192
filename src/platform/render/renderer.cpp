#include "renderer.h"

#include <algorithm>

#include "render_system.h"

namespace nb {

namespace {
std::vector<MeshRenderer*>& registry() {
  static std::vector<MeshRenderer*> list;
  return list;
}
// heard(): kept beside the registry as renderers come and go, and made again from it when an
// object gained a listener after it was built (its renderers may be enabled already).
struct Heard {
  std::vector<MeshRenderer*> list;
  uint64_t gained = 0;  // Object::leftViewListenersGained() the list is up to date with
};
Heard& heardList() {
  static Heard h;
  return h;
}
}  // namespace

void MeshRenderer::setMaterial(MaterialPtr m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials[0] = std::move(m);
}

Material& MeshRenderer::ownMaterial() {
  if (own_ && !materials.empty() && materials[0] == own_) return *own_;
  own_ = materials.empty() || !materials[0] ? std::make_shared<Material>() : std::make_shared<Material>(*materials[0]);
  setMaterial(own_);
  return *own_;
}

Bounds MeshRenderer::rebuildWorldBounds() const {
  const Object& o = object();
  worldStamp_ = o.worldStamp();
  if (worldMesh_ != mesh) worldMesh_ = mesh;  // a copy costs two atomic counts: only when it changed
  worldMeshVersion_ = mesh ? mesh->version : 0;
  worldMeshEmpty_ = mesh && !mesh->hasBounds();
  const Mat4& m = o.worldMatrixRef();
  Bounds& out = world_;
  if (!mesh || !mesh->hasBounds()) {
    out.min = out.max = Vec3(m[3]);
    return out;
  }
  const Bounds local = mesh->bounds();
  const Vec3 c = Vec3(m * Vec4(local.center(), 1.0f));
  const Vec3 e = local.size() * 0.5f;
  // Each world axis reaches as far as the absolute rotated-and-scaled extents add up to.
  const Vec3 we{std::fabs(m[0][0]) * e.x + std::fabs(m[1][0]) * e.y + std::fabs(m[2][0]) * e.z,
                std::fabs(m[0][1]) * e.x + std::fabs(m[1][1]) * e.y + std::fabs(m[2][1]) * e.z,
                std::fabs(m[0][2]) * e.x + std::fabs(m[1][2]) * e.y + std::fabs(m[2][2]) * e.z};
  out.min = c - we;
  out.max = c + we;
  return out;
}

void MeshRenderer::onEnabled() {
  seen_ = false;
  visible_ = false;
  registry().push_back(this);
  if (object().hearsLeftView()) heardList().list.push_back(this);
}

void MeshRenderer::onDisabled() {
  seen_ = false;
  visible_ = false;
  worldMesh_.reset();  // lets a mesh it no longer holds go
  worldStamp_ = 0;
  auto& r = registry();
  auto it = std::find(r.begin(), r.end(), this);
  if (it != r.end()) r.erase(it);
  auto& h = heardList().list;
  if (auto at = std::find(h.begin(), h.end(), this); at != h.end()) h.erase(at);
}

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry(); }

const std::vector<MeshRenderer*>& MeshRenderer::heard() {
  Heard& h = heardList();
  if (h.gained != Object::leftViewListenersGained()) {
    h.list.clear();
    for (MeshRenderer* r : registry())
      if (r->object().hearsLeftView()) h.list.push_back(r);
    h.gained = Object::leftViewListenersGained();
  }
  return h.list;
}

bool MeshRenderer::isVisible() const {
  const RenderSystem* rs = world().system<RenderSystem>();
  if (!rs || pass_ == rs->pass() || !isActiveAndEnabled()) return visible_;
  return rs->sees(*this);
}

}  // namespace nb
