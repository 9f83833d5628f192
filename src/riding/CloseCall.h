#pragma once
// A close-call zone: a narrow trigger volume beside an obstacle. Riding through it for more than
// 20 units pays the close-call award (the "+ 10" message and 50 coins, once while the message
// shows). Entering it ends a running nitrous burn.
//
// Hooks (for an object whose tag contains "Player"):
//   onTriggerEnter  remembers where it entered; ends the nitrous burn (UpdateNitrousDisplay)
//   onTriggerExit   pays when it left more than 20 units from where it entered
#include "platform/core/object.h"

namespace nb {

class CloseCall : public Component {
 public:
  NB_COMPONENT(CloseCall)

  // The straight-line distance between entry and exit must exceed this to pay.
  static constexpr float kMinDistance = 20.0f;

  // Where the bike entered.
  Vec3 entrancePoint{0.0f};

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
