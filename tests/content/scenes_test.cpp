// The art of a run that never draws: every scene, and everything a race spawns, built with boxes
// only has to the bit the boxes of the whole meshes the window draws (visibility, and so every
// race, reads them), keeps no vertex, and leaves the scenery nobody looks at unbuilt.
#include "content/scenes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/PlayerBikeTemplates.h"
#include "content/RaceTemplates.h"
#include "content/art_cache.h"
#include "content/scenery_lod.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/headless/headless.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace nb {
namespace {

// One mesh as a scene holds it: where, whether it has a box, the box's bits, what it keeps.
struct Held {
  std::string where;
  MeshPtr mesh;
  bool roadScenery = false;  // a chunk of scenery beside a road piece
  bool pending = false;      // its box not worked out yet once the scene was built
  bool hasBox = false;
  uint32_t bits[6] = {};
  size_t vertices = 0, indices = 0;

  // What the mesh holds, read once every mesh of the scene has been found (reading a box works
  // it out).
  void read() {
    if (!mesh) return;
    vertices = mesh->vertices.size();
    indices = mesh->indices.size();
    hasBox = mesh->hasBounds();
    const Bounds b = mesh->bounds();
    std::memcpy(bits, &b.min, sizeof(float) * 3);
    std::memcpy(bits + 3, &b.max, sizeof(float) * 3);
  }
};

// A texture as a scene holds it: a run that never draws may leave it unpainted, never of another
// size or name (the pages lay out by them).
struct Picture {
  std::string where, name;
  int width = 0, height = 0;
  size_t bytes = 0;
  bool operator==(const Picture&) const = default;
};

// What the race's spawning rules create, each template once.
std::vector<Template> spawned() {
  std::vector<Template> all = content::trafficTemplates();
  for (auto* list : {&content::enemyBikerTemplates, &content::coinSetTemplates, &content::powerupTemplates,
                     &content::playerBikeTemplates})
    for (Template& t : (*list)()) all.push_back(std::move(t));
  return all;
}

struct HeadlessArtTest : test::WorldTest, ::testing::WithParamInterface<std::string> {
  ~HeadlessArtTest() override {
    buildArtForHeadless(false);
    content::forgetArt();
    Prefs::deleteAll();
  }

  // Every mesh of the scene (renderers and the scenery's near and far meshes, inactive objects
  // included) and of every spawned template, built whole or as boxes, in the order of the tree.
  std::vector<Held> build(bool headless, std::vector<Picture>* pictures = nullptr) {
    StateRegistry::resetAll();
    Random::seed(12345);
    Prefs::deleteAll();
    buildArtForHeadless(headless);
    content::forgetArt();
    std::vector<Held> out;
    {
      World w;
      registerScenes(w);
      HeadlessLoop loop(w, 1.0f / 60.0f);
      EXPECT_TRUE(w.loadScene(GetParam()));
      int k = 0;
      auto collect = [&](Object& o) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
          Component* c = o.component(i);
          const std::string at = o.name + "#" + std::to_string(k++);
          auto hold = [&](std::string where, const MeshPtr& m, bool road) {
            out.push_back(Held{std::move(where), m, road, m && m->boundsPending()});
          };
          auto picture = [&](const std::string& where, const TexturePtr& t) {
            if (t && pictures) pictures->push_back({where, t->name, t->width, t->height, t->pixels.size()});
          };
          if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
            hold(at, r->mesh, false);
            for (const MaterialPtr& m : r->materials)
              if (m) picture(at, m->texture);
          }
          if (auto* image = dynamic_cast<Image*>(c))
            if (image->sprite) picture(at, image->sprite->texture);
          if (auto* lod = dynamic_cast<content::SceneryLod*>(c)) {
            const bool road = o.parent() && o.parent()->name.starts_with("Trackpiece");
            hold(at + " near", lod->nearMesh, road);
            hold(at + " far", lod->farMesh, road);
          }
        }
      };
      w.walk(collect);
      for (const Template& t : spawned()) {
        Object& o = w.instantiate(t, Vec3(0.0f, 0.0f, 5000.0f));
        o.walk(collect, true);
      }
      for (Held& h : out) h.read();
      w.clear();
    }
    return out;
  }
};

TEST_P(HeadlessArtTest, BoxesAreThoseOfTheWholeMeshesToTheBit) {
  std::vector<Picture> painted, unpainted;
  const std::vector<Held> whole = build(false, &painted);
  const std::vector<Held> boxes = build(true, &unpainted);
  EXPECT_EQ(painted, unpainted);
  ASSERT_EQ(whole.size(), boxes.size());
  ASSERT_FALSE(whole.empty());
  size_t drawn = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    const Held &w = whole[i], &b = boxes[i];
    SCOPED_TRACE(w.where);
    ASSERT_EQ(w.where, b.where);
    EXPECT_FALSE(w.pending);  // the window builds every mesh at once
    drawn += w.vertices > 0;
    // Nobody reads the road's scenery while a scene is built: it is left until asked for.
    if (b.roadScenery) {
      EXPECT_TRUE(b.pending);
    }
    EXPECT_EQ(b.vertices, 0u);
    EXPECT_EQ(b.indices, 0u);
    EXPECT_EQ(w.hasBox, b.hasBox);
    EXPECT_EQ(0, std::memcmp(w.bits, b.bits, sizeof w.bits));
  }
  EXPECT_GT(drawn, 0u);
}

// Every scene the game registers (learnt by loading each, with boxes only, which is quick).
std::vector<std::string> sceneNames() {
  buildArtForHeadless(true);
  World w;
  registerScenes(w);
  HeadlessLoop loop(w, 1.0f / 60.0f);
  std::vector<std::string> names;
  for (int i = 0; i < w.sceneCount(); ++i) {
    w.loadScene(i);
    names.push_back(w.sceneName());
  }
  w.clear();
  buildArtForHeadless(false);
  content::forgetArt();
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, HeadlessArtTest, ::testing::ValuesIn(sceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace nb
