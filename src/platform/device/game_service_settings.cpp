/*
 * Turns the JSON text of the settings file into a GameServiceSettings and back. parse() starts
 * from a fresh set of defaults and lets the file override them one value at a time, so a bad value
 * costs only itself. load() hands parse() and a way back to the defaults to the shared
 * settings-file loader, and the result lands in the one instance that current() returns.
 */
#include "game_service_settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "settings_file.h"

namespace nb {

namespace {

using Json = nlohmann::json;

constexpr size_t kMaxIdLength = 64;
constexpr size_t kMaxTextLength = 80;  // a name or a description on the screens

// Leaves `out` as it was when the key is missing (silently) or its value is not an id (logged), so
// the caller must have put the default there first.
void readId(const Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string() && GameServiceSettings::validId(it->get_ref<const std::string&>()))
    out = it->get<std::string>();
  else
    Log::errorf("{}: '{}' is not an id (letters, digits and underscores); the default is kept",
                GameServiceSettings::kFileName, key);
}

// Works as readId does. The length is counted in bytes, so a text with accented letters reaches
// the limit of 80 sooner.
void readText(const Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string() && !it->get_ref<const std::string&>().empty() &&
      it->get_ref<const std::string&>().size() <= kMaxTextLength)
    out = it->get<std::string>();
  else
    Log::errorf("{}: '{}' is not a text of 1 to {} characters; the default is kept", GameServiceSettings::kFileName,
                key, kMaxTextLength);
}

}  // namespace

GameServiceSettings& GameServiceSettings::current() {
  static GameServiceSettings s;
  return s;
}

bool GameServiceSettings::validId(const std::string& s) {
  // The length counts bytes, and the ranges below are plain ASCII, so the result does not depend
  // on the locale.
  if (s.empty() || s.size() > kMaxIdLength) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

const AchievementInfo* GameServiceSettings::achievement(const std::string& id) const {
  for (const AchievementInfo& a : Achievements)
    if (a.id == id) return &a;
  return nullptr;
}

bool GameServiceSettings::parse(const std::string& text, GameServiceSettings& out) {
  // The last argument turns exceptions off: a text that is not JSON gives a discarded value,
  // tested on the next line.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  // Filled apart from `out`, which is untouched when parse() returns false.
  GameServiceSettings s;
  readId(j, "LeaderboardId", s.LeaderboardId);
  readText(j, "LeaderboardName", s.LeaderboardName);
  if (auto it = j.find("Achievements"); it != j.end()) {
    if (!it->is_array()) {
      Log::errorf("{}: 'Achievements' is not a list; the defaults are kept", kFileName);
    } else {
      if (it->size() > kAchievementCount)
        Log::errorf("{}: {} achievements listed; only the first {} are used", kFileName, it->size(), kAchievementCount);
      // Entries are matched by position, not by id: the third object in the list overrides the
      // third default. A shorter list leaves the remaining defaults standing.
      for (size_t i = 0; i < it->size() && i < kAchievementCount; ++i) {
        const Json& a = (*it)[i];
        if (!a.is_object()) {
          Log::errorf("{}: achievement {} is not an object; its defaults are kept", kFileName, i);
          continue;
        }
        readId(a, "id", s.Achievements[i].id);
        readText(a, "name", s.Achievements[i].name);
        readText(a, "description", s.Achievements[i].description);
      }
    }
  }
  // Two achievements under one id could not be told apart by the service.
  for (size_t i = 0; i < kAchievementCount; ++i)
    for (size_t k = 0; k < i; ++k)
      if (s.Achievements[i].id == s.Achievements[k].id) {
        Log::errorf("{}: achievement {} has the id of achievement {}; its default id is used", kFileName, i, k);
        s.Achievements[i].id = GameServiceSettings{}.Achievements[i].id;
      }
  out = std::move(s);
  return true;
}

std::string GameServiceSettings::toJson() const {
  Json list = Json::array();
  for (const AchievementInfo& a : Achievements)
    list.push_back(Json{{"id", a.id}, {"name", a.name}, {"description", a.description}});
  Json j{{"LeaderboardId", LeaderboardId}, {"LeaderboardName", LeaderboardName}, {"Achievements", list}};
  return j.dump(2) + "\n";
}

bool GameServiceSettings::load(const std::string& folder) {
  return loadSettingsFile(
      folder, kFileName, "game service settings", GameServiceSettings{}.toJson(),
      [](const std::string& text) { return parse(text, current()); }, [] { current() = GameServiceSettings{}; });
}

}  // namespace nb
