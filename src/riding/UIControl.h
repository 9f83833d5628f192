#pragma once
// The race controls of a race scene: the class-wide control flags the bike, the rider animation
// and the enemies read; the nitrous button that shows while nitrous is plentiful; the keyboard
// nitrous (Up or RightCtrl) for desk testing; the speedometer needle; the close-call coin message;
// and the hiding of the race controls when the ride ends.
//
// The on-screen buttons' effects (kick, punch, nitrous, camera, pause) are handlers of the in-race
// manager (InGameUIManager), bound to the buttons in the scene.
//
// Hooks:
//   onEnabled   Static = this; listens to the bike's gameEnded; hides NitrousOff; takes the object
//               tagged "SpeedParticle" as NitrousParticle when none is set
//   onDisabled  stops listening to gameEnded
//   onFrame     the nitrous button, the two keyboard release tests, the keyboard press test, the
//               speedometer, in that order
#include <array>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/ui/image.h"

namespace nb {

class Rigidbody;
class TextMesh;

class UIControl : public Component {
 public:
  NB_COMPONENT(UIControl)

  // ---- class-wide (they outlive the scene and are not reset by a race start)
  // The controls of the current race scene, set when enabled.
  NB_STATIC(UIControl, Handle<UIControl>, Static);
  // The bike brakes (speed / 4): set on a contact with traffic or an enemy, cleared when the
  // contact ends or 2 s after it began.
  NB_STATIC(UIControl, bool, isBrakesOn, false);
  // A punch / a kick was requested; the rider animation plays it and clears the flag 1 s later.
  NB_STATIC(UIControl, bool, isPunchActive, false);
  NB_STATIC(UIControl, bool, isKickActive, false);
  // The right-hand punch and left kick variants; the controls only ever clear them.
  NB_STATIC(UIControl, bool, isRightPunchActive, false);
  NB_STATIC(UIControl, bool, isLeftKickActive, false);
  // Steering-side flags read by the rider animation; nothing sets them, so they stay false.
  NB_STATIC(UIControl, bool, isLeft, false);
  NB_STATIC(UIControl, bool, isRight, false);

  // Nitrous units above which the nitrous button shows (with one or two left it shows as off).
  static constexpr float kNitrousButtonThreshold = 2.0f;
  // The close-call award: the message reads "+ 10" and the race gains 50 coins.
  static constexpr const char* kCoinAwardText = "+ 10";
  static constexpr int kCoinAward = 50;
  // How far the needle swings towards its target each frame.
  static constexpr float kNeedleBlend = 0.01f;

  // ---- editor fields
  // The race controls and counters hidden when the ride ends.
  Handle<Object> pauseMenu;
  Handle<Object> coinIngameCointainer;
  Handle<Object> distanceInGameContainer;
  Handle<Object> NitrousUiParent;
  Handle<Object> pauseButton;
  Handle<Object> kickButton;
  Handle<Object> punchButton;
  // The nitrous button, shown while nitrous is plentiful, and the greyed-out image shown otherwise.
  Handle<Object> nitrousTransform;
  Handle<Object> NitrousOff;
  // The nitrous button's surface and its two pictures: [0] released, [1] pressed.
  Handle<Image> nitrousButtonRenderer;
  std::array<SpritePtr, 2> nitrousButton;
  // The close-call message text and its group (the group hides itself after its display time).
  Handle<TextMesh> coinMessageText;
  Handle<Object> messageParent;
  // The screen-space speed lines shown during nitrous; found by the tag "SpeedParticle" when unset.
  Handle<Object> NitrousParticle;
  // The speedometer needle and its angle in degrees by needle index: [0] riding, [1] braking,
  // [2] nitrous.
  Handle<Object> speedoMeterNeedle;
  std::vector<float> needleRotations;

  // ---- run-time fields
  // The needle index, written by the bike every live frame.
  int neddleIndex = 0;
  // The bike's physics body, handed over by the race controller at start.
  Handle<Rigidbody> playerRigidBody;

  // ---- operations
  // The ride ended: the race controls go and are not shown again by this component.
  void onGameEnd();
  // The close-call award, called by the close-call zones: nothing while the message shows;
  // otherwise "+ 10", 50 coins and the message group shown.
  void showCoinAwardMessage();

  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  void keyboardNitrousOff();
  void showNitrousPicture(size_t i);
  void moveNeedle();
};

}  // namespace nb
