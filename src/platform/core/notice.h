#pragma once
// Short lines the engine must put in front of the player whatever the game shows (progress that
// cannot be saved, a data folder another game holds). Each comes from a source that posts it and
// withdraws it; the window draws every posted line over everything else, and headless runs keep
// them for the driver ("print notice"). The game's own pages never use this.
#include <cstdint>
#include <string>
#include <string_view>

namespace nb {

class Notice {
 public:
  // Shows `text` for `source`, replacing the source's earlier line.
  static void post(std::string_view source, std::string_view text);
  static void withdraw(std::string_view source);
  static void withdrawAll();
  // Every posted line, oldest source first, joined with '\n'; empty when nothing is posted.
  static const std::string& text();
  // Changes whenever text() does, so a drawer can rebuild only then.
  static uint64_t version();
};

}  // namespace nb
