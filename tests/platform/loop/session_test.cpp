/*
 * Opens and closes whole game sessions on a scratch data folder and checks what each leaves on
 * disk and in class-wide state. Opening a session picks and locks the folder, opens the store and
 * the log, applies the desktop settings, resets class-wide values and seeds the random numbers;
 * closing it writes the store and frees the folder. Since the lock admits one session at a time, a
 * test that wants a second one must end the first, by close or by leaving its block. Some tests
 * change environment variables, which belong to the whole process, and put them back afterwards.
 */
#include "platform/loop/session.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/notice.h"
#include "platform/device/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/prefs/desktop_settings.h"
#include "platform/prefs/prefs.h"
#include "support/test_world.h"

using namespace nb;
namespace fs = std::filesystem;

namespace {

struct SessionTest : ::testing::Test {
  SessionTest() {
    Log::setEcho(false);
    // The process id keeps test programs running side by side out of each other's folders.
    dir = fs::temp_directory_path() / ("nb-session-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  ~SessionTest() override {
    // The store is closed and the log pointed elsewhere before the folder goes, so neither is
    // still using a file in it.
    Prefs::close();
    Log::setFile("");
    fs::remove_all(dir);
  }
  // Every call builds fresh options on the same folder, so sessions opened from them in turn share
  // their data.
  LaunchOptions options() {
    LaunchOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    return o;
  }
  fs::path dir;
};

TEST_F(SessionTest, KeepsTheStoreAndTheLogInTheDataFolder) {
  {
    // The inner block ends this session before the next one opens the folder.
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(options(), error)) << error;
    EXPECT_EQ(s.dataFolder(), fs::absolute(dir));
    Prefs::setInt("STORECOINS", 750);
    s.close();  // writes the store
  }
  EXPECT_TRUE(fs::exists(dir / "nitrobrawl.log"));
  Session again;
  std::string error;
  ASSERT_TRUE(again.open(options(), error));
  // The value can only have come from disk: the second session opened the store anew.
  EXPECT_EQ(Prefs::getInt("STORECOINS", 0), 750);
}

TEST_F(SessionTest, TheDesktopSettingsOfTheDataFolderHoldForTheRun) {
  {
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(options(), error)) << error;
    EXPECT_FALSE(Application::fullScreen);
    EXPECT_EQ(AudioListener::musicVolume, 1.0f);
    // Nothing is closed by hand here; leaving the block is enough for the three settings to reach
    // the next session.
    DesktopSettings::setFullScreen(true);
    DesktopSettings::setMusicVolume(0.2f);
    DesktopSettings::setEffectsVolume(0.7f);
  }
  Session again;
  std::string error;
  ASSERT_TRUE(again.open(options(), error));
  EXPECT_TRUE(Application::fullScreen);
  EXPECT_EQ(AudioListener::musicVolume, 0.2f);
  EXPECT_EQ(AudioListener::effectsVolume, 0.7f);
  again.close();
  // Full screen and the volumes are class-wide and would otherwise carry over into later tests.
  StateRegistry::resetAll();
}

TEST_F(SessionTest, FreshDataEmptiesTheFolder) {
  // An old folder and an old store are put in place first, so that emptying has something to
  // remove.
  fs::create_directories(dir / "old");
  std::ofstream(dir / "prefs.json") << R"({"STORECOINS": {"int": 9}})";
  LaunchOptions o = options();
  o.freshData = true;
  Session s;
  std::string error;
  ASSERT_TRUE(s.open(o, error)) << error;
  EXPECT_FALSE(Prefs::hasKey("STORECOINS"));
  EXPECT_FALSE(fs::exists(dir / "old"));
  // The folder is emptied but for the lock this run holds: another game is still kept out.
  EXPECT_TRUE(fs::exists(dir / DataFolderLock::kFileName));
  // The first session is still open, so this fails even though both belong to the same process.
  Session other;
  EXPECT_FALSE(other.open(options(), error)) << "the emptied folder is still held";
}

TEST_F(SessionTest, FreshDataWithoutAFolderNeverTouchesTheUsersOwn) {
  LaunchOptions o = options();
  o.dataDir.clear();
  o.freshData = true;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may overwrite or free the text that getenv pointed to.
  const std::string saved = xdg ? xdg : "";
  ::setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
  fs::path temporary;
  // With XDG_DATA_HOME set to the scratch folder, this is the place a session takes for the
  // player's own data, filled here with a store that must survive.
  fs::create_directories(dir / "nitrobrawl");
  std::ofstream(dir / "nitrobrawl" / "prefs.json") << R"({"STORECOINS": {"int": 9}})";
  {
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(o, error)) << error;
    EXPECT_FALSE(Prefs::hasKey("STORECOINS"));
    EXPECT_NE(s.dataFolder(), dir / "nitrobrawl");
    // The path is kept in an outer variable, as the check that the folder is gone has to come
    // after the session has ended.
    temporary = s.dataFolder();
    EXPECT_TRUE(fs::is_directory(temporary));
  }
  EXPECT_FALSE(fs::exists(temporary)) << "the temporary folder is removed at the end of the run";
  // An unset variable and an empty one are different things, so one that was missing is unset
  // again.
  if (xdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(fs::exists(dir / "nitrobrawl" / "prefs.json"));
}

// Only a temporary folder, removed at the end of the run, is saved without waiting for the disk;
// a folder the player named, even emptied by --fresh-data, is synced, and so is every run after.
TEST_F(SessionTest, OnlyATemporaryFolderIsSavedWithoutSyncing) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = xdg ? xdg : "";
  ::setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
  struct Case {
    const char* name;
    bool named;
    bool fresh;
    bool syncs;
  };
  // Of the four cases only fresh data without a named folder skips syncing, since nobody will read
  // that folder after the run. Asking for fresh data is not enough by itself: in a named folder it
  // still syncs.
  for (const Case& c : {Case{"temporary", false, true, false}, Case{"named, fresh", true, true, true},
                        Case{"named", true, false, true}, Case{"the user's own", false, false, true}}) {
    LaunchOptions o = options();
    if (!c.named) o.dataDir.clear();
    o.freshData = c.fresh;
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(o, error)) << c.name << ": " << error;
    // This has to be read while the session is open, because closing turns syncing back on.
    EXPECT_EQ(FileIo::posixSyncs(), c.syncs) << c.name;
    Prefs::setInt("STORECOINS", 7);
    EXPECT_TRUE(Prefs::flush()) << c.name << ": the store is still written";
    EXPECT_TRUE(fs::exists(s.dataFolder() / "prefs.json")) << c.name;
    EXPECT_TRUE(s.close());
    EXPECT_TRUE(FileIo::posixSyncs()) << c.name << ": syncing is back on once the run ends";
  }
  if (xdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

TEST_F(SessionTest, ADataFolderThatIsAFileIsRefused) {
  // A plain file now stands where the data folder should be. Fresh data is asked for as well, to
  // show that even then the file is reported as an error.
  std::ofstream(dir.string()) << "not a folder";
  LaunchOptions o = options();
  o.freshData = true;
  Session s;
  std::string error;
  EXPECT_FALSE(s.open(o, error));
  EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
  fs::remove(dir);
}

// One game per data folder: a second session on it is refused in one line, and does not touch
// the folder (not even for --fresh-data); once the first lets go, the folder is free.
TEST_F(SessionTest, ASecondGameOnTheSameFolderIsRefusedAndTouchesNothing) {
  Session first;
  std::string error;
  ASSERT_TRUE(first.open(options(), error)) << error;
  Prefs::setInt("STORECOINS", 5000);
  // The value is put on disk before the rivals try, so a wrongly emptied folder would show as a
  // missing prefs.json.
  ASSERT_TRUE(Prefs::flush());
  LaunchOptions fresh = options();
  fresh.freshData = true;
  for (const LaunchOptions& o : {options(), fresh}) {
    Session second;
    error.clear();
    EXPECT_FALSE(second.open(o, error));
    // Both sessions live in this process, so the holder named in the message is the test's own
    // process id.
    EXPECT_NE(error.find("is in use by another game (process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
  EXPECT_TRUE(fs::exists(dir / "prefs.json"));
  EXPECT_EQ(Prefs::getInt("STORECOINS", 0), 5000) << "the first game's store is still open";
  EXPECT_TRUE(first.close());
  Session third;
  ASSERT_TRUE(third.open(options(), error)) << error;
  // Read back from disk by a new session, which shows that neither refused attempt harmed the
  // store.
  EXPECT_EQ(Prefs::getInt("STORECOINS", 0), 5000);
}

TEST_F(SessionTest, ARunWhoseProgressCannotBeSavedSaysSo) {
  // No data folder at all (no HOME, no XDG_DATA_HOME): the player is told at once.
  LaunchOptions o = options();
  o.dataDir.clear();
  const char* home = std::getenv("HOME");
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string savedHome = home ? home : "", savedXdg = xdg ? xdg : "";
  ::setenv("HOME", "/proc/nonexistent", 1);
  ::unsetenv("XDG_DATA_HOME");
  {
    Session s;
    std::string error;
    // A missing data folder does not stop the game: open succeeds, the folder is empty and the
    // player gets a notice.
    ASSERT_TRUE(s.open(o, error)) << error;
    EXPECT_TRUE(s.dataFolder().empty());
    EXPECT_EQ(Notice::text(), "Progress cannot be saved: there is no data folder");
  }
  // The notice goes away with its session, so the next run starts without it.
  EXPECT_EQ(Notice::text(), "");
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  if (xdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);

  // A store that cannot be written at the end (a file-size limit refuses the write, as a full disk
  // would): close says this run's progress is lost.
  const pid_t pid = ::fork();
  // The child process is there to be spoiled: an ordinary process cannot raise a hard file-size
  // limit again, so setting it in the test program would break every later write.
  if (pid == 0) {
    // By default this signal kills a process that writes past the limit; ignored, it lets the
    // write fail with an error that close can report.
    std::signal(SIGXFSZ, SIG_IGN);
    Session child;
    std::string error;
    if (!child.open(options(), error)) ::_exit(2);
    // The limit of 64 bytes comes after open, so opening works as usual and only later writes meet
    // it. The 10000 characters stored below cannot fit.
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    Prefs::setString("big", std::string(10000, 'x'));
    ::_exit(child.close() ? 4 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // 0 means that close reported the loss. 2 is a failed open, 3 a failed limit and 4 a close that
  // wrongly claimed success, so the printed status tells which step went wrong. The child leaves
  // by _exit to skip the test framework's own shutdown.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A class-wide value with a starting value of 3, here to show that opening a session resets such
// values.
struct SessionProbe {
  NB_STATIC(SessionProbe, int, value, 3);
};

TEST_F(SessionTest, SeedsTheRunAndResetsClassWideState) {
  SessionProbe::value = 99;
  LaunchOptions o = options();
  o.seed = 7;
  o.offline = true;
  Session s;
  std::string error;
  ASSERT_TRUE(s.open(o, error));
  EXPECT_EQ(SessionProbe::value, 3);
  EXPECT_TRUE(Application::offline);
  // Seeding again with 7 must give the same first number, so open may not draw any number of its
  // own after it has seeded the generator.
  const int first = Random::range(0, 1'000'000);
  Random::seed(7);
  EXPECT_EQ(Random::range(0, 1'000'000), first);

  s.close();

  // Headless without --seed: the same seed every run, so a script replays exactly.
  Session a, b;
  // The two sessions use the same folder, so the first is closed before the second opens.
  ASSERT_TRUE(a.open(options(), error));
  const uint64_t seedA = a.seed();
  a.close();
  ASSERT_TRUE(b.open(options(), error));
  EXPECT_EQ(b.seed(), seedA);
}


}  // namespace
