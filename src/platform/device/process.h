#pragma once
// Starting other programs without a shell: the program is looked up on PATH and gets its
// arguments exactly as given, one element each, so nothing in them is ever interpreted.
#include <string>
#include <sys/types.h>
#include <vector>

namespace nb {

// Starts argv[0] with argv as its arguments. The pid, or -1 when it could not be started.
pid_t spawnProcess(const std::vector<std::string>& argv);
// Waits for a started process; its exit status, or -1 when it did not exit normally.
int waitProcess(pid_t pid);
// Starts it and leaves it running on its own (a background thread collects it when it ends).
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace nb
