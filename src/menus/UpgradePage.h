#pragma once
// The garage page: ten bikes shown one at a time on the garage's 3D set, each with a name, three
// stat lines and its price in the wallet "STORECOINS". The buy/play button buys the bike on show
// when it is not owned yet, and otherwise chooses it for the races and opens the level page. A
// bike is owned when "Unlock" is stored under its key ("Bike1" ... "Bike10"); the first opening
// stores each bike's start state ("Unlock" for the first, "Lock" for the others) once.
//
// The stat figures are for show: the race takes its speed from the player bike's own table and
// the skins from SelecetedBikeNo.
#include <array>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/render/material.h"
#include "race/MenuChoices.h"

namespace nb {

class SkinnedMeshRenderer;
class Text;

// SelecetedBikeNo, the bike chosen for races, comes from UpgradeChoice (race/MenuChoices.h): the
// race reads it there.
class UpgradePage : public Component, public UpgradeChoice {
 public:
  NB_COMPONENT(UpgradePage)
  // The page, set when it opens.
  NB_STATIC(UpgradePage, Handle<UpgradePage>, instance);

  // The display stats of the ten bikes, by index.
  static constexpr std::array<int, 10> speedBike{90, 110, 125, 135, 150, 165, 180, 200, 220, 250};
  static constexpr std::array<int, 10> AccBike{75, 130, 115, 140, 185, 135, 160, 190, 175, 210};
  static constexpr std::array<int, 10> SuspensionBike{63, 75, 86, 94, 106, 115, 126, 145, 168, 175};
  // The tween that shows a bike: it turns in to its resting yaw from a yaw of this many degrees
  // (plus the resting rotation's x quaternion component) over kTurnInTime, and rises from this
  // world height.
  static constexpr float kTurnInDegrees = 50.0f;
  static constexpr float kTurnInTime = 0.6f;
  static constexpr float kRiseFromY = -6.0f;
  static constexpr std::string_view kPlayLabel = "PLAY";
  static constexpr std::string_view kPricePrefix = "$ ";
  static constexpr std::string_view kNamePrefix = "SPORT BIKE_";

  // ---- editor fields
  Handle<Text> PlayText;   // the buy/play label; its parent is the price panel
  Handle<Object> UpgradeSet;  // the garage's 3D set, shown with the page
  Handle<Object> MainBike;    // root of the displayed bike model
  std::vector<MaterialPtr> AllBikeMat;   // bike skin of each bike
  std::vector<MaterialPtr> AllBikerMat;  // rider skin of each bike
  Handle<SkinnedMeshRenderer> Bike;
  Handle<SkinnedMeshRenderer> Biker;
  Handle<Text> BikeName;
  Handle<Text> BikeSpeed;
  Handle<Text> BikeAcc;
  Handle<Text> BikeSuspension;

  // Shows the page and the set, the chosen bike's skins, takes the bike's resting pose, stores the
  // start states once, AssignLocks(), and reports the page (Upgrade) to the ad manager. The name
  // and stat lines and the tween are left for Next() and Prev().
  void Open();
  // Hides the set, then the page.
  void Close();
  // "PLAY" with the price panel hidden for an owned bike, else the panel with "$ " and the price.
  void AssignLocks();
  // The name and the three stat lines of the bike on show.
  void BikeDetails();
  // The next or previous bike (the ends keep the index); its skins, AssignLocks(), BikeDetails()
  // and BikeTween().
  void Next();
  void Prev();
  // Puts the bike back at its resting pose and turns it in and raises it.
  void BikeTween();
  // The buy/play button: BuyBike() for a bike not owned, else choose it and open the level page.
  void ShowLevelSelection();
  // Deducts the price when the wallet holds it: the bike is then owned (not chosen yet), the label
  // and the menu coin display refreshed. A short wallet changes nothing.
  void BuyBike();

  int index() const { return Index; }
  void inspect(Inspector& in) override;

 private:
  // Start state of each bike's key: "Unlock" for the first, "Lock" for the rest.
  static std::array<std::string_view, 15> startStates();
  void showSkins();
  bool owned() const;
  int bikeCount() const;

  std::array<std::string_view, 15> UpgradeLocks = startStates();
  int Index = 0;
  Vec3 BikePosi{0.0f};
  Quat BikeRot{kIdentityQuat};
};

}  // namespace nb
