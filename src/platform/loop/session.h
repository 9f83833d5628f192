#pragma once
// What every run does around its frame loop, in the window or not: it picks the data folder and
// locks it (one game per folder: a second one is refused), empties it for --fresh-data (a new
// temporary folder, removed at the end, when no --data-dir is given), writes the log there, opens
// the preference store from it, seeds the random numbers and puts every class-wide field back at
// its initial value (then sets Application.offline from --offline). At the end the store is
// written, the log file closed and the folder let go.
#include <filesystem>
#include <string>

#include "platform/loop/launch.h"
#include "platform/prefs/prefs.h"

namespace nb {

class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The data folder is --data-dir, else the user's (prefs.h: dataFolder()). False, with the
  // reason in `error` (one line), when --data-dir cannot be made or emptied, or when another game
  // holds the folder; when the user's folder cannot be made the run goes on with the store in
  // memory only (logged, and the player is told on screen).
  bool open(const LaunchOptions& options, std::string& error);
  // Writes the preference store, closes the log file, lets the folder go and removes a temporary
  // one; called again it does nothing. False when the store could not be written: this run's
  // progress is lost (the log says why).
  bool close();

  // Empty when the store is kept in memory only.
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  uint64_t seed() const { return seed_; }
  bool isOpen() const { return open_; }

 private:
  void removeTemporaryFolder();

  std::filesystem::path dataFolder_;
  std::filesystem::path temporaryFolder_;  // made for --fresh-data alone; removed at close
  DataFolderLock lock_;
  uint64_t seed_ = 0;
  bool open_ = false;
};

}  // namespace nb
