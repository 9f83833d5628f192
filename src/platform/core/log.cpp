#include "log.h"

#include <cstdio>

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
  s.entries.push_back({level, std::string(text), s.seq++});
  if (s.entries.size() > kKeep) s.entries.pop_front();
  const char* tag = level == LogLevel::Error ? "error" : "debug";
  if (s.echo && (level == LogLevel::Error || s.echoDebug)) std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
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
void Log::setFile(const std::string& path) {
  auto& s = state();
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}
void Log::setEcho(bool on) { state().echo = on; }
void Log::setEchoDebug(bool on) { state().echoDebug = on; }

}  // namespace nb
