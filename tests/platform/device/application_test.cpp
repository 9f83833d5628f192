/*
 * Checks how the application layer opens links, records a quit and judges whether the device is
 * online, and how child processes are started and awaited. Link tests swap the launcher for a
 * recorder, so the argument vector can be inspected without starting a program; one test puts the
 * real launcher back and lets it find a scripted opener on PATH. Connection tests feed hand-built
 * interface lists or a probe function, so the machine's own network plays no part. The application
 * state is shared between tests, which is why the fixture resets the registry before and after
 * each one.
 */
#include "platform/device/application.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/device/network.h"
#include "platform/device/process.h"

using namespace nb;
namespace fs = std::filesystem;

namespace {

// A link a careless opener would hand to a shell: each piece would run a command there.
const std::string kMetaLink = "https://example.test/p?a=1;touch${IFS}PWNED&b=$(touch${IFS}PWNED)|`touch${IFS}PWNED`'\"<x>";

// The recorder answers true for whatever it is given, so a failed open comes from the link check
// and not from the launcher. The destructor resets the registry again, so a quit code or flag set
// in one test does not reach the next.
struct DeviceTest : ::testing::Test {
  std::vector<std::vector<std::string>> launched;
  DeviceTest() {
    StateRegistry::resetAll();
    Log::setEcho(false);
    Log::clearMemory();
    Application::setLinkLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  ~DeviceTest() override { StateRegistry::resetAll(); }
  static bool loggedErrorContaining(std::string_view part) {
    for (const auto& e : Log::entries())
      if (e.level == LogLevel::Error && e.text.find(part) != std::string::npos) return true;
    return false;
  }
};

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp() overwrites the six X characters in place, so the template has to be a writable
    // array.
    char tmpl[] = "/tmp/nb_device_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Waits (boundedly) for a file a child process writes; the bound is a safety net, not a check.
bool waitForFile(const fs::path& p) {
  for (int i = 0; i < 1000 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(p);
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(DeviceTest, OnlyHttpHttpsAndMarketLinksAreOpened) {
  struct Case {
    std::string link;
    bool opened;
  };
  const Case cases[] = {
      {"http://example.test/", true},
      {"https://example.test/games?id=3", true},
      {"HTTPS://EXAMPLE.TEST", true},
      {"market://details?id=com.example.nitrobrawl", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.test/file", false},
      {"mailto:someone@example.test", false},
      {"", false},
      {"http:", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https:/example.test", false},
      {"market://", false},
      {"market:details?id=x", false},
      {" https://example.test", false},
      {"-https://example.test", false},
      {"https://example.test/a b", false},
      {"https://example.test/\nrm", false},
      {"/usr/bin/xterm", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    launched.clear();
    Log::clearMemory();
    EXPECT_EQ(Application::openURL(c.link), c.opened);
    if (c.opened) {
      ASSERT_EQ(launched.size(), 1u);
      EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.link}));
    } else {
      EXPECT_TRUE(launched.empty());
      EXPECT_TRUE(loggedErrorContaining("Refused to open the link"));
    }
  }
}

TEST_F(DeviceTest, ALinkWithShellCharactersReachesTheOpenerAsOneArgument) {
  TempDir dir;
  // A stand-in opener found on PATH ahead of the real one: it writes down the arguments it got.
  const fs::path opener = dir.path / "xdg-open";
  {
    std::ofstream script(opener);
    // The arguments go to args.tmp first and are then renamed, so the waiting test sees either no
    // file or a complete one. The argument count comes on the first line, then each argument.
    script << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s\\n' \"$#\" \"$@\" > args.tmp && mv args.tmp args\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.path.string() + ":" + oldPath).c_str(), 1);
  Application::setLinkLauncher(nullptr);  // the real launcher

  const bool opened = Application::openURL(kMetaLink);
  // Restored before the assertions, since a failing ASSERT leaves the test at once and would keep
  // the altered PATH for later tests.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(waitForFile(dir.path / "args"));
  EXPECT_EQ(readFile(dir.path / "args"), "1\n" + kMetaLink + "\n");
  // A command run by a shell on the way would leave its file in the test's working directory, one
  // run by the opener script in the temporary folder, hence two checks.
  EXPECT_FALSE(fs::exists(dir.path / "PWNED"));
  EXPECT_FALSE(fs::exists("PWNED"));
}

TEST(Process, ArgumentsArePassedVerbatimAndFailuresReported) {
  TempDir dir;
  const fs::path out = dir.path / "out";
  // With sh -c the first word after the script becomes $0, here the output path, and the rest
  // become "$@". printf repeats its format for each of them, so every argument ends with a bar.
  const pid_t pid = spawnProcess({"sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), kMetaLink, "", "two words"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitProcess(pid), 0);
  EXPECT_EQ(readFile(out), kMetaLink + "||two words|");
  EXPECT_EQ(waitProcess(spawnProcess({"sh", "-c", "exit 7"})), 7);

  Log::setEcho(false);
  EXPECT_EQ(spawnProcess({"nb-no-such-program-here"}), -1);
  EXPECT_EQ(spawnProcess({}), -1);
  EXPECT_FALSE(spawnDetached({"nb-no-such-program-here"}));
}

TEST_F(DeviceTest, TheFirstQuitRequestsCodeStands) {
  EXPECT_FALSE(Application::quitRequested);
  Application::quit(3);
  Application::quit(0);
  EXPECT_TRUE(Application::quitRequested);
  EXPECT_EQ(Application::exitCode, 3);
  StateRegistry::resetAll();
  EXPECT_FALSE(Application::quitRequested);
  EXPECT_EQ(Application::exitCode, 0);
}

// A hand-built interface list, as getifaddrs() returns it.
struct Interfaces {
  struct Entry {
    std::string name;
    unsigned flags;
    int family;  // 0: no address
  };
  explicit Interfaces(const std::vector<Entry>& entries) {
    // Nodes point at one another and into the other two vectors, so all three get their final size
    // or capacity before the first pointer is taken; a later reallocation would leave pointers
    // dangling. For the same reason a copy of this struct would still point into the original.
    nodes.resize(entries.size());
    addrs.resize(entries.size());
    names.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      names.push_back(entries[i].name);
      ifaddrs& n = nodes[i];
      n = {};
      n.ifa_name = names.back().data();
      n.ifa_flags = entries[i].flags;
      addrs[i] = {};
      addrs[i].ss_family = static_cast<sa_family_t>(entries[i].family);
      n.ifa_addr = entries[i].family ? reinterpret_cast<sockaddr*>(&addrs[i]) : nullptr;
      n.ifa_next = i + 1 < entries.size() ? &nodes[i + 1] : nullptr;
    }
  }
  const ifaddrs* list() const { return nodes.empty() ? nullptr : nodes.data(); }
  std::vector<ifaddrs> nodes;
  std::vector<sockaddr_storage> addrs;
  std::vector<std::string> names;
};

TEST(Network, ConnectedMeansANonLoopbackInterfaceIsUpWithAnAddress) {
  // Both flags are needed: an interface with IFF_UP alone is switched on but has no link, which is
  // the unplugged cable below.
  constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
  struct Case {
    const char* what;
    std::vector<Interfaces::Entry> entries;
    bool connected;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"loopback only", {{"lo", kUp | IFF_LOOPBACK, AF_INET}, {"lo", kUp | IFF_LOOPBACK, AF_INET6}}, false},
      {"ethernet up", {{"lo", kUp | IFF_LOOPBACK, AF_INET}, {"eth0", kUp, AF_INET}}, true},
      {"wifi with only an IPv6 address", {{"wlan0", kUp, AF_INET6}}, true},
      {"cable unplugged", {{"eth0", IFF_UP, AF_INET}}, false},
      {"interface down", {{"eth0", 0, AF_INET}}, false},
      {"link layer entry only", {{"eth0", kUp, AF_PACKET}}, false},
      {"no address", {{"eth0", kUp, 0}}, false},
  };
  for (const auto& c : cases) {
    Interfaces ifs(c.entries);
    EXPECT_EQ(anyNetworkInterfaceUp(ifs.list()), c.connected) << c.what;
  }
}

TEST_F(DeviceTest, TheOfflineFlagOverridesTheInterfaces) {
  bool up = true;
  Application::setNetworkProbe([&] { return up; });
  EXPECT_TRUE(Application::isConnected());
  up = false;
  EXPECT_FALSE(Application::isConnected());
  up = true;
  Application::offline = true;
  EXPECT_FALSE(Application::isConnected());
}

}  // namespace
