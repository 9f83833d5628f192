/*
 * Finds and creates the folder the stores live in, and holds it for one process through a file
 * lock. dataFolder gathers the environment and the password entry, leaves the choice to
 * dataFolderPath and then makes the folder; an empty result means there is none. DataFolderLock
 * keeps the descriptor of the locked file in fd_, and that open descriptor is the lock: it is set
 * only once the flock is taken, and closing it gives the folder up.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace nb {

std::string dataFolderPath(std::string_view override, const char* xdgDataHome, const char* home) {
  if (!override.empty()) return std::string(override);
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return (std::filesystem::path(xdgDataHome) / "nitrobrawl").string();
  if (home && home[0] != '\0') return (std::filesystem::path(home) / ".local/share/nitrobrawl").string();
  return {};
}

std::string dataFolder(std::string_view override) {
  const char* home = std::getenv("HOME");
  std::string homeFromPasswd;
  // The password entry stands in for HOME only when HOME is unset or empty and no override is
  // given. homeFromPasswd is declared outside this block because home points into it afterwards.
  if ((!home || !*home) && override.empty()) {
    struct passwd pw, *found = nullptr;
    std::vector<char> buf(16384);
    // A user without an entry gives 0 with found left null, so both are tested. pw_dir points into
    // buf, hence the copy before buf goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
      homeFromPasswd = found->pw_dir;
    home = homeFromPasswd.c_str();
  }
  std::string folder = dataFolderPath(override, std::getenv("XDG_DATA_HOME"), home);
  if (folder.empty()) {
    Log::error("prefs: no data folder (HOME is not set); the store is kept in memory only");
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    Log::errorf("prefs: cannot create the data folder {}: {}; the store is kept in memory only", folder,
                ec ? ec.message() : "not a folder");
    return {};
  }
  return folder;
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder, std::string& message) {
  // An flock belongs to the open file, so a second open of the same file would clash with a lock
  // this object still held.
  release();
  const std::string path = (std::filesystem::path(folder) / kFileName).string();
  // Never through a link, never blocking on a FIFO planted at the name.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
    // A folder nobody can write in: no game can save there, so there is nothing to guard.
    const int e = errno;
    // The same errors can come from the lock file alone in a writable folder; that case falls
    // through to Failed.
    if (::access(folder.c_str(), W_OK) != 0) {
      message = fmt::format("the data folder {} cannot be written ({})", folder, std::strerror(e));
      return Result::ReadOnly;
    }
  }
  if (fd < 0) {
    message = fmt::format("cannot make the lock file {}: {}", path,
                          errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    return Result::Failed;
  }
  struct stat st {};
  // With these flags a FIFO opens without an error, so the type is checked on the descriptor
  // itself.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    message = fmt::format("the lock file {} is not a regular file", path);
    return Result::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, since pread and close may change errno.
    const int e = errno;
    char held[32] = {};
    const ssize_t n = ::pread(fd, held, sizeof held - 1, 0);
    ::close(fd);
    if (e == EWOULDBLOCK) {
      // The text is empty when the holder has locked the file but not yet written its id; the
      // message then names no process.
      std::string pid(held, n > 0 ? static_cast<size_t>(n) : 0);
      while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
      message = fmt::format("the data folder {} is in use by another game{}; close it first or give another "
                            "--data-dir",
                            folder, pid.empty() ? "" : " (process " + pid + ")");
      return Result::InUse;
    }
    message = fmt::format("cannot lock {}: {}", path, std::strerror(e));
    return Result::Failed;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Truncating first matters when the new id is shorter: "123\n" written over "98765\n" would
  // leave "123\n5\n". A failure here is only logged, because the lock is already held.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    Log::debugf("prefs: cannot write the process id into {}: {}", path, std::strerror(errno));
  fd_ = fd;
  return Result::Held;
}

void DataFolderLock::release() {
  if (fd_ < 0) return;
  // The file stays: unlinking it would let a third game lock a new file while a second one still
  // waits on the old one.
  ::close(fd_);
  // Makes a second release, or the destructor after one, do nothing.
  fd_ = -1;
}

}  // namespace nb
