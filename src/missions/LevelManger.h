#pragma once
// The race loader of the 3D front end, on the loading object of its stage chooser: when enabled it
// loads the environment race scene chosen in the 3D level chooser (levelSelection.levelName).
// Any other name does nothing.
//
// Hooks:
//   onEnabled  loads "HighSnowWayGameplay", "CityGameplay", "HighMaidowWayGameplay" or
//              "DesertGameplay" when levelName is one of them
#include <array>
#include <string_view>

#include "platform/core/object.h"

namespace nb {

class LevelManger : public Component {
 public:
  NB_COMPONENT(LevelManger)
  static constexpr std::array<std::string_view, 4> kRaceScenes{"HighSnowWayGameplay", "CityGameplay",
                                                               "HighMaidowWayGameplay", "DesertGameplay"};
  void onEnabled() override;
};

}  // namespace nb
