/*
 * Exercises the process-wide Log through its three outputs: entries held in memory, an optional
 * file and stderr. Log's state is static and carries over from one test to the next, so the
 * fixture silences the echo and clears the memory before each test. Tests that need a real file
 * create the fixture's folder themselves, and its destructor removes it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/core/log.h"

using namespace nb;

namespace {

// A file that cannot be opened reads as empty text, so a missing log fails the caller's search
// instead of throwing.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct LogTest : ::testing::Test {
  LogTest() {
    Log::setEcho(false);
    Log::clearMemory();
  }
  ~LogTest() override {
    Log::setFile("");
    std::filesystem::remove_all(dir);
  }
  // The process id keeps test programs running at the same time out of each other's folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nb-log-" + std::to_string(::getpid()));
};

TEST_F(LogTest, KeepsEntriesInOrderWithTheirLevelAndAnswersSinceQueries) {
  Log::debug("first");
  // Taken between two entries, the mark is an inclusive lower bound: "first" falls before it,
  // "second" on or after it.
  const uint64_t mark = Log::nextSeq();
  Log::error("second");
  Log::debugf("third {}", 3);

  ASSERT_EQ(Log::entries().size(), 3u);
  EXPECT_EQ(Log::entries()[0].level, LogLevel::Debug);
  EXPECT_EQ(Log::entries()[1].level, LogLevel::Error);
  EXPECT_EQ(Log::entries()[2].text, "third 3");
  EXPECT_TRUE(Log::contains("first"));
  EXPECT_FALSE(Log::contains("first", mark));
  EXPECT_TRUE(Log::contains("second", mark));
  EXPECT_FALSE(Log::contains("third"));  // whole lines only
}

TEST_F(LogTest, MemoryIsBoundedToTheNewestEntries) {
  for (int i = 0; i < 10000; ++i) Log::debugf("line {}", i);
  // Only some limit below 10000 is required, so the capacity can change without breaking this.
  ASSERT_LT(Log::entries().size(), 10000u);
  EXPECT_EQ(Log::entries().back().text, "line 9999");
  EXPECT_FALSE(Log::contains("line 0"));
}

TEST_F(LogTest, WritesEveryEntryToTheLogFileAsItHappens) {
  std::filesystem::create_directories(dir);
  const auto path = dir / "nitrobrawl.log";
  Log::setFile(path.string());
  Log::debug("Show ResumePage...");
  Log::error("broken store moved aside");
  // Read while the file is still open: entries are flushed at once, so a crash loses nothing.
  const std::string text = readFile(path);
  EXPECT_NE(text.find("[debug] Show ResumePage..."), std::string::npos);
  EXPECT_NE(text.find("[error] broken store moved aside"), std::string::npos);
}

TEST_F(LogTest, TheTerminalShowsDebugEntriesOnlyWhenAsked) {
  struct Case {
    bool echo, echoDebug;
    // The third row shows that echo off silences debug entries even with echoDebug on.
    bool debugShown, errorShown;
  } cases[] = {{true, true, true, true}, {true, false, false, true}, {false, true, false, false}};
  std::filesystem::create_directories(dir);
  const auto path = dir / "nitrobrawl.log";
  Log::setFile(path.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "echo " << c.echo << ", debug " << c.echoDebug);
    Log::setEcho(c.echo);
    Log::setEchoDebug(c.echoDebug);
    testing::internal::CaptureStderr();
    Log::debug("a debug line");
    Log::error("an error line");
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("a debug line") != std::string::npos, c.debugShown);
    EXPECT_EQ(shown.find("an error line") != std::string::npos, c.errorShown);
  }
  Log::setEcho(false);
  // The fixture does not reset this setting, so it is put back here for later tests.
  Log::setEchoDebug(true);
  // The file has every entry whatever the terminal shows.
  const std::string text = readFile(path);
  size_t debugs = 0;
  // Each of the three cases logs the line once, hence 3.
  for (size_t at = text.find("[debug] a debug line"); at != std::string::npos; at = text.find("[debug] a debug line", at + 1))
    ++debugs;
  EXPECT_EQ(debugs, 3u);
}

TEST_F(LogTest, AnUnopenableLogFileDoesNotStopLogging) {
  // Nothing here creates the parent folders, so the open fails.
  Log::setFile((dir / "missing-folder" / "x.log").string());
  Log::error("still kept");
  EXPECT_TRUE(Log::contains("still kept"));
}

}  // namespace
