/*
 * Keeps at most one line per source in a process-wide list and joins them again on each change, so
 * readers get a ready string.
 */
#include "notice.h"

#include <utility>
#include <vector>

namespace nb {
namespace {
struct NoticeState {
  std::vector<std::pair<std::string, std::string>> lines;  // source, text
  std::string joined;
  uint64_t version = 0;
  void rebuild() {
    joined.clear();
    for (const auto& [source, text] : lines) {
      if (!joined.empty()) joined += '\n';
      joined += text;
    }
    ++version;
  }
};
NoticeState& state() {
  static NoticeState s;
  return s;
}
}  // namespace

void Notice::post(std::string_view source, std::string_view text) {
  auto& s = state();
  for (auto& [src, line] : s.lines) {
    if (src != source) continue;
    // The same text again leaves the version alone, so a source may post repeatedly without
    // causing redraws.
    if (line == text) return;
    // The source keeps its place: updating the first of two lines leaves it first.
    line.assign(text);
    s.rebuild();
    return;
  }
  s.lines.emplace_back(std::string(source), std::string(text));
  s.rebuild();
}

void Notice::withdraw(std::string_view source) {
  auto& s = state();
  for (auto it = s.lines.begin(); it != s.lines.end(); ++it) {
    if (it->first != source) continue;
    // The erase invalidates the iterator, so the loop must end here.
    s.lines.erase(it);
    s.rebuild();
    return;
  }
}

void Notice::withdrawAll() {
  auto& s = state();
  if (s.lines.empty()) return;
  s.lines.clear();
  s.rebuild();
}

const std::string& Notice::text() { return state().joined; }
uint64_t Notice::version() { return state().version; }

}  // namespace nb
