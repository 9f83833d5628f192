#include "shared_corners.h"

#include <cstring>

namespace nb {

namespace {

// Bit-exact comparisons: two corners are one only when every bit of what they carry agrees.
bool samePlace(const Vertex& a, const Vertex& b) {
  return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 && std::memcmp(&a.uv, &b.uv, sizeof a.uv) == 0;
}
bool sameFace(const Vertex& a, const Vertex& b) {
  return std::memcmp(&a.normal, &b.normal, sizeof a.normal) == 0 && std::memcmp(&a.color, &b.color, sizeof a.color) == 0;
}

uint32_t placeHash(const Vertex& v) {
  const float f[5] = {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y};
  uint32_t h = 2166136261u;
  for (const float x : f) {
    uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    h = (h ^ b) * 16777619u;
  }
  return h ^ (h >> 15);
}

constexpr uint32_t kNone = 0xffffffffu;

}  // namespace

bool flatFaces(const Mesh& m) {
  const size_t whole = m.indices.size() / 3 * 3;
  for (size_t t = 0; t < whole; t += 3) {
    const Vertex& a = m.vertices[m.indices[t]];
    if (!sameFace(a, m.vertices[m.indices[t + 1]]) || !sameFace(a, m.vertices[m.indices[t + 2]])) return false;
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
  // Each vertex's place by number, through a table of the first vertex seen at each place.
  size_t cap = 16;
  while (cap < m.vertices.size() * 2) cap *= 2;
  const uint32_t mask = static_cast<uint32_t>(cap - 1);
  std::vector<uint32_t> table(cap, kNone), placeAt(cap);
  std::vector<uint32_t> placeOfVertex(m.vertices.size());
  uint32_t places = 0;
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    const Vertex& v = m.vertices[i];
    uint32_t h = placeHash(v) & mask;
    while (table[h] != kNone && !samePlace(m.vertices[table[h]], v)) h = (h + 1) & mask;
    if (table[h] == kNone) {
      table[h] = static_cast<uint32_t>(i);
      placeAt[h] = places++;
    }
    placeOfVertex[i] = placeAt[h];
  }
  // The vertices kept at each place, as a list through `next`; each is a copy of a corner of the
  // face that first kept it, so it carries that face's normal and colour.
  std::vector<uint32_t> first(places, kNone), next;
  vertices.reserve(m.vertices.size());
  next.reserve(m.vertices.size());
  indices.reserve(whole);
  auto keep = [&](uint32_t corner, uint32_t place) {
    const auto k = static_cast<uint32_t>(vertices.size());
    vertices.push_back(m.vertices[corner]);
    next.push_back(first[place]);
    first[place] = k;
    return k;
  };
  auto find = [&](uint32_t place, const Vertex& face) {
    for (uint32_t k = first[place]; k != kNone; k = next[k])
      if (sameFace(vertices[k], face)) return k;
    return kNone;
  };
  for (size_t t = 0; t < whole; t += 3) {
    const uint32_t c[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
    const uint32_t p[3] = {placeOfVertex[c[0]], placeOfVertex[c[1]], placeOfVertex[c[2]]};
    const Vertex& face = m.vertices[c[0]];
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
      leadVertex = keep(c[lead], p[lead]);
    }
    uint32_t out[3];
    for (int k = 0; k < 3; ++k) {
      if (k == lead) {
        out[k] = leadVertex;
        continue;
      }
      // Any vertex at its place will do: the face's values come from the lead corner.
      out[k] = first[p[k]] != kNone ? first[p[k]] : keep(c[k], p[k]);
    }
    // Turned so the lead corner comes last; a turn keeps the winding.
    const int a = (lead + 1) % 3, b = (lead + 2) % 3;
    indices.insert(indices.end(), {out[a], out[b], out[lead]});
  }
  return true;
}

}  // namespace nb
