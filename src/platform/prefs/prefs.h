#pragma once
// The preference store: everything the game remembers between launches (the coin wallet, unlocked
// levels, owned bikes, settings). One flat namespace of string keys, each holding a 32-bit integer,
// a 32-bit float or a string. Game code uses the static facade:
//
//   int coins = Prefs::getInt("STORECOINS", 0);
//   Prefs::setInt("STORECOINS", coins + 50);
//
// The store lives in "prefs.json" in the data folder, one entry a line, readable and editable by
// hand:
//
//   {
//     "IsPlayingSound": {"string": "true"},
//     "NitrousGift": {"float": 10.0},
//     "STORECOINS": {"int": 5000}
//   }
//
// Nothing is lost. A change marks the store dirty; PrefsSystem writes it at the end of the same
// frame, and the app calls Prefs::flush() at exit. A write goes to a new file
// "prefs.json.tmp-<pid>-<n>" in the same folder (created only where nothing is, so never through a
// planted link), is fsync-ed, renamed over "prefs.json" and the folder is fsync-ed, so a crash or a
// kill at any instant leaves either the old or the new store on disk. When a write fails (full
// disk, read-only folder, any I/O error) the old file stays, the data stays in memory, an error is
// logged once for the whole run of failures, the player is told on screen (Notice: "Progress cannot
// be saved: ...") and the write is tried again at the next frame's end; the notice goes once a
// write succeeds. A folder that cannot be written is noticed the same way as soon as it is opened.
// One game uses a data folder at a time (DataFolderLock below); two stores writing one folder
// would each replace the other's changes.
//
// Opening: a missing store is a fresh install. The store is read only from a regular file of at
// most kMaxStoreBytes, never through a symbolic link (a FIFO, a device, a link or a huge file is
// "unreadable"). A store that cannot be read or does not parse is renamed aside to
// "prefs.json.broken-<UTC time>" (its bytes untouched), an error is logged and the game starts from
// defaults. The broken file is never overwritten: when it cannot be moved aside, nothing is written
// until it can. Temporary files left by writes cut short are removed.
//
// Keys and string values are UTF-8 text of any kind (quotes, line breaks, NUL, any script); a key
// or value that is not valid UTF-8 is refused with an error logged. Floats come back bit for bit
// (NaN comes back as NaN). Everything runs on the main thread.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/world.h"
#include "platform/prefs/file_io.h"

namespace nb {

enum class PrefType { None, Int, Float, String };
using PrefValue = std::variant<int32_t, float, std::string>;  // index order matches PrefType - 1
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// What PrefStore::open found.
enum class PrefsOpened {
  Fresh,       // no store yet (or no folder: the store is kept in memory only)
  Loaded,      // the store was read
  Corrupt,     // the store did not parse; moved aside, starting from defaults
  Unreadable,  // the store could not be read; moved aside, starting from defaults
};

// The largest store file read: thousands of times what the game keeps, far less than a runaway file.
inline constexpr size_t kMaxStoreBytes = 16u << 20;

// One store instance, bound to one data folder.
class PrefStore {
 public:
  explicit PrefStore(FileIo& io = FileIo::posix());
  ~PrefStore();  // writes pending changes (as close() does)
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Closes the current folder (writing pending changes) and loads the store of `folder`, creating
  // the folder when it is missing. An empty folder name keeps the store in memory only. Another
  // store of the same folder takes its own `fileName` (its temporaries and broken copies are named
  // after it).
  PrefsOpened open(const std::string& folder, std::string_view fileName = "prefs.json");
  // Writes pending changes, then forgets every key and returns to an in-memory store.
  void close();

  int32_t getInt(std::string_view key, int32_t def = 0) const;
  float getFloat(std::string_view key, float def = 0.0f) const;
  std::string getString(std::string_view key, std::string_view def = {}) const;
  // A set replaces whatever the key held, of any type. Setting the value a key already holds is
  // not a change.
  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  PrefType type(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();
  std::vector<std::string> keys() const;  // sorted
  size_t size() const { return values_.size(); }

  // Writes the store now when it has unsaved changes. True when the disk holds the current data
  // (always true for an in-memory store).
  bool flush();
  bool dirty() const { return dirty_; }
  bool persistent() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }

 private:
  template <class T>
  void put(std::string_view key, T&& value);
  bool writeFile(std::string& error);
  bool moveAside(std::string& asidePath, std::string& error);
  bool readFile(std::string& bytes, std::string& reason, int& error);
  void removeStaleTemporaries();
  void syncFolder();
  void postNotice(std::string_view text);
  void withdrawNotice();

  FileIo* io_;
  PrefMap values_;
  std::string folder_, name_, path_, tmpPath_;
  uint64_t tmpCount_ = 0;  // makes each write's temporary name new
  std::string buffer_;  // the serialised store, reused between writes
  int folderFd_ = -1;
  bool dirty_ = false;
  bool failing_ = false;        // inside a run of failed writes (logged once)
  bool brokenInPlace_ = false;  // a broken store is still at path_ and must be moved aside first
  bool noticePosted_ = false;   // this store's failure is the notice in front of the player
};

// The game's store, as a static facade. Until open() is called (and after close()) it is an empty
// store kept in memory only, which is what component tests run against.
class Prefs {
 public:
  static PrefsOpened open(const std::string& folder) { return store().open(folder); }
  static void close() { store().close(); }
  static bool flush() { return store().flush(); }

  static int32_t getInt(std::string_view key, int32_t def = 0) { return store().getInt(key, def); }
  static float getFloat(std::string_view key, float def = 0.0f) { return store().getFloat(key, def); }
  static std::string getString(std::string_view key, std::string_view def = {}) {
    return store().getString(key, def);
  }
  static void setInt(std::string_view key, int32_t v) { store().setInt(key, v); }
  static void setFloat(std::string_view key, float v) { store().setFloat(key, v); }
  static void setString(std::string_view key, std::string_view v) { store().setString(key, v); }
  static bool hasKey(std::string_view key) { return store().hasKey(key); }
  static PrefType type(std::string_view key) { return store().type(key); }
  static void deleteKey(std::string_view key) { store().deleteKey(key); }
  static void deleteAll() { store().deleteAll(); }

  static PrefStore& store();
};

// Writes the store at the end of every frame in which it changed. The app adds one to its World
// (world.addSystem) next to the other engine systems.
class PrefsSystem : public System {
 public:
  explicit PrefsSystem(PrefStore& store = Prefs::store()) : store_(&store) {}
  void endFrame(World&) override { store_->flush(); }

 private:
  PrefStore* store_;
};

// One game per data folder. Two games on one folder would each write the whole store from their
// own copy, so one's coins and unlocks would vanish. The lock is an exclusive flock on
// "nitrobrawl.lock" in the folder (holding the holder's process id, for the message), taken before
// anything else touches the folder and dropped by the kernel when the process ends, however it
// ends. A second game is refused: it says so in one line and exits.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "nitrobrawl.lock";
  enum class Result {
    Held,      // this process holds the folder
    InUse,     // another process holds it; `message` says which
    ReadOnly,  // the folder cannot be written, so nothing can be saved there by anyone: not locked
    Failed,    // the lock file cannot be made or locked; `message` says why
  };
  DataFolderLock() = default;
  ~DataFolderLock() { release(); }
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  Result acquire(const std::string& folder, std::string& message);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The data folder: `override` (the app's --data-dir) when it is not empty, else
// $XDG_DATA_HOME/nitrobrawl when XDG_DATA_HOME is an absolute path, else ~/.local/share/nitrobrawl.
// Creates the folder and its parents. Returns an empty string, with an error logged, when no folder
// can be found or made; the store then runs in memory only.
std::string dataFolder(std::string_view override = {});
// The resolution rule alone, on given environment values (null when unset); no file-system access.
std::string dataFolderPath(std::string_view override, const char* xdgDataHome, const char* home);

}  // namespace nb
