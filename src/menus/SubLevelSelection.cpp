/*
 * Lets the player pick a stage of the chosen environment and goes on to the loading object. A tap
 * acts in two halves, down for the press and up for the release, and a key runs both at once
 * through KeyPress. Both halves read the name in hit, so it must be set before either runs. Each
 * frame ends by showing the stages that the saved values unlock.
 */
#include "menus/SubLevelSelection.h"

#include <charconv>

#include "menus/LoadingSpin.h"
#include "menus/Screen3D.h"
#include "menus/levelSelection.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/prefs/prefs.h"
#include "race/PrefKeys.h"

namespace nb {

// Stage 1 also accepts 0, the value unlockPass reads when nothing is saved, so it is open from the
// start; any other stage needs a saved 1.
bool SubLevelSelection::unlockedBy(int stage, int value) { return stage == 1 ? (value == 0 || value == 1) : value == 1; }

int SubLevelSelection::stageOf(const std::string& name) {
  // Three characters leave room for one digit: "UL1" gives 1, while "UL10" gives 0, meaning no
  // stage.
  if (name.size() != 3 || name[0] != 'U' || name[1] != 'L') return 0;
  int n = 0;
  const char* end = name.data() + name.size();
  if (std::from_chars(name.data() + 2, end, n).ptr != end) return 0;
  return n >= 1 && n <= kStages ? n : 0;
}

void SubLevelSelection::onStart() {
  for (const Handle<Object>& b : UnLockedButton)
    if (Object* o = b.get()) o->setActive(false);
}

void SubLevelSelection::onEnabled() { opened_.mark(world()); }

void SubLevelSelection::onFrame() {
  // The press comes before the release, so a tap that starts and ends within one frame does not
  // leave its button lit.
  if (Input::pointerWentDown()) MouseDown();
  if (Input::pointerWentUp()) MouseUp();
  if (Object* back = screen3d::backKeyButton(object(), opened_)) KeyPress(*back);
  unlockPass();
}

void SubLevelSelection::unlockPass() {
  const int e = levelSelection::environmentOf(levelSelection::levelName);
  if (e == 0) return;
  // The keys' names are made once per environment, so the pass allocates nothing frame to frame.
  if (keysOf_ != e) {
    for (int s = 1; s <= kStages; ++s) keys_[static_cast<size_t>(s - 1)] = PrefKeys::Level(e, s).name;
    keysOf_ = e;
  }
  for (int s = 1; s <= kStages; ++s) {
    // A locked stage is skipped, not locked again: the pass only ever opens buttons.
    if (!unlockedBy(s, Prefs::getInt(keys_[static_cast<size_t>(s - 1)], 0))) continue;
    if (Object* o = UnLockedButton[static_cast<size_t>(s - 1)].get()) o->setActive(true);
    if (Object* o = LockedButton[static_cast<size_t>(s - 1)].get()) o->setActive(false);
  }
}

// Leaving during a press would otherwise keep the glow on the button's material.
void SubLevelSelection::onDisabled() { light_.release(); }

void SubLevelSelection::MouseDown() {
  Object* target = screen3d::castRayToObject(world(), uiCamera.get(), screen3d::kRayLength, hit);
  if (!target) return;
  light_.press(*target);
  down(*target);
}

void SubLevelSelection::down(Object& target) {
  screen3d::chooserPress(object(), target, hit, BIKESelection.get(), garageObj.get(), "SubLevelSelection");
}

void SubLevelSelection::KeyPress(Object& button) {
  // Stands in for the ray, which sets hit on a tap.
  hit = button.name;
  down(button);
  if (object().activeInHierarchy()) up(button);  // "BACK" left already
}

void SubLevelSelection::MouseUp() {
  light_.release();
  if (Object* target = screen3d::castRayToObject(world(), uiCamera.get(), screen3d::kRayLength, hit)) up(*target);
}

void SubLevelSelection::up(Object& target) {
  if (const int stage = stageOf(hit)) {
    // Stages count from 1 in the names but from 0 in the saved value, so "UL1" stores 0.
    PrefKeys::set(PrefKeys::SelectLevel, stage - 1);
    Loaderr();
    screen3d::leave(object(), LadingSpin.get(), "SubLevelSelection", "loading object");
  } else if (hit == "back") {
    // The showroom, hidden by the level chooser, comes back with the main menu (as the level
    // chooser's own "back" brings it): the garage opened from there shows its bikes.
    if (screen3d::leave(object(), menuObj.get(), "SubLevelSelection", "main menu"))
      if (Object* g = garageObj.get()) g->setActive(true);
  } else if (hit == "BACK") {
    screen3d::punch(target);
  }
}

void SubLevelSelection::Loaderr() {
  Object* loading = LadingSpin.get();
  LoadingSpin* spin = loading ? loading->getInChildren<LoadingSpin>(true) : nullptr;
  if (!spin) return;
  spin->object().setLocalScale(Vec3(kSmallSpinner));
  spin->setEnabled(true);
}

void SubLevelSelection::inspect(Inspector& in) { in.readOnly("hit", hit); }

}  // namespace nb
