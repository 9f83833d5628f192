// The store on disk: the round trip between processes, when writes happen, broken stores at
// start-up and failed writes.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>

#include "platform/core/world.h"
#include "prefs_fixture.h"

using namespace nb;
using namespace nb::test;

namespace {

// Drives a preference store in a scratch folder and checks what reached the disk, mostly by
// opening a second store there or by comparing raw bytes. The usual order is open, change, then a
// flush or a frame's end, because setters alone only mark the store dirty. Write failures come
// from FaultyIo, from a file-size limit or from folder permissions; the last two are set up with a
// forked child, which reports through its exit code which check failed. Tests that count errors
// note the next log sequence number first, or clear the log, so only the step under test is
// counted. Floats are compared by their bits here, since == cannot tell -0 from 0.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Filled by position, so the field order matters: {"f 0.1", PrefType::Float, 0, 0.1f} passes over
// i to reach f. Only the field that matches type is stored and compared; the others keep their
// defaults.
struct Entry {
  std::string key;
  PrefType type;
  int32_t i = 0;
  float f = 0.0f;
  std::string s;
};

std::vector<Entry> trickyEntries() {
  const float inf = std::numeric_limits<float>::infinity();
  return {
      {"STORECOINS", PrefType::Int, 5000},
      {"int min", PrefType::Int, std::numeric_limits<int32_t>::min()},
      {"int max", PrefType::Int, std::numeric_limits<int32_t>::max()},
      {"int -1", PrefType::Int, -1},
      {"f 0.1", PrefType::Float, 0, 0.1f},
      {"f -0", PrefType::Float, 0, -0.0f},
      {"f 10", PrefType::Float, 0, 10.0f},
      {"f 2^24+2", PrefType::Float, 0, 16777218.0f},
      {"f 1e20", PrefType::Float, 0, 1e20f},
      {"f pi", PrefType::Float, 0, 3.14159274f},
      {"f true min", PrefType::Float, 0, FLT_TRUE_MIN},
      {"f min", PrefType::Float, 0, FLT_MIN},
      {"f max", PrefType::Float, 0, FLT_MAX},
      {"f -max", PrefType::Float, 0, -FLT_MAX},
      {"f inf", PrefType::Float, 0, inf},
      {"f -inf", PrefType::Float, 0, -inf},
      {"f nan", PrefType::Float, 0, std::numeric_limits<float>::quiet_NaN()},
      {"s empty", PrefType::String, 0, 0, ""},
      {"s quotes", PrefType::String, 0, 0, "say \"hi\" 'there'"},
      {"s lines", PrefType::String, 0, 0, "one\ntwo\r\nthree\ttab"},
      {"s backslash", PrefType::String, 0, 0, "C:\\bikes\\ \\u0041 \\n"},
      {"s nul", PrefType::String, 0, 0, std::string("a\0b", 3)},
      {"s controls", PrefType::String, 0, 0, "\x01\x1f\x7f\b\f"},
      {"s utf8", PrefType::String, 0, 0, "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xe6\xbc\xa2 \xf0\x9f\x8f\x8d"},
      {"", PrefType::String, 0, 0, "empty key"},
      {"key with \"quotes\",\nline break: and {braces}", PrefType::Int, 42},
      {"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", PrefType::Float, 0, 1.5f},
  };
}

void put(PrefStore& s, const Entry& e) {
  if (e.type == PrefType::Int) s.setInt(e.key, e.i);
  if (e.type == PrefType::Float) s.setFloat(e.key, e.f);
  if (e.type == PrefType::String) s.setString(e.key, e.s);
}

TEST_F(PrefsTest, EveryKindOfValueRoundTripsToAnotherProcessWrittenAtTheFramesEnd) {
  const auto entries = trickyEntries();
  // The child never flushes or closes: only the end of its frame writes, and _exit skips the rest.
  const int code = runInChild([&] {
    World world;
    PrefsSystem system;
    world.addSystem(&system);
    // Each early return has its own number, so a failed run tells which step went wrong: 2 for the
    // open, 3 for a frame that left changes unwritten.
    if (Prefs::open(dir.path()) != PrefsOpened::Fresh) return 2;
    for (const auto& e : entries) put(Prefs::store(), e);
    // The end of this frame is the only point where the child's entries can reach the disk.
    world.frame(1.0f / 60.0f);
    return Prefs::store().dirty() ? 3 : 0;
  });
  ASSERT_EQ(code, 0);

  PrefStore store;
  ASSERT_EQ(store.open(dir.path()), PrefsOpened::Loaded);
  // Catches keys that were merged, dropped or added on the way, which the loop over the expected
  // entries would not fully show.
  EXPECT_EQ(store.size(), entries.size());
  for (const auto& e : entries) {
    SCOPED_TRACE(testing::PrintToString(e.key));
    ASSERT_EQ(store.type(e.key), e.type);
    if (e.type == PrefType::Int) {
      EXPECT_EQ(store.getInt(e.key), e.i);
    } else if (e.type == PrefType::String) {
      EXPECT_EQ(store.getString(e.key), e.s);
    } else {
      const float got = store.getFloat(e.key);
      // A NaN only has to come back as some NaN; its bits are not required to survive.
      if (std::isnan(e.f)) {
        EXPECT_TRUE(std::isnan(got));
      } else {
        EXPECT_TRUE(sameBits(got, e.f)) << got << " != " << e.f;
      }
    }
  }
  // Readable by a person: one entry a line, numbers as typed.
  const std::string text = readBytes(storePath());
  // The line breaks on both sides of the pattern prove that the entry has a line to itself, and
  // the comma that another entry follows it.
  EXPECT_NE(text.find("\n  \"STORECOINS\": {\"int\": 5000},\n"), std::string::npos) << text;
  // The float nearest to 0.1 must be written as 0.1, not with the extra digits its exact value
  // would show.
  EXPECT_NE(text.find("\"f 0.1\": {\"float\": 0.1}"), std::string::npos) << text;
}

TEST_F(PrefsTest, TheFramesEndWritesOnlyWhenSomethingChanged) {
  // Declared before the store so that it outlives it: the store's destructor can still write.
  FaultyIo io;
  PrefStore store(io);
  World world;
  PrefsSystem system(store);
  world.addSystem(&system);
  ASSERT_EQ(store.open(dir.path()), PrefsOpened::Fresh);
  store.setInt("STORECOINS", 10);
  store.setFloat("zero", 0.0f);
  store.setFloat("nan", std::nanf(""));
  store.setString("IsRated", "false");
  // Writes the starting values, so the first case begins with a clean store and its rename count
  // shows only its own change.
  world.frame(0.02f);

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture and get the store as their
    // argument.
    void (*change)(PrefStore&);
    bool writes;
  };
  // The cases share one store and build on each other, so their order matters: "new int" leaves 60
  // for "same number, other type" to replace with 60.0f, and "key deleted" removes the Bike1 added
  // just before. The NaN and -0 rows rule out a plain == as the test for change: NaN never equals
  // itself and would be written again, while -0 equals 0 and would be missed.
  const Case cases[] = {
      {"nothing", [](PrefStore&) {}, false},
      {"same int", [](PrefStore& s) { s.setInt("STORECOINS", 10); }, false},
      {"same string", [](PrefStore& s) { s.setString("IsRated", "false"); }, false},
      {"NaN again", [](PrefStore& s) { s.setFloat("nan", std::nanf("")); }, false},
      {"missing key deleted", [](PrefStore& s) { s.deleteKey("absent"); }, false},
      {"new int", [](PrefStore& s) { s.setInt("STORECOINS", 60); }, true},
      {"-0 over 0", [](PrefStore& s) { s.setFloat("zero", -0.0f); }, true},
      {"same number, other type", [](PrefStore& s) { s.setFloat("STORECOINS", 60.0f); }, true},
      {"new string", [](PrefStore& s) { s.setString("IsRated", "true"); }, true},
      {"new key", [](PrefStore& s) { s.setString("Bike1", "Unlock"); }, true},
      {"key deleted", [](PrefStore& s) { s.deleteKey("Bike1"); }, true},
      {"two changes, one write", [](PrefStore& s) {
         s.setInt("a", 1);
         s.setInt("b", 2);
       }, true},
      {"delete all", [](PrefStore& s) { s.deleteAll(); }, true},
      {"delete all when empty", [](PrefStore& s) { s.deleteAll(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A save ends by renaming its temporary file over the store, so the difference in renames is
    // the number of saves. Two setters before one frame's end must still give 1.
    const int before = io.calls[FaultyIo::Rename];
    c.change(store);
    world.frame(0.02f);
    EXPECT_EQ(io.calls[FaultyIo::Rename] - before, c.writes ? 1 : 0);
    EXPECT_FALSE(store.dirty());
    // What another launch would read is what this one holds.
    PrefStore other;
    other.open(dir.path());
    EXPECT_EQ(other.keys(), store.keys());
    for (const auto& k : store.keys()) {
      EXPECT_EQ(other.type(k), store.type(k)) << k;
      // Keys are read through getters of other types as well, and both stores must answer alike.
      // The fallback -7 is not a value any case stores, so a lost integer cannot pass for a kept
      // one.
      EXPECT_EQ(other.getInt(k, -7), store.getInt(k, -7)) << k;
      EXPECT_EQ(other.getString(k, "-"), store.getString(k, "-")) << k;
      EXPECT_TRUE(sameBits(other.getFloat(k, 1.0f), store.getFloat(k, 1.0f)) ||
                  std::isnan(store.getFloat(k, 1.0f)))
          << k;
    }
  }
}

TEST_F(PrefsTest, AMissingStoreIsAFreshInstallAndAMissingFolderIsMade) {
  const std::string folder = dir / "new/nested/nitrobrawl";
  const uint64_t seq = Log::nextSeq();
  PrefStore store;
  EXPECT_EQ(store.open(folder), PrefsOpened::Fresh);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(errorsSince(seq), 0u);
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(fs::exists(folder + "/prefs.json"));  // nothing to save yet
  // A new key is a change even when its value is zero, so the flush has something to write.
  store.setInt("STORECOINS", 0);
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(fs::exists(folder + "/prefs.json"));
}

TEST_F(PrefsTest, HandEditedFormsLoad) {
  // Spacing and line breaks differ from what the store writes, a float is given without a decimal
  // point, and minus infinity is a quoted word. The doubled backslashes put real JSON escapes in
  // the file.
  writeBytes(storePath(),
             "{\"a\":{\"float\":10},\"b\" : { \"int\" : -2147483648 } ,\n\"\\u00e9\\n\":{\"string\":\"\\u20ac\\\"\"},"
             "\"c\":{\"float\":\"-inf\"}}");
  PrefStore store;
  ASSERT_EQ(store.open(dir.path()), PrefsOpened::Loaded);
  EXPECT_EQ(store.getFloat("a", 0.0f), 10.0f);
  EXPECT_EQ(store.getInt("b", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store.getString("\xc3\xa9\n", ""), "\xe2\x82\xac\"");
  EXPECT_EQ(store.getFloat("c", 0.0f), -std::numeric_limits<float>::infinity());
}

TEST_F(PrefsTest, ACorruptStoreIsMovedAsideWithItsBytesAndTheGameStartsFromDefaults) {
  // One bad entry condemns the whole store; nothing is loaded in part. The near misses matter
  // most: 2147483648 is one past the largest int32, a repeated key is refused rather than
  // resolved, and "1.5" in quotes is no float although "-inf" in quotes is. The last case is valid
  // JSON plus one NUL byte, appended separately because a literal would stop at it.
  const std::string cases[] = {
      "",
      "not json at all",
      "{\"STORECOINS\": {\"int\": 5000}",  // cut short
      "{\"STORECOINS\": {\"int\": 5000}} trailing",
      "[1, 2]",
      "null",
      "{\"STORECOINS\": 5000}",
      "{\"STORECOINS\": {}}",
      "{\"STORECOINS\": {\"bool\": true}}",
      "{\"STORECOINS\": {\"int\": 1, \"float\": 2.0}}",
      "{\"STORECOINS\": {\"int\": 2147483648}}",
      "{\"STORECOINS\": {\"int\": 1.5}}",
      "{\"STORECOINS\": {\"int\": \"5\"}}",
      "{\"NitrousGift\": {\"float\": \"1.5\"}}",
      "{\"IsRated\": {\"string\": 5}}",
      "{\"IsRated\": {\"string\": [\"true\"]}}",
      "{\"a\": {\"int\": 1}, \"a\": {\"int\": 2}}",
      "{\"\xff\": {\"int\": 1}}",
      "{\"a\": {\"string\": \"\\ud800\"}}",
      std::string("{\"a\": {\"int\": 1}}") + std::string(1, '\0'),
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    TempDir folder;
    const std::string path = folder / "prefs.json";
    writeBytes(path, bytes);
    const uint64_t seq = Log::nextSeq();

    PrefStore store;
    EXPECT_EQ(store.open(folder.path()), PrefsOpened::Corrupt);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.getInt("STORECOINS", 0), 0);
    EXPECT_EQ(errorsSince(seq), 1u);
    EXPECT_TRUE(logHas(seq, "is corrupt"));
    EXPECT_FALSE(fs::exists(path));
    const auto aside = filesStartingWith(folder.path(), "prefs.json.broken-");
    // Must stop the test on failure, since aside[0] is used below.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(logHas(seq, aside[0]));

    // Playing on saves a new store; the broken one is kept as it was.
    store.setInt("STORECOINS", 50);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readBytes(folder / aside[0]), bytes);
    PrefStore again;
    EXPECT_EQ(again.open(folder.path()), PrefsOpened::Loaded);
    EXPECT_EQ(again.getInt("STORECOINS", 0), 50);
  }
}

TEST_F(PrefsTest, AnUnreadableStoreIsMovedAsideAndALaterOneDoesNotReplaceIt) {
  // A folder where the store should be: it opens but cannot be read.
  fs::create_directory(storePath());
  // Content inside the folder shows that it is moved whole, not emptied or recreated.
  writeBytes(storePath() + "/inside", "kept");
  const uint64_t seq = Log::nextSeq();
  {
    PrefStore store;
    EXPECT_EQ(store.open(dir.path()), PrefsOpened::Unreadable);
    EXPECT_EQ(errorsSince(seq), 1u);
    EXPECT_TRUE(logHas(seq, "cannot be read"));
    // Leaves the store dirty at the end of the block, where its destructor may save a new file;
    // the next write replaces that file's content.
    store.setInt("STORECOINS", 1);
  }
  // Broken again in the same second: a second name, the first one untouched.
  writeBytes(storePath(), "{oops");
  PrefStore store;
  EXPECT_EQ(store.open(dir.path()), PrefsOpened::Corrupt);
  const auto aside = filesStartingWith(dir.path(), "prefs.json.broken-");
  ASSERT_EQ(aside.size(), 2u);
  // The two are told apart by kind, not by position, so the test does not depend on how the names
  // sort.
  int folders = 0, files = 0;
  for (const auto& name : aside) {
    if (fs::is_directory(dir / name)) {
      ++folders;
      EXPECT_EQ(readBytes(dir / name + "/inside"), "kept");
    } else {
      ++files;
      EXPECT_EQ(readBytes(dir / name), "{oops");
    }
  }
  EXPECT_EQ(folders, 1);
  EXPECT_EQ(files, 1);
}

TEST_F(PrefsTest, ABrokenStoreThatCannotBeMovedAsideIsNeverOverwritten) {
  const std::string broken = "{\"STORECOINS\": {\"int\": 9";
  writeBytes(storePath(), broken);
  FaultyIo io;
  // Only the move aside uses this call; ordinary saves use Rename and would still work, so a
  // refusal to save comes from the store itself.
  io.fail(FaultyIo::RenameNoReplace, EROFS);
  PrefStore store(io);
  const uint64_t seq = Log::nextSeq();
  EXPECT_EQ(store.open(dir.path()), PrefsOpened::Corrupt);
  EXPECT_TRUE(logHas(seq, "cannot be moved aside"));

  store.setInt("STORECOINS", 100);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.flush());
  EXPECT_EQ(readBytes(storePath()), broken);
  // The flushes gave up before even creating a temporary file.
  EXPECT_EQ(io.calls[FaultyIo::OpenWrite], 0);
  // One error covers the open and the three refused flushes together.
  EXPECT_EQ(errorsSince(seq), 1u);

  io.failNothing();
  // The pending move is tried again first, and only then is the new store written in the freed
  // place.
  EXPECT_TRUE(store.flush());
  const auto aside = filesStartingWith(dir.path(), "prefs.json.broken-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readBytes(dir / aside[0]), broken);
  PrefStore again;
  EXPECT_EQ(again.open(dir.path()), PrefsOpened::Loaded);
  EXPECT_EQ(again.getInt("STORECOINS", 0), 100);
}

TEST_F(PrefsTest, AFailedWriteKeepsTheOldStoreLogsOncePerRunAndRetries) {
  struct Case {
    const char* what;
    FaultyIo::Op op;
    int error;
    // Calls of op let through in each write before one fails. A save syncs the file first and the
    // folder second, so Fsync with skip 1 hits the folder's sync.
    int skip;
    // The first write stores half its bytes and the later ones fail, as on a disk that fills up
    // midway.
    bool partial;
    bool oldSurvives;  // false when the failure comes after the rename
  };
  const Case cases[] = {
      {"create the temporary file", FaultyIo::OpenWrite, EACCES, 0, false, true},
      {"disk full on the first write", FaultyIo::Write, ENOSPC, 0, false, true},
      {"disk full halfway", FaultyIo::Write, ENOSPC, 0, true, true},
      {"I/O error writing", FaultyIo::Write, EIO, 0, false, true},
      {"fsync of the file", FaultyIo::Fsync, EIO, 0, false, true},
      {"close", FaultyIo::Close, EIO, 0, false, true},
      {"rename", FaultyIo::Rename, EROFS, 0, false, true},
      {"fsync of the folder", FaultyIo::Fsync, EIO, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    FaultyIo io;
    PrefStore store(io);
    store.open(folder.path());
    store.setInt("STORECOINS", 1);
    store.setString("IsPlayingSound", "true");
    ASSERT_TRUE(store.flush());
    const std::string old = readBytes(folder / "prefs.json");

    // Armed only after a good save, so there is an old store to lose.
    io.fail(c.op, c.error, c.skip, c.partial);
    const uint64_t seq = Log::nextSeq();
    store.setInt("STORECOINS", 2);
    // Every flush tries again and fails, yet the count below allows one error for the three.
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(errorsSince(seq), 1u);
    EXPECT_TRUE(logHas(seq, std::strerror(c.error)));
    // Once the rename is done the file already holds the new content, so the old bytes cannot be
    // expected; the flush still reports failure because the folder was not synced.
    if (c.oldSurvives) {
      EXPECT_EQ(readBytes(folder / "prefs.json"), old);
    }
    EXPECT_EQ(filesStartingWith(folder.path(), "prefs.json.tmp"), std::vector<std::string>{});
    EXPECT_EQ(store.getInt("STORECOINS", 0), 2);

    // The disk recovers: the next frame's write succeeds and says so.
    io.failNothing();
    EXPECT_TRUE(store.flush());
    // Recovery is logged at Debug level, so the level must be given: logHas looks for errors by
    // default.
    EXPECT_TRUE(logHas(seq, "saved again", LogLevel::Debug));
    {
      PrefStore other;
      EXPECT_EQ(other.open(folder.path()), PrefsOpened::Loaded);
      EXPECT_EQ(other.getInt("STORECOINS", 0), 2);
      EXPECT_EQ(other.getString("IsPlayingSound", ""), "true");
    }
    // A new run of failures is logged again.
    io.fail(c.op, c.error, c.skip, c.partial);
    const uint64_t seq2 = Log::nextSeq();
    store.setInt("STORECOINS", 3);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(errorsSince(seq2), 1u);
    // Lets the destructor's last attempt at the unsaved change go through.
    io.failNothing();
  }
}

// The real kernel refusing the write: a file-size limit makes write() fail with EFBIG, as a full disk
// makes it fail with ENOSPC.
TEST_F(PrefsTest, AWriteTheFileSystemRefusesLeavesTheOldStore) {
  {
    PrefStore store;
    store.open(dir.path());
    store.setInt("STORECOINS", 5000);
    ASSERT_TRUE(store.flush());
  }
  const std::string old = readBytes(storePath());
  const int code = runInChild([&] {
    // The child inherits the parent's log entries; clearing them lets the checks below count from
    // sequence 0.
    Log::clearMemory();
    // By default this signal kills the process at the size limit. Ignored, it lets write() return
    // EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    PrefStore store;
    if (store.open(dir.path()) != PrefsOpened::Loaded) return 2;
    // The limit of 64 bytes applies to writing only, so the store above still loads; the
    // 10000-character string below cannot fit.
    const rlimit limit{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    store.setString("big", std::string(10000, 'x'));
    if (store.flush() || store.flush()) return 4;
    if (!logHas(0, std::strerror(EFBIG)) || errorsSince(0) != 1) return 5;
    // The failed saves must not cost the value held in memory.
    if (store.getString("big").size() != 10000) return 6;
    _exit(0);  // the store's destructor would try once more
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readBytes(storePath()), old);
  EXPECT_EQ(filesStartingWith(dir.path(), "prefs.json.tmp"), std::vector<std::string>{});
}

TEST_F(PrefsTest, AReadOnlyFolderLeavesTheOldStoreAndLogsTheError) {
  {
    PrefStore store;
    store.open(dir.path());
    store.setInt("LEVELSUNLOCK", 3);
    ASSERT_TRUE(store.flush());
  }
  const std::string old = readBytes(storePath());
  // Root writes anywhere, so the child gives up root first; the store file is left readable.
  ASSERT_EQ(chmod(storePath().c_str(), 0644), 0);
  // Everyone may list and enter the folder, but no one without root's rights can create or rename
  // files in it.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const int code = runInChild([&] {
    Log::clearMemory();
    // The group goes first: after setuid the process is no longer root and may not change its
    // group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    // Checks that the folder really refuses new files, so the test cannot pass on a system that
    // ignores the mode.
    const int probe = ::open((dir / "probe").c_str(), O_WRONLY | O_CREAT, 0600);
    if (probe >= 0) return 3;  // the folder is not read-only after all
    PrefStore store;
    if (store.open(dir.path()) != PrefsOpened::Loaded || store.getInt("LEVELSUNLOCK") != 3) return 4;
    store.setInt("LEVELSUNLOCK", 4);
    if (store.flush() || store.flush()) return 5;
    if (!logHas(0, std::strerror(EACCES)) || errorsSince(0) != 1) return 6;
    _exit(0);
  });
  // Done before the checks, so the folder is writable again whatever they find.
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(readBytes(storePath()), old);
  // The short prefix also matches temporary and moved-aside files, so this shows that neither kind
  // was left.
  EXPECT_EQ(filesStartingWith(dir.path(), "prefs.json"), std::vector<std::string>{"prefs.json"});
}

}  // namespace
