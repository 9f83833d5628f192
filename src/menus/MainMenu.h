#pragma once
// The 3D main menu: four 3D buttons picked by a ray from the screen's UI camera. A press lights
// the button under the pointer; a release over "Play" opens the 3D garage, over "Store" the
// consumables screen, over "more"/"RateUs" the maker's developer page. A release that ends a drag
// does nothing at all. Escape (the back key, a controller's B) quits with exit code 0. The keys'
// focus (screen3d::ScreenKeys) presses a button as a tap does.
#include <array>
#include <string>

#include "platform/core/object.h"
#include "platform/core/state.h"
#include "menus/Screen3D.h"
#include "platform/render/material.h"

namespace nb {

class Camera;
class MeshRenderer;

class MainMenu : public Component {
 public:
  NB_COMPONENT(MainMenu)
  // The maker's developer page, opened through the platform's link facility.
  NB_STATIC(MainMenu, std::string, developerPageUrl);
  static constexpr float kRayLength = screen3d::kRayLength;

  Handle<Camera> uiCamera;
  // index 0 Play, 1 more, 2 Share, 3 Store
  std::array<Handle<MeshRenderer>, 4> menuButtonRenders;
  std::array<TexturePtr, 2> playTexture, moreTexture, shareTexture, storeTexture;  // 0 normal, 1 pressed
  std::string hit;  // name of the last ray hit ("" for none)
  Handle<Object> storeObject;
  Handle<Object> BIKESelection;

  // Once at start: time scale 1 and the first-launch nitrous gift.
  void onStart() override;
  void onEnabled() override;
  // Pointer down, pointer up, then the back key, in that order.
  void onFrame() override;
  void MouseDown();
  void MouseUp();
  // Return (or Space, a controller's A) on the focused button: the click, then what its release does.
  void KeyPress(Object& button);
  void inspect(Inspector& in) override;

 private:
  bool isDrag = false;
  screen3d::OpenedFrame opened_;
  bool castRay();
  void open(const std::string& name);
  void setTexture(int button, const TexturePtr& tex);
};

}  // namespace nb
