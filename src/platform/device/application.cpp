/*
 * Links are checked before they reach a launcher, quit requests settle into two flags, and the
 * connection test asks a probe. The launcher and the probe live in function-local statics that
 * start empty: a call uses the injected one when there is one and the real one otherwise. The
 * reset entries registered here empty both.
 */
#include "application.h"

#include <cctype>

#include "network.h"
#include "platform/core/log.h"
#include "process.h"

namespace nb {

namespace {

constexpr const char* kLinkOpener = "xdg-open";
constexpr size_t kMaxLinkLength = 4096;

LinkLauncher& launcher() {
  static LinkLauncher l;
  return l;
}
NetworkProbe& probe() {
  static NetworkProbe p;
  return p;
}

// Registered so a fresh process state (tests, driver runs) also drops injected services.
const bool g_registered = [] {
  StateRegistry::add({"Application.linkLauncher", [] { launcher() = nullptr; },
                      [] { return std::string(launcher() ? "injected" : "xdg-open"); },
                      [](std::string_view) { return false; }});
  StateRegistry::add({"Application.networkProbe", [] { probe() = nullptr; },
                      [] { return std::string(probe() ? "injected" : "interfaces"); },
                      [](std::string_view) { return false; }});
  return true;
}();

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The link as it may be written to the log: control characters shown as escapes.
std::string printable(std::string_view link) {
  std::string out;
  for (char ch : link.substr(0, 200)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f)
      out += fmt::format("\\x{:02x}", c);
    else
      out += ch;
  }
  if (link.size() > 200) out += "...";
  return out;
}

}  // namespace

bool Application::isOpenableLink(std::string_view link) {
  if (link.empty() || link.size() > kMaxLinkLength) return false;
  for (char ch : link) {
    // As a plain char, a byte above 0x7f could be negative and be refused below as a control
    // character; unsigned, UTF-8 bytes pass.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;  // control characters and spaces
  }
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (!startsWithNoCase(link, scheme)) continue;
    const std::string_view rest = link.substr(scheme.size());
    return !rest.empty() && rest.front() != '/';  // a host must follow
  }
  if (startsWithNoCase(link, "market://")) return link.size() > std::string_view("market://").size();
  return false;
}

bool Application::openURL(std::string_view link) {
  if (!isOpenableLink(link)) {
    // The refused link may hold line breaks or be very long, so it is logged through printable().
    Log::errorf("Refused to open the link '{}': only http, https and market links are opened", printable(link));
    return false;
  }
  const std::vector<std::string> argv{kLinkOpener, std::string(link)};
  const bool started = launcher() ? launcher()(argv) : spawnDetached(argv);
  if (started)
    Log::debugf("Opened the link {}", link);
  else
    Log::errorf("Could not open the link {}", link);
  return started;
}

void Application::setLinkLauncher(LinkLauncher l) { launcher() = std::move(l); }

void Application::quit(int code) {
  if (quitRequested) return;
  quitRequested = true;
  exitCode = code;
}

void Application::askToQuit() {
  // With nobody listening the question would go unanswered and the close button would do nothing.
  if (quitAsked.count() == 0) {
    quit(0);
    return;
  }
  quitAsked.raise(nullptr, NoArgs{});
}

bool Application::isConnected() {
  // The flag wins over an injected probe too.
  if (offline) return false;
  return probe() ? probe()() : probeNetworkInterfaces();
}

void Application::setNetworkProbe(NetworkProbe p) { probe() = std::move(p); }

}  // namespace nb
