/*
 * Reads the ad settings from a JSON file into one shared object, and writes that file with the
 * defaults when it is not there yet. load() hands the file's text to parse(), which fills a fresh
 * object through the small readers and replaces the caller's object only on success. A wrong entry
 * costs only itself: it is logged and its default stays. Text that is no JSON object puts all the
 * defaults back.
 */
#include "ad_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace nb {

namespace {

using Json = nlohmann::json;

enum class Empty { Refused, Allowed };

// An account id must be a non-empty text; the feed host may be empty (no feed), as the file the
// game writes for a first run has it.
void readString(const Json& j, const char* key, std::string& out, Empty empty = Empty::Refused) {
  auto it = j.find(key);
  if (it == j.end()) return;
  // The type is tested first because get_ref throws on a value that is not a string.
  if (it->is_string() && (empty == Empty::Allowed || !it->get_ref<const std::string&>().empty()))
    out = it->get<std::string>();
  else if (empty == Empty::Allowed)
    Log::errorf("{}: '{}' is not a text; the default is kept", AdSettings::kFileName, key);
  else
    Log::errorf("{}: '{}' is not a non-empty text; the default is kept", AdSettings::kFileName, key);
}

// A missing key leaves `out` as the caller set it, without a log line. A number outside lo..hi is
// pulled to the nearer end, also silently: a fill of 1.5 with the range 0..1 becomes 1.0.
void readNumber(const Json& j, const char* key, double lo, double hi, double& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_number() || !std::isfinite(it->get<double>())) {
    Log::errorf("{}: '{}' is not a number; the default is kept", AdSettings::kFileName, key);
    return;
  }
  out = std::clamp(it->get<double>(), lo, hi);
}

void readNetwork(const Json& j, const char* key, AdNetworkSettings& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_object()) {
    Log::errorf("{}: '{}' is not an object; its defaults are kept", AdSettings::kFileName, key);
    return;
  }
  readNumber(*it, "latencySeconds", 0.0, 60.0, out.latencySeconds);
  readNumber(*it, "interstitialFill", 0.0, 1.0, out.interstitialFill);
  readNumber(*it, "videoFill", 0.0, 1.0, out.videoFill);
}

Json networkJson(const AdNetworkSettings& n) {
  // Pairs that each start with a text make a JSON object here, not an array.
  return Json{{"latencySeconds", n.latencySeconds}, {"interstitialFill", n.interstitialFill}, {"videoFill", n.videoFill}};
}

}  // namespace

AdSettings& AdSettings::current() {
  static AdSettings s;
  return s;
}

bool AdSettings::parse(const std::string& text, AdSettings& out) {
  // With exceptions off, malformed or empty text gives a discarded value instead of a throw.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  // Starting from the defaults, not from `out`, keeps values of an earlier load from showing
  // through where a key is missing.
  AdSettings s;
  readString(j, "MediationAppKey", s.MediationAppKey);
  readString(j, "DirectAdUnitID", s.DirectAdUnitID);
  readString(j, "DirectRewardID", s.DirectRewardID);
  readString(j, "EngineAdsGameID", s.EngineAdsGameID);
  readString(j, "EnginePlacementId", s.EnginePlacementId);
  readString(j, "FeedHost", s.FeedHost, Empty::Allowed);
  readNetwork(j, "mediation", s.mediation);
  readNetwork(j, "direct", s.direct);
  readNetwork(j, "engine", s.engine);
  readNumber(j, "closeButtonSeconds", 0.0, 60.0, s.closeButtonSeconds);
  readNumber(j, "videoSeconds", 0.0, 60.0, s.videoSeconds);
  out = std::move(s);
  return true;
}

// The keys must match those parse() looks up, or a written value would be ignored when read back.
std::string AdSettings::toJson() const {
  Json j{{"MediationAppKey", MediationAppKey},
         {"DirectAdUnitID", DirectAdUnitID},
         {"DirectRewardID", DirectRewardID},
         {"EngineAdsGameID", EngineAdsGameID},
         {"EnginePlacementId", EnginePlacementId},
         {"FeedHost", FeedHost},
         {"mediation", networkJson(mediation)},
         {"direct", networkJson(direct)},
         {"engine", networkJson(engine)},
         {"closeButtonSeconds", closeButtonSeconds},
         {"videoSeconds", videoSeconds}};
  return j.dump(2) + "\n";
}

// False only when an existing file cannot be read as settings; a failed write of the defaults is
// logged and still returns true. An empty folder leaves current() as it is.
bool AdSettings::load(const std::string& folder) {
  if (folder.empty()) return true;
  const std::filesystem::path path = std::filesystem::path(folder) / kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << AdSettings{}.toJson();
    if (!f) Log::errorf("Could not write the ad settings '{}'; the defaults are used", path.string());
    current() = AdSettings{};
    return true;
  }
  std::ifstream f(path, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  // `!f` catches a file that did not open. A failed parse() leaves current() untouched, hence the
  // reset below.
  if (!f || !parse(text.str(), current())) {
    Log::errorf("The ad settings '{}' do not read as a JSON object; the defaults are used", path.string());
    current() = AdSettings{};
    return false;
  }
  return true;
}

}  // namespace nb
