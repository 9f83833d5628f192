#pragma once
// The chase camera on the race scene's main camera. It rides at a fixed offset from the bike with
// a fixed orientation per view (the height is absolute, not relative to the bike; it never looks at
// the bike), and switches views on the Camera button. When the ride ends it glides forward 0.2
// units a frame for 0.4 s and stops, leaving the crash in view; the glide happens once per camera
// (justOnce is never cleared), so a second ride end after a resume does not glide.
//
// Hooks:
//   onCreated     thisTransform = the own object when not set
//   onStart       Static = this; the glide speed back to 0.2
//   onAfterFrame  the follow step (after every frame's movement, so it sees the bike's final
//                 position of the frame), or the glide
#include <vector>

#include "platform/core/object.h"
#include "platform/core/state.h"
#include "riding/BikeBody.h"

namespace nb {

// The views of a camera that rides along the road (this chase camera and the menu's camera): the
// offset and orientation of view `index`. An index outside either array is a setup fault: the
// camera keeps its last view (false) rather than reading past the arrays. A camera that sets its
// view every frame passes `turn` to keep the rotation made from the view's angles.
bool applyCameraView(Object& cam, int index, const std::vector<Vec3>& offsets, const std::vector<Vec3>& angles,
                     Vec3& offset, EulerMemo* turn = nullptr);
// The view after `index` among `count`: 0 .. (count - 2) in turn, so the last is never reached.
int nextCameraView(int index, size_t count);

class BIKECamera : public Component {
 public:
  NB_COMPONENT(BIKECamera)
  static constexpr float kGlideSpeed = 0.2f;
  static constexpr double kGlideSeconds = 0.4;

  // The camera of the current race, set at start.
  NB_STATIC(BIKECamera, Handle<BIKECamera>, Static);
  // The glide per frame after the ride ends; 0 once the glide has stopped.
  NB_STATIC(BIKECamera, float, speed, kGlideSpeed);

  // What the camera follows: the player's bike, set by the bike when it is enabled and by the race
  // controller.
  Handle<Object> targetTrans;
  // The camera's own transform (editor; the own object when not set).
  Handle<Object> thisTransform;
  // View offsets from the bike and view orientations (Euler degrees), one per view, same order.
  // Both need at least two entries and the same count.
  std::vector<Vec3> OffectTypes;
  std::vector<Vec3> camRotations;
  // The offset of the current view.
  Vec3 offset{0.0f};
  // The current view; also set to 0 by a takedown.
  int camIndex = 0;
  // The glide's stop has been scheduled.
  bool justOnce = false;

  // The next view: indices 0 .. (view count - 2) in turn; the last entry is never reached.
  void ChangeCamera();
  // Stops the glide; by name 0.4 s after it starts.
  void disableScript();

  void onCreated() override;
  void onStart() override;
  void onAfterFrame() override;
  void inspect(Inspector& in) override;

 private:
  EulerMemo turn_;  // the view's rotation, the same frame after frame
};

}  // namespace nb
