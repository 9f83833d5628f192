/*
 * Loads the chosen race scene on enabling, but only when the name matches the fixed list exactly.
 */
#include "missions/LevelManger.h"

#include <algorithm>

#include "platform/core/world.h"
#include "race/MenuChoices.h"

namespace nb {

void LevelManger::onEnabled() {
  const std::string& name = MenuChoices::levelName;
  if (std::find(kRaceScenes.begin(), kRaceScenes.end(), name) != kRaceScenes.end()) world().loadScene(name);
}

}  // namespace nb
