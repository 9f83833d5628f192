#pragma once
// The engine log: debug and error entries, kept in memory (for tests and the driver), written to
// standard error (errors always, debug entries unless setEchoDebug(false)) and, once a data folder
// is known, to "nitrobrawl.log" in it.
#include <fmt/format.h>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace nb {

enum class LogLevel { Debug, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
  uint64_t seq;  // running number, for "since" queries
};

class Log {
 public:
  static void debug(std::string_view text);
  static void error(std::string_view text);
  template <class... A>
  static void debugf(fmt::format_string<A...> f, A&&... a) { debug(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  static void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

  // The entries kept in memory (the newest few thousand).
  static const std::deque<LogEntry>& entries();
  static uint64_t nextSeq();
  // True when an entry with exactly this text was logged since entry number `since`.
  static bool contains(std::string_view text, uint64_t since = 0);
  static void clearMemory();
  // Opens (appending) the log file; pass an empty path to close it. Only a regular file is
  // written, never through a symbolic link: anything else is an error logged, and the log then
  // goes to standard error (and memory) only.
  static void setFile(const std::string& path);
  // Standard error echo; tests turn it off to keep their output short.
  static void setEcho(bool on);
  // Whether the echo includes debug entries (errors are always echoed while the echo is on). On
  // unless turned off: a player's run keeps them to the log file unless asked (--verbose).
  static void setEchoDebug(bool on);
};

}  // namespace nb
