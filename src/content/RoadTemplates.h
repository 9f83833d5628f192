#pragma once
// The endless road of the race scenes: the road loop (LoopManager) with its three themes (snow,
// city, desert), their road pieces, triggers and scenery, and the materials the world bend reaches.
//
// Layout (names are the components' field names where a field holds the object):
//   "LoopManager" (LoopManager) at kRoadLoopOrigin
//     "SnowTheme" / "CityTheme" / "DesertTheme" (Themes), inactive: GameThemes by ThemeIndex
//       "Trackpiece1".."Trackpiece3" (Trackpiece), the first one on, the others off until placed
//         "Road"          the road surface, rails and ground (bent road material)
//         "Scenery"       the theme's roadside strip: trees, buildings, dunes (bent)
//         "Triggerobj"    the trigger across the road (CheckTrigger), kTriggerZ into the piece
//         props           snow "Boulder"s and desert "Rock"s (rockRotate), city "Billboard"s
//                         whose "Screen" scrolls (uvscro)
//       "LevelComplete_1", "LevelComplete_2"   the two level-end objects (Themes picks one by
//                         level), at the theme's origin behind the start; the finish work moves
//                         the one it shows ahead of the player
//       "Backdrop"        far silhouettes on the horizon that follow the camera (skyFollow)
//       snow "Snowfall" / desert "SandDrift"   layers of falling snow or drifting sand in front
//                         of the camera (skyFollow, each layer scrollUv)
//   "StartGantry" (Destroyer) over the start, gone once it has left the view
//
// Piece geometry: a piece runs from its origin 2000 units along +z (kRoadPieceLength, the road
// loop's Addeddistance), so consecutive placements join end to end. With three pieces a piece is
// moved ahead when the player has passed its far end by more than a piece length: it is always
// far behind the camera.
#include <array>
#include <vector>

#include "content/RaceTemplates.h"
#include "content/meshes.h"
#include "platform/core/world.h"
#include "platform/render/material.h"

namespace nb {
class LoopManager;
}

namespace nb::content {

// ---- editor values of the road loop
// The first piece starts a little behind the start marker (z = -1104.015, where the meter reads
// 0 m), at the road surface the bikes ride on.
inline constexpr Vec3 kRoadLoopOrigin{0.0f, kRoadSurfaceY, -1300.0f};
// Three pieces per theme: the fewest with which a moved piece is always out of sight behind.
inline constexpr int kPiecesPerTheme = 3;
// The trigger lies 300 units into each piece: from the start marker the bike reaches the first
// one in a few seconds, and at each trigger the road already runs 1700 units ahead, past the
// fog's end (1400), so the next piece is laid before the end of the road can show.
inline constexpr float kTriggerZ = 300.0f;
// Across the road and its shoulders, from the road up past the bike, 8 deep: the fastest bike
// (85 x 1.8 units a second) moves 3 units a physics step, so it cannot skip over it.
inline constexpr Vec3 kTriggerSize{2.0f * kRailOffset + 4.0f, 8.0f, 8.0f};
// The silhouettes on the horizon stand this far ahead of the camera, short of its far plane.
inline constexpr float kBackdropDistance = 2300.0f;

// The theme index order of the road loop (LoopManager.ThemeIndex): level n shows theme n mod 3.
inline constexpr std::array<Theme, 3> kLoopThemes{Theme::Snow, Theme::City, Theme::Desert};

// The bent materials of the road and its scenery (LoopManager.allMaterials gets these, the road
// first as the bend's reference), one of each for the whole run.
MaterialPtr roadMaterial();
MaterialPtr sceneryMaterial();
MaterialPtr propMaterial();

// Builds the road loop into the scene being built. `themes` gives the theme of each ThemeIndex
// (an environment scene of one theme passes it three times); `follow` is what the sky followers
// follow (the main camera). The slow bend set is the road, scenery and props; the fast set the
// spawnable templates' materials (RaceTemplates.h).
LoopManager& buildRoadLoop(World& world, Object* follow, const std::array<Theme, 3>& themes = kLoopThemes);

}  // namespace nb::content
