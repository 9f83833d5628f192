#pragma once
// The 3D garage's purchase pop-up: it shows the price (" " + BIKECost); "YES" marks the bike on
// show as bought and takes the price from the "TotalCoins" balance, "NO" does not; either way the
// garage comes back, showing the play button for a bike just bought. The keys' focus
// (screen3d::ScreenKeys) answers as a tap does; Escape (a controller's B) answers "NO".
#include <string>
#include <vector>

#include "menus/Screen3D.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Camera;
class TextMesh;

class buyPopUP : public Component {
 public:
  NB_COMPONENT(buyPopUP)
  static constexpr float kRayLength = screen3d::kRayLength;
  // The price of the bike being bought, set by the garage before it opens the pop-up.
  NB_STATIC(buyPopUP, int, BIKECost, 0);

  Handle<TextMesh> costText;
  Handle<Object> BIKESelectionMenu;  // the 3D garage's root
  Handle<Camera> uiCamera;
  std::string hit;
  std::vector<screen3d::ButtonLook> buttonLooks;  // YES and NO, lit while pressed

  void onEnabled() override;
  // Pointer down lights the button under it; pointer up answers "YES" or "NO" (Escape: "NO").
  void onFrame() override;
  // Return (or Space, a controller's A) on the focused answer: the click, then the answer.
  void KeyPress(Object& button);
  void inspect(Inspector& in) override;

 private:
  screen3d::OpenedFrame opened_;
  void answer(const std::string& name);
  void close();
};

}  // namespace nb
