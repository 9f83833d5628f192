#pragma once
// The menu's backdrop race: a rider on the endless road behind the main menu, with rival bikers
// riding up to punch and kick at it, coin rows and power-ups going by, seen from camera placements
// that cut from one to the next every few seconds. It writes no saved data, and what it spawns and
// leaves behind is removed, so a long stay on the menu costs no more per frame than a short one.
//
// Layout (names are the components' field names where a field holds the object):
//   "LoopManager" ...        the road loop in the theme of LoopManager.ThemeIndex (the theme of
//                            the level chosen last), RoadTemplates.h
//   "camLookAt" (BIKECamera) rides along with the menu bike: the menu race controller's chase
//                            camera (bikeScript), what the menu camera follows, and what the
//                            passed coin sets and power-ups are removed behind
//   "Main Camera" (tag "MainCamera": Camera, MenuBIKECamera) at the placements below
//     "coinsText", "distanceText"   the backdrop race's counter and meter, 3D texts one over the
//                            other in the view's lower right corner
//   "MenuPlayController" (MenuPlayController, MenuAttractDirector)
// and, created at start, the menu bike "Player" (tag "Player": Rigidbody, BoxCollider,
// Menu_BIKE_AI) > carBody > backAnchor > "DisplayRider", the garage's display rider (ride, kick
// and nitrous poses; its flame kept hidden as the menu rider's NitrousParticle).
//
// The menu bike rides at y = 0 (the menu rider holds it there); its box and model sit kRoadSurfaceY
// higher, on the road, where the road's triggers and the enemies' attack volumes find it.
#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace nb {
class MenuPlayController;
}

namespace nb::content {

// ---- editor values of the backdrop race
// The menu bike: in the lane left of the centre line, at the start marker's z (the meter reads
// 0 m there), at the first garage bike's 60 units a second (carSpeed x turnSpeed), a little faster
// than the enemies' own speed: it closes on the enemy placed ahead in about half a minute, and
// the one placed behind catches up with nitrous bursts.
inline constexpr Vec3 kMenuBikeStart{-1.8f, 0.0f, -1104.015f};
inline constexpr float kMenuBikeSpeed = 6.0f;
inline constexpr float kMenuBikeTurnSpeed = 10.0f;
// Placements of the menu camera: x and height absolute (the bike rides at x = -1.8 and the road at
// 3.05), z from the bike; Euler degrees. The cuts go through all but the last, which repeats the
// first.
inline constexpr int kMenuCameraPlacements = 4;
extern const Vec3 kMenuCameraOffsets[kMenuCameraPlacements];
extern const Vec3 kMenuCameraAngles[kMenuCameraPlacements];
// A cut to the next placement this often: long enough to watch an enemy ride up.
inline constexpr double kMenuCameraCut = 7.0;
// Coin sets and power-ups this far behind the bike are gone: past the fog's start, where a coin is
// a few pixels.
inline constexpr float kMenuRemoveBehind = 200.0f;

// Starts the backdrop race's spawning at start, and cuts the menu camera to its next placement
// every `cutSeconds`.
class MenuAttractDirector : public Component {
 public:
  NB_COMPONENT(MenuAttractDirector)
  Handle<MenuPlayController> controller;
  double cutSeconds = kMenuCameraCut;
  void cut();
  void onStart() override;
  void inspect(Inspector& in) override;
};

// Removes its object once it lies more than `distance` units behind `reference` along the road
// (nothing is removed without a reference).
class FarBehindRemover : public Component {
 public:
  NB_COMPONENT(FarBehindRemover)
  Handle<Object> reference;
  float distance = kMenuRemoveBehind;
  void onFrame() override;
};

// Builds the backdrop race into the scene being built, the main camera included.
void buildMenuAttractRace(World& world);

// "MenuAttract": a development scene of the backdrop race alone, with the scene's sound controller
// (registered after the game's own scenes).
inline constexpr const char* kMenuAttractScene = "MenuAttract";
void buildMenuAttractScene(World& world);

}  // namespace nb::content
