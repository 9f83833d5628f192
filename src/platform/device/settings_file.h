#pragma once
// A settings file of the data folder (the ad accounts, the game service account): read when it is
// there, written with the defaults when it is missing so a player or a tester can edit it.
#include <functional>
#include <string>

namespace nb {

// Reads `fileName` in `folder` and hands its text to `parse`. A missing file is written with
// `defaultsText` and `useDefaults` is called. A file that cannot be read or that `parse` refuses
// is left alone, logged (`what` names the settings), and `useDefaults` is called. An empty folder
// does nothing. False only for a file that is there and does not read.
bool loadSettingsFile(const std::string& folder, const char* fileName, const char* what,
                      const std::string& defaultsText, const std::function<bool(const std::string&)>& parse,
                      const std::function<void()>& useDefaults);

}  // namespace nb
