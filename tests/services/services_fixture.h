#pragma once
// The services tests' world: an object with the ad network facade, the reward dispatcher and the
// ad manager, over the scripted ad clients (ScriptedAds.*), a connected device, tweens, and a
// stand-in "Menu" scene that counts its loads. Tests set ScriptedAds and the manager's fields
// first, then start() runs the first frame (the components' start-up).
#include <string>
#include <vector>

#include "platform/device/ad_clients.h"
#include "platform/device/ad_supply.h"
#include "platform/device/application.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "race/PrefKeys.h"
#include "services/services.h"
#include "support/test_world.h"

namespace nb::test {

struct ServicesTest : WorldTest {
  TweenSystem tweens{world};
  Object* services = nullptr;
  AdController* controller = nullptr;
  CallbacksController* callbacks = nullptr;
  AdManager* manager = nullptr;
  int menuLoads = 0;
  bool connected = true;
  std::vector<std::string> opened;  // links handed to the system browser

  ServicesTest() {
    Prefs::deleteAll();
    Application::setNetworkProbe([this] { return connected; });
    Application::setLinkLauncher([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
    world.registerScene("Menu", [this](World& w) {
      ++menuLoads;
      w.create("MenuRoot");
    });
    // A launch after the first: no gift page, straight to the hand-over.
    PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
    services = &world.create("Services");
    services->keepOnLoad = true;
    controller = &services->add<AdController>();
    callbacks = &services->add<CallbacksController>();
    manager = &services->add<AdManager>();
  }
  ~ServicesTest() override {
    world.clear();
    Prefs::deleteAll();
  }

  // The first frame: every component starts, the networks set up and answer their first loads.
  void start() { frames(2); }
  // Runs until no ad is on screen any more (at most `seconds`).
  void untilAdsEnd(double seconds = 10.0) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && AdSupply::current().presenting(); ++i) frames(1);
    frames(1);
  }
  bool logged(const std::string& text) const { return Log::contains(text); }
};

}  // namespace nb::test
