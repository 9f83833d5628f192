#include "shared_corners.h"

#include <cstring>
#include <unordered_map>

namespace nb {

namespace {

// Bit-exact keys: two corners are one only when every bit of what they carry agrees.
struct Place {
  float v[5];  // position, texture place
  bool operator==(const Place& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};
struct Face {
  float v[7];  // normal, colour
  bool operator==(const Face& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};
template <size_t N>
size_t hashFloats(const float (&v)[N]) {
  uint64_t h = 1469598103934665603ull;
  for (float f : v) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    h = (h ^ b) * 1099511628211ull;
  }
  return static_cast<size_t>(h ^ (h >> 29));
}
struct PlaceHash {
  size_t operator()(const Place& p) const { return hashFloats(p.v); }
};
struct FaceHash {
  size_t operator()(const Face& f) const { return hashFloats(f.v); }
};

Place placeOf(const Vertex& v) { return {{v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y}}; }
Face faceOf(const Vertex& v) { return {{v.normal.x, v.normal.y, v.normal.z, v.color.r, v.color.g, v.color.b, v.color.a}}; }

constexpr uint32_t kNone = 0xffffffffu;

}  // namespace

bool flatFaces(const Mesh& m) {
  const size_t whole = m.indices.size() / 3 * 3;
  for (size_t t = 0; t < whole; t += 3) {
    const Face f = faceOf(m.vertices[m.indices[t]]);
    if (!(faceOf(m.vertices[m.indices[t + 1]]) == f) || !(faceOf(m.vertices[m.indices[t + 2]]) == f)) return false;
  }
  return true;
}

bool shareCorners(const Mesh& m, std::vector<Vertex>& vertices, std::vector<uint32_t>& indices) {
  const size_t whole = m.indices.size() / 3 * 3;
  vertices.clear();
  indices.clear();
  if (!flatFaces(m)) {
    vertices = m.vertices;
    indices.assign(m.indices.begin(), m.indices.begin() + static_cast<std::ptrdiff_t>(whole));
    return false;
  }
  // Each place, and each face's values, by number.
  std::unordered_map<Place, uint32_t, PlaceHash> places;
  std::unordered_map<Face, uint32_t, FaceHash> faces;
  places.reserve(m.vertices.size());
  std::vector<uint32_t> placeOfVertex(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i)
    placeOfVertex[i] = places.emplace(placeOf(m.vertices[i]), static_cast<uint32_t>(places.size())).first->second;
  // The vertices kept at each place, as a list through `next`, each with the face values it carries.
  std::vector<uint32_t> first(places.size(), kNone), next, faceOfKept;
  vertices.reserve(m.vertices.size());
  next.reserve(m.vertices.size());
  faceOfKept.reserve(m.vertices.size());
  indices.reserve(whole);
  auto keep = [&](uint32_t corner, uint32_t place, uint32_t face) {
    const auto k = static_cast<uint32_t>(vertices.size());
    vertices.push_back(m.vertices[corner]);
    next.push_back(first[place]);
    faceOfKept.push_back(face);
    first[place] = k;
    return k;
  };
  auto find = [&](uint32_t place, uint32_t face) {
    for (uint32_t k = first[place]; k != kNone; k = next[k])
      if (faceOfKept[k] == face) return k;
    return kNone;
  };
  for (size_t t = 0; t < whole; t += 3) {
    const uint32_t c[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
    const uint32_t p[3] = {placeOfVertex[c[0]], placeOfVertex[c[1]], placeOfVertex[c[2]]};
    const uint32_t face = faces.emplace(faceOf(m.vertices[c[0]]), static_cast<uint32_t>(faces.size())).first->second;
    // The corner that carries the face: the last one when it can (the triangle then stays as it
    // is), else one already kept with the face's values, else one at a place with nothing kept yet.
    static constexpr int kTry[3] = {2, 0, 1};
    int lead = -1;
    uint32_t leadVertex = kNone;
    for (int k : kTry)
      if ((leadVertex = find(p[k], face)) != kNone) {
        lead = k;
        break;
      }
    if (lead < 0) {
      lead = 2;
      for (int k : kTry)
        if (first[p[k]] == kNone) {
          lead = k;
          break;
        }
      leadVertex = keep(c[lead], p[lead], face);
    }
    uint32_t out[3];
    for (int k = 0; k < 3; ++k) {
      if (k == lead) {
        out[k] = leadVertex;
        continue;
      }
      // Any vertex at its place will do: the face's values come from the lead corner.
      out[k] = first[p[k]] != kNone ? first[p[k]] : keep(c[k], p[k], face);
    }
    // Turned so the lead corner comes last; a turn keeps the winding.
    const int a = (lead + 1) % 3, b = (lead + 2) % 3;
    indices.insert(indices.end(), {out[a], out[b], out[lead]});
  }
  return true;
}

}  // namespace nb
