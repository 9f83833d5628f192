#include "platform/loop/session.h"

#include <chrono>
#include <system_error>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/device/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/prefs/desktop_settings.h"
#include "platform/prefs/prefs.h"

namespace nb {

namespace fs = std::filesystem;

namespace {
// Headless runs without --seed use this seed, so two runs of one script are the same run.
constexpr uint64_t kHeadlessSeed = 1;

bool emptyFolder(const fs::path& dir, std::string& error) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) return true;
  if (!fs::is_directory(dir, ec)) {
    error = "the data folder '" + dir.string() + "' is not a folder";
    return false;
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    fs::remove_all(it->path(), ec);
    if (ec) break;
  }
  if (ec) {
    error = "cannot empty the data folder '" + dir.string() + "': " + ec.message();
    return false;
  }
  return true;
}
}  // namespace

Session::~Session() { close(); }

bool Session::open(const LaunchOptions& options, std::string& error) {
  close();
  std::string override = options.dataDir;
  if (!override.empty()) {
    if (options.freshData && !emptyFolder(override, error)) return false;
  } else if (options.freshData) {
    // A fresh install without naming a folder: a new one, never the player's own saved game.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    override = (fs::temp_directory_path() /
                ("nitrobrawl-fresh-" + std::to_string(::getpid()) + "-" + std::to_string(stamp)))
                   .string();
  }
  const std::string folder = nb::dataFolder(override);
  if (folder.empty() && !options.dataDir.empty()) {
    error = "cannot make the data folder '" + options.dataDir + "'";
    return false;
  }
  dataFolder_ = folder;
  if (!folder.empty()) Log::setFile((dataFolder_ / "nitrobrawl.log").string());
  Prefs::open(folder);
  StateRegistry::resetAll();
  // The desktop's own settings, after the fields' reset so their values hold for the run.
  DesktopSettings::open(folder);
  Application::fullScreen = DesktopSettings::fullScreen();
  AudioListener::musicVolume = DesktopSettings::musicVolume();
  AudioListener::effectsVolume = DesktopSettings::effectsVolume();
  Application::offline = options.offline;
  Application::developerKeys = options.developer;
  if (options.seed)
    seed_ = *options.seed;
  else if (options.headless)
    seed_ = kHeadlessSeed;
  else
    seed_ = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  Random::seed(seed_);
  Log::debugf("Data folder '{}', seed {}", dataFolder_.string(), seed_);
  open_ = true;
  return true;
}

void Session::close() {
  if (!open_) return;
  open_ = false;
  Prefs::close();
  DesktopSettings::close();
  Log::setFile("");
}

}  // namespace nb
