#pragma once
// Keeps a library's own messages off the player's terminal: while a QuietStderr lives, whatever
// is written to standard error (by any code in the process) goes to a temporary file instead;
// when it ends, standard error is put back and each captured line goes to the log as a debug
// entry with `prefix`, so the log file still has it. Used round the sound device's opening, where
// the sound library prints its complaints about a machine with no sound card.
#include <string>

namespace nb {

class QuietStderr {
 public:
  explicit QuietStderr(std::string prefix);
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  // Ends the capture early and returns what was captured (empty when it could not capture).
  std::string finish();

 private:
  std::string prefix_;
  int saved_ = -1;  // the real standard error, while capturing
  int file_ = -1;   // the temporary file it goes to meanwhile
  bool done_ = false;
};

}  // namespace nb
