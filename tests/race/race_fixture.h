#pragma once
// The race tests' fixture: a fresh world and an empty preference store (a fresh install).
#include "platform/prefs/prefs.h"
#include "support/test_world.h"

namespace nb::test {

struct RaceTest : WorldTest {
  RaceTest() { Prefs::deleteAll(); }
  ~RaceTest() override { Prefs::deleteAll(); }
};

}  // namespace nb::test
