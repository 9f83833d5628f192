// The class-wide field registry (NB_STATIC) and the inspector of component fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "support/test_world.h"

using namespace nb;

namespace {

// Checks that fields can be listed, read and written as text, both class-wide ones declared with
// NB_STATIC and those a component shows through inspect. StateRegistry handles the first kind by
// qualified name, getField and setField work on one component, and readField and writeField accept
// a "Type.field" name for either kind. The class-wide values are shared by the tests here, which
// expect them at their declared initial values where they compare against those.
enum class Mode { Off = 0, On = 1, Auto = 2 };

struct Probe : Component {
  NB_COMPONENT(Probe)
  float carSpeed = 20.0f;
  int lane = 1;
  std::string label = "car";
  Handle<Object> target;
  // The order of these calls is the order in which the fields are listed, and each name given here
  // is the one that text access uses. "enabled" is not among them, yet it is listed ahead of them.
  void inspect(Inspector& in) override {
    in("carSpeed", carSpeed);
    in("label", label);
    in.readOnly("lane", lane);
    in("target", target);
  }
};

// One field for each kind of value the registry has to turn into text. The arguments after the
// name are the initial value, and there may be several: the Vec3 takes three components, and the
// vector starts with the three elements 2, 3 and 4.
struct TestStats {
  NB_STATIC(TestStats, int, coins, 7);
  NB_STATIC(TestStats, float, speed, 1.5f);
  NB_STATIC(TestStats, bool, isDead, false);
  NB_STATIC(TestStats, std::string, levelName, "City");
  NB_STATIC(TestStats, Vec3, thisPosition, 1.0f, 2.0f, 3.0f);
  NB_STATIC(TestStats, Vec2, size, 4.0f, 0.5f);
  NB_STATIC(TestStats, Vec4, fog, 0.25f, 0.5f, 1.0f, 1.0f);
  NB_STATIC(TestStats, Mode, mode, Mode::Auto);
  NB_STATIC(TestStats, uint8_t, small, 200);
  NB_STATIC(TestStats, int64_t, big, 1);
  NB_STATIC(TestStats, double, exact, 0.25);
  NB_STATIC(TestStats, Handle<Probe>, Static);
  NB_STATIC(TestStats, std::vector<int>, LevelAiCount, 2, 3, 4);
  NB_STATIC(TestStats, Event<>, gameEnded);
};

struct StateTest : test::WorldTest {};

TEST_F(StateTest, FieldsReadAndWriteByQualifiedNameInTheirTextForm) {
  struct Case {
    const char* name;
    const char* initial;
    const char* write;  // nullptr: read-only
    const char* after;
  };
  // Writing normalises the text: "1e3" reads back as 1000, and tabs or extra blanks become single
  // spaces. Enums appear as their number, a handle as "null" or "set", and containers and events
  // as a bracketed count. The value for `big` lies beyond 32 bits on purpose.
  const Case cases[] = {
      {"TestStats.coins", "7", "-250", "-250"},
      {"TestStats.speed", "1.5", "0.1", "0.1"},
      {"TestStats.isDead", "false", "true", "true"},
      {"TestStats.levelName", "City", "Snow Road", "Snow Road"},
      {"TestStats.thisPosition", "1 2 3", "0.5 -1 1e3", "0.5 -1 1000"},
      {"TestStats.size", "4 0.5", "-2\t3", "-2 3"},
      {"TestStats.fog", "0.25 0.5 1 1", " 1 0 0 0.5 ", "1 0 0 0.5"},
      {"TestStats.mode", "2", "0", "0"},
      {"TestStats.small", "200", "255", "255"},
      {"TestStats.big", "1", "-9000000000", "-9000000000"},
      {"TestStats.exact", "0.25", "0.1", "0.1"},
      {"TestStats.Static", "null", nullptr, "null"},
      {"TestStats.LevelAiCount", "[3]", nullptr, "[3]"},
      {"TestStats.gameEnded", "[0]", nullptr, "[0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StateRegistry::get(c.name), c.initial);
    // Read-only fields get a dummy "x", and the write must report false; for the others it must
    // report true. One comparison covers both.
    EXPECT_EQ(StateRegistry::set(c.name, c.write ? c.write : "x"), c.write != nullptr);
    EXPECT_EQ(StateRegistry::get(c.name), c.after);
  }
  // Looks at the typed values as well, since text that reads back correctly would not prove that
  // the variables themselves changed.
  EXPECT_EQ(TestStats::coins, -250);
  EXPECT_EQ(TestStats::thisPosition, Vec3(0.5f, -1.0f, 1000.0f));
  EXPECT_EQ(TestStats::mode, Mode::Off);
}

TEST_F(StateTest, TextThatDoesNotParseIsRefusedAndLeavesTheValue) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Trailing characters, words, numbers outside the field's range (256 and -1 for uint8_t,
  // 99999999999 for int), a fraction for an enum, and vectors with too few or too many components.
  const Case cases[] = {
      {"TestStats.coins", "12abc"}, {"TestStats.coins", ""},          {"TestStats.coins", "99999999999"},
      {"TestStats.speed", "fast"},  {"TestStats.isDead", "yes"},      {"TestStats.thisPosition", "1 2"},
      {"TestStats.thisPosition", "1 2 3 4"}, {"TestStats.small", "256"}, {"TestStats.small", "-1"},
      {"TestStats.mode", "1.5"},   {"TestStats.size", "1 2 3"},   {"TestStats.fog", "1 0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " <- '" << c.text << "'");
    // Compared with the value just before and not with a constant, so a vector that fails on its
    // third number must not have stored the first two.
    const auto before = StateRegistry::get(c.name);
    EXPECT_FALSE(StateRegistry::set(c.name, c.text));
    EXPECT_EQ(StateRegistry::get(c.name), before);
  }
  // An unknown name reads as no value at all, which keeps it apart from a field whose text happens
  // to be empty.
  EXPECT_EQ(StateRegistry::get("TestStats.nope"), std::nullopt);
  EXPECT_FALSE(StateRegistry::set("TestStats.nope", "1"));
  // Surrounding blanks and a leading plus are accepted, so the refusals above are not mere
  // strictness about spacing.
  EXPECT_TRUE(StateRegistry::set("TestStats.coins", " +12 "));
  EXPECT_EQ(TestStats::coins, 12);
}

TEST_F(StateTest, ResetAllReturnsEveryFieldToItsInitialValueAndDropsEventHandlers) {
  Probe& p = world.create("p").add<Probe>();
  TestStats::coins = 500;
  TestStats::levelName = "Desert";
  TestStats::thisPosition = Vec3(9);
  TestStats::Static = &p;
  TestStats::LevelAiCount.clear();
  TestStats::mode = Mode::On;
  int heard = 0;
  // The handler refers to a local variable, so it must not outlive this test; the reset below is
  // what removes it.
  TestStats::gameEnded.add([&](Object*, const NoArgs&) { ++heard; });
  EXPECT_EQ(StateRegistry::get("TestStats.Static"), "set");
  EXPECT_EQ(StateRegistry::get("TestStats.gameEnded"), "[1]");

  StateRegistry::resetAll();
  EXPECT_EQ(TestStats::coins, 7);
  EXPECT_EQ(TestStats::levelName, "City");
  EXPECT_EQ(TestStats::thisPosition, Vec3(1, 2, 3));
  EXPECT_FALSE(TestStats::Static);
  EXPECT_EQ(TestStats::LevelAiCount, (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(TestStats::mode, Mode::Auto);
  // Raised after the reset: a handler that had survived would make `heard` 1.
  TestStats::gameEnded.raise();
  EXPECT_EQ(heard, 0);

  const auto names = StateRegistry::names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "TestStats.exact"), names.end());
}

TEST_F(StateTest, AClassWideHandleReadsAbsentOnceItsTargetGoes) {
  Object& o = world.create("o");
  TestStats::Static = &o.add<Probe>();
  EXPECT_TRUE(TestStats::Static);
  world.destroy(o);
  // The object goes at the end of the frame, so the handle is checked only after the flush. It
  // then turns false by itself, with nothing assigning to it.
  world.flushEndOfFrame();
  EXPECT_FALSE(TestStats::Static);
  EXPECT_EQ(StateRegistry::get("TestStats.Static"), "null");
}

TEST_F(StateTest, TheInspectorListsGetsAndSetsComponentFields) {
  Probe& p = world.create("p").add<Probe>();
  const auto fields = inspectFields(p);
  std::vector<std::string> listed;
  for (const auto& f : fields) listed.push_back(f.name + "=" + f.value);
  EXPECT_EQ(listed, (std::vector<std::string>{"enabled=true", "carSpeed=20", "label=car", "lane=1", "target=null"}));

  EXPECT_EQ(getField(p, "carSpeed"), "20");
  EXPECT_TRUE(setField(p, "carSpeed", "35.5"));
  EXPECT_EQ(p.carSpeed, 35.5f);
  EXPECT_FALSE(setField(p, "carSpeed", "fast"));
  EXPECT_EQ(p.carSpeed, 35.5f);
  EXPECT_FALSE(setField(p, "lane", "3")) << "read-only";
  EXPECT_EQ(p.lane, 1);
  // "set" is only how a present handle is displayed. It names no object, so it cannot be written
  // back, even though `target` is not declared read-only.
  EXPECT_FALSE(setField(p, "target", "set"));
  EXPECT_EQ(getField(p, "nope"), std::nullopt);
  EXPECT_FALSE(setField(p, "nope", "1"));

  EXPECT_TRUE(setField(p, "enabled", "false"));
  // The write has to reach the component's real enabled state, not a copy kept for display.
  EXPECT_FALSE(p.enabled());
  EXPECT_EQ(getField(p, "enabled"), "false");
}

TEST_F(StateTest, QualifiedNamesReachClassWideFieldsFirstThenTheFirstInstanceActiveOnesFirst) {
  Object& hidden = world.create("hidden");
  hidden.setActive(false);
  Probe& inactive = hidden.add<Probe>();
  inactive.label = "inactive";
  EXPECT_EQ(readField(world, "Probe.label"), "inactive") << "an inactive instance answers when it is the only one";

  Probe& first = world.create("first").add<Probe>();
  first.label = "first";
  Probe& second = world.create("second").add<Probe>();
  second.label = "second";
  // `hidden` was created earlier, so plain creation order would have answered "inactive"; active
  // instances are preferred, and among them the first created wins.
  EXPECT_EQ(readField(world, "Probe.label"), "first");
  EXPECT_EQ(findComponentOfType(world, "Probe"), &first);
  EXPECT_EQ(findComponentOfType(world, "Nope"), nullptr);

  EXPECT_TRUE(writeField(world, "Probe.carSpeed", "60"));
  EXPECT_EQ(first.carSpeed, 60.0f);
  // A write changes the one instance that a read would find and leaves the others at their default
  // of 20.
  EXPECT_EQ(second.carSpeed, 20.0f);

  EXPECT_EQ(readField(world, "TestStats.coins"), "7");
  EXPECT_TRUE(writeField(world, "TestStats.coins", "8"));
  EXPECT_EQ(TestStats::coins, 8);

  // Covers an unknown field, an unknown type, a name without a dot and names with one side
  // missing. All of them must fail quietly in both directions.
  for (const char* bad : {"Probe.nope", "Nope.label", "Probe", ".label", "Probe.", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(readField(world, bad), std::nullopt);
    EXPECT_FALSE(writeField(world, bad, "1"));
  }
  EXPECT_FALSE(writeField(world, "TestStats.Static", "null")) << "a read-only class-wide field does not fall back";
}

}  // namespace
