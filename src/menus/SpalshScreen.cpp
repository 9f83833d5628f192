/*
 * Fades the logo in and loads the menu scene once. The timer set in onStart and a held pointer
 * seen in onFrame both end in loadMenuLevel, where loading_ lets only the first through.
 */
#include "menus/SpalshScreen.h"

#include <algorithm>

#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"

namespace nb {

void SpalshScreen::onStart() {
  invoke<&SpalshScreen::loadMenuLevel>(kLoadDelay);
  if (Object* l = logo.get())
    if (Graphic* g = l->get<Graphic>()) g->setAlpha(0.0f);
  Application::keepScreenAwake = true;
}

void SpalshScreen::onFrame() {
  if (Object* l = logo.get(); l && faded_ < 1.0f) {
    // Frame time over fade time: frames of 0.25 s add 0.25 each, and the cap stops a long frame
    // overshooting full alpha.
    faded_ = std::min(1.0f, faded_ + gameClock().deltaTime() / kFadeTime);
    if (Graphic* g = l->get<Graphic>()) g->setAlpha(faded_);
  }
  if (Input::pointerHeld()) loadMenuLevel();
  if (Input::keyHeld(Key::Escape)) Application::quit(0);
}

void SpalshScreen::loadMenuLevel() {
  if (loading_) return;  // one load, whether the delay or a press asked first
  loading_ = true;
  world().loadScene("MainMenu");
}

void SpalshScreen::inspect(Inspector& in) { in.readOnly("faded", faded_); }

}  // namespace nb
