// The configuration feed against hostile hosts, in the services scene at a real frame pace: for
// each host (the sample feed, a silent one, a trickle, an endless body, a reset, a redirect loop,
// a body that is not XML, XML nested 100,000 deep, a house-ad picture of 4096 x 4096 pixels and one
// claiming 60,000 x 60,000) it prints the worst and the median frame time while both files and the
// pictures are fetched, and how long until both files had ended. Frames that block on a request
// would show here as a worst frame of hundreds of milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image_write.h>

#include "content/ServicesScene.h"
#include "content/scenes.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/device/application.h"
#include "platform/net/http.h"
#include "platform/net/picture.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "race/PrefKeys.h"
#include "services/services.h"
#include "support/loopback_server.h"

using namespace nb;
using nb::test::LoopbackServer;
using B = LoopbackServer::Behaviour;
using WallClock = std::chrono::steady_clock;

namespace {

std::string bigPng(int side) {
  std::vector<unsigned char> px(static_cast<size_t>(side) * side * 3);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);  // noise: no easy compression
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int n) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(n)); },
      &out, side, side, 3, px.data(), side * 3);
  return out;
}

std::string hugeClaim() {
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {60000u, 60000u})
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

struct Variant {
  const char* name;
  std::function<void(LoopbackServer&)> setup;
};

void run(const Variant& v) {
  StateRegistry::resetAll();
  Log::setEcho(false);
  Log::clearMemory();
  Prefs::deleteAll();
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  Application::setNetworkProbe([] { return true; });
  LoopbackServer server;
  server.serveFolder(LoopbackServer::sampleFeed());
  v.setup(server);
  AdManager::FeedHost = server.base();
  World world;
  TweenSystem tweens{world};
  HttpClient http;
  PictureDecoder pictures;
  world.addSystem(&http);
  world.addSystem(&pictures);
  registerScenes(world);
  world.registerScene("Menu", [](World& w) { w.create("MenuRoot"); });
  world.loadScene(content::kServicesScene);
  std::vector<double> ms;
  const auto start = WallClock::now();
  double bothEnded = -1.0;
  for (int frame = 0; frame < 12 * 60; ++frame) {
    const auto t0 = WallClock::now();
    world.frame(1.0f / 60.0f);
    const auto t1 = WallClock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    int ended = 0;
    for (const LogEntry& e : Log::entries())
      if (e.text == "------------------------ loaded" || e.text == "---------- error DoSomething") ++ended;
    if (ended >= 2 && bothEnded < 0) bothEnded = std::chrono::duration<double>(t1 - start).count();
    if (bothEnded >= 0 && http.running() == 0 && frame > 60 * 2) break;
    std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%-34s frames %4zu  worst %7.2f ms  median %5.2f ms  both files ended after %s\n", v.name, ms.size(),
              sorted.back(), sorted[sorted.size() / 2],
              bothEnded < 0 ? "(not within 12 s)" : (std::to_string(bothEnded).substr(0, 5) + " s").c_str());
  world.clear();
  world.removeSystem(&pictures);
  world.removeSystem(&http);
  Application::setNetworkProbe(nullptr);
}

}  // namespace

int main() {
  const std::string big = bigPng(4096);
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<GameData>";
  for (int i = 0; i < 100000; ++i) deep += "</GameData>";
  const char* common = "/ads2018/allcomman.xml";
  const char* menu = "/ads2018/Racing.xml";
  const Variant variants[] = {
      {"sample feed", [](LoopbackServer&) {}},
      {"accepts and never answers", [&](LoopbackServer& s) { s.route(common, {B::Silent}); s.route(menu, {B::Silent}); }},
      {"trickles a byte a second", [&](LoopbackServer& s) { s.route(common, {B::Trickle, std::string(500, ' ')}); s.route(menu, {B::Trickle, std::string(500, ' ')}); }},
      {"sends 100 MB", [&](LoopbackServer& s) { s.route(common, {B::Endless, "", 200, 100ull << 20}); s.route(menu, {B::Endless, "", 200, 100ull << 20}); }},
      {"resets mid-body", [&](LoopbackServer& s) { s.route(common, {B::ResetMidBody, std::string(9000, ' ')}); s.route(menu, {B::ResetMidBody, std::string(9000, ' ')}); }},
      {"redirect loop", [&](LoopbackServer& s) { s.route(common, {B::Redirect, common}); s.route(menu, {B::Redirect, menu}); }},
      {"not XML", [&](LoopbackServer& s) { s.serve(common, "not xml at all"); s.serve(menu, "{}"); }},
      {"XML nested 100,000 deep", [&](LoopbackServer& s) { s.serve(common, deep); s.serve(menu, deep); }},
      {"house ad 4096 x 4096 (decoded)", [&](LoopbackServer& s) { s.serve("/ads2018/img/menuad.png", big); }},
      {"house ad claiming 60000 x 60000", [&](LoopbackServer& s) { s.serve("/ads2018/img/menuad.png", hugeClaim()); }},
  };
  std::printf("picture of %zu bytes for the 4096 x 4096 case\n", big.size());
  for (const Variant& v : variants) run(v);
  return 0;
}
