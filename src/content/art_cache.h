#pragma once
// The art kept made in the data folder between launches (the window's start-up): the sounds, and
// the road's pieces and scenery. Each kind is one cache file (platform/prefs/cache_file.h) under
// the art's version, a hash of the sources that make it and of the build; a file that is missing,
// torn or of another version is made again from the builders and written back.
//
// With no folder set (headless runs, the tests) nothing is read or written.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/render/mesh.h"

namespace nb::content {

// The folder the art's cache files go in (empty: none, the default). Drops what was read from the
// folder before.
void setArtCacheFolder(std::string folder);
const std::string& artCacheFolder();
// The version the cache files are stamped with.
const char* artVersion();

// Sounds in the order given, read from the folder's cache when it holds exactly these names;
// else made with `make` (one call per name) and written there. Empty clips are never cached.
std::vector<AudioClipPtr> cachedSounds(const std::vector<std::string_view>& names,
                                       const std::function<AudioClipPtr(std::string_view)>& make);

// The meshes of the process kept under a number, each made once: `find` gives one made before,
// or one read from the folder's cache file (read on the first `find`); `keep` holds one made now;
// `save` writes every whole mesh held (boxes are not written) when any was made since the file was
// read or written.
class MeshStore {
 public:
  static MeshStore& instance();
  MeshPtr find(int key);
  void keep(int key, const MeshPtr& m);
  void save();
  void forget();  // drops every mesh held and read (the next find reads the file again)

 private:
  void load();
  bool loaded_ = false;
  bool changed_ = false;
  std::map<int, MeshPtr> meshes_;
};

// Drops the sounds and meshes made or read so far, so that the next scene makes or reads them
// again (a benchmark's cold and warm start in one process).
void forgetArt();

}  // namespace nb::content
