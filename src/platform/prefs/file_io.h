#pragma once
// The handful of file-system calls the preference store makes. They sit behind this small
// interface so a test can make any single step fail (a full disk during the write, a rename that is
// refused) and check that the old store survives. The default methods are the plain POSIX calls;
// every method returns what that call returns and leaves errno set on failure.
#include <sys/stat.h>
#include <sys/types.h>

namespace nb {

class FileIo {
 public:
  virtual ~FileIo() = default;

  // Opens for reading without following a symbolic link at `path` (ELOOP) and without waiting on a
  // FIFO or a device (non-blocking); the caller checks with fstat what it opened.
  virtual int openRead(const char* path);
  // Creates a new file, owner read/write only; fails with EEXIST when anything (a file, a folder,
  // a symbolic link) is already there.
  virtual int openWrite(const char* path);
  virtual int openDir(const char* path);    // O_RDONLY | O_DIRECTORY, for fsync
  virtual ssize_t read(int fd, void* buf, size_t n);
  virtual ssize_t write(int fd, const void* buf, size_t n);
  virtual int fstat(int fd, struct stat* st);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  // Like rename, but fails with EEXIST instead of replacing an existing `to`.
  virtual int renameNoReplace(const char* from, const char* to);
  virtual int unlink(const char* path);

  // The process-wide POSIX instance.
  static FileIo& posix();

  // Whether the POSIX instance's fsync really syncs. A run in a temporary data folder that is
  // removed when the run ends (--fresh-data without --data-dir) has nothing to keep across a
  // crash, so the session turns syncing off for that run alone and back on when it closes; the
  // writes, renames and their errors are unchanged.
  static void setPosixSyncs(bool syncs);
  static bool posixSyncs();
};

}  // namespace nb
