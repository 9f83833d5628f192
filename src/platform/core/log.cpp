/*
 * Keeps log entries in a bounded queue in memory and copies them to standard error and an optional
 * file. Debug and error entries both pass through write, which works on the one LogState that the
 * setters change.
 */
#include "log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nb {
namespace {
struct LogState {
  std::deque<LogEntry> entries;
  uint64_t seq = 0;
  FILE* file = nullptr;
  bool echo = true;
  bool echoDebug = true;
  ~LogState() {
    if (file) std::fclose(file);
  }
};
LogState& state() {
  static LogState s;
  return s;
}
constexpr size_t kKeep = 4096;

void write(LogLevel level, std::string_view text) {
  auto& s = state();
  // Numbers go on rising after clearMemory or a dropped entry, so a value taken from nextSeq()
  // stays a valid `since`.
  s.entries.push_back({level, std::string(text), s.seq++});
  if (s.entries.size() > kKeep) s.entries.pop_front();
  const char* tag = level == LogLevel::Error ? "error" : "debug";
  // The length is passed because a string_view need not end in a null character.
  if (s.echo && (level == LogLevel::Error || s.echoDebug)) std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    // Flushed per entry, so the log is complete up to a crash.
    std::fflush(s.file);
  }
}
}  // namespace

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
const std::deque<LogEntry>& Log::entries() { return state().entries; }
uint64_t Log::nextSeq() { return state().seq; }
bool Log::contains(std::string_view text, uint64_t since) {
  for (const auto& e : state().entries)
    if (e.seq >= since && e.text == text) return true;
  return false;
}
void Log::clearMemory() { state().entries.clear(); }
// Appends to a regular file at `path`, never through a symbolic link (which could point the log
// anywhere outside the data folder) and never blocking on a FIFO. Null, with the reason, otherwise.
static FILE* openLogFile(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = errno == ELOOP ? "it is a symbolic link, not followed" : std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  // Checks the opened descriptor rather than the path, so what was checked is what gets written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);  // blocking writes again
  FILE* f = ::fdopen(fd, "a");
  if (!f) {
    // Read before close(), which may change errno; fdopen takes over `fd` only when it succeeds.
    why = std::strerror(errno);
    ::close(fd);
  }
  return f;
}

void Log::setFile(const std::string& path) {
  auto& s = state();
  if (s.file) std::fclose(s.file);
  // Must be null before errorf below, which itself goes through write and would use the closed
  // file.
  s.file = nullptr;
  if (path.empty()) return;
  std::string why;
  s.file = openLogFile(path, why);
  if (!s.file) errorf("log: cannot write {} ({}); the log goes to standard error only", path, why);
}
void Log::setEcho(bool on) { state().echo = on; }
void Log::setEchoDebug(bool on) { state().echoDebug = on; }

}  // namespace nb
