#pragma once
// The endless road and the curved world of a race scene.
//
// The scene holds three road themes (snow, city, desert), each an inactive root with a few prebuilt
// road pieces; the road loop switches on the theme of ThemeIndex with its sky and fog, lays the
// first piece at the origin and, each time the player reaches the trigger of the piece placed last,
// leapfrogs the next piece of the cycle Addeddistance ahead. Pieces are never switched off: each is
// simply moved forward when its turn comes, so they must be long enough that a moved piece is
// already behind the camera.
//
// The world bend: every road, scenery and vehicle material carries the shader parameter "_QOffset"
// (x sideways, y up). Each placement draws a new bend from the 17-entry table and every bent
// material glides towards it, the slow set (allMaterials) and the fast set (otherMaterials) both
// from the same reference, allMaterials[0], until the reference's x is within half a unit of the
// target. Materials are shared, so bending one bends every renderer that uses it.
#include <array>
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/render/material.h"

namespace nb {

class Trackpiece;

class LoopManager : public Component {
 public:
  NB_COMPONENT(LoopManager)

  // ---- class-wide
  // The road loop of the current race scene, set at creation.
  NB_STATIC(LoopManager, Handle<LoopManager>, instance);
  // The theme to show (level number modulo 3), stored by the level selection before the race
  // scene loads: 0 snow, 1 city, 2 desert.
  NB_STATIC(LoopManager, int, ThemeIndex, 0);

  // The bend table's size and the factor its x entries are scaled by before rounding.
  static constexpr int kCurveCount = 17;
  static constexpr float kCurveXScale = 2.5f;
  // Easing rates per second: the slow set and the fast set.
  static constexpr float kSlowEase = 0.25f;
  static constexpr float kFastEase = 0.8f;

  // ---- editor fields
  std::vector<Handle<Object>> GameThemes;  // one inactive root per theme, each with a Themes
  std::vector<MaterialPtr> skyboxes;       // sky per theme
  std::vector<Vec4> SkyColor;              // fog colour per theme
  std::vector<MaterialPtr> allMaterials;   // bent, follow slowly; entry 0 is the reference
  std::vector<MaterialPtr> otherMaterials; // bent, follow faster
  int Addeddistance = 2000;                // how far ahead of the last placed piece the next goes

  // ---- run-time fields
  std::vector<Handle<Trackpiece>> ActiveThemePieces;  // the active theme's pieces
  std::vector<Handle<Trackpiece>> Alltracks;          // the same, in list order
  int Currenttracknumber = 0;  // index of the piece placed last
  Vec3 Trackpos{0.0f};         // local position of the piece placed last
  MaterialPtr sampleMat;       // allMaterials[0], read to see when the bend has arrived
  Vec4 targetVector{0.0f};     // the bend being approached
  int randomCurve = 0;         // the target bend's x, as an integer
  bool changeCurve = false;    // true while the bend is moving
  std::array<Vec2, kCurveCount> curvesList;  // the bend table (x, y)

  LoopManager();

  // Places the next piece of the cycle Addeddistance ahead and draws a new bend; the pieces'
  // triggers (CheckTrigger) call it when the player arrives.
  void Addtracknow();
  // Writes the bend to every bent material: at once (false) or one easing step (true).
  void ChangeWorldCurve(bool needLerp);
  // Aims the bend at entry `index` of curvesList: x = its x times 2.5 to the nearest integer
  // (halves to even), y as it is. Addtracknow draws the entry uniformly in 0..16.
  void chooseCurve(int index);

  // at creation: the theme, its sky and fog, the first piece at the origin, a straight road
  void onCreated() override;
  // each frame while the bend moves: one easing step, then the arrival test
  void onFrame() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
