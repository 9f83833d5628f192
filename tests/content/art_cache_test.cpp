// The art the window keeps made in the data folder: read back as it was made, and made again when
// the file is missing, damaged or holds something else; nothing kept without a folder.
#include "content/art_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "content/RoadTemplates.h"
#include "content/meshes.h"
#include "content/sounds.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "race_scene_fixture.h"

namespace nb::content {
namespace {

namespace fs = std::filesystem;

// Checks that sounds and meshes survive a round trip through cache files in a temporary folder
// made for each test. Sounds go through cachedSounds, where the counting make function tells a
// read from a fresh synthesis; meshes go through the shared MeshStore, where keep, save, forget
// and find must run in that order for find to reach the file. The folder setting and the art in
// memory outlive a test, so both are reset at its end. The last test does the same round trip with
// a whole road loop.
struct ArtCacheTest : ::testing::Test {
  ArtCacheTest() {
    Log::setEcho(false);
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string and holds
    // the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "nb-art-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder = pattern;
    setArtCacheFolder(folder.string());
  }
  ~ArtCacheTest() override {
    setArtCacheFolder("");
    forgetArt();
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing out of the destructor.
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  std::map<std::string, int> made;  // calls of make per name
  const std::vector<std::string_view> names{sound::kClick, sound::kCoin, sound::kSlider};
  std::function<AudioClipPtr(std::string_view)> make = [this](std::string_view n) {
    // Counted before the synthesis, so a name that yields no clip counts too.
    ++made[std::string(n)];
    return synthesizeSound(n);
  };
  int madeCount() const {
    int n = 0;
    for (const auto& [k, v] : made) n += v;
    return n;
  }
  // Changes one byte, counted back from the end, and leaves the file's length alone, so only a
  // check of the content can notice. XOR with a non-zero value always gives a different byte. The
  // second seek is needed because get moved the position on by one.
  static void flipByte(const fs::path& p, std::streamoff fromEnd) {
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(-fromEnd, std::ios::end);
    const char c = static_cast<char>(f.get() ^ 0x5a);
    f.seekp(-fromEnd, std::ios::end);
    f.put(c);
  }
};

// Compares the clips by value, since clips read back need not be the same objects.
void expectSameClips(const std::vector<AudioClipPtr>& a, const std::vector<AudioClipPtr>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_TRUE(a[i] && b[i]);
    EXPECT_EQ(a[i]->name, b[i]->name);
    EXPECT_EQ(a[i]->sampleRate, b[i]->sampleRate);
    EXPECT_EQ(a[i]->samples, b[i]->samples);
  }
}

TEST_F(ArtCacheTest, SoundsAreMadeOnceThenReadBackTheSame) {
  const std::vector<AudioClipPtr> first = cachedSounds(names, make);
  EXPECT_EQ(madeCount(), 3);
  EXPECT_TRUE(fs::exists(folder / "sounds.cache"));
  const std::vector<AudioClipPtr> second = cachedSounds(names, make);
  EXPECT_EQ(madeCount(), 3) << "read back, not made again";
  expectSameClips(first, second);
}

// Each case starts from a whole file for the three names, spoils it or asks for a different list,
// and expects every asked sound to be made again. Order and number matter as well as content:
// click and coin alone are remade although the file holds both.
TEST_F(ArtCacheTest, SoundsAreMadeAgainWhenTheFileDoesNotHoldThem) {
  struct Case {
    const char* what;
    std::function<void(ArtCacheTest&)> spoil;
    std::vector<std::string_view> asked;
  };
  const Case cases[] = {
      {"a damaged sample", [](ArtCacheTest& t) { flipByte(t.folder / "sounds.cache", 100); }, names},
      {"cut short", [](ArtCacheTest& t) { fs::resize_file(t.folder / "sounds.cache", fs::file_size(t.folder / "sounds.cache") - 4); },
       names},
      {"removed", [](ArtCacheTest& t) { fs::remove(t.folder / "sounds.cache"); }, names},
      {"other names asked for", [](ArtCacheTest&) {}, {sound::kClick, sound::kSlider, sound::kCoin}},
      {"fewer names asked for", [](ArtCacheTest&) {}, {sound::kClick, sound::kCoin}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed first, so that what one case left behind cannot serve the next.
    fs::remove(folder / "sounds.cache");
    cachedSounds(names, make);
    c.spoil(*this);
    // Drops the count from filling the file, leaving only the calls the spoiled file causes.
    made.clear();
    const std::vector<AudioClipPtr> again = cachedSounds(c.asked, make);
    EXPECT_EQ(madeCount(), static_cast<int>(c.asked.size()));
    ASSERT_EQ(again.size(), c.asked.size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i]->name, c.asked[i]);
    // Written back whole: the next launch reads it.
    made.clear();
    cachedSounds(c.asked, make);
    EXPECT_EQ(madeCount(), 0);
  }
}

TEST_F(ArtCacheTest, NothingIsKeptWithoutAFolderOrWhenASoundCannotBeMade) {
  const std::vector<std::string_view> withUnknown{sound::kClick, "NoSuchSound"};
  cachedSounds(withUnknown, make);
  EXPECT_FALSE(fs::exists(folder / "sounds.cache")) << "a missing clip is never cached";
  setArtCacheFolder("");
  cachedSounds(names, make);
  cachedSounds(names, make);
  // The list with the unknown name calls make twice, and each of the two calls without a folder
  // makes all three names: 2 + 3 + 3 = 8.
  EXPECT_EQ(madeCount(), 2 + 6);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(ArtCacheTest, MeshesAreReadBackAsMadeAndBoxesAreNotKept) {
  MeshPtr whole = pineTree(8.0f, true);
  auto box = std::make_shared<Mesh>();
  // A mesh with bounds set but no vertices or indices given: the kind the store leaves out of the
  // file.
  box->setBoundsOnly({Vec3(-1.0f), Vec3(1.0f)});
  MeshStore& store = MeshStore::instance();
  store.keep(7, whole);
  store.keep(-7, box);
  store.save();
  ASSERT_TRUE(fs::exists(folder / "meshes.cache"));
  // Empties the store's memory, so the next find has to go to the file.
  store.forget();
  const MeshPtr back = store.find(7);
  ASSERT_TRUE(back);
  // A different object shows that the mesh was read and not handed back from memory.
  EXPECT_NE(back, whole);
  EXPECT_EQ(back->name, whole->name);
  ASSERT_EQ(back->vertices.size(), whole->vertices.size());
  EXPECT_EQ(0, std::memcmp(back->vertices.data(), whole->vertices.data(), whole->vertices.size() * sizeof(Vertex)));
  EXPECT_EQ(back->indices, whole->indices);
  EXPECT_FALSE(store.find(-7));
}

TEST_F(ArtCacheTest, AMeshFileWithAnIndexPastItsVerticesIsNotTrusted) {
  auto bad = std::make_shared<Mesh>();
  bad->name = "Bad";
  bad->vertices.resize(3);
  // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
  bad->indices = {0, 1, 3};
  MeshStore& store = MeshStore::instance();
  // A good mesh shares the file, to show that one bad entry costs the good one too.
  store.keep(1, pineTree(8.0f, true));
  store.keep(2, bad);
  store.save();
  store.forget();
  EXPECT_FALSE(store.find(1)) << "the whole file is refused";
  EXPECT_FALSE(store.find(2));
}

// The road loop built from meshes read back is the road loop built from the builders.
struct RoadFromCacheTest : test::RaceSceneTest {};

// Builds the road in a scene of its own and returns its meshes in the order of MeshRenderer::all,
// which the caller relies on to pair two builds index by index. The scene is registered only once
// because the test calls this twice on the same world.
std::vector<MeshPtr> roadMeshes(World& world) {
  std::vector<MeshPtr> out;
  if (world.sceneIndex("RoadOnly") < 0)
    world.registerScene("RoadOnly", [](World& w) {
      Object& cam = w.create("Main Camera");
      cam.add<Camera>();
      buildRoadLoop(w, &cam);
    });
  EXPECT_TRUE(world.loadScene("RoadOnly"));
  for (const MeshRenderer* r : MeshRenderer::all())
    if (r->mesh) out.push_back(r->mesh);
  return out;
}

TEST_F(RoadFromCacheTest, TheRoadReadBackIsTheRoadMade) {
  std::string pattern = (fs::temp_directory_path() / "nb-art-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  setArtCacheFolder(pattern);
  // Holding these pointers keeps the first meshes alive through the clear and forgetArt below, so
  // a mesh read later cannot reuse an old address and pass for the same object.
  const std::vector<MeshPtr> made = roadMeshes(world);
  // The test makes no save call: building the road writes the file itself.
  ASSERT_TRUE(fs::exists(fs::path(pattern) / "meshes.cache"));
  world.clear();
  forgetArt();
  const std::vector<MeshPtr> read = roadMeshes(world);
  setArtCacheFolder("");
  forgetArt();
  fs::remove_all(pattern);
  ASSERT_EQ(read.size(), made.size());
  size_t readBack = 0;
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i]->name);
    // Counts the meshes that are new objects. Not every one has to be, so the final check asks
    // only for more than zero.
    readBack += read[i] != made[i] ? 1 : 0;
    EXPECT_EQ(read[i]->name, made[i]->name);
    ASSERT_EQ(read[i]->vertices.size(), made[i]->vertices.size());
    EXPECT_EQ(0, std::memcmp(read[i]->vertices.data(), made[i]->vertices.data(), made[i]->vertices.size() * sizeof(Vertex)));
    EXPECT_EQ(read[i]->indices, made[i]->indices);
  }
  EXPECT_GT(readBack, 0u) << "the road's meshes came from the file";
}

}  // namespace
}  // namespace nb::content
