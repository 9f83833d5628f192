// The data folder's cache files: read back only whole and of the same version, written whole or
// not at all.
#include "platform/prefs/cache_file.h"

#include "prefs_fixture.h"

using namespace nb;
using namespace nb::test;

namespace {

// Repeatable bytes: 11, 48, 85 and so on, wrapping at 256. As 37 is odd, no value comes back
// within 256 bytes, so shifted or swapped data shows. A shorter sample is a prefix of a longer
// one.
std::vector<uint8_t> sample(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37u + 11u);
  return v;
}

std::vector<uint8_t> asVector(const CacheFile::Payload& p) { return {p.data.get(), p.data.get() + p.size}; }

TEST_F(PrefsTest, CacheFileReadsBackWhatWasWrittenUnderItsVersion) {
  // The sizes cover an empty payload, a single byte, both sides of eight bytes, and a larger one
  // that is no multiple of eight.
  for (size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{4096 + 3}}) {
    SCOPED_TRACE(n);
    const CacheFile f(dir / ("cache/c" + std::to_string(n)));
    std::string error;
    const std::vector<uint8_t> payload = sample(n);
    ASSERT_TRUE(f.write("v1", payload, error)) << error;
    auto back = f.read("v1");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(asVector(*back), payload);
    EXPECT_FALSE(f.read("v2").has_value());
  }
}

// Each case damages a fresh copy of the same good bytes, so the cases do not build on each other.
// Damage has to come back as an empty optional, the same answer as for a file that is not there.
TEST_F(PrefsTest, CacheFileDamagedOnDiskReadsAsAbsent) {
  const std::string path = dir / "made.cache";
  const CacheFile f(path);
  std::string error;
  ASSERT_TRUE(f.write("version-a", sample(1000), error)) << error;
  const std::string whole = readBytes(path);
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
  };
  // The version change relies on the version standing in the file as plain text. Offset 8 is the
  // last letter of "version-a", so the file then says "version-b" at an unchanged length.
  const Case cases[] = {
      {"cut short in the payload", [](std::string s) { return s.substr(0, s.size() - 10); }},
      {"cut short in the head", [](std::string s) { return s.substr(0, 12); }},
      {"empty", [](std::string) { return std::string(); }},
      {"a byte added", [](std::string s) { return s + "x"; }},
      {"a payload byte changed", [](std::string s) { s[s.size() - 500] ^= 0x01; return s; }},
      {"the last byte changed", [](std::string s) { s.back() ^= 0x80; return s; }},
      {"the version changed on disk", [](std::string s) { s[s.find("version-a") + 8] = 'b'; return s; }},
      {"not a cache file", [](std::string s) { return std::string(s.size(), 'z'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(path, c.damage(whole));
    EXPECT_FALSE(f.read("version-a").has_value());
  }
  // The untouched bytes must read again, which shows that the refusals above came from the damage
  // and not from the path or the rewriting.
  writeBytes(path, whole);
  EXPECT_TRUE(f.read("version-a").has_value());
}

TEST_F(PrefsTest, CacheFileThatIsNoPlainFileReadsAsAbsent) {
  std::string error;
  ASSERT_TRUE(CacheFile(dir / "real").write("v", sample(64), error)) << error;
  fs::create_directory(dir / "folder");
  // The link leads to a good file of the right version, so only its being a link can make the read
  // fail.
  fs::create_symlink(dir / "real", dir / "link");
  EXPECT_FALSE(CacheFile(dir / "missing").read("v").has_value());
  EXPECT_FALSE(CacheFile(dir / "folder").read("v").has_value());
  EXPECT_FALSE(CacheFile(dir / "link").read("v").has_value());
  EXPECT_TRUE(CacheFile(dir / "real").read("v").has_value());
}

// Each round first writes a good 100-byte payload, then fails one operation while replacing it
// with 5000 bytes. Reading back exactly the old payload shows that the new data never reached the
// final name, even when half of it had been written.
TEST_F(PrefsTest, CacheFileWriteThatFailsLeavesTheOldFileAndNoTemporary) {
  struct Case {
    FaultyIo::Op op;
    bool partial;
  };
  const Case cases[] = {{FaultyIo::OpenWrite, false}, {FaultyIo::Write, false}, {FaultyIo::Write, true},
                        {FaultyIo::Close, false},     {FaultyIo::Rename, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "failing op " << c.op << (c.partial ? " (half written)" : ""));
    const std::string path = dir / "kept.cache";
    std::string error;
    ASSERT_TRUE(CacheFile(path).write("v", sample(100), error)) << error;
    FaultyIo io;
    io.fail(c.op, ENOSPC, 0, c.partial);
    EXPECT_FALSE(CacheFile(path, io).write("v", sample(5000), error));
    EXPECT_FALSE(error.empty());
    // This reads without the faulty io, so the injected failure cannot affect the check itself.
    auto back = CacheFile(path).read("v");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(asVector(*back), sample(100));
    EXPECT_EQ(filesStartingWith(dir.path(), "kept.cache.tmp"), std::vector<std::string>{});
  }
}

TEST_F(PrefsTest, CacheFileWritesNothingThroughALinkPlantedAtItsTemporaryName) {
  const std::string path = dir / "art.cache";
  const std::string victim = dir / "victim";
  writeBytes(victim, "keep me");
  // Every temporary name this process could pick is taken by a link to the victim.
  for (int i = 0; i < 16; ++i) fs::create_symlink(victim, path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i));
  std::string error;
  EXPECT_FALSE(CacheFile(path).write("v", sample(10), error));
  EXPECT_EQ(readBytes(victim), "keep me");
}

// One bit is flipped in each byte in turn. The length of 37 is four groups of eight and five bytes
// over, so an uneven tail is covered too. The appended zero byte checks that length counts even
// when the added byte has no bits set.
TEST(CacheChecksum, EveryByteCounts) {
  const std::vector<uint8_t> base = sample(37);
  const uint64_t h = CacheFile::checksum(base);
  for (size_t i = 0; i < base.size(); ++i) {
    std::vector<uint8_t> v = base;
    v[i] ^= 0x10;
    EXPECT_NE(CacheFile::checksum(v), h) << "byte " << i;
  }
  std::vector<uint8_t> longer = base;
  longer.push_back(0);
  EXPECT_NE(CacheFile::checksum(longer), h);
}

TEST(CacheReader, ReadsBackWhatTheWriterPutAndStopsAtTheEnd) {
  CacheWriter w;
  w.put<int32_t>(-7);
  w.putString("name");
  const std::vector<float> f = {1.5f, -2.0f, 3.25f};
  w.putArray(std::span<const float>(f));
  // Values must be read in the order they were written. The limits of 16 are above the four
  // characters and three floats stored, so they do not come into play here.
  CacheReader r(w.bytes);
  int32_t i = 0;
  std::string s;
  std::vector<float> back;
  EXPECT_TRUE(r.get(i));
  EXPECT_TRUE(r.getString(s, 16));
  EXPECT_TRUE(r.getArray(back, 16));
  EXPECT_EQ(i, -7);
  EXPECT_EQ(s, "name");
  EXPECT_EQ(back, f);
  EXPECT_TRUE(r.atEnd());
  // Reading at the end fails, and the failure stays visible in ok() afterwards.
  EXPECT_FALSE(r.get(i));
  EXPECT_FALSE(r.ok());
}

TEST(CacheReader, RefusesCountsPastTheBytesOrTheLimit) {
  struct Case {
    const char* what;
    uint64_t count;
    size_t floatsThere;
    uint64_t limit;
  };
  // The first case claims 20 bytes of floats where 16 exist. In the second, the count 2^63 - 1
  // times four wraps in 64 bits to 2^64 - 4, and adding the 8 bytes of the count wraps again to 4,
  // which would seem to fit; its limit is the maximum, so the limit cannot be what refuses it. In
  // the third the floats are all there and only the limit of 3 refuses them.
  const Case cases[] = {
      {"more items than bytes", 5, 4, 100},
      {"a count near the top of the range", ~0ull / 2, 4, ~0ull},
      {"over the caller's limit", 4, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CacheWriter w;
    // The array is laid out by hand, a 64-bit count and then the floats, so that the count can
    // disagree with what follows.
    w.put<uint64_t>(c.count);
    for (size_t k = 0; k < c.floatsThere; ++k) w.put<float>(1.0f);
    CacheReader r(w.bytes);
    std::vector<float> back;
    EXPECT_FALSE(r.getArray(back, c.limit));
    EXPECT_FALSE(r.ok());
  }
}

}  // namespace
