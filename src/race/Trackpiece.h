#pragma once
// One prebuilt road piece of a theme. The road loop moves it forward when its turn in the cycle
// comes and switches its trigger on, so the player's arrival there lays the next piece.
#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class Trackpiece : public Component {
 public:
  NB_COMPONENT(Trackpiece)
  // The piece's trigger object (it carries CheckTrigger), switched on whenever the piece is placed.
  Handle<Object> Triggerobj;

  void inspect(Inspector& in) override { in.readOnly("Triggerobj", Triggerobj); }
};

}  // namespace nb
