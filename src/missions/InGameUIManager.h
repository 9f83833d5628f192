#pragma once
// The in-race manager that conducts a level race.
// This is the class's start: the single instance, the hurt sound the player's bike and the
// takedowns play, and the race screen's button handlers (kick, punch, nitrous, camera, pause); the
// in-race manager's work completes it. These stay inline here so the riding and opponents folders
// can call them without linking the missions library.
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/UIControl.h"

namespace nb {

class InGameUIManager : public Component {
 public:
  NB_COMPONENT(InGameUIManager)
  NB_STATIC(InGameUIManager, Handle<InGameUIManager>, Obj);

  Handle<AudioSource> HurtClip;  // the hurt sound
  // The pause page's object. Until the pause page component lands, ShowPausepage does what its
  // Open() does: shows the page and stops time.
  Handle<Object> _pausepage;

  void HurtSound() {
    if (HurtClip) HurtClip->play();
  }
  // Refreshes the takedown counter ("TARGET:  k/d") after each takedown. The counter and the level
  // table come with the in-race manager's work, which gives this its body; until then it shows
  // nothing.
  void CheckTarget() {}

  // ---- the race screen's buttons
  // A kick: the rider animation plays it. Clearing isNitrousOn only stops the burn from being
  // renewed: the speed factor stays 1.8 until the burn's scheduled end.
  void KickButton() {
    UIControl::isKickActive = true;
    UIControl::isPunchActive = false;
    UIControl::isLeftKickActive = false;
    UIControl::isRightPunchActive = false;
    if (NitrousIndicator* n = NitrousIndicator::Static.get()) n->isNitrousOn = false;
  }
  // A punch, the same way.
  void PunchButton() {
    UIControl::isPunchActive = true;
    UIControl::isKickActive = false;
    UIControl::isLeftKickActive = false;
    UIControl::isRightPunchActive = false;
    if (NitrousIndicator* n = NitrousIndicator::Static.get()) n->isNitrousOn = false;
  }
  // A burn for one unit, refused while one runs (isOnce) or with nothing left; 0.5 left is allowed
  // and leaves -0.5.
  void NitroButton() {
    NitrousIndicator* n = NitrousIndicator::Static.get();
    if (NitrousIndicator::NitrousCount > 0.0f && !NitrousIndicator::isOnce && n) {
      NitrousIndicator::NitrousCount -= 1.0f;
      n->isNitrousOn = true;
    }
  }
  // The chase camera's next view.
  void ChangeCamAngles() {
    if (BIKECamera* cam = BIKECamera::Static.get()) cam->ChangeCamera();
  }
  // Opens the pause page.
  void ShowPausepage() {
    if (!_pausepage) return;
    _pausepage->setActive(true);
    world().clock.setTimeScale(0.0f);
  }
};

}  // namespace nb
