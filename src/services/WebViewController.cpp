/*
 * Carries calls from the game to a native plug-in and the plug-in's messages back. Outgoing
 * requests come through ServicePorts hooks or direct calls and end in NativeBridge::callStatic;
 * incoming messages are polled in onFrame and dispatched by method name. Two flags, shared by both
 * directions, record which native view shows, and the back key acts on them.
 */
#include "services/WebViewController.h"

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/device/application.h"
#include "platform/device/native_bridge.h"
#include "services/AdManager.h"
#include "services/ServiceLinks.h"
#include "services/ServicePorts.h"

namespace nb {

namespace {

std::string exitLink() {
  // Looked up at each call, so a link the feed has replaced is used from then on; without an ad
  // manager the plug-in is still called, with an empty link.
  const AdManager* m = AdManager::instance.get();
  return m ? m->ExitLink : std::string();
}

std::string moreGamesLink() {
  const AdManager* m = AdManager::instance.get();
  return m ? m->MgLink : std::string();
}

}  // namespace

void WebViewController::callPlugin(const char* method, const std::vector<std::string>& args) {
  NativeBridge::callStatic(services::kNativePluginClass, method, args);
}

void WebViewController::onCreated() {
  instance = this;
  ServicePorts::ShowToastMsg = [](const std::string& msg) {
    if (WebViewController* c = instance.get()) c->ShowToastMsg(msg);
  };
  ServicePorts::ShowMoreGames = [] {
    if (WebViewController* c = instance.get()) c->ShowMoreGames();
  };
  ServicePorts::LoadDummyUrls = [] {
    if (WebViewController* c = instance.get()) c->LoadDummyUrls();
  };
  // The caller names the class itself, so unlike the hooks above this one needs no live component.
  ServicePorts::CallNative = [](const std::string& className, const std::string& method,
                                const std::vector<std::string>& args) {
    NativeBridge::callStatic(className, method, args);
  };
}

void WebViewController::onDestroyed() {
  // A newer live bridge owns the hooks by now; clearing them would disconnect it.
  if (instance.get() != this && instance.valid()) return;
  ServicePorts::ShowToastMsg = nullptr;
  ServicePorts::ShowMoreGames = nullptr;
  ServicePorts::LoadDummyUrls = nullptr;
  ServicePorts::CallNative = nullptr;
}

void WebViewController::onStart() { callPlugin("SetToastObj"); }

void WebViewController::onFrame() {
  NativeMessage m;
  while (NativeBridge::takeMessage(object().name, m)) {
    if (m.method == "OpenLink")
      OpenLink(m.arg);
    else if (m.method == "ExitApp")
      ExitApp(m.arg);
    else if (m.method == "onWebViewHidden")
      onWebViewHidden(m.arg);
    else
      Log::errorf("{} has no method {} for the native plug-in", object().name, m.method.substr(0, 80));
    // A handler may have led to this component's destruction, so the loop ends before it touches
    // the object again.
    if (isDestroying()) return;
  }
}

void WebViewController::ShowToastMsg(const std::string& msg) {
  Log::debug("----------- callToShowToastMsg");
  callPlugin("ShowToastMessage", {msg});
}

void WebViewController::ShowMoreGames() {
  // Set without waiting for an answer from the plug-in, so the next back press hides this view
  // instead of showing the exit view.
  showWebView = true;
  callPlugin("showMoreGamesView", {moreGamesLink(), services::kApplicationId});
}

void WebViewController::LoadDummyUrls() {
  callPlugin("LoadDummyExitView", {exitLink()});
  callPlugin("LoadDummyMoreGamesView", {moreGamesLink()});
}

void WebViewController::BackPressedAction() {
  // The more-games flag is tested first and each press clears one flag. With both set, two presses
  // each send "hideWebView", and a third shows the exit view.
  if (showWebView) {
    callPlugin("hideWebView");
    showWebView = false;
  } else if (showExitView) {
    callPlugin("hideWebView");
    showExitView = false;
  } else {
    callPlugin("showExitView", {exitLink(), services::kApplicationId});
    showExitView = true;
  }
}

void WebViewController::OpenLink(const std::string& str) {
  Log::debugf("----------OpenLink--- {}", str.substr(0, 200));
  Application::openURL(services::kStorePagePrefix + str);
}

void WebViewController::ExitApp(const std::string&) {
  Log::debug("----------ExitApp---");
  Application::quit(0);
}

// The argument is ignored, so the message does not tell the views apart and both flags are
// cleared.
void WebViewController::onWebViewHidden(const std::string&) {
  Log::debug("----------onWebViewHidden---");
  showWebView = false;
  showExitView = false;
}

void WebViewController::inspect(Inspector& in) {
  in("showWebView", showWebView);
  in("showExitView", showExitView);
}

}  // namespace nb
