#pragma once
// Shared pieces of the preference store tests: a scratch folder per test, whole-file reads and
// writes, a forked child process, and a file-system layer that fails on demand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/file_io.h"
#include "platform/prefs/prefs.h"

namespace nb::test {

namespace fs = std::filesystem;

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/nb-prefs-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Names in `folder` that start with `prefix`, sorted.
inline std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Runs `body` in a forked child and returns its exit code (128 + signal when killed). The child
// leaves with _exit, so nothing of the parent's (gtest, atexit handlers) runs in it.
inline int runInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 100;
    try {
      code = body();
    } catch (...) {
      code = 101;
    }
    _exit(code);
  }
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

inline size_t errorsSince(uint64_t seq) {
  size_t n = 0;
  for (const auto& e : Log::entries())
    if (e.seq >= seq && e.level == LogLevel::Error) ++n;
  return n;
}

inline bool logHas(uint64_t seq, std::string_view part, LogLevel level = LogLevel::Error) {
  for (const auto& e : Log::entries())
    if (e.seq >= seq && e.level == level && e.text.find(part) != std::string::npos) return true;
  return false;
}

// Counts the calls the store makes and fails the chosen one on demand.
class FaultyIo : public FileIo {
 public:
  enum Op { OpenRead, OpenWrite, OpenDir, Read, Write, Fsync, Close, Rename, RenameNoReplace, Unlink, kOps };

  int calls[kOps] = {};
  Op failOp = kOps;  // kOps: fail nothing
  int failErrno = 0;
  int skip = 0;               // calls of failOp let through in each write before it fails
  bool partialWrite = false;  // with failOp == Write: the first write stores half, later ones fail

  void failNothing() { failOp = kOps; }
  void fail(Op op, int e, int skipInWrite = 0, bool partial = false) {
    failOp = op;
    failErrno = e;
    skip = skipInWrite;
    partialWrite = partial;
  }

  int openRead(const char* p) override { return hit(OpenRead) ? -1 : FileIo::openRead(p); }
  int openWrite(const char* p) override {
    std::fill(std::begin(inWrite_), std::end(inWrite_), 0);
    if (hit(OpenWrite)) return -1;
    return FileIo::openWrite(p);
  }
  int openDir(const char* p) override { return hit(OpenDir) ? -1 : FileIo::openDir(p); }
  ssize_t read(int fd, void* b, size_t n) override { return hit(Read) ? -1 : FileIo::read(fd, b, n); }
  ssize_t write(int fd, const void* b, size_t n) override {
    if (failOp == Write && partialWrite && inWrite_[Write] == 0 && n > 1) {
      ++calls[Write];
      ++inWrite_[Write];
      return FileIo::write(fd, b, n / 2);
    }
    return hit(Write) ? -1 : FileIo::write(fd, b, n);
  }
  int fsync(int fd) override { return hit(Fsync) ? -1 : FileIo::fsync(fd); }
  int close(int fd) override {
    if (hit(Close)) {
      FileIo::close(fd);  // the descriptor is gone either way, as with a real failed close
      errno = failErrno;
      return -1;
    }
    return FileIo::close(fd);
  }
  int rename(const char* a, const char* b) override { return hit(Rename) ? -1 : FileIo::rename(a, b); }
  int renameNoReplace(const char* a, const char* b) override {
    return hit(RenameNoReplace) ? -1 : FileIo::renameNoReplace(a, b);
  }
  int unlink(const char* p) override { return hit(Unlink) ? -1 : FileIo::unlink(p); }

 private:
  bool hit(Op op) {
    ++calls[op];
    if (op != failOp || inWrite_[op]++ < skip) return false;
    errno = failErrno;
    return true;
  }
  int inWrite_[kOps] = {};  // calls since the last openWrite
};

// Log kept in memory only, one scratch folder.
struct PrefsTest : ::testing::Test {
  PrefsTest() {
    Log::setEcho(false);
    Log::clearMemory();
  }
  std::string storePath() const { return dir / "prefs.json"; }
  TempDir dir;
};

}  // namespace nb::test
