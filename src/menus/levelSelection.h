#pragma once
// The 3D level chooser of the 3D front end: four environments, each raced in its own scene. A
// release over an environment's button picks it (levelName, the scene the race loader will load)
// and shows its preview; "play" goes on to the stage chooser, "back" returns to the 3D main menu
// with the garage showroom, and a press on "BACK" returns to the 3D garage.
//
// Hooks:
//   onStart  the showroom hidden, the first environment chosen and previewed
//   onEnabled  the frame it opened in is marked: the back key that came up in it was meant for
//            the screen before
//   onFrame  a press casts the ray for MouseDown, a release for MouseUp; the back key (Escape, a
//            controller's B) does what "back" does
//   onDisabled  the pressed button's light put out
#include <array>
#include <string>
#include <string_view>

#include "menus/Screen3D.h"
#include "platform/core/object.h"
#include "race/MenuChoices.h"

namespace nb {

class Camera;

class levelSelection : public Component, public levelSelectionChoice {
 public:
  NB_COMPONENT(levelSelection)
  // levelName comes from levelSelectionChoice (race/MenuChoices.h): the race loader reads it.

  // The environments in the order of Envoriments: button collider name, race scene.
  struct Environment {
    std::string_view button;
    std::string_view scene;
  };
  static constexpr std::array<Environment, 4> kEnvironments{{{"Highway", "HighSnowWayGameplay"},
                                                             {"SimpleCity", "CityGameplay"},
                                                             {"Maidow", "HighMaidowWayGameplay"},
                                                             {"Desert", "DesertGameplay"}}};
  // The environment number (1..4, as the stage keys "Level<e>_<s>" count them) of a race scene,
  // or 0 for any other name.
  static int environmentOf(std::string_view scene);

  Handle<Camera> uiCamera;
  std::string hit;              // name of the last ray hit ("" for none)
  Handle<Object> BIKESelection;  // the 3D garage's root
  Handle<Object> subLevels;      // the 3D stage chooser's root
  Handle<Object> menuObj;        // the 3D main menu's root
  Handle<Object> garageObj;      // the garage showroom
  std::array<Handle<Object>, 4> Envoriments;  // the previews, in the order of kEnvironments

  void onStart() override;
  void onEnabled() override;
  void onFrame() override;
  void onDisabled() override;
  // A press lights the button under the pointer and acts on "BACK", "dayLight" and "Sunny".
  void MouseDown();
  void MouseUp();
  // Return (or Space, a controller's A) on the focused button (screen3d::ScreenKeys): what a
  // press and then a release on it do.
  void KeyPress(Object& button);
  void inspect(Inspector& in) override;

 private:
  screen3d::PressLight light_;
  screen3d::OpenedFrame opened_;
  void down(Object& target);
  void up(Object& target);
  void showPreview(size_t index);
};

}  // namespace nb
