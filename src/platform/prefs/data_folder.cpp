#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace nb {

std::string dataFolderPath(std::string_view override, const char* xdgDataHome, const char* home) {
  if (!override.empty()) return std::string(override);
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return (std::filesystem::path(xdgDataHome) / "nitrobrawl").string();
  if (home && home[0] != '\0') return (std::filesystem::path(home) / ".local/share/nitrobrawl").string();
  return {};
}

std::string dataFolder(std::string_view override) {
  const char* home = std::getenv("HOME");
  std::string homeFromPasswd;
  if ((!home || !*home) && override.empty()) {
    struct passwd pw, *found = nullptr;
    std::vector<char> buf(16384);
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
      homeFromPasswd = found->pw_dir;
    home = homeFromPasswd.c_str();
  }
  std::string folder = dataFolderPath(override, std::getenv("XDG_DATA_HOME"), home);
  if (folder.empty()) {
    Log::error("prefs: no data folder (HOME is not set); the store is kept in memory only");
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    Log::errorf("prefs: cannot create the data folder {}: {}; the store is kept in memory only", folder,
                ec ? ec.message() : "not a folder");
    return {};
  }
  return folder;
}

}  // namespace nb
