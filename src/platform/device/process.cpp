/*
 * Starts child processes and collects their exit codes. spawnProcess() returns a pid that must be
 * waited for, either by the caller through waitProcess() or by the thread spawnDetached() starts.
 */
#include "process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace nb {

pid_t spawnProcess(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers refer to argv's own strings, which outlive the spawn call; the null below ends
  // the list as exec requires.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with no blocked signals and default handlers, whatever the game has set.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp() returns its error code rather than setting errno.
  if (rc != 0) {
    Log::errorf("Could not start '{}' (error {})", argv[0], rc);
    return -1;
  }
  return pid;
}

int waitProcess(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  // A child killed by a signal has no exit code and gives -1.
  if (r != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool spawnDetached(const std::vector<std::string>& argv) {
  const pid_t pid = spawnProcess(argv);
  if (pid < 0) return false;
  // The waiting thread reaps the child, which would otherwise stay a zombie after exiting.
  std::thread([pid] { waitProcess(pid); }).detach();
  return true;
}

}  // namespace nb
