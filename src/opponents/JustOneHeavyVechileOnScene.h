#pragma once
// On the heavy traffic templates (bus, truck, tanker): at most one heavy vehicle is on the road at
// a time. A heavy vehicle created while another is on the road is removed at once; the flag clears
// when the heavy vehicle leaves every camera's view behind the player.
//
// The flag lives for the whole process (a scene load does not reset it), and only that view test
// clears it: a heavy vehicle that vanishes any other way (a traffic-to-traffic contact, leaving the
// race scene) leaves it set.
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class JustOneHeavyVechileOnScene : public Component {
 public:
  NB_COMPONENT(JustOneHeavyVechileOnScene)
  // True while a heavy vehicle is on the road.
  NB_STATIC(JustOneHeavyVechileOnScene, bool, isHeavyVechileOnScene, false);
  static constexpr double kRemoveDelay = 1.0;

  // at creation: removed at once when another heavy vehicle is on the road, else takes the flag
  void onCreated() override;
  // left every camera's view behind the player: removed 1 s later, the flag cleared now
  void onLeftView() override;
};

}  // namespace nb
