#pragma once
// The 3D menu's garage and consumables screens, built into "MainMenu" beside the 3D main menu:
// the showroom "Garage" with the six bike models on a turntable (the main menu's backdrop too),
// the 3D garage "BIKESelection" with its purchase pop-up "buyPopUP", and the consumables screen
// "PurchaseItems", each showing the "TotalCoins" balance. The main menu's "Play" opens the garage
// and its "Store" the consumables screen; the garage's "play" opens the level chooser, an object
// called "LevelSelection" built into the same scene by its own builder and linked once the scene
// is built.
#include "platform/core/object.h"

namespace nb {
class BIKESelection;
class Camera;
class MainMenu;
}  // namespace nb

namespace nb::content {

inline constexpr const char* kLevelChooserName = "LevelSelection";

// Hands the garage the level chooser once every builder of the scene has run (its first start).
class GarageLinks : public Component {
 public:
  NB_COMPONENT(GarageLinks)
  Handle<BIKESelection> garage;
  void onStart() override;
};

// Builds the showroom, the garage, its pop-up and the consumables screen (hidden but for the
// showroom), wires them to `menu`, and leaves the level chooser to be linked at the first start.
void buildGarageScreens(World& world, MainMenu& menu, Camera& uiCamera);

}  // namespace nb::content
