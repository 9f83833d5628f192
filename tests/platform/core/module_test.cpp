// The module loader: a module is found beside the program only, its entry point comes back once
// loaded, and each way a module can be unusable comes back as a reason rather than a crash. The
// fixtures module-fixture.so and module-fixture-unbound.so are built beside this program
// (tests/CMakeLists.txt).
#include "platform/core/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace nb;
namespace fs = std::filesystem;

namespace {

using FixtureEntry = int();

struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("nb-module-test-" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

TEST(Module, TheExecutableFolderIsThisProgramsOwn) {
  ASSERT_FALSE(executableFolder().empty());
  EXPECT_EQ(fs::canonical(executableFolder()), fs::canonical(NB_TEST_PROGRAM_DIR));
}

TEST(Module, AModuleBesideTheProgramGivesItsEntryPointOnce) {
  std::string error;
  void* entry = loadModuleEntry("module-fixture.so", "nb_fixture_entry", error);
  ASSERT_NE(entry, nullptr) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(reinterpret_cast<FixtureEntry*>(entry)(), 42);
  EXPECT_EQ(loadModuleEntry("module-fixture.so", "nb_fixture_entry", error), entry) << error;
}

TEST(Module, AnUnusableModuleGivesTheReasonAndNoEntryPoint) {
  TempFolder temp;
  std::ofstream(temp.path / "text.so") << "this is not a shared module, only its name says so\n";
  std::ofstream(temp.path / "empty.so");
  const fs::path here = executableFolder();
  struct Case {
    const char* what;
    fs::path folder;
    const char* file;
    const char* entry;
    const char* reasonPart;  // a piece of the reason
  };
  const Case cases[] = {
      {"missing", here, "no-such-module.so", "nb_fixture_entry", "no-such-module.so"},
      {"not a module", temp.path, "text.so", "nb_fixture_entry", "text.so"},
      {"empty", temp.path, "empty.so", "nb_fixture_entry", "empty.so"},
      {"without the entry point", here, "module-fixture.so", "nb_fixture_absent", "nb_fixture_absent"},
      // Bound at load: a module needing what the program lacks fails here, not when called.
      {"needs a function the program lacks", here, "module-fixture-unbound.so", "nb_fixture_entry",
       "nb_fixture_nobody_defines"},
      {"a name with a folder", here, "../tests/module-fixture.so", "nb_fixture_entry", "not a module's file name"},
      {"an absolute name", here, "/tmp/module-fixture.so", "nb_fixture_entry", "not a module's file name"},
      {"the parent folder", here, "..", "nb_fixture_entry", "not a module's file name"},
      {"no name", here, "", "nb_fixture_entry", "not a module's file name"},
      {"no folder", fs::path(), "module-fixture.so", "nb_fixture_entry", "folder is not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_EQ(loadModuleEntry(c.folder, c.file, c.entry, error), nullptr);
    EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
  }
}
