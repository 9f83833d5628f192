// A process writing the store is killed at random instants, a few hundred times; after every kill
// the store on disk must be whole and equal to one generation the writer saved.
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

#include "prefs_fixture.h"

using namespace nb;
using namespace nb::test;

namespace {

constexpr int kKeys = 40;

// Generation `g` of a 40-key store. String lengths change with g, so a half-written or mixed file
// cannot pass for a whole generation.
void fill(PrefStore& s, int g) {
  s.setInt("generation", g);
  for (int i = 1; i < kKeys; ++i) {
    const std::string key = fmt::format("key{:02}", i);
    switch (i % 3) {
      case 0: s.setInt(key, g * 1000 + i); break;
      case 1: s.setFloat(key, static_cast<float>(g) + static_cast<float>(i) / 8.0f); break;
      default:
        s.setString(key, std::string(static_cast<size_t>((g * 7 + i) % 60), static_cast<char>('a' + i % 26)) +
                             "\n\"" + std::to_string(g));
    }
  }
}

bool isGeneration(const PrefStore& s, int g) {
  PrefStore want;
  fill(want, g);
  if (s.keys() != want.keys()) return false;
  for (const auto& k : want.keys()) {
    if (s.type(k) != want.type(k) || s.getInt(k) != want.getInt(k) || s.getFloat(k) != want.getFloat(k) ||
        s.getString(k) != want.getString(k))
      return false;
  }
  return true;
}

TEST_F(PrefsTest, AWriterKilledAtAnyInstantLeavesAWholeStore) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  {
    PrefStore s;
    s.open(dir.path());
    fill(s, 0);
    ASSERT_TRUE(s.flush());
  }
  // Kill instants spread from before the child's first write to several writes in.
  const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
  const long maxDelayUs = 1000 + 4 * oneWrite;
  const unsigned seed = 20261223u;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> delay(0, maxDelayUs);
  SCOPED_TRACE(fmt::format("seed {}, kill delays up to {} us", seed, maxDelayUs));

  constexpr int kKills = 300;
  const auto deadline = Clock::now() + std::chrono::seconds(90);  // bounds the test on a slow disk
  int kills = 0, midWrite = 0, last = 0;
  while (kills < kKills && Clock::now() < deadline) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PrefStore s;
      if (s.open(dir.path()) != PrefsOpened::Loaded) _exit(2);
      int g = s.getInt("generation", -1);
      if (!isGeneration(s, g)) _exit(3);
      for (;;) {
        fill(s, ++g);
        if (!s.flush()) _exit(4);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with code " << WEXITSTATUS(status);
    ++kills;
    if (!filesStartingWith(dir.path(), "prefs.json.tmp").empty()) ++midWrite;

    ASSERT_TRUE(filesStartingWith(dir.path(), "prefs.json.broken").empty()) << "after kill " << kills;
    PrefStore check;
    ASSERT_EQ(check.open(dir.path()), PrefsOpened::Loaded) << "after kill " << kills;
    const int g = check.getInt("generation", -1);
    ASSERT_GE(g, last) << "after kill " << kills;
    ASSERT_TRUE(isGeneration(check, g)) << "generation " << g << " after kill " << kills;
    last = g;
  }
  RecordProperty("kills", kills);
  RecordProperty("kills_mid_write", midWrite);
  RecordProperty("generations_written", last);
  EXPECT_GE(kills, 100) << "too few kills before the time bound to mean much";
  EXPECT_GT(last, 0) << "the writers never finished a write";
  EXPECT_GT(midWrite, 0) << "no kill landed while a write was under way";
}

}  // namespace
