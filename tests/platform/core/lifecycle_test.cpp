#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/state.h"
#include "platform/core/world.h"

using namespace nb;

namespace {
std::vector<std::string> g_calls;

struct Recorder : Component {
  std::string id;
  void onCreated() override { g_calls.push_back(id + ":created"); }
  void onEnabled() override { g_calls.push_back(id + ":enabled"); }
  void onDisabled() override { g_calls.push_back(id + ":disabled"); }
  void onStart() override { g_calls.push_back(id + ":start"); }
  void onPhysicsStep() override { g_calls.push_back(id + ":physics"); }
  void onFrame() override { g_calls.push_back(id + ":frame"); }
  void onAfterFrame() override { g_calls.push_back(id + ":after"); }
  void onDestroyed() override { g_calls.push_back(id + ":destroyed"); }
};

struct LifecycleTest : ::testing::Test {
  void SetUp() override { g_calls.clear(); }
  World world;
};

TEST_F(LifecycleTest, TemplateFieldsAreSetBeforeCreatedAndHooksRunInOrder) {
  std::string seen;
  struct Probe : Component {
    std::string* out;
    int speed = 0;
    void onCreated() override { *out = std::to_string(speed); }
  };
  world.instantiate(
      [&](Object& root) {
        auto& p = root.add<Probe>();
        p.out = &seen;
        p.speed = 42;
        root.addChild("child").add<Recorder>().id = "c";
      },
      Vec3(0));
  EXPECT_EQ(seen, "42");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:created", "c:enabled"}));
  g_calls.clear();
  world.frame(0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:start", "c:physics", "c:frame", "c:after"}));
}

}  // namespace
