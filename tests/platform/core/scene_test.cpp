// Handles after destroy, after a scene unload and after slot reuse; scenes by name and build
// position; objects that survive loads; the sceneLoaded event; loads asked for during a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/test_world.h"

using namespace nb;

namespace {

std::vector<std::string> g_calls;

struct Marker : Component {
  explicit Marker(std::string i) : id(std::move(i)) {}
  std::string id;
  void onCreated() override { g_calls.push_back(id + ":created"); }
  void onStart() override { g_calls.push_back(id + ":start"); }
  void onDestroyed() override { g_calls.push_back(id + ":destroyed"); }
};

struct SceneTest : test::WorldTest {
  SceneTest() {
    g_calls.clear();
    // Build position 0: "Services", 1: "Menu", 2: "Race".
    world.registerScene("Services", [](World& w) { w.create("AdManager").add<Marker>("ads"); });
    world.registerScene("Menu", [](World& w) {
      Object& m = w.create("MenuRoot");
      m.add<Marker>("menu");
      m.addChild("Play");
    });
    world.registerScene("Race", [](World& w) { w.create("RaceRoot").add<Marker>("race"); });
  }
};

TEST_F(SceneTest, HandlesReadAbsentOnceTheTargetIsFreedAndStayAbsentWhenItsSlotIsReused) {
  Object& o = world.create("o");
  Marker& m = o.add<Marker>("m");
  Handle<Object> ho(o);
  Handle<Marker> hm(m);
  Handle<Component> hc(hm);
  EXPECT_EQ(ho.get(), &o);
  EXPECT_EQ(hc.get(), &m);

  const uint32_t slot = o.handleSlot();
  world.destroy(o);
  EXPECT_TRUE(ho) << "present until the frame's end";
  world.flushEndOfFrame();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hm);
  EXPECT_FALSE(hc);
  EXPECT_TRUE(ho == nullptr);
  EXPECT_TRUE(ho == Handle<Object>());

  // The object's slot was freed last, so the next tracked thing takes it.
  Object& fresh = world.create("fresh");
  ASSERT_EQ(fresh.handleSlot(), slot) << "the fixture must reuse the freed slot";
  EXPECT_FALSE(ho);
  EXPECT_EQ(ho.get(), nullptr);
  Handle<Object> hf(fresh);
  EXPECT_EQ(hf.get(), &fresh);
  EXPECT_FALSE(hf == ho);
}

TEST_F(SceneTest, LoadingByNameOrBuildPositionReplacesTheScenesObjects) {
  EXPECT_EQ(world.sceneCount(), 3);
  EXPECT_EQ(world.sceneIndex("Menu"), 1);
  EXPECT_EQ(world.sceneIndex("Nope"), -1);

  ASSERT_TRUE(world.loadScene(0));
  EXPECT_EQ(world.sceneName(), "Services");
  EXPECT_EQ(world.sceneBuildIndex(), 0);
  Handle<Object> ads(world.find("AdManager"));
  ASSERT_TRUE(ads);

  ASSERT_TRUE(world.loadScene("Menu"));
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(world.sceneBuildIndex(), 1);
  EXPECT_FALSE(ads);
  EXPECT_NE(world.find("Play"), nullptr);
  EXPECT_EQ(world.objectCount(), 2u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ads:created", "ads:destroyed", "menu:created"}));
}

TEST_F(SceneTest, UnknownScenesAreRefusedAndLoggedAndChangeNothing) {
  world.loadScene("Menu");
  const uint64_t since = Log::nextSeq();
  for (int bad : {-1, 3}) {
    EXPECT_FALSE(world.loadScene(bad));
  }
  EXPECT_FALSE(world.loadScene("menu"));  // names are exact
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_NE(world.find("Play"), nullptr);
  EXPECT_FALSE(world.loadPending());
  EXPECT_TRUE(Log::contains("Scene 'menu' is not registered", since));
  size_t errors = 0;
  for (const auto& e : Log::entries()) errors += (e.seq >= since && e.level == LogLevel::Error) ? 1 : 0;
  EXPECT_EQ(errors, 3u);
}

TEST_F(SceneTest, RootsMarkedKeepOnLoadSurviveWithTheirChildrenAndComponents) {
  world.loadScene("Services");
  Object& ads = *world.find("AdManager");
  ads.keepOnLoad = true;
  Object& child = ads.addChild("child");
  Object& loose = world.create("loose");
  Object& markedChild = loose.addChild("markedChild");
  markedChild.keepOnLoad = true;  // only roots count
  Handle<Object> hAds(ads), hChild(child), hLoose(loose), hMarked(markedChild);
  Handle<Marker> hm(ads.get<Marker>());

  world.loadScene("Menu");
  world.loadScene("Race");
  EXPECT_TRUE(hAds);
  EXPECT_TRUE(hChild);
  EXPECT_TRUE(hm);
  EXPECT_FALSE(hLoose);
  EXPECT_FALSE(hMarked);
  EXPECT_EQ(world.find("MenuRoot"), nullptr);
  EXPECT_NE(world.find("RaceRoot"), nullptr);
  // The survivor is not created again.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "ads:created"), 1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "ads:destroyed"), 0);
}

// Leaves a root object behind when it goes: what a component that spawns an effect as it is torn
// down would do while its scene unloads.
struct LeavesDebris : Component {
  NB_COMPONENT(LeavesDebris)
  void onDestroyed() override { world().create("Debris"); }
};

TEST_F(SceneTest, ObjectsLeftFromAnUnloadedSceneAreCounted) {
  world.loadScene("Services");
  Object& ads = *world.find("AdManager");
  ads.keepOnLoad = true;
  world.create("loose").addChild("child");
  world.loadScene("Menu");
  ads.addChild("madeInMenu");
  EXPECT_EQ(world.countLeftFromUnloadedScenes(), 0u) << "survivors of a root marked to stay are not left over";
  // Torn down with the menu, this component makes a root of its own: it outlives the load.
  world.find("Play")->add<LeavesDebris>();
  world.loadScene("Race");
  ASSERT_NE(world.find("Debris"), nullptr);
  EXPECT_EQ(world.countLeftFromUnloadedScenes(), 1u);
  // Objects the new scene makes, and the old one's on their way out, are not counted.
  world.create("madeInRace");
  world.destroy(*world.find("Debris"));
  EXPECT_EQ(world.countLeftFromUnloadedScenes(), 0u);
}

TEST_F(SceneTest, SceneLoadedIsRaisedAfterTheNewObjectsAreCreatedAndBeforeTheyStart) {
  std::vector<std::string> seen;
  world.sceneLoaded.add([&](Object* sender, const SceneLoaded& s) {
    EXPECT_EQ(sender, nullptr);
    seen.push_back(s.name + "@" + std::to_string(s.buildIndex));
    g_calls.push_back("loaded");
  });
  world.loadScene("Race");
  world.loadScene(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Race@2", "Menu@1"}));
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"race:created", "loaded", "race:destroyed", "menu:created", "loaded", "menu:start"}));
}

TEST_F(SceneTest, ALoadAskedForDuringAFrameHappensAtItsEndAfterTheDestroys) {
  struct Loader : Component {
    int frames = 0;
    std::string* laterInTheFrame = nullptr;
    void onFrame() override {
      if (++frames != 2) return;
      world().loadScene("Race");
      world().loadScene("Menu");  // the last request wins
      world().destroy(object());
    }
    void onAfterFrame() override {
      if (frames == 2) *laterInTheFrame = world().sceneName() + (world().find("AdManager") ? " +AdManager" : "");
    }
  };
  world.loadScene("Services");
  std::string later;
  world.find("AdManager")->add<Loader>().laterInTheFrame = &later;
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(world.sceneName(), "Services");
  g_calls.clear();
  world.frame(1.0f / 60.0f);
  EXPECT_FALSE(world.loadPending());
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(later, "Services +AdManager") << "the rest of the frame still runs in the old scene";
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ads:destroyed", "menu:created"}));
}

TEST_F(SceneTest, ALoadAskedForFromAHookOutsideAFrameWaitsForTheNextFrameEnd) {
  // The services scene hands over at once from a component's onCreated and from sceneLoaded;
  // neither may tear the scene down while it is being built.
  struct HandOver : Component {
    void onCreated() override { world().loadScene("Menu"); }
  };
  world.registerScene("Boot", [](World& w) {
    Object& o = w.create("Boot");
    o.add<HandOver>();
    o.addChild("BootChild").add<Marker>("boot");
  });
  world.loadScene("Boot");
  EXPECT_EQ(world.sceneName(), "Boot");
  EXPECT_NE(world.find("BootChild"), nullptr);
  EXPECT_TRUE(world.loadPending());
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"boot:created", "boot:start", "boot:destroyed", "menu:created"}));

  // A load asked for from onDestroyed during an unload waits too.
  struct LoadOnDeath : Component {
    void onDestroyed() override { world().loadScene("Race"); }
  };
  world.find("MenuRoot")->add<LoadOnDeath>();
  world.loadScene("Services");
  EXPECT_EQ(world.sceneName(), "Services");
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(world.sceneName(), "Race");

  // Hooks fired between frames by the caller's own instantiate, setActive or flushEndOfFrame.
  Object& made = world.instantiate([](Object& root) { root.add<HandOver>(); }, Vec3(0), kIdentityQuat, nullptr,
                                   "made");
  EXPECT_EQ(made.name, "made");
  EXPECT_EQ(world.sceneName(), "Race");
  world.frame(1.0f / 60.0f);
  EXPECT_EQ(world.sceneName(), "Menu");

  Object& off = world.create("off");
  off.setActive(false);
  off.add<HandOver>();
  off.setActive(true);
  EXPECT_TRUE(off.activeInHierarchy());
  EXPECT_TRUE(world.loadPending());
  world.flushEndOfFrame();
  EXPECT_EQ(world.sceneName(), "Menu");

  Object& dying = world.create("dying");
  dying.keepOnLoad = true;
  dying.add<LoadOnDeath>();
  world.destroy(dying);
  world.flushEndOfFrame();  // the destroy, then the load it asked for
  EXPECT_EQ(world.sceneName(), "Race");
}

TEST_F(SceneTest, RegisteringANameAgainReplacesItsBuilderInPlace) {
  world.registerScene("Menu", [](World& w) { w.create("NewMenu"); });
  EXPECT_EQ(world.sceneCount(), 3);
  world.loadScene(1);
  EXPECT_NE(world.find("NewMenu"), nullptr);
  EXPECT_EQ(world.find("MenuRoot"), nullptr);
}

}  // namespace
