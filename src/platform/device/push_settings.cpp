/*
 * Holds the application ids in one shared PushSettings and fills it from JSON text. load() puts
 * the defaults in place and lets loadSettingsFile() pass the file's text to parse(), which checks
 * each id with isAppId(). The position of a kind in kKinds is the position of its id in appIds, so
 * the two arrays must keep the same order.
 */
#include "push_settings.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "settings_file.h"

namespace nb {

using Json = nlohmann::json;

std::optional<std::string> PushSettings::appId(std::string_view kind) const {
  for (size_t i = 0; i < kKinds.size(); ++i)
    if (kind == kKinds[i]) return appIds[i];
  return std::nullopt;
}

PushSettings& PushSettings::current() {
  static PushSettings s;
  return s;
}

bool PushSettings::isAppId(std::string_view id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The four dashes sit after 8, 12, 16 and 20 digits; digits may be in either case.
    if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

bool PushSettings::parse(const std::string& text, PushSettings& out) {
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  // Starts from the defaults and replaces out only at the end, so a refused text leaves out
  // untouched.
  PushSettings s;
  const auto ids = j.find("appIds");
  if (ids != j.end() && !ids->is_object()) {
    Log::errorf("{}: 'appIds' is not an object; the built-in ids are kept", kFileName);
  } else if (ids != j.end()) {
    for (size_t i = 0; i < kKinds.size(); ++i) {
      const auto it = ids->find(kKinds[i]);
      if (it == ids->end()) continue;
      if (it->is_string() && isAppId(it->get_ref<const std::string&>()))
        s.appIds[i] = it->get<std::string>();
      else
        Log::errorf("{}: the {} id is not an 8-4-4-4-12 hexadecimal id; the built-in one is kept", kFileName, kKinds[i]);
    }
  }
  out = std::move(s);
  return true;
}

std::string PushSettings::toJson() const {
  Json ids = Json::object();
  for (size_t i = 0; i < kKinds.size(); ++i) ids[kKinds[i]] = appIds[i];
  return Json{{"appIds", ids}}.dump(2) + "\n";
}

bool PushSettings::load(const std::string& folder) {
  // Needed for an empty folder, where loadSettingsFile() returns without calling either callback.
  current() = PushSettings{};
  return loadSettingsFile(
      folder, kFileName, "push settings", PushSettings{}.toJson(),
      [](const std::string& text) { return parse(text, current()); }, [] { current() = PushSettings{}; });
}

}  // namespace nb
