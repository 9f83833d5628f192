#include "menus/levelSelection.h"

#include <fmt/format.h>

#include "menus/ScreenRay.h"
#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace nb {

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

void levelSelection::onFrame() {
  if (Input::pointerWentDown()) MouseDown();
  if (Input::pointerWentUp()) MouseUp();
}

void levelSelection::showPreview(size_t index) {
  for (size_t i = 0; i < Envoriments.size(); ++i)
    if (Object* p = Envoriments[i].get()) p->setActive(i == index);
}

bool levelSelection::goTo(const Handle<Object>& next, const char* what) {
  Object* o = next.get();
  if (!o) {
    Log::error(fmt::format("levelSelection: no {} to go to", what));
    return false;
  }
  o->setActive(true);
  object().setActive(false);
  return true;
}

void levelSelection::MouseDown() {
  Object* target = screen_ray::cast(world(), uiCamera.get(), hit);
  if (!target) return;
  screen_ray::click();
  if (hit == "BACK") {
    // Back to the garage, with its showroom that this screen hid.
    if (goTo(BIKESelection, "garage"))
      if (Object* g = garageObj.get()) g->setActive(true);
  } else if (hit == "dayLight" || hit == "Sunny") {
    screen_ray::punch(*target);
  }
}

void levelSelection::MouseUp() {
  Object* target = screen_ray::cast(world(), uiCamera.get(), hit);
  if (!target) return;
  for (size_t i = 0; i < kEnvironments.size(); ++i)
    if (hit == kEnvironments[i].button) {
      levelName = std::string(kEnvironments[i].scene);
      showPreview(i);
      return;
    }
  if (hit == "play") {
    goTo(subLevels, "stage chooser");
  } else if (hit == "back") {
    if (goTo(menuObj, "main menu"))
      if (Object* g = garageObj.get()) g->setActive(true);
  } else if (hit == "BACK") {
    screen_ray::punch(*target);
  }
}

void levelSelection::inspect(Inspector& in) { in.readOnly("hit", hit); }

}  // namespace nb
