#pragma once
// The 3D garage: six bike models shown one at a time in the showroom, each with its model name,
// top speed and price, and a play or buy button by whether the bike is bought. A tap is a ray from
// the screen's UI camera: "next" and "previous" step through the models (wrapping round), "play"
// rides the bike on show (the level chooser opens), "buyBIKE" opens the purchase pop-up when the
// "TotalCoins" balance covers the price, "back" and Escape (a controller's B) return to the 3D
// main menu. The keys' focus (screen3d::ScreenKeys) presses a button as a tap does. The chosen
// index, BIKEIndex, picks the player bike of the race.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "menus/Screen3D.h"
#include "platform/core/object.h"
#include "race/MenuChoices.h"

namespace nb {

class Camera;
class TextMesh;

class BIKESelection : public Component, public BIKESelectionChoice {
 public:
  NB_COMPONENT(BIKESelection)
  // BIKEIndex comes from BIKESelectionChoice (race/MenuChoices.h): the race reads it there.
  static constexpr float kRayLength = screen3d::kRayLength;
  static constexpr int kDeveloperCoins = 999999;

  // One model's lines as the garage shows them, and the price its purchase needs and charges
  // (the last model's line reads 7000 while it costs 6000).
  struct BikeInfo {
    std::string_view heading, speedLine, priceLine;
    int cost;  // 0: always owned
  };
  static constexpr std::array<BikeInfo, 6> kBikes{{
      {"MODEL : Hunter ", "Top speed : 120 kmh", "PRice  :    FREE ", 0},
      {"MODEL : Eagle", "Top speed : 130 kmh", "PRice  :     1000 ", 1000},
      {"MODEL : Racer ", "Top speed : 135 kmh", "PRice  :     3000 ", 3000},
      {"MODEL : Racer-X", "Top speed : 140 kmh", "PRice  :     4000 ", 4000},
      {"MODEL : F1-Bike", "Top speed : 160 kmh", "PRice  :     5000 ", 5000},
      {"MODEL : Truck", "Top speed : 180 kmh", "PRice  :     7000 ", 6000},
  }};
  // Whether bike `index` is bought: 0 always, 1..5 when their purchase key reads 1.
  static bool isOwned(int index);

  Handle<Camera> uiCamera;
  std::string hit;  // name of the last ray hit ("" for none)
  Handle<Object> buyButton, playButton;
  Handle<Object> buyPopUp;         // the purchase pop-up (buyPopUP)
  Handle<Object> loadingLevelObj;  // the level chooser, shown after "play"
  Handle<Object> garageObj;        // the showroom
  Handle<Object> menuObj;          // the 3D main menu's root
  std::vector<Handle<Object>> BIKEMeshObjs;  // one model per index
  Handle<TextMesh> headingText, BIKESpeedDisplayText, BIKEPriceDisplayText;
  // The faces of the screen's buttons, lit while pressed.
  std::vector<screen3d::ButtonLook> buttonLooks;

  // The play or buy button of the bike chosen, its model and lines; the showroom shows again.
  void onEnabled() override;
  // Pointer down (the click sound on a hit), pointer up (MouseUp), Escape up (back to the main
  // menu), then the developer keys P (999999 coins) and Q (every saved key deleted), which answer
  // only when the developer keys are on.
  void onFrame() override;
  void MouseUp();
  // Return (or Space, a controller's A) on the focused button: the click, then what its release does.
  void KeyPress(Object& button);
  void showNextBIKE();
  void showPreviousBIKE();
  void showBIKEINFO();
  void purchaseBIKEs();
  void inspect(Inspector& in) override;

 private:
  screen3d::OpenedFrame opened_;
  bool castRay();
  void act(const std::string& name);
  void showModel();
  void setButtons(bool owned);
  void backToMenu();
};

}  // namespace nb
