#include "platform/loop/session.h"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/core/notice.h"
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
constexpr const char* kNoticeSource = "data folder";

// Everything in `dir` but the lock this session holds: removing the lock file would let another
// game lock a new one beside it.
bool emptyFolder(const fs::path& dir, std::string& error) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename() == DataFolderLock::kFileName) continue;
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
  std::error_code ec;
  if (!override.empty()) {
    if (fs::exists(override, ec) && !fs::is_directory(override, ec)) {
      error = "the data folder '" + override + "' is not a folder";
      return false;
    }
  } else if (options.freshData) {
    // A fresh install without naming a folder: a new one, never the player's own saved game,
    // made so that no one else can have it ready (mkdtemp), and removed at the end of the run.
    std::string pattern = (fs::temp_directory_path(ec) / "nitrobrawl-fresh-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      error = "cannot make a temporary data folder in " + fs::temp_directory_path(ec).string();
      return false;
    }
    override = pattern;
    temporaryFolder_ = pattern;
  }
  const std::string folder = nb::dataFolder(override);
  if (folder.empty() && !options.dataDir.empty()) {
    error = "cannot make the data folder '" + options.dataDir + "'";
    return false;
  }
  if (!folder.empty()) {
    std::string message;
    switch (lock_.acquire(folder, message)) {
      case DataFolderLock::Result::Held: break;
      case DataFolderLock::Result::ReadOnly: Log::debugf("Data folder not locked: {}", message); break;
      case DataFolderLock::Result::InUse:
      case DataFolderLock::Result::Failed:
        error = message;
        removeTemporaryFolder();
        return false;
    }
    if (options.freshData && temporaryFolder_.empty() && !emptyFolder(folder, error)) {
      lock_.release();
      return false;
    }
  }
  dataFolder_ = folder;
  // A folder removed at the end of the run keeps nothing across a crash: no need to wait for the
  // disk on every save.
  FileIo::setPosixSyncs(temporaryFolder_.empty());
  // The terminal gets errors; the debug lines go to the log file unless asked for.
  Log::setEchoDebug(options.verbose);
  if (!folder.empty()) Log::setFile((dataFolder_ / "nitrobrawl.log").string());
  Prefs::open(folder);
  if (folder.empty()) Notice::post(kNoticeSource, "Progress cannot be saved: there is no data folder");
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

bool Session::close() {
  if (!open_) return true;
  open_ = false;
  const bool saved = Prefs::flush();
  if (!saved) Log::error("This run's progress could not be saved (see the errors above)");
  Prefs::close();
  DesktopSettings::close();
  Log::setFile("");
  Notice::withdraw(kNoticeSource);
  lock_.release();
  removeTemporaryFolder();
  FileIo::setPosixSyncs(true);
  return saved;
}

void Session::removeTemporaryFolder() {
  if (temporaryFolder_.empty()) return;
  std::error_code ec;
  fs::remove_all(temporaryFolder_, ec);
  if (ec) Log::errorf("Cannot remove the temporary data folder {}: {}", temporaryFolder_.string(), ec.message());
  temporaryFolder_.clear();
}

}  // namespace nb
