// nitrobrawl: reads the command line, opens the session (data folder, log, preference store,
// seed), registers the scenes and runs the frame loop: in the window when the build has one and
// --headless is not given, else headless at a fixed frame time, under a script when --script is
// given; with --autoplay the autopilot plays the race (app/Autopilot.h). Exits with the driver's
// status (0, 1 or 2), 2 for a bad command line or a data folder another game holds; when the game
// quit by itself (Application::quit) and nothing failed, with the game's exit code; 3 when the
// run ended well but its progress could not be saved.
#include <cmath>
#include <iostream>
#include <string>

#include "app/Autopilot.h"
#include "content/art_cache.h"
#include "content/THEME_CITY.h"
#include "content/scenes.h"
#include "platform/core/log.h"
#include "platform/device/ad_settings.h"
#include "platform/device/ad_window.h"
#include "platform/device/application.h"
#include "platform/device/native_bridge.h"
#include "platform/device/web_views.h"
#include "platform/device/push_local.h"
#include "platform/device/push_settings.h"
#include "platform/device/game_service.h"
#include "platform/driver/driver.h"
#include "platform/headless/headless.h"
#include "platform/loop/launch.h"
#include "platform/loop/session.h"
#include "platform/loop/stop_request.h"
#include "platform/loop/window_loop.h"
#include "platform/net/http.h"
#include "race/LoopManager.h"
#include "race/MenuChoices.h"
#include "services/AdManager.h"
#include "services/ServiceLinks.h"
#include "services/WebViewController.h"

namespace {

constexpr bool kHaveWindow =
#ifdef NB_HAVE_DESKTOP
    true;
#else
    false;
#endif

// The exit status of a run that ended well but whose progress could not be written.
constexpr int kUnsavedStatus = 3;

int runHeadless(nb::World& world, const nb::LaunchOptions& options) {
  nb::HeadlessLoop loop(world, options.dt);
  if (!options.script.empty()) {
    nb::HeadlessHost host(loop, options.scene);
    nb::Driver driver(host, std::cout, std::cerr);
    return driver.runFile(options.script);
  }
  if (!loop.buildStartScene(options.scene)) return 2;
  if (options.frames) {
    loop.run(*options.frames);
  } else if (options.seconds) {
    loop.run(static_cast<uint64_t>(std::llround(*options.seconds / static_cast<double>(loop.frameTime()))));
  } else {
    std::cout << "nitrobrawl: running the headless loop at " << 1.0 / loop.frameTime()
              << " frames a second; Ctrl-C stops it" << std::endl;
    loop.runPaced();
  }
  return 0;
}

int runGame(const nb::LaunchOptions& given) {
  nb::LaunchOptions options = given;
  if (!options.headless && !kHaveWindow) {
    std::cout << "nitrobrawl: this build has no window yet, so the game runs headless (no picture, no sound)"
              << std::endl;
    options.headless = true;
  }
  nb::Session session;
  std::string error;
  if (!session.open(options, error)) {
    std::cerr << "nitrobrawl: " << error << "\n";
    return 2;
  }
  nb::StopRequest::installSignals();
  // The ad accounts and the desktop ads' fill rates and latencies (ads.json in the data folder).
  nb::AdSettings::load(session.dataFolder().string());
  // The game service account, and the local player's profile, scores and achievements.
  nb::GameService::open(session.dataFolder().string());
  // The configuration feed's host: --feed-host, else the settings file's (none: built-in values).
  std::string feedHost = !options.feedHost.empty() ? options.feedHost : nb::AdSettings::current().FeedHost;
  while (!feedHost.empty() && feedHost.back() == '/') feedHost.pop_back();
  if (!feedHost.empty() && !nb::HttpClient::isFetchableUrl(feedHost)) {
    nb::Log::errorf("The settings' FeedHost '{}' is not an http or https address: no configuration feed", feedHost);
    feedHost.clear();
  }
  nb::AdManager::FeedHost = feedHost;
  // The push service's built-in ids (push.json), and the device's date as a test or developer
  // run moves it.
  nb::PushSettings::load(session.dataFolder().string());
  nb::DeviceClock::offsetHours = options.clockOffsetHours;
  int status = 0;
  {
    // In the window the ads are drawn there and ended by the player; headless, the scripted ads
    // answer (ScriptedAds.*).
    nb::WindowAds windowAds;
    if (!options.headless) nb::AdSupply::install(&windowAds);
    // The maker's native plug-in: its toasts, web views and share sheet drawn in the window
    // (headless too, where nothing is drawn but a script can press the views' buttons).
    nb::WindowWebViews webViews(nb::services::kNativePluginClass, nb::WebViewController::kObjectName);
    nb::NativeBridge::install(&webViews);
    // The posted notifications wait in the data folder for a later launch, and a due one shows
    // in the window (headless too, where a script taps it).
    nb::LocalPush push(session.dataFolder().string());
    nb::PushClients::install(&push);
    // In the window the player answers the sign-in dialog; headless, the scripted answer does.
    if (!options.headless) nb::ScriptedGameService::signIn = "ask";
    // Always there (made before the world, so it outlives it), so a script can also switch it on
    // with `set Autopilot.enabled true`.
    nb::Autopilot autopilot;
    // Headless, nothing is drawn or played: meshes are made as their boxes, sounds as their
    // lengths.
    nb::buildArtForHeadless(options.headless);
    // The window keeps its sounds and the road's meshes made in the data folder, for a quicker
    // start next time.
    if (!options.headless && !session.dataFolder().empty())
      nb::content::setArtCacheFolder((session.dataFolder() / "cache").string());
    nb::World world;
    nb::registerScenes(world);
    world.addSystem(&autopilot);
    nb::Autopilot::enabled = options.autoplay;
    // A launch with no scene given starts at build position 0, the services scene, which shows
    // the welcome gift on the first launch and hands over to the menu; --level N races level N at
    // once, in that level's theme (level n mod 3), as the level selection would choose it.
    if (options.level && options.scene.empty()) options.scene = nb::content::kThemeCityScene;
    if (options.level) {
      nb::MenuChoices::CurrentLevel = *options.level;
      nb::LoopManager::ThemeIndex = nb::MenuChoices::CurrentLevel % 3;
    }
    if (!options.scene.empty() && world.sceneIndex(options.scene) < 0) {
      std::cerr << "nitrobrawl: no scene is called '" << options.scene << "'";
      if (world.sceneCount() == 0) std::cerr << " (no scene is registered yet)";
      std::cerr << "\n";
      return 2;
    }
    if (options.headless) {
      status = runHeadless(world, options);
    } else {
#ifdef NB_HAVE_DESKTOP
      status = nb::runWindow(world, session, options);
#endif
    }
    world.clear();
    nb::AdSupply::install(nullptr);
    nb::NativeBridge::install(nullptr);
    nb::PushClients::install(nullptr);
    nb::GameService::close();
  }
  if (status == 0 && nb::Application::quitRequested) status = nb::Application::exitCode;
  if (!session.close()) {
    std::cerr << "nitrobrawl: this run's progress could not be saved (see the log)\n";
    if (status == 0) status = kUnsavedStatus;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  nb::LaunchOptions options;
  std::string error;
  if (!nb::parseLaunchOptions(argc, argv, options, error)) {
    std::cerr << "nitrobrawl: " << error << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << nb::launchHelp();
    return 0;
  }
  return runGame(options);
}
