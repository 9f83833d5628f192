/*
 * Keeps the text in Clipboard.text first and then hands it to the installed writer, so the kept
 * text is updated even when the writer fails.
 */
#include "clipboard.h"

namespace nb {

namespace {

ClipboardWriter& writer() {
  static ClipboardWriter w;
  return w;
}

const bool g_registered = [] {
  StateRegistry::add({"Clipboard.writer", [] { writer() = nullptr; },
                      [] { return std::string(writer() ? "system" : "kept"); }, [](std::string_view) { return false; }});
  return true;
}();

}  // namespace

bool Clipboard::setText(const std::string& t) {
  text = t;
  return writer() ? writer()(t) : true;
}

void Clipboard::setWriter(ClipboardWriter w) { writer() = std::move(w); }

}  // namespace nb
