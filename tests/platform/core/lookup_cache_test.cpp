// Answers kept between calls: a world's systems by type and an object's first component of a type
// (FirstOf) must give what a fresh look-up gives, after systems come and go, components are
// destroyed or added, and the object asked about changes.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace nb::test {
namespace {

struct SystemA : System {};
struct SystemB : System {};
struct SystemA2 : SystemA {};

using SystemCacheTest = WorldTest;

TEST_F(SystemCacheTest, FollowsSystemsAddedAndRemoved) {
  SystemA a;
  SystemA2 a2;
  SystemB b;
  EXPECT_EQ(world.system<SystemA>(), nullptr);  // asked before there is one: kept as none
  world.addSystem(&a2);
  EXPECT_EQ(world.system<SystemA>(), &a2);  // a derived system answers for its base
  EXPECT_EQ(world.system<SystemB>(), nullptr);
  world.addSystem(&b);
  world.addSystem(&a);
  EXPECT_EQ(world.system<SystemB>(), &b);
  EXPECT_EQ(world.system<SystemA>(), &a2);  // the first added of the type
  world.removeSystem(&a2);
  EXPECT_EQ(world.system<SystemA>(), &a);
  EXPECT_EQ(world.system<SystemA2>(), nullptr);
  world.removeSystem(&a);
  world.removeSystem(&b);
  EXPECT_EQ(world.system<SystemA>(), nullptr);
  EXPECT_EQ(world.system<SystemB>(), nullptr);
}

struct Part : Component {
  int id = 0;
};
struct Other : Component {};

// What happens between two asks, and which Part the second ask must find.
struct FirstOfCase {
  const char* name;
  void (*between)(World&, Object& first, Object& second);
  bool askSecond;  // ask about the second object instead
  int expected;    // the Part's id, 0 for none
};

class FirstOfCases : public WorldTest, public ::testing::WithParamInterface<FirstOfCase> {};

TEST_P(FirstOfCases, GivesWhatAFreshLookUpGives) {
  const FirstOfCase& c = GetParam();
  Object& first = world.create("first");
  first.add<Other>();
  first.add<Part>().id = 1;
  first.add<Part>().id = 2;
  Object& second = world.create("second");
  second.add<Part>().id = 3;
  FirstOf<Part> cache;
  ASSERT_EQ(cache.get(&first)->id, 1);
  c.between(world, first, second);
  Object* asked = c.askSecond ? &second : &first;
  Part* got = cache.get(asked);
  Part* fresh = asked->get<Part>();
  EXPECT_EQ(got, fresh);
  EXPECT_EQ(got ? got->id : 0, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstOfCases,
    ::testing::Values(
        FirstOfCase{"nothing_changed", [](World&, Object&, Object&) {}, false, 1},
        FirstOfCase{"another_object", [](World&, Object&, Object&) {}, true, 3},
        FirstOfCase{"a_later_part_added", [](World&, Object& f, Object&) { f.add<Part>().id = 9; }, false, 1},
        FirstOfCase{"the_first_part_destroyed",
                    [](World& w, Object& f, Object&) {
                      w.destroy(*f.get<Part>());
                      w.frame(1.0f / 60.0f);
                    },
                    false, 2},
        FirstOfCase{"every_part_destroyed",
                    [](World& w, Object& f, Object&) {
                      w.destroy(*f.get<Part>());
                      w.frame(1.0f / 60.0f);
                      w.destroy(*f.get<Part>());
                      w.frame(1.0f / 60.0f);
                    },
                    false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, FirstOfAnObjectGoneAndAnotherInItsPlaceLooksAgain) {
  FirstOf<Part> cache;
  Object* gone = &world.create("gone");
  gone->add<Part>().id = 1;
  ASSERT_EQ(cache.get(gone)->id, 1);
  world.destroy(*gone);
  world.frame(1.0f / 60.0f);
  // Whether or not the new object reuses the old one's memory, the answer is the new one's.
  Object& next = world.create("next");
  next.add<Part>().id = 2;
  EXPECT_EQ(cache.get(&next)->id, 2);
  EXPECT_EQ(cache.get(nullptr), nullptr);
}

}  // namespace
}  // namespace nb::test
