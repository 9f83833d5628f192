/*
 * Points descriptor 2 at an unlinked temporary file, so even output that bypasses stdio is caught,
 * then puts the saved descriptor back and replays the file into the log. The destructor and an
 * early call share finish(), which does its work once.
 */
#include "quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"

namespace nb {

QuietStderr::QuietStderr(std::string prefix) : prefix_(std::move(prefix)) {
  // Text already buffered belongs to the terminal, so it leaves before the descriptor changes.
  std::fflush(stderr);
  char path[] = "/tmp/nitrobrawl-stderr-XXXXXX";
  file_ = ::mkstemp(path);
  if (file_ < 0) return;  // cannot capture: the messages stay on the terminal
  ::unlink(path);         // gone with its last descriptor
  saved_ = ::dup(STDERR_FILENO);
  if (saved_ < 0 || ::dup2(file_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    ::close(file_);
    saved_ = file_ = -1;
  }
}

QuietStderr::~QuietStderr() { finish(); }

std::string QuietStderr::finish() {
  if (done_) return {};
  done_ = true;
  if (saved_ < 0) return {};
  // Text still buffered must reach the file before the switch back.
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
  std::string text;
  char buf[4096];
  if (::lseek(file_, 0, SEEK_SET) == 0) {
    for (ssize_t n; (n = ::read(file_, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  }
  ::close(file_);
  file_ = -1;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Empty lines are not logged.
    if (end > start) Log::debug(prefix_ + text.substr(start, end - start));
    start = end + 1;
  }
  return text;
}

}  // namespace nb
