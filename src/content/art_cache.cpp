/*
 * Serves art from a cache file when that file reads back whole, and from the caller's builders
 * otherwise. Sounds go through one call that reads, checks, makes and writes; meshes go through
 * MeshStore, whose map is filled on the first find or keep and written back by save. Both paths
 * share folder(), and an empty folder turns reading and writing off. The payload is a plain run of
 * values, so a change to a writer here needs the same change in its reader.
 */
#include "content/art_cache.h"

#include <filesystem>

#include "art_version.h"
#include "content/sounds.h"
#include "platform/core/log.h"
#include "platform/prefs/cache_file.h"

namespace nb::content {

namespace {

// A function-local static is constructed on the first call, so other static initialisers may use
// it too.
std::string& folder() {
  static std::string f;
  return f;
}

std::string pathOf(const char* file) { return (std::filesystem::path(folder()) / file).string(); }

constexpr const char* kSoundsFile = "sounds.cache";
constexpr const char* kMeshesFile = "meshes.cache";
// Far more than any clip or mesh the game makes; a count past these is not ours.
constexpr uint64_t kMaxSamples = 64ull << 20;
constexpr uint64_t kMaxVertices = 16ull << 20;
constexpr uint64_t kMaxName = 256;

// A failed write is logged and goes no further: the callers carry on with the art they hold in
// memory.
void writeFile(const char* file, const CacheWriter& w) {
  std::string error;
  if (!CacheFile(pathOf(file)).write(artVersion(), w.bytes, error)) Log::errorf("art cache: {}", error);
}

}  // namespace

void setArtCacheFolder(std::string f) {
  folder() = std::move(f);
  MeshStore::instance().forget();
}

void forgetArt() {
  MeshStore::instance().forget();
  forgetGameSounds();
}
const std::string& artCacheFolder() { return folder(); }
const char* artVersion() { return kArtVersion; }

std::vector<AudioClipPtr> cachedSounds(const std::vector<std::string_view>& names,
                                       const std::function<AudioClipPtr(std::string_view)>& make) {
  std::vector<AudioClipPtr> clips;
  if (!folder().empty()) {
    if (auto bytes = CacheFile(pathOf(kSoundsFile)).read(artVersion())) {
      CacheReader r(bytes->bytes());
      uint64_t count = 0;
      r.get(count);
      if (count == names.size()) {
        for (std::string_view n : names) {
          std::string name;
          std::vector<float> samples;
          int32_t rate = 0;
          // The fields come in the order they are written below: name, rate, samples. A different
          // name or an empty clip ends the loop early, and the size check after it then rejects
          // the file.
          if (!r.getString(name, kMaxName) || name != n || !r.get(rate) || !r.getArray(samples, kMaxSamples) || samples.empty())
            break;
          clips.push_back(AudioClip::fromSamples(std::move(name), std::move(samples), rate));
        }
      }
      if (r.ok() && r.atEnd() && clips.size() == names.size()) return clips;
      Log::debug("art cache: the sounds file does not hold these sounds; made again");
      clips.clear();
    }
  }
  bool whole = true;
  for (std::string_view n : names) {
    clips.push_back(make(n));
    // One null or empty clip keeps the whole set out of the file.
    whole = whole && clips.back() && !clips.back()->samples.empty();
  }
  if (!folder().empty() && whole) {
    CacheWriter w;
    w.put<uint64_t>(clips.size());
    for (const AudioClipPtr& c : clips) {
      w.putString(c->name);
      w.put<int32_t>(c->sampleRate);
      w.putArray(std::span<const float>(c->samples));
    }
    writeFile(kSoundsFile, w);
  }
  return clips;
}

MeshStore& MeshStore::instance() {
  static MeshStore s;
  return s;
}

void MeshStore::forget() {
  meshes_.clear();
  loaded_ = false;
  changed_ = false;
}

void MeshStore::load() {
  // Set before the read, so a missing or damaged file is tried once and not again at each lookup.
  loaded_ = true;
  if (folder().empty()) return;
  auto bytes = CacheFile(pathOf(kMeshesFile)).read(artVersion());
  if (!bytes) return;
  CacheReader r(bytes->bytes());
  uint64_t count = 0;
  // Filled aside and moved into meshes_ after the checks, so a torn file leaves no half-read set
  // behind.
  std::map<int, MeshPtr> read;
  bool inRange = true;
  if (r.get(count))
    for (uint64_t i = 0; i < count && r.ok() && inRange; ++i) {
      int32_t key = 0;
      auto m = std::make_shared<Mesh>();
      if (!r.get(key) || !r.getString(m->name, kMaxName) || !r.getArray(m->vertices, kMaxVertices) ||
          !r.getArray(m->indices, 3 * kMaxVertices))
        break;
      // An index past the vertices: the file is not to be trusted.
      for (uint32_t x : m->indices) inRange = inRange && x < m->vertices.size();
      // A repeated key overwrites its earlier entry, which leaves the map smaller than count and
      // fails the check below.
      read[key] = std::move(m);
    }
  if (!r.ok() || !r.atEnd() || !inRange || read.size() != count) {
    Log::debug("art cache: the meshes file does not read back whole; made again");
    return;
  }
  meshes_ = std::move(read);
}

MeshPtr MeshStore::find(int key) {
  if (!loaded_) load();
  auto it = meshes_.find(key);
  return it == meshes_.end() ? nullptr : it->second;
}

void MeshStore::keep(int key, const MeshPtr& m) {
  // load() replaces the whole map, so it has to run before the insertion; otherwise a later find
  // would drop the new mesh.
  if (!loaded_) load();
  meshes_[key] = m;
  if (m && !m->vertices.empty()) changed_ = true;
}

void MeshStore::save() {
  if (folder().empty() || !changed_) return;
  uint64_t whole = 0;
  size_t bytes = sizeof(uint64_t);
  for (const auto& [key, m] : meshes_)
    if (m && !m->vertices.empty()) {
      ++whole;
      // Beyond the name and the arrays a mesh takes 28 bytes: a 4-byte key and three 8-byte
      // lengths.
      bytes += sizeof(int32_t) + 3 * sizeof(uint64_t) + m->name.size() + m->vertices.size() * sizeof(Vertex) +
               m->indices.size() * sizeof(uint32_t);
    }
  CacheWriter w;
  w.bytes.reserve(bytes);  // tens of megabytes: written once, not grown by doubling
  w.put<uint64_t>(whole);
  for (const auto& [key, m] : meshes_) {
    if (!m || m->vertices.empty()) continue;
    w.put<int32_t>(key);
    w.putString(m->name);
    w.putArray(std::span<const Vertex>(m->vertices));
    w.putArray(std::span<const uint32_t>(m->indices));
  }
  writeFile(kMeshesFile, w);
  changed_ = false;
}

}  // namespace nb::content
