/*
 * Lets the player pick a race environment and moves on to the stage chooser, the garage or the
 * main menu. Pointer and key input share the same two steps, down for the press and up for the
 * release, and both steps go by the name in hit. The table kEnvironments ties each button to a
 * scene and, by position, to a preview, so its order must match that of Envoriments.
 */
#include "menus/levelSelection.h"

#include "menus/Screen3D.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace nb {

// The number is the table position plus one: "CityGameplay" sits at index 1 and gives 2.
int levelSelection::environmentOf(std::string_view scene) {
  for (size_t i = 0; i < kEnvironments.size(); ++i)
    if (kEnvironments[i].scene == scene) return static_cast<int>(i) + 1;
  return 0;
}

void levelSelection::onStart() {
  if (Object* g = garageObj.get()) g->setActive(false);
  levelName = std::string(kEnvironments[0].scene);
  showPreview(0);
}

void levelSelection::onEnabled() { opened_.mark(world()); }

void levelSelection::onFrame() {
  if (Input::pointerWentDown()) MouseDown();
  if (Input::pointerWentUp()) MouseUp();
  if (Object* back = screen3d::backKeyButton(object(), opened_)) KeyPress(*back);
}

void levelSelection::showPreview(size_t index) {
  for (size_t i = 0; i < Envoriments.size(); ++i)
    if (Object* p = Envoriments[i].get()) p->setActive(i == index);
}

void levelSelection::onDisabled() { light_.release(); }

void levelSelection::MouseDown() {
  Object* target = screen3d::castRayToObject(world(), uiCamera.get(), screen3d::kRayLength, hit);
  if (!target) return;
  light_.press(*target);
  down(*target);
}

void levelSelection::down(Object& target) {
  screen3d::chooserPress(object(), target, hit, BIKESelection.get(), garageObj.get(), "levelSelection");
}

void levelSelection::KeyPress(Object& button) {
  // No ray is cast for a key, so hit is filled in here; otherwise down and up would act on the
  // last pointer target.
  hit = button.name;
  down(button);
  if (object().activeInHierarchy()) up(button);  // "BACK" left already
}

void levelSelection::MouseUp() {
  // The light is put out before the ray, so letting go away from any button still clears it.
  light_.release();
  if (Object* target = screen3d::castRayToObject(world(), uiCamera.get(), screen3d::kRayLength, hit)) up(*target);
}

void levelSelection::up(Object& target) {
  for (size_t i = 0; i < kEnvironments.size(); ++i)
    if (hit == kEnvironments[i].button) {
      levelName = std::string(kEnvironments[i].scene);
      showPreview(i);
      return;
    }
  if (hit == "play") {
    screen3d::leave(object(), subLevels.get(), "levelSelection", "stage chooser");
  } else if (hit == "back") {
    // The showroom comes back only when leave reports success. Names are case-sensitive: "back"
    // leaves on the release, while "BACK" has acted on the press and only gets its punch here.
    if (screen3d::leave(object(), menuObj.get(), "levelSelection", "main menu"))
      if (Object* g = garageObj.get()) g->setActive(true);
  } else if (hit == "BACK") {
    screen3d::punch(target);
  }
}

void levelSelection::inspect(Inspector& in) { in.readOnly("hit", hit); }

}  // namespace nb
