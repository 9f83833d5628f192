/*
 * Turns pointer, back-key and button events into texture changes and screen switches. Press and
 * release each cast their own ray into the shared `hit`, and both a release and KeyPress end in
 * open(), which picks the action by name. The drag flag is settled before the release that reads
 * it.
 */
#include "menus/MainMenu.h"

#include "menus/NitrousGift.h"
#include "menus/Screen3D.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "riding/SoundController.h"

namespace nb {

void MainMenu::onStart() { grantNitrousGift(); }

void MainMenu::onEnabled() { opened_.mark(world()); }

void MainMenu::onFrame() {
  // The release (or Escape) that brought the player back here belongs to the screen left.
  if (opened_.isNow(world())) return;
  // The latest pointer event decides: a press starts clean, a move while held may make it a drag.
  if (Input::pointerWentDown()) {
    isDrag = false;
    MouseDown();
  } else if (Input::pointerHeld()) {
    isDrag = Input::dragging();
  }
  // Tested apart from the press chain, so a press and release within one frame run both handlers,
  // and the press has already cleared isDrag.
  if (Input::pointerWentUp()) MouseUp();
  if (screen3d::backKeyWentUp()) Application::quit(0);
}

bool MainMenu::castRay() { return screen3d::castRay(world(), uiCamera.get(), kRayLength, hit); }

void MainMenu::setTexture(int button, const TexturePtr& tex) {
  screen3d::showTexture(menuButtonRenders[static_cast<size_t>(button)], tex);
}

void MainMenu::MouseDown() {
  if (!castRay()) return;
  SoundController::playClickIfThere();
  if (hit == "Play") setTexture(0, playTexture[1]);
  else if (hit == "more") setTexture(1, moreTexture[1]);
  else if (hit == "Share") setTexture(2, shareTexture[1]);
  else if (hit == "Store") setTexture(3, storeTexture[1]);
}

void MainMenu::MouseUp() {
  if (isDrag) return;
  setTexture(0, playTexture[0]);
  setTexture(1, moreTexture[0]);
  setTexture(2, shareTexture[0]);
  setTexture(3, storeTexture[0]);
  // The ray is cast afresh, so the button under the release counts, not the one pressed.
  if (!castRay()) return;
  open(hit);
}

void MainMenu::KeyPress(Object& button) {
  SoundController::playClickIfThere();
  hit = button.name;
  open(hit);
}

void MainMenu::open(const std::string& name) {
  if (name == "Play") {
    // The menu switches itself off only when the target screen exists; with an unset handle it
    // stays up, so the player is not left without a screen.
    if (Object* garage = BIKESelection.get()) {
      garage->setActive(true);
      object().setActive(false);
    }
  } else if (name == "Store") {
    if (Object* store = storeObject.get()) {
      store->setActive(true);
      object().setActive(false);
    }
  } else if (name == "more" || name == "RateUs") {
    Application::openURL(developerPageUrl);
  }
}

void MainMenu::inspect(Inspector& in) {
  in.readOnly("hit", hit);
  in.readOnly("isDrag", isDrag);
}

}  // namespace nb
