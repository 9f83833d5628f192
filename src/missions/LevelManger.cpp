#include "missions/LevelManger.h"

#include <algorithm>

#include "menus/levelSelection.h"
#include "platform/core/world.h"

namespace nb {

void LevelManger::onEnabled() {
  const std::string& name = levelSelection::levelName;
  if (std::find(kRaceScenes.begin(), kRaceScenes.end(), name) != kRaceScenes.end()) world().loadScene(name);
}

}  // namespace nb
