#pragma once
// What every run does around its frame loop, in the window or not: it picks the data folder
// (emptied for --fresh-data), writes the log there, opens the preference store from it, seeds
// the random numbers and puts every class-wide field back at its initial value (then sets
// Application.offline from --offline). At the end the store is written and the log file closed.
#include <filesystem>
#include <string>

#include "platform/loop/launch.h"

namespace nb {

class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The data folder is --data-dir, else the user's (prefs.h: dataFolder()). False, with the
  // reason in `error`, when --data-dir cannot be made or emptied; when the user's folder cannot
  // be made the run goes on with the store in memory only (logged).
  bool open(const LaunchOptions& options, std::string& error);
  // Writes the preference store and closes the log file; called again it does nothing.
  void close();

  // Empty when the store is kept in memory only.
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  uint64_t seed() const { return seed_; }
  bool isOpen() const { return open_; }

 private:
  std::filesystem::path dataFolder_;
  uint64_t seed_ = 0;
  bool open_ = false;
};

}  // namespace nb
