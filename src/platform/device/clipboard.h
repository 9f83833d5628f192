#pragma once
// The system clipboard: the desktop's share sheet puts the link there. The window backend installs
// the writer that reaches the system's clipboard; with none (headless runs, tests) only the last
// text is kept. The last text put is readable as "Clipboard.text" (driver, tests) either way.
// A fresh process state (StateRegistry::resetAll) drops the writer.
#include <functional>
#include <string>

#include "platform/core/state.h"

namespace nb {

// Writes the text to the system clipboard; true when it was taken.
using ClipboardWriter = std::function<bool(const std::string& text)>;

class Clipboard {
 public:
  // Puts `text` on the clipboard. False when the installed writer could not.
  static bool setText(const std::string& text);
  // Replaces the writer; an empty one leaves only the kept text.
  static void setWriter(ClipboardWriter writer);
  NB_STATIC(Clipboard, std::string, text);
};

}  // namespace nb
