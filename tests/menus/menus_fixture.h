#pragma once
// The menus tests' fixture: a world with tweens, an empty store, a recorder standing in for the ad
// manager, and a stand-in race scene "THEME_CITY" that counts its loads. Pages are made the way a
// scene builds them: a root object with the page component, hidden.
#include <string>
#include <vector>

#include "missions/AdSeam.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "support/test_world.h"

namespace nb::test {

struct MenusTest : WorldTest {
  struct Report {
    AdSeam::PageType page;
    int level;
    int score;
    bool operator==(const Report&) const = default;
  };
  TweenSystem tweens{world};
  std::vector<Report> reports;
  int raceLoads = 0;

  MenusTest() {
    Prefs::deleteAll();
    AdSeam::adManager = [this](AdSeam::PageType p, int level, int score) { reports.push_back({p, level, score}); };
    world.registerScene("THEME_CITY", [this](World& w) {
      ++raceLoads;
      w.create("Race");
    });
  }
  ~MenusTest() override {
    AdSeam::adManager = nullptr;
    world.clear();
    Prefs::deleteAll();
  }

  static bool shown(const Component* c) { return c && c->object().activeSelf(); }
};

}  // namespace nb::test
