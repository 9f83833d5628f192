#pragma once
// A self-running animator for display riders (the garage and menu bikes, which nothing else
// animates): every 3 s it picks riding (one time in two), a kick or the nitrous pose with its
// flame, and cross-fades the rider model on its own object to it.
//
// Hooks:
//   onCreated  a first draw; generateAnimation after 0.1 s and then every 3 s
#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class BikeAnimations : public Component {
 public:
  NB_COMPONENT(BikeAnimations)
  static constexpr double kFirstPick = 0.1;
  static constexpr double kPickEvery = 3.0;
  static constexpr float kFade = 0.25f;
  // The display rider's clips.
  static constexpr const char* kRideClip = "Ride";
  static constexpr const char* kKickClip = "Kick";
  static constexpr const char* kNosClip = "Nos";

  int rand = 0;           // the last choice: 0 or 1 ride, 2 kick, 3 nitrous
  Handle<Object> nitro;   // the nitrous flame shown with the nitrous pose

  // Draws a choice and cross-fades to its clip (by name, every 3 s).
  void generateAnimation();

  void onCreated() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
