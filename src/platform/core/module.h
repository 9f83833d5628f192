#pragma once
// The game's own shared modules: parts built as files beside the executable and loaded the first
// time a run needs them, so that a run loads only the libraries it uses (a headless race never
// maps the window's or the web's libraries). A module is looked for in the executable's own
// folder only, under a file name fixed in the code: never a path, a name or a variable taken from
// the command line, a setting or the environment. A module's code binds to the one copy of the
// engine in the executable (every program exports its symbols), so class-wide state stays one.
//
//   std::string error;
//   auto* entry = reinterpret_cast<Entry*>(loadModuleEntry("nitrobrawl-window.so", "nb_window_backend", error));
//   if (!entry) { std::cerr << "the window backend could not be loaded: " << error; ... }
#include <filesystem>
#include <string>
#include <string_view>

namespace nb {

// The folder the running executable is in (read from /proc/self/exe); empty when that cannot be
// read.
std::filesystem::path executableFolder();

// Loads the module `fileName` (a plain file name, no folder) from `folder`, with every library it
// needs and every symbol it uses bound at once, and returns the address of its entry point
// `entry`. A module that needs a symbol this program lacks fails here, not in the middle of a run.
// Null, with a one-line reason in `error` (the dynamic linker's own words), when the file is
// missing or no module, needs what this program lacks, or has no such entry point. A loaded module
// stays loaded for the rest of the process; loading it again returns the same entry.
void* loadModuleEntry(const std::filesystem::path& folder, std::string_view fileName, const char* entry,
                      std::string& error);

// The same from the executable's folder.
void* loadModuleEntry(std::string_view fileName, const char* entry, std::string& error);

}  // namespace nb
