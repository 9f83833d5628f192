#pragma once
// The services world with the configuration feed: the web requests and the picture decoder of a
// run, a feed reader on the services object, and a loopback server serving the sample feed (or
// the variant a test puts in its place). Frames run at real pace until a condition holds.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/net/http.h"
#include "platform/net/picture.h"
#include "services/NotificationController.h"
#include "services/XMLReader.h"
#include "services/ServicePorts.h"
#include "services_fixture.h"
#include "support/loopback_server.h"
#include "support/real_pace.h"

namespace nb::test {

struct FeedTest : ServicesTest {
  HttpClient http;
  PictureDecoder pictures;
  LoopbackServer server;
  XMLReader* reader = nullptr;
  int createdLists = 0, createdCount = -1, pushStarts = 0;

  FeedTest() {
    world.addSystem(&http);
    world.addSystem(&pictures);
    server.serveFolder(LoopbackServer::sampleFeed());
    manager->AllCommonUrl = server.url("/ads2018/allcomman.xml");
    manager->MenuAdUrl = server.url("/ads2018/Racing.xml");
    ServicePorts::IsCreatedMGList = [this] { return createdLists > 0; };
    ServicePorts::CreateMGList = [this](int n) {
      ++createdLists;
      createdCount = n;
    };
    ServicePorts::InitPushLocally = [this] { ++pushStarts; };
    reader = &services->add<XMLReader>();
    reader->ApplicationId = "com.nitrobrawl.game";
    // Short enough that a silent host ends a test in about a second.
    reader->FileLimits.connectTimeoutMs = 1000;
    reader->FileLimits.totalTimeoutMs = 1500;
    reader->FileLimits.maxBytes = 64 * 1024;
    reader->PictureLimits = reader->FileLimits;
    reader->PictureLimits.maxBytes = 1024 * 1024;
  }
  ~FeedTest() override {
    world.clear();
    world.removeSystem(&pictures);
    world.removeSystem(&http);
  }

  // The sample's common file with one piece replaced.
  static std::string sampleWith(const std::string& from, const std::string& to, const char* file = "allcomman.xml") {
    std::ifstream in(LoopbackServer::sampleFeed() / "ads2018" / file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  }
  void serveCommon(const std::string& body) { server.serve("/ads2018/allcomman.xml", body); }
  void serveMenuAd(const std::string& body) {
    std::string s = body;
    const std::string host = server.base();
    for (size_t at = s.find("@HOST@"); at != std::string::npos; at = s.find("@HOST@", at + host.size()))
      s.replace(at, 6, host);
    server.serve("/ads2018/Racing.xml", s);
  }

  template <class F>
  bool frameUntil(F&& done, double realSeconds = 30.0) {
    return test::frameUntil(world, done, realSeconds);
  }
  // Some log entry holds `piece`.
  static bool logHas(const std::string& piece) {
    for (const LogEntry& e : Log::entries())
      if (e.text.find(piece) != std::string::npos) return true;
    return false;
  }
  // Files whose fetch has ended, read or failed.
  int ended() const {
    return static_cast<int>(std::count_if(Log::entries().begin(), Log::entries().end(), [](const LogEntry& e) {
      return e.text == "------------------------ loaded" || e.text == "---------- error DoSomething";
    }));
  }
};

}  // namespace nb::test
