// The preference store: what one durable save of a typical store (~40 keys) costs at a frame's end,
// split into making the text and the write itself, and the cost of the reads game code does every
// frame. The folder is a fresh one under $TMPDIR (or /tmp); its file system decides the fsync cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_format.h"

namespace {

// Roughly the game's own keys: wallet, levels, bikes, gifts, settings, service flags.
void fillTypicalStore(nb::PrefStore& s) {
  s.setInt("STORECOINS", 125000);
  s.setInt("TotalCoins", 4200);
  s.setInt("LEVELSUNLOCK", 7);
  for (int i = 1; i <= 15; ++i) s.setString("Bike" + std::to_string(i), i <= 3 ? "Unlock" : "Lock");
  for (int i = 1; i <= 5; ++i) s.setInt("isBIKE" + std::to_string(i) + "Purchased", i == 1);
  for (int i = 1; i <= 8; ++i) s.setInt("Level2_" + std::to_string(i), i <= 2);
  s.setFloat("NitrousGift", 10.0f);
  s.setFloat("GiveNitrousGift", 1.0f);
  s.setFloat("BestDistance", 18234.75f);
  s.setString("IsPlayingSound", "true");
  s.setString("IsRated", "false");
  s.setString("NotificationTime", "12/23/2026 04:22:03");
  s.setInt("LastUsedNotificationID", 3);
  s.setInt("EnableFullScreen", 1);
  s.setInt("ScocialBtnType", 2);
}

struct Folder {
  Folder() {
    const char* base = getenv("TMPDIR");
    path = std::string(base && *base ? base : "/tmp") + "/nb-prefs-bench-XXXXXX";
    if (!mkdtemp(path.data())) path.clear();
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

void BM_DurableWrite40Keys(benchmark::State& state) {
  nb::Log::setEcho(false);
  Folder folder;
  nb::PrefStore store;
  store.open(folder.path);
  fillTypicalStore(store);
  store.flush();
  int32_t coins = 0;
  for (auto _ : state) {
    store.setInt("STORECOINS", ++coins);  // one change, then the frame's-end save
    if (!store.flush()) state.SkipWithError("the write failed");
  }
  state.counters["keys"] = static_cast<double>(store.size());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(store.path()));
  state.SetLabel(folder.path);
}
BENCHMARK(BM_DurableWrite40Keys)->Unit(benchmark::kMicrosecond);

void BM_StoreText40Keys(benchmark::State& state) {
  nb::PrefStore memory;
  fillTypicalStore(memory);
  nb::PrefMap values;
  for (const auto& k : memory.keys()) {
    switch (memory.type(k)) {
      case nb::PrefType::Int: values[k] = memory.getInt(k); break;
      case nb::PrefType::Float: values[k] = memory.getFloat(k); break;
      default: values[k] = memory.getString(k); break;
    }
  }
  std::string text;
  for (auto _ : state) {
    nb::prefs_format::write(values, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_StoreText40Keys);

void BM_FrameReads(benchmark::State& state) {
  nb::PrefStore store;
  fillTypicalStore(store);
  for (auto _ : state) {
    int32_t sum = store.getInt("STORECOINS", 0) + store.getInt("TotalCoins", 0);
    const float f = store.getFloat("NitrousGift", 0.0f);
    const bool owned = store.hasKey("Bike3");
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(owned);
  }
}
BENCHMARK(BM_FrameReads);

}  // namespace
