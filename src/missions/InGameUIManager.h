#pragma once
// The in-race manager that conducts a level race.
// This is the class's start, holding the single instance and the hurt sound the player's bike and
// the takedowns play; the in-race manager's work completes it. HurtSound stays inline here so the
// riding and opponents folders can call it without linking the missions library.
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class InGameUIManager : public Component {
 public:
  NB_COMPONENT(InGameUIManager)
  NB_STATIC(InGameUIManager, Handle<InGameUIManager>, Obj);

  Handle<AudioSource> HurtClip;  // the hurt sound

  void HurtSound() {
    if (HurtClip) HurtClip->play();
  }
};

}  // namespace nb
