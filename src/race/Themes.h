#pragma once
// A road theme's root (snow, city or desert): its road pieces in cycle order and the two
// alternative level-end objects, of which the early levels (1 to 3) show the first and later
// levels the second.
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Trackpiece;

class Themes : public Component {
 public:
  NB_COMPONENT(Themes)
  // The theme created last (the active one).
  NB_STATIC(Themes, Handle<Themes>, _instance);

  std::vector<Handle<Trackpiece>> allChildPieces;  // at least one, in cycle order
  Handle<Object> LevelComplete_1;  // level-end object of levels 1 to 3
  Handle<Object> LevelComplete_2;  // level-end object of levels 4 and up

  // at creation: _instance = this
  void onCreated() override;
  // at start: the level-end object of LevelselectionPage.CurrentLevel on, the other off
  void onStart() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
