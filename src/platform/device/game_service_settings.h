#pragma once
// The game service account: the leaderboard's id and name and the ten achievements (id, name,
// what earns it), as the service's console lists them. Read from "gameservice.json" in the data
// folder; the defaults below are the one place these values are written down, and a missing file
// is written with them:
//
//   {
//     "LeaderboardId": "NbLbBestScore0001x", "LeaderboardName": "BEST LEVEL SCORES",
//     "Achievements": [{"id": "NbAch01RoadRookie_", "name": "ROAD ROOKIE",
//                       "description": "Complete level 1"}, ...]
//   }
//
// An id is 1 to 64 letters, digits and underscores (the console's are 18). A value that is
// missing or not of that form keeps its default (logged); entries past the tenth are ignored.
#include <array>
#include <string>

namespace nb {

struct AchievementInfo {
  std::string id;
  std::string name;
  std::string description;
};

struct GameServiceSettings {
  static constexpr size_t kAchievementCount = 10;

  std::string LeaderboardId = "NbLbBestScore0001x";
  std::string LeaderboardName = "BEST LEVEL SCORES";
  std::array<AchievementInfo, kAchievementCount> Achievements{{
      {"NbAch01RoadRookie_", "ROAD ROOKIE", "Complete level 1"},
      {"NbAch02KnuckleUp__", "KNUCKLE UP", "Complete level 2"},
      {"NbAch03SnowBlind__", "SNOW BLIND", "Complete level 3"},
      {"NbAch04CityBrawl__", "CITY BRAWLER", "Complete level 5"},
      {"NbAch05DustDevil__", "DUST DEVIL", "Complete level 7"},
      {"NbAch06NitroJunky_", "NITRO JUNKIE", "Complete level 9"},
      {"NbAch07IronFist___", "IRON FIST", "Complete level 11"},
      {"NbAch08RoadKing___", "KING OF THE ROAD", "Complete level 13"},
      {"NbAch09NoMercy____", "NO MERCY", "Complete level 14"},
      {"NbAch10Legend_____", "HIGHWAY LEGEND", "Complete level 15"},
  }};

  // The settings in use (the defaults until load() read a file).
  static GameServiceSettings& current();
  static constexpr const char* kFileName = "gameservice.json";
  // Reads kFileName in `folder` into current(); writes the defaults there when it is missing. An
  // empty folder keeps the defaults. False when the file exists but is not a JSON object (the
  // defaults are used and the file is left alone).
  static bool load(const std::string& folder);
  // The settings read from a JSON text over the defaults; false when it is not a JSON object.
  static bool parse(const std::string& text, GameServiceSettings& out);
  std::string toJson() const;
  // Whether `s` has the form of an id (1..64 letters, digits and underscores).
  static bool validId(const std::string& s);
  // The achievement with this id, or null.
  const AchievementInfo* achievement(const std::string& id) const;
};

}  // namespace nb
