#pragma once
// A settings file in the data folder, as the device's account settings keep theirs (ads.json,
// push.json): a missing file is written with the defaults so a player or a tester can edit it;
// a file that is there is read and handed to `read`.
#include <functional>
#include <string>

namespace nb {

// Reads `fileName` in `folder`: true when it was missing (and is now written with `defaults`) or
// when `read` took its text; false, with "The <what> '<path>' do not read as a JSON object; the
// defaults are used" logged, when it cannot be read or `read` refused it. An empty folder reads
// nothing and is true.
bool loadSettingsFile(const std::string& folder, const char* fileName, const char* what, const std::string& defaults,
                      const std::function<bool(const std::string& text)>& read);

}  // namespace nb
