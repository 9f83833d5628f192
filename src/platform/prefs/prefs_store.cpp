/*
 * Keeps a key-value store in memory and mirrors it to one JSON file. Opening loads the file into
 * values_; the setters change only that map and raise dirty_, and flush writes the whole map when
 * the flag is up. A save goes to a temporary file that is synced and then renamed over the store,
 * so a save cut short leaves the old text in place. A store that cannot be read or parsed is
 * renamed aside before anything is written in its place.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/notice.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_format.h"

namespace nb {
namespace {

constexpr const char* kStoreName = "prefs.json";
// What the player sees while progress cannot be saved.
constexpr const char* kNoticeSource = "prefs";
constexpr const char* kTmpInfix = ".tmp-";

std::string describe(const char* step, const std::string& path, int error) {
  return fmt::format("{} {}: {}", step, path, std::strerror(error));
}

// The reason of a failed step, without the path and the step ("create /x/prefs.json: ..." gives
// "No space left on device"), for the player's notice.
std::string lastError(const std::string& error) {
  const size_t colon = error.rfind(": ");
  return colon == std::string::npos ? error : error.substr(colon + 2);
}

// Compares bits, not values: a NaN equals the same NaN, so setting it again does not mark the
// store dirty, while 0.0 and -0.0 differ, so a change of sign is saved.
bool sameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

PrefStore::PrefStore(FileIo& io) : io_(&io) {}

PrefStore::~PrefStore() { close(); }

// Saves first, while the values, the paths and the folder descriptor are still there, then resets
// the object. open starts with this call, so values set before opening are dropped, not merged
// into the loaded store.
void PrefStore::close() {
  if (persistent()) flush();
  if (folderFd_ >= 0) io_->close(folderFd_);
  folderFd_ = -1;
  values_.clear();
  folder_.clear();
  path_.clear();
  tmpPath_.clear();
  dirty_ = failing_ = brokenInPlace_ = false;
  tmpCount_ = 0;
  withdrawNotice();
}

// The game's store and the smaller stores beside it (the desktop's settings, the game service's
// files) share one line in front of the player; a store takes back only the line it put up, so
// opening or saving one does not hide another's failure.
void PrefStore::postNotice(std::string_view text) {
  Notice::post(kNoticeSource, text);
  noticePosted_ = true;
}

void PrefStore::withdrawNotice() {
  if (!noticePosted_) return;
  Notice::withdraw(kNoticeSource);
  noticePosted_ = false;
}

PrefsOpened PrefStore::open(const std::string& folder, std::string_view fileName) {
  close();
  if (folder.empty()) return PrefsOpened::Fresh;
  folder_ = folder;
  name_ = fileName.empty() ? std::string(kStoreName) : std::string(fileName);
  path_ = (std::filesystem::path(folder) / name_).string();

  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) Log::errorf("prefs: cannot create the data folder {}: {}", folder_, ec.message());
  // Kept open for the fsync that makes a rename in this folder last. A failure is not final:
  // writeFile opens the folder again when the descriptor is negative.
  folderFd_ = io_->openDir(folder_.c_str());
  removeStaleTemporaries();
  // Tells the player at once instead of at the first failed save. Other errors, such as a missing
  // folder, are left for the save itself to meet.
  if (::access(folder_.c_str(), W_OK) != 0) {
    const int e = errno;
    if (e == EROFS || e == EACCES || e == EPERM) {
      Log::errorf("prefs: the data folder {} cannot be written ({}); progress will not be saved", folder_,
                  std::strerror(e));
      failing_ = true;  // this error opens the run of failed saves
      postNotice("Progress cannot be saved: the data folder is read-only");
    }
  }

  std::string bytes, reason;
  int readError = 0;
  PrefsOpened result;
  if (!readFile(bytes, reason, readError)) {
    if (readError == ENOENT) {
      Log::debugf("prefs: no store in {}, starting fresh", folder_);
      return PrefsOpened::Fresh;
    }
    result = PrefsOpened::Unreadable;
  } else if (prefs_format::read(bytes, values_, reason)) {
    Log::debugf("prefs: loaded {} keys from {}", values_.size(), path_);
    return PrefsOpened::Loaded;
  } else {
    // A failed parse leaves the map unspecified, so it is emptied before the game starts from
    // defaults.
    values_.clear();
    result = PrefsOpened::Corrupt;
  }

  const char* what = result == PrefsOpened::Corrupt ? "is corrupt" : "cannot be read";
  std::string aside, moveError;
  if (moveAside(aside, moveError)) {
    Log::errorf("prefs: {} {} ({}); moved aside to {}; starting from defaults", path_, what, reason, aside);
  } else {
    // While this is set, writeFile tries the move again before it writes, so its final rename
    // cannot replace the broken store.
    brokenInPlace_ = true;
    failing_ = true;  // this error opens the run of failed saves
    postNotice("Progress cannot be saved: the saved game cannot be moved aside");
    Log::errorf("prefs: {} {} ({}) and cannot be moved aside ({}); it is left untouched, the game starts "
                "from defaults and nothing is saved until it can be moved",
                path_, what, reason, moveError);
  }
  return result;
}

// Appends the whole file to bytes, or returns false with an errno value in error and its wording
// in reason. open tells a missing store from an unreadable one by ENOENT alone, so a refusal made
// here needs another code, as EINVAL and EFBIG are.
bool PrefStore::readFile(std::string& bytes, std::string& reason, int& error) {
  const int fd = io_->openRead(path_.c_str());
  if (fd < 0) {
    error = errno;
    reason = error == ELOOP ? "a symbolic link, not followed" : std::strerror(error);
    return false;
  }
  auto refuse = [&](int e, std::string why) {
    error = e;
    reason = std::move(why);
    io_->close(fd);
    return false;
  };
  struct stat st {};
  if (io_->fstat(fd, &st) != 0) return refuse(errno, std::strerror(errno));
  // Only a regular file of sane size: a FIFO would block, a device or a growing file never end.
  if (!S_ISREG(st.st_mode))
    return refuse(EINVAL, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
  if (st.st_size > static_cast<off_t>(kMaxStoreBytes))
    return refuse(EFBIG, fmt::format("{} bytes, more than a store can hold ({})", st.st_size, kMaxStoreBytes));
  char chunk[16384];
  for (;;) {
    const ssize_t n = io_->read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refuse(errno, std::strerror(errno));
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
    // The size from fstat is only a first look; this check stops the buffer at most one 16384-byte
    // chunk past the limit.
    if (bytes.size() > kMaxStoreBytes)
      return refuse(EFBIG, fmt::format("grew past {} bytes while being read", kMaxStoreBytes));
  }
  io_->close(fd);
  return true;
}

void PrefStore::removeStaleTemporaries() {
  // Left by writes that were cut short. The data folder is one game's (DataFolderLock), so none of
  // them is a write under way. Only files and links go: a folder of that name stays where it is.
  const std::string prefix = name_ + kTmpInfix;
  const std::string oldName = name_ + ".tmp";  // the single name of earlier builds
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 && name != oldName) continue;
    std::error_code typeError;
    // is_directory follows links, so a link to a folder would pass for a folder; the second test
    // lets the link itself be removed.
    if (it->is_directory(typeError) && !it->is_symlink(typeError)) continue;
    io_->unlink(it->path().c_str());
  }
}

// Renames the store to path_ plus ".broken-" and the UTC time. If that name is taken it tries
// "-2", "-3" and so on up to "-99", so an earlier broken store is kept. When the store has
// vanished it returns true with an empty asidePath.
bool PrefStore::moveAside(std::string& asidePath, std::string& error) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path_ + ".broken-" + stamp;
  for (int n = 1; n < 100; ++n) {
    asidePath = n == 1 ? base : base + "-" + std::to_string(n);
    if (io_->renameNoReplace(path_.c_str(), asidePath.c_str()) == 0) {
      brokenInPlace_ = false;
      syncFolder();
      return true;
    }
    if (errno == ENOENT) {  // someone removed it meanwhile: nothing left to protect
      brokenInPlace_ = false;
      asidePath.clear();
      return true;
    }
    if (errno != EEXIST) {
      error = describe("rename", path_, errno);
      return false;
    }
  }
  error = "too many broken stores with the same time stamp";
  return false;
}

void PrefStore::syncFolder() {
  if (folderFd_ >= 0) io_->fsync(folderFd_);
}

// The order matters: write the temporary, fsync it, close it, rename it, fsync the folder.
// Renaming before the data is synced could leave the store's name on an incomplete file after a
// power cut. Until the rename the old store is untouched.
bool PrefStore::writeFile(std::string& error) {
  if (brokenInPlace_) {
    std::string aside;
    if (!moveAside(aside, error)) return false;
    Log::debugf("prefs: moved the broken store aside to {}", aside);
  }
  if (folderFd_ < 0) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    folderFd_ = io_->openDir(folder_.c_str());
    if (folderFd_ < 0) {
      error = describe("open folder", folder_, errno);
      return false;
    }
  }

  prefs_format::write(values_, buffer_);
  // A new name for every write, made only if nothing is there, so no other writer's file and no
  // link planted at the name is ever written through.
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    // For /x/prefs.json and process 412 the first name is /x/prefs.json.tmp-412-0. The counter
    // rises with each attempt, so a taken name leads to the next number; 16 taken names in a row,
    // or any other error, end the save.
    tmpPath_ = fmt::format("{}{}{}-{}", path_, kTmpInfix, ::getpid(), tmpCount_++);
    fd = io_->openWrite(tmpPath_.c_str());
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = describe("create", tmpPath_, errno);
    return false;
  }
  // errno is read first because close and unlink may overwrite it. The flag says whether fd still
  // has to be closed: once close has been called, even if it failed, the number must not be closed
  // again.
  auto abandon = [&](const char* step, bool open) {
    const int e = errno;
    if (open) io_->close(fd);
    io_->unlink(tmpPath_.c_str());
    error = describe(step, tmpPath_, e);
    return false;
  };
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t n = io_->write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is supplied; otherwise the message would name
      // a stale error.
      if (n == 0) errno = EIO;
      return abandon("write", true);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (io_->fsync(fd) != 0) return abandon("fsync", true);
  if (io_->close(fd) != 0) return abandon("close", false);
  if (io_->rename(tmpPath_.c_str(), path_.c_str()) != 0) return abandon("rename", false);
  // The new text already has the store's name here, but the rename may not outlast a power cut.
  // The save counts as failed, dirty_ stays up and the next flush writes everything again.
  if (io_->fsync(folderFd_) != 0) {
    error = describe("fsync folder", folder_, errno);
    return false;
  }
  return true;
}

bool PrefStore::flush() {
  if (!dirty_) return true;
  if (!persistent()) {
    dirty_ = false;
    return true;
  }
  std::string error;
  if (writeFile(error)) {
    dirty_ = false;
    if (failing_) {
      failing_ = false;
      Log::debugf("prefs: {} saved again", path_);
    }
    withdrawNotice();
    return true;
  }
  // Only the first failure of a run is logged, as retries every frame would flood the log. The
  // notice is posted on each failure, so it carries the latest reason.
  if (!failing_) {
    failing_ = true;
    Log::errorf("prefs: cannot save {} ({}); the data is kept in memory and saving is retried every frame",
                path_, error);
  }
  postNotice("Progress cannot be saved: " + lastError(error));
  return false;
}

// --- values

namespace {
// Keeps text that is not UTF-8 out of the map, since JSON could not hold it. The key is logged
// with {:?}, which escapes bad bytes.
bool checkText(std::string_view what, std::string_view text, std::string_view key) {
  if (prefs_format::validUtf8(text)) return true;
  Log::errorf("prefs: {} is not valid UTF-8; not stored (key {:?})", what, std::string(key));
  return false;
}
}  // namespace

// An entry of another type counts as missing: a key that holds the float 5.0 gives def here, with
// no conversion.
int32_t PrefStore::getInt(std::string_view key, int32_t def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return def;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PrefStore::getString(std::string_view key, std::string_view def) const {
  const auto it = values_.find(key);
  if (it != values_.end())
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

// An equal value returns before dirty_ is raised, so setting the same number every frame causes no
// save. An entry of another type is replaced, type included.
void PrefStore::setInt(std::string_view key, int32_t value) {
  if (!checkText("the key", key, key)) return;
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    const auto* v = std::get_if<int32_t>(&it->second);
    if (v && *v == value) return;
    it->second = value;
  }
  dirty_ = true;
}

void PrefStore::setFloat(std::string_view key, float value) {
  if (!checkText("the key", key, key)) return;
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    const auto* v = std::get_if<float>(&it->second);
    if (v && sameFloat(*v, value)) return;
    it->second = value;
  }
  dirty_ = true;
}

void PrefStore::setString(std::string_view key, std::string_view value) {
  if (!checkText("the key", key, key) || !checkText("the value", value, key)) return;
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else if (auto* v = std::get_if<std::string>(&it->second)) {
    if (*v == value) return;
    v->assign(value);  // keeps the string's capacity
  } else {
    it->second = std::string(value);
  }
  dirty_ = true;
}

bool PrefStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

PrefType PrefStore::type(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return PrefType::None;
  // The variant's index counts from 0 and the enum has None in front, hence the + 1: index 0
  // becomes 1. The enumerators must keep the order of the variant's alternatives.
  return static_cast<PrefType>(it->second.index() + 1);
}

void PrefStore::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PrefStore::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

std::vector<std::string> PrefStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& kv : values_) out.push_back(kv.first);
  return out;
}

PrefStore& Prefs::store() {
  static PrefStore* store = new PrefStore();  // never destroyed: the app flushes it at exit
  return *store;
}

}  // namespace nb
