#pragma once
// A contact watcher on the player's bike: the brakes are on while the bike touches traffic, and a
// burning nitrous is cut for the touch and restored when it ends.
#include "platform/core/object.h"

namespace nb {

class TrafficCollision : public Component {
 public:
  NB_COMPONENT(TrafficCollision)

  // a contact with a tag containing "trafficCar": brakes on, nitrous factor 1.0 while it burns
  void onContactBegin(const Contact& c) override;
  // any contact ends: logged, brakes off, nitrous factor 1.8 while it burns
  void onContactEnd(const Contact& c) override;
};

}  // namespace nb
