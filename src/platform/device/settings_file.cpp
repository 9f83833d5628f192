/*
 * Reads a settings file through the caller's parse function, or creates it from the default text
 * when it is missing.
 */
#include "settings_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace nb {

bool loadSettingsFile(const std::string& folder, const char* fileName, const char* what,
                      const std::string& defaultsText, const std::function<bool(const std::string&)>& parse,
                      const std::function<void()>& useDefaults) {
  if (folder.empty()) return true;
  const std::filesystem::path path = std::filesystem::path(folder) / fileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << defaultsText;
    // A failed write is only logged; the result is still true, because the defaults are in use
    // either way.
    if (!f) Log::errorf("Could not write the {} '{}'; the defaults are used", what, path.string());
    useDefaults();
    return true;
  }
  std::ifstream f(path, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  // A file that could not be opened fails the first test, so parse never sees its empty text.
  if (!f || !parse(text.str())) {
    Log::errorf("The {} '{}' do not read as a JSON object; the defaults are used", what, path.string());
    useDefaults();
    return false;
  }
  return true;
}

}  // namespace nb
