// Where the data folder is, and that it gets made.
#include <cstdlib>
#include <optional>

#include "prefs_fixture.h"

using namespace nb;
using namespace nb::test;

namespace {

// An override is used as it stands, even when relative, with no subfolder added. An empty one
// counts as not given. The XDG path is used only if absolute, otherwise the home folder decides;
// with home unset or empty too, the result is an empty string.
TEST(DataFolder, ResolvesFromTheOverrideThenXdgDataHomeThenHome) {
  struct Case {
    const char* override;
    const char* xdg;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/games/nb", "/xdg", "/home/rider", "/games/nb"},
      {"rel/dir", nullptr, "/home/rider", "rel/dir"},
      {"", "/xdg", "/home/rider", "/xdg/nitrobrawl"},
      {"", "relative/xdg", "/home/rider", "/home/rider/.local/share/nitrobrawl"},
      {"", "", "/home/rider", "/home/rider/.local/share/nitrobrawl"},
      {"", nullptr, "/home/rider", "/home/rider/.local/share/nitrobrawl"},
      {"", nullptr, nullptr, ""},
      {"", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.override << " | " << (c.xdg ? c.xdg : "(unset)") << " | "
                                    << (c.home ? c.home : "(unset)"));
    EXPECT_EQ(dataFolderPath(c.override, c.xdg, c.home), c.want);
  }
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was unset is removed again, not left empty, since the two can mean different
    // things.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(PrefsTest, DataFolderIsCreatedWhereTheEnvironmentSays) {
  ScopedEnv xdg("XDG_DATA_HOME", dir / "xdg/share");
  EXPECT_EQ(dataFolder(), dir / "xdg/share/nitrobrawl");
  EXPECT_TRUE(fs::is_directory(dir / "xdg/share/nitrobrawl"));

  // A given folder wins although XDG_DATA_HOME is still set. In both calls the missing parent
  // folders are made as well.
  EXPECT_EQ(dataFolder(dir / "given/deep"), dir / "given/deep");
  EXPECT_TRUE(fs::is_directory(dir / "given/deep"));
}

TEST_F(PrefsTest, DataFolderThatCannotBeMadeIsEmptyAndLogged) {
  // A plain file stands where a parent folder is needed, so creation fails whatever the user's
  // permissions.
  writeBytes(dir / "a-file", "x");
  const uint64_t seq = Log::nextSeq();
  EXPECT_EQ(dataFolder(dir / "a-file/sub"), "");
  EXPECT_TRUE(logHas(seq, "cannot create the data folder"));
  // The store then keeps to memory.
  PrefStore store;
  EXPECT_EQ(store.open(""), PrefsOpened::Fresh);
  EXPECT_FALSE(store.persistent());
}

}  // namespace
