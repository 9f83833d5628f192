#pragma once
// The camera of the menu's backdrop race. It follows a look-at object along the road from one of
// several fixed placements (the x and height of a placement are absolute, its z is the look-at's z
// plus the placement's), keeps the placement's orientation, and shows the 3D garage's chosen bike
// model. When the ride has ended, or there is nothing to follow, it drifts forward along its own
// view 0.2 units a frame for 0.4 s and stands still. The drift speed is class-wide: once stopped it
// stays 0 until a menu camera starts again.
//
// Hooks:
//   onCreated     thisTransform = the own object when not set
//   onStart       the ride counts as under way again (GamePlayController.isGameEnded = false);
//                 the drift speed back to 0.2; Static = this
//   onAfterFrame  the placement, the chosen bike model, then the follow step or the drift
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class MenuBIKECamera : public Component {
 public:
  NB_COMPONENT(MenuBIKECamera)
  static constexpr float kDriftSpeed = 0.2f;
  static constexpr double kDriftSeconds = 0.4;

  // The menu camera of the current scene, set at start.
  NB_STATIC(MenuBIKECamera, Handle<MenuBIKECamera>, Static);
  // The drift per frame; 0 once the drift has stopped.
  NB_STATIC(MenuBIKECamera, float, speed, kDriftSpeed);

  // The camera's transform (editor; the own object when not set).
  Handle<Object> thisTransform;
  // Placements: offsets (x and y absolute, z from the look-at) and Euler angles in degrees, one
  // per placement, same order.
  std::vector<Vec3> OffectTypes;
  std::vector<Vec3> camRotations;
  // The offset in use.
  Vec3 offset{0.0f};
  // Bike models by 3D-garage index; the chosen one is switched on.
  std::vector<Handle<Object>> BIKEMeshObjs;
  // What the camera follows.
  Handle<Object> camLookAt;
  // The end drift has started.
  bool justOnce = false;
  // The placement in use.
  int camIndex = 0;

  // The next placement: 0 .. (count - 2) in turn, so the last one is never used.
  void ChangeCamera();
  // Stops the drift; by name 0.4 s after it starts.
  void disableScript();

  void onCreated() override;
  void onStart() override;
  void onAfterFrame() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
