// The services' cost on the frame path: a frame of the services scene with nothing on screen (the
// ad facade pumping its clients every frame), the same with a reminder's banner up, a page's
// report to the ad manager (the race start's and the level complete's), a rewarded video from the
// request to its answer over the scripted clients, a level complete's achievement and score
// written by the local game service; on the menu, the main page's opening with its follow and
// more-games panels (four of the maker's games, so the rotation runs) and the exit prompt's
// back-key round trip. Each figure also prints the heap allocations. Figures only mean something
// from an optimised build without sanitizers.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "content/MenuScene.h"
#include "content/ServicesScene.h"
#include "menus/UIManager.h"
#include "content/scenes.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/device/ad_supply.h"
#include "platform/device/application.h"
#include "platform/device/game_service.h"
#include "platform/device/local_game_service.h"
#include "platform/device/push_local.h"
#include "platform/headless/headless.h"
#include "platform/prefs/prefs.h"
#include "race/PrefKeys.h"
#include "services/services.h"

#include "loop_timing.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Services {
  World world;
  HeadlessLoop loop{world, kDt};
  Services() {
    StateRegistry::resetAll();
    Prefs::deleteAll();
    Log::setEcho(false);
    Application::offline = true;
    PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
    registerScenes(world);
    loop.buildStartScene(content::kServicesScene);
    for (int i = 0; i < 10; ++i) loop.frame();
  }
  AdManager& manager() { return *AdManager::instance.get(); }
  // Times whole frames, with their heap allocations.
  void frames(benchmark::State& state) { bench::timeFrames(state, loop); }
};

void BM_ServicesIdleFrame(benchmark::State& state) {
  Services s;
  s.frames(state);
}
BENCHMARK(BM_ServicesIdleFrame)->Unit(benchmark::kMicrosecond);

// The same frame with a reminder in the tray, its banner drawn over the scene.
void BM_ServicesFrameWithReminder(benchmark::State& state) {
  Services s;
  auto& push = static_cast<LocalPush&>(PushClients::current());
  push.startInit("bench");
  push.endInit();
  push.postNotification({{"contents", {{"en", "Your bike misses you"}}},
                         {"include_player_ids", {push.userId()}},
                         {"send_after", DeviceClock::universal(DeviceClock::now())},
                         {"data", {{"coins", "250"}}}},
                        nullptr, nullptr);
  for (int i = 0; i < 10; ++i) s.loop.frame();
  if (push.trayCount() != 1 || !s.world.find("OpenNotification")) state.SkipWithError("no banner");
  s.frames(state);
}
BENCHMARK(BM_ServicesFrameWithReminder)->Unit(benchmark::kMicrosecond);

void BM_PageReports(benchmark::State& state) {
  Services s;
  AdManager& m = s.manager();
  long allocs = 0;
  int64_t reports = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    m.RunActions(PageType::InGame, 3, 0);
    m.RunActions(PageType::LC, 3, 1200);
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    reports += 2;
    state.PauseTiming();
    m.cancelAllInvokes();  // the delayed shows would pile up otherwise
    state.ResumeTiming();
  }
  state.counters["allocs/report"] = static_cast<double>(allocs) / static_cast<double>(reports);
}
BENCHMARK(BM_PageReports)->Unit(benchmark::kMicrosecond);

void BM_RewardedVideoRoundTrip(benchmark::State& state) {
  Services s;
  ScriptedAds::showSeconds = 0.0;
  AdManager& m = s.manager();
  int answers = 0;
  long allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    m.RequestRewardVideo();
    m.ShowRewardVideoWithCallback([&](bool) { ++answers; });
    for (int i = 0; i < 4 && AdSupply::current().presenting(); ++i, ++frames) s.loop.frame();
    s.loop.frame();
    ++frames;
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
  }
  state.counters["answers"] = answers;
  state.counters["allocs/video"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["frames/video"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RewardedVideoRoundTrip)->Unit(benchmark::kMicrosecond);

// A level completed by a signed-in player: the achievement and the score reported to the local
// game service, written to its files in a data folder, and answered at the next frame.
void BM_LevelCompleteSignedIn(benchmark::State& state) {
  char folder[] = "/tmp/nb-gamesvc-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  {
    Services s;
    GameService::open(folder);
    ScriptedGameService::signIn = "accept";
    AdManager& m = s.manager();
    m.RunActions(PageType::Menu, 0, 0);
    for (int i = 0; i < 3; ++i) s.loop.frame();
    long allocs = 0;
    int score = 1;
    for (auto _ : state) {
      const long before = g_allocs.load(std::memory_order_relaxed);
      m.UnlockAchievements(8);
      m.SubmitScore(score++);
      s.loop.frame();
      allocs += g_allocs.load(std::memory_order_relaxed) - before;
    }
    state.counters["signedIn"] = GameService::local().isAuthenticated() ? 1 : 0;
    state.counters["allocs/level"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    GameService::local().reset();
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LevelCompleteSignedIn)->Unit(benchmark::kMicrosecond);

// The services scene handed over to the menu, with four pictures of the maker's games.
struct Menu : Services {
  Menu() {
    for (int i = 0; i < 9 * 60; ++i) loop.frame();
    for (int i = 0; i < 4; ++i) manager().MgImgList.push_back(makeSprite("mg" + std::to_string(i)));
    manager().MgLinkToList.assign(4, "https://maker.example/game");
    loop.frame();
  }
};

void BM_MenuPageWithPanels(benchmark::State& state) {
  Menu s;
  UIManager* ui = UIManager::Obj.get();
  if (!ui || s.world.sceneName() != content::kMenuScene) {
    state.SkipWithError("the menu did not load");
    return;
  }
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    ui->ShowSettingPage();
    ui->ShowMenuPage();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs/opening"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuPageWithPanels)->Unit(benchmark::kMicrosecond);

void BM_ExitPromptRoundTrip(benchmark::State& state) {
  Menu s;
  ExitPopUp* exit = ExitPopUp::instance.get();
  if (!exit) {
    state.SkipWithError("no exit prompt");
    return;
  }
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    exit->BackKey();  // offline: the game's own prompt, with its entrance
    s.loop.frame();
    exit->BackKey();
    s.loop.frame();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs/round trip"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ExitPromptRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
