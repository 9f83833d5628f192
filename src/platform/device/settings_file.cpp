#include "settings_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace nb {

bool loadSettingsFile(const std::string& folder, const char* fileName, const char* what, const std::string& defaults,
                      const std::function<bool(const std::string& text)>& read) {
  if (folder.empty()) return true;
  const std::filesystem::path path = std::filesystem::path(folder) / fileName;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << defaults;
    if (!f) Log::errorf("Could not write the {} '{}'; the defaults are used", what, path.string());
    return true;
  }
  std::ifstream f(path, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  if (!f || !std::filesystem::is_regular_file(path, ec) || !read(text.str())) {
    Log::errorf("The {} '{}' do not read as a JSON object; the defaults are used", what, path.string());
    return false;
  }
  return true;
}

}  // namespace nb
