#include "platform/core/module.h"

#include <dlfcn.h>

#include <system_error>

namespace nb {

std::filesystem::path executableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

void* loadModuleEntry(const std::filesystem::path& folder, std::string_view fileName, const char* entry,
                      std::string& error) {
  error.clear();
  // The name is the code's own; a folder part in it would let the module come from elsewhere.
  if (fileName.empty() || fileName.find('/') != std::string_view::npos || fileName == "." || fileName == "..") {
    error = "'" + std::string(fileName) + "' is not a module's file name";
    return nullptr;
  }
  if (folder.empty()) {
    error = "the executable's folder is not known (/proc/self/exe cannot be read)";
    return nullptr;
  }
  // dlopen takes a name without a slash as a search through the library path; the absolute path
  // here always has one.
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(folder, ec) / std::string(fileName);
  if (ec) {
    error = folder.string() + ": " + ec.message();
    return nullptr;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : path.string() + ": cannot be loaded";
    return nullptr;
  }
  dlerror();  // clears any earlier message, so a null below is told apart from a missing symbol
  void* address = dlsym(handle, entry);
  if (const char* why = dlerror()) {
    error = why;
    dlclose(handle);  // nothing of it is used
    return nullptr;
  }
  if (!address) {
    error = path.string() + ": the entry point " + entry + " is null";
    dlclose(handle);
  }
  // A module that is used is never unloaded: its code and data may be referenced until exit.
  return address;
}

void* loadModuleEntry(std::string_view fileName, const char* entry, std::string& error) {
  return loadModuleEntry(executableFolder(), fileName, entry, error);
}

}  // namespace nb
