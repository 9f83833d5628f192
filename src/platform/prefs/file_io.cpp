#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace nb {

int FileIo::openRead(const char* path) { return ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }
int FileIo::openWrite(const char* path) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}
int FileIo::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int FileIo::openDir(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
ssize_t FileIo::read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
ssize_t FileIo::write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
namespace {
bool gPosixSyncs = true;
}

// Only the process-wide instance skips: a FileIo made for a test, or one that overrides fsync,
// is not asked.
int FileIo::fsync(int fd) { return (this == &posix() && !gPosixSyncs) ? 0 : ::fsync(fd); }
void FileIo::setPosixSyncs(bool syncs) { gPosixSyncs = syncs; }
bool FileIo::posixSyncs() { return gPosixSyncs; }
int FileIo::close(int fd) { return ::close(fd); }
int FileIo::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileIo::unlink(const char* path) { return ::unlink(path); }

int FileIo::renameNoReplace(const char* from, const char* to) {
  const int r = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  if (r == 0 || (errno != EINVAL && errno != ENOSYS)) return r;
  // The file system cannot rename without replacing: check first. One game holds the data folder
  // (DataFolderLock), so nothing can appear between the check and the rename.
  struct stat st;
  if (::lstat(to, &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
}

FileIo& FileIo::posix() {
  static FileIo io;
  return io;
}

}  // namespace nb
