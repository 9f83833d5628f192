#pragma once
// The 3D menu's consumables screen: nitrous units (up to 100) and magnet levels (up to 4, each a
// second more on every magnet pick-up in races) bought with the "TotalCoins" balance. A tap is a
// ray from the screen's camera; each frame handles the release first ("BuyNitrous", "BuyMagnet",
// "BackBtn" back to the 3D main menu; on a desktop Escape and a controller's B too), then the press
// (the button lights, and the two buy buttons click). The keys' focus (screen3d::ScreenKeys)
// presses a button as a tap does.
#include <array>
#include <string>

#include "platform/core/object.h"
#include "menus/Screen3D.h"
#include "platform/render/material.h"

namespace nb {

class Camera;
class MeshRenderer;
class TextMesh;

class PurchaseItems : public Component {
 public:
  NB_COMPONENT(PurchaseItems)
  static constexpr int kMaxNitrous = 100;
  static constexpr int kMaxMagnet = 4;

  Handle<Camera> Cam;
  std::string hitObjName;   // the collider hit last
  int NitrousCost = 200;    // coins per nitrous unit
  int MagnetCost = 1000;    // coins per magnet level
  Handle<Object> mainmenu;  // the 3D main menu's root
  Handle<Object> Storemenu;  // this screen's root
  Handle<TextMesh> NitrousCountTxt;
  std::array<Handle<Object>, kMaxMagnet> MagnetPower;  // MagnetPower1 ... MagnetPower4
  Handle<MeshRenderer> BuyNitrousRender, BuyMagnetRender, BackRender;
  std::array<TexturePtr, 2> BuyNitrousTexture, BuyMagnetTexture, BackTexture;  // 0 normal, 1 pressed

  // The nitrous count and the magnet level as saved.
  void onStart() override;
  void onEnabled() override;
  // The release, then the press.
  void onFrame() override;
  // Return (or Space, a controller's A) on the focused button: the click, then what its release does.
  void KeyPress(Object& button);
  void inspect(Inspector& in) override;

 private:
  screen3d::OpenedFrame opened_;
  void showSaved();
  void showMagnetLevel(int level);
  void showNitrousCount(int count);
  void choose(const std::string& name);
  void buyNitrous();
  void buyMagnet();
  void back();
};

}  // namespace nb
