#include "renderer.h"

#include <algorithm>

#include "render_system.h"

namespace nb {

namespace {
std::vector<MeshRenderer*>& registry() {
  static std::vector<MeshRenderer*> list;
  return list;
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
}

void MeshRenderer::onDisabled() {
  seen_ = false;
  visible_ = false;
  worldMesh_.reset();  // lets a mesh it no longer holds go
  worldStamp_ = 0;
  auto& r = registry();
  auto it = std::find(r.begin(), r.end(), this);
  if (it != r.end()) r.erase(it);
}

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry(); }

bool MeshRenderer::isVisible() const {
  const RenderSystem* rs = world().system<RenderSystem>();
  if (!rs || pass_ == rs->pass() || !isActiveAndEnabled()) return visible_;
  return rs->sees(*this);
}

}  // namespace nb
