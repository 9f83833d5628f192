// The data folder as a hostile or unlucky user leaves it: odd files where the store, its
// temporary file or the log should be, numbers at the ends of what JSON can write, a folder that
// cannot be written, and a second game on the same folder.
#include <sys/file.h>
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/notice.h"
#include "prefs_fixture.h"

using namespace nb;
using namespace nb::test;

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every JSON number in a float entry loads as the float nearest to it.
TEST_F(PrefsTest, AFloatEntryTakesEveryJsonNumberAsTheNearestFloat) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* text;
    float want;
  } cases[] = {
      {"1e-50", 0.0f},                       // below the smallest denormal
      {"-1e-50", -0.0f},                     // keeps its sign
      {"1e-40", 1e-40f},                     // a denormal
      {"1.401298464324817e-45", FLT_TRUE_MIN},
      {"7e-46", 0.0f},                       // just under half the smallest denormal
      {"8e-46", FLT_TRUE_MIN},               // just over it
      {"1e-400", 0.0f},                      // below even the doubles
      {"1e39", inf},                         // beyond the largest float
      {"-1e39", -inf},
      {"1e300", inf},                        // a double, but no float
      {"3.4028235677973366e38", FLT_MAX},    // FLT_MAX itself
      {"0.1", 0.1f},
      {"-0.0", -0.0f},
      {"123456789012345678901234567890", 1.2345679e29f},  // an integer past 64 bits
      {"-9223372036854775808", -9.223372e18f},
      {"1E+2", 100.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir folder;
    writeBytes(folder / "prefs.json", std::string("{\"NitrousGift\": {\"float\": ") + c.text + "}}");
    PrefStore store;
    ASSERT_EQ(store.open(folder.path()), PrefsOpened::Loaded);
    const float got = store.getFloat("NitrousGift", 99.0f);
    EXPECT_TRUE(sameBits(got, c.want)) << got << " vs " << c.want;
  }
}

// A FIFO would block the start, a device or an endless file would read until memory runs out, a
// link could point the store anywhere: each is left unread, moved aside, and the game starts fresh.
TEST_F(PrefsTest, AStoreThatIsNotARegularFileOfSaneSizeIsNeitherReadNorFollowed) {
  TempDir outside;
  const std::string outsideStore = outside / "elsewhere.json";
  const std::string outsideBytes = "{\"STORECOINS\": {\"int\": 777}}";
  writeBytes(outsideStore, outsideBytes);
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
      {"a link to a store outside the folder",
       [&](const std::string& p) { ASSERT_EQ(symlink(outsideStore.c_str(), p.c_str()), 0); }},
      {"a dangling link", [](const std::string& p) { ASSERT_EQ(symlink("/nonexistent/x", p.c_str()), 0); }},
      {"a file past the size bound",
       [](const std::string& p) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxStoreBytes) + 1), 0);
         ::close(fd);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    c.make(folder / "prefs.json");
    const uint64_t seq = Log::nextSeq();
    PrefStore store;
    EXPECT_EQ(store.open(folder.path()), PrefsOpened::Unreadable);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_TRUE(logHas(seq, "cannot be read"));
    EXPECT_EQ(filesStartingWith(folder.path(), "prefs.json.broken-").size(), 1u);
    store.setInt("STORECOINS", 5);
    ASSERT_TRUE(store.flush());
    struct stat st {};
    ASSERT_EQ(lstat((folder / "prefs.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the new store is a file of its own";
  }
  EXPECT_EQ(readBytes(outsideStore), outsideBytes) << "the link's target is untouched";
}

// Whatever sits at a temporary name (a folder, a link planted to catch the write), the save goes
// through a new file of its own, and what a cut-short write left behind is cleared at the start.
TEST_F(PrefsTest, SavingNeverWritesThroughWhatSitsAtATemporaryName) {
  TempDir outside;
  const std::string target = outside / "victim";
  writeBytes(target, "untouched");
  fs::create_directory(dir / "prefs.json.tmp");
  writeBytes(dir / "prefs.json.tmp-1-0", "left by a write cut short");
  {
    PrefStore store;
    store.open(dir.path());
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-1-0"));
    EXPECT_TRUE(fs::is_directory(dir / "prefs.json.tmp")) << "a folder is not removed";
    // The names this process would pick next, each a link to a file outside.
    for (int n = 0; n < 4; ++n)
      ASSERT_EQ(symlink(target.c_str(), (dir / fmt::format("prefs.json.tmp-{}-{}", getpid(), n)).c_str()), 0);
    for (int frame = 1; frame <= 3; ++frame) {
      store.setInt("STORECOINS", frame);
      ASSERT_TRUE(store.flush()) << "frame " << frame;
    }
  }
  EXPECT_EQ(readBytes(target), "untouched");
  PrefStore again;
  ASSERT_EQ(again.open(dir.path()), PrefsOpened::Loaded);
  EXPECT_EQ(again.getInt("STORECOINS"), 3);
}

TEST_F(PrefsTest, TheLogIsNeverWrittenThroughALinkOrIntoAFifo) {
  TempDir outside;
  const std::string target = outside / "victim.log";
  writeBytes(target, "before\n");
  ASSERT_EQ(symlink(target.c_str(), (dir / "nitrobrawl.log").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "fifo.log").c_str(), 0600), 0);
  const uint64_t seq = Log::nextSeq();
  Log::setFile(dir / "nitrobrawl.log");
  Log::error("a line that must not land outside");
  EXPECT_TRUE(logHas(seq, "symbolic link"));
  Log::setFile(dir / "fifo.log");  // would block forever waiting for a reader
  EXPECT_TRUE(logHas(seq, "cannot write " + (dir / "fifo.log")));
  Log::setFile(dir / "real.log");
  Log::error("kept");
  Log::setFile("");
  EXPECT_EQ(readBytes(target), "before\n");
  EXPECT_EQ(readBytes(dir / "real.log"), "[error] kept\n");
}

// The player is told on screen while progress cannot be saved, and the word goes once it can.
TEST_F(PrefsTest, ANoticeShowsWhileProgressCannotBeSaved) {
  FaultyIo io;
  PrefStore store(io);
  store.open(dir.path());
  EXPECT_EQ(Notice::text(), "");
  io.fail(FaultyIo::Write, ENOSPC);
  store.setInt("STORECOINS", 50);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(Notice::text(), std::string("Progress cannot be saved: ") + std::strerror(ENOSPC));
  io.failNothing();
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(Notice::text(), "");
}

// Stores beside the game's (the desktop's settings, the game service's files) opened, saved and
// closed while the game's store cannot save: the notice stays until the game's store saves.
TEST_F(PrefsTest, AnotherStoreOpeningOrSavingDoesNotHideTheNotice) {
  FaultyIo io;
  PrefStore game(io);
  game.open(dir.path());
  io.fail(FaultyIo::Write, ENOSPC);
  game.setInt("STORECOINS", 50);
  EXPECT_FALSE(game.flush());
  const std::string notice = std::string("Progress cannot be saved: ") + std::strerror(ENOSPC);
  {
    PrefStore beside;
    beside.open(dir / "beside", "profile.json");
    EXPECT_EQ(Notice::text(), notice);
    beside.setString("playerId", "abc");
    EXPECT_TRUE(beside.flush());
    EXPECT_EQ(Notice::text(), notice);
  }
  EXPECT_EQ(Notice::text(), notice);
  EXPECT_TRUE(fs::exists(dir / "beside/profile.json"));
  io.failNothing();
  EXPECT_TRUE(game.flush());
  EXPECT_EQ(Notice::text(), "");
}

TEST_F(PrefsTest, ANoticeShowsForAReadOnlyFolderAtTheStart) {
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const int code = runInChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    PrefStore ro;
    ro.open(dir.path());
    if (Notice::text() != "Progress cannot be saved: the data folder is read-only") return 3;
    ro.setInt("STORECOINS", 5);
    if (ro.flush()) return 4;
    ro.close();
    if (!Notice::text().empty()) return 5;
    _exit(0);
  });
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(code, 0);
}

TEST_F(PrefsTest, OneGamePerDataFolder) {
  std::string message;
  DataFolderLock first;
  ASSERT_EQ(first.acquire(dir.path(), message), DataFolderLock::Result::Held) << message;
  EXPECT_EQ(readBytes(dir / DataFolderLock::kFileName), std::to_string(getpid()) + "\n");

  // Another process is refused and told who holds the folder.
  const int code = runInChild([&] {
    DataFolderLock second;
    std::string m;
    if (second.acquire(dir.path(), m) != DataFolderLock::Result::InUse) return 2;
    if (m.find("in use by another game (process " + std::to_string(getppid()) + ")") == std::string::npos)
      return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);

  // Once the holder lets go (or dies: the kernel drops the lock), the folder is free again.
  first.release();
  EXPECT_EQ(runInChild([&] {
              DataFolderLock second;
              std::string m;
              return second.acquire(dir.path(), m) == DataFolderLock::Result::Held ? 0 : 2;
            }),
            0);
  const int killed = runInChild([&]() -> int {
    DataFolderLock holder;
    std::string m;
    holder.acquire(dir.path(), m);
    raise(SIGKILL);
    return 0;
  });
  EXPECT_EQ(killed, 128 + SIGKILL);
  EXPECT_EQ(first.acquire(dir.path(), message), DataFolderLock::Result::Held) << message;
}

TEST_F(PrefsTest, ALockFileThatIsALinkOrAFolderIsRefused) {
  TempDir outside;
  for (const char* what : {"link", "folder"}) {
    SCOPED_TRACE(what);
    TempDir folder;
    const std::string lock = folder / DataFolderLock::kFileName;
    if (std::string(what) == "link")
      ASSERT_EQ(symlink((outside / "victim").c_str(), lock.c_str()), 0);
    else
      fs::create_directory(lock);
    DataFolderLock l;
    std::string message;
    EXPECT_EQ(l.acquire(folder.path(), message), DataFolderLock::Result::Failed);
    EXPECT_NE(message.find(DataFolderLock::kFileName), std::string::npos) << message;
  }
  EXPECT_FALSE(fs::exists(outside / "victim"));
}

}  // namespace
