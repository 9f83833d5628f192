// The bridge to the native plug-in: every call of the plug-in's table with its arguments, the
// back key's three branches, the plug-in's callbacks by name (taken in the frame after they were
// sent, in order), and a call the plug-in does not have.
#include "services/WebViewController.h"

#include "platform/device/native_bridge.h"
#include "recording_plugin.h"
#include "services/ServicePorts.h"
#include "services_fixture.h"

namespace nb::test {
namespace {

// Checks the bridge in both directions, with a recording plug-in in place of the native one.
// Outgoing calls start at the manager, a service port or the back key and must arrive as class,
// method and string arguments. Incoming messages are addressed by object name and wait in a queue
// until the controller takes them. Two flags on the controller tell which native view is showing,
// and the back key chooses its call by them. Starting the controller already makes a call, so
// tests that compare recorded calls clear the list first.
constexpr const char* kPlugin = "com.vexor.webviewhandler.WebViewActivity";

struct WebViewTest : ServicesTest {
  RecordingPlugin plugin;
  WebViewController* web = nullptr;
  WebViewTest() {
    // The object must carry this exact name, since the plug-in's messages find their receiver by
    // it.
    Object& o = world.create(WebViewController::kObjectName);
    o.keepOnLoad = true;
    web = &o.add<WebViewController>();
    // Three different links, so a call that picks up the wrong one fails.
    manager->MgLink = "https://maker.example/more";
    manager->ExitLink = "https://maker.example/exit";
    manager->ShareUrl = "https://maker.example/share";
  }
};

TEST_F(WebViewTest, EachCallReachesThePluginClassWithItsArguments) {
  start();
  ASSERT_FALSE(plugin.calls.empty());
  EXPECT_EQ(plugin.calls.front().method, "SetToastObj") << "first, when the controller starts";
  for (const RecordingPlugin::Call& c : plugin.calls) EXPECT_EQ(c.className, kPlugin);
  plugin.calls.clear();
  frames(3);
  EXPECT_TRUE(plugin.calls.empty()) << "SetToastObj once";

  struct Case {
    const char* what;
    std::function<void()> call;
    std::vector<std::vector<std::string>> expected;  // method, then its arguments
  };
  const Case cases[] = {
      {"toast", [&] { manager->ShowToast("Video not ready"); }, {{"ShowToastMessage", "Video not ready"}}},
      {"more games",
       [&] { manager->ShowMoreGames(); },
       {{"showMoreGamesView", "https://maker.example/more", services::kApplicationId}}},
      {"preloads",
       [&] { ServicePorts::call(ServicePorts::LoadDummyUrls, "LoadDummyUrls"); },
       {{"LoadDummyExitView", "https://maker.example/exit"}, {"LoadDummyMoreGamesView", "https://maker.example/more"}}},
      {"share", [&] { manager->FacebookShare(0); }, {{"FBShare", "https://maker.example/share"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plugin.calls.clear();
    c.call();
    // An assert, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(plugin.calls.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(plugin.calls[i].className, kPlugin);
      EXPECT_EQ(plugin.calls[i].method, c.expected[i][0]);
      // The first expected string is the method, so the arguments begin at the second. For more
      // games that leaves the link and the application id.
      EXPECT_EQ(plugin.calls[i].args, std::vector<std::string>(c.expected[i].begin() + 1, c.expected[i].end()));
    }
  }
  EXPECT_TRUE(logged("----------- callToShowToastMsg"));
  EXPECT_TRUE(web->showWebView) << "the more-games view counts as showing";
}

TEST_F(WebViewTest, TheBackKeyHidesAShowingViewOrShowsTheExitView) {
  struct Case {
    bool webView, exitView;
    std::vector<std::string> call;  // method and arguments
    bool webAfter, exitAfter;
  };
  const Case cases[] = {
      {false, false, {"showExitView", "https://maker.example/exit", services::kApplicationId}, false, true},
      {true, false, {"hideWebView"}, false, false},
      {false, true, {"hideWebView"}, false, false},
      {true, true, {"hideWebView"}, false, true},  // the more-games view goes first
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "web " << c.webView << " exit " << c.exitView);
    web->showWebView = c.webView;
    web->showExitView = c.exitView;
    plugin.calls.clear();
    // With both flags set, one press lowers only the more-games flag. That leaves the state of the
    // third row, so a second press would hide the exit view.
    web->BackPressedAction();
    ASSERT_EQ(plugin.calls.size(), 1u);
    EXPECT_EQ(plugin.calls[0].method, c.call[0]);
    EXPECT_EQ(plugin.calls[0].args, std::vector<std::string>(c.call.begin() + 1, c.call.end()));
    EXPECT_EQ(web->showWebView, c.webAfter);
    EXPECT_EQ(web->showExitView, c.exitAfter);
  }
}

TEST_F(WebViewTest, ThePluginsCallbacksArriveByNameInTheNextFrame) {
  start();
  web->showWebView = web->showExitView = true;
  // Sending only queues the message. When it is taken, this single callback lowers both flags,
  // whichever view was showing.
  NativeBridge::sendMessage(WebViewController::kObjectName, "onWebViewHidden", "");
  NativeBridge::sendMessage("SomeoneElse", "ExitApp", "");
  EXPECT_TRUE(web->showWebView) << "not inside the plug-in's call";
  frames(1);
  EXPECT_FALSE(web->showWebView);
  EXPECT_FALSE(web->showExitView);
  EXPECT_FALSE(Application::quitRequested) << "a message for another object is not this one's";
  // The message for SomeoneElse stays in the queue instead of being dropped.
  EXPECT_EQ(NativeBridge::pending(), 1u);

  NativeBridge::sendMessage(WebViewController::kObjectName, "OpenLink", "com.maker.othergame");
  // An unknown method name costs one log line and nothing more; the OpenLink sent before it still
  // opens its store page.
  NativeBridge::sendMessage(WebViewController::kObjectName, "Explode", "now");
  frames(1);
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.maker.othergame"}));
  EXPECT_TRUE(logged("WebViewController has no method Explode for the native plug-in"));
  EXPECT_FALSE(Application::quitRequested);

  NativeBridge::sendMessage(WebViewController::kObjectName, "ExitApp", "");
  frames(1);
  EXPECT_TRUE(logged("----------ExitApp---"));
  EXPECT_TRUE(Application::quitRequested);
  EXPECT_EQ(Application::exitCode, 0);
}

TEST_F(WebViewTest, ACallThePluginDoesNotHaveIsAnErrorInTheLog) {
  // The recorder rejects this one method. The failure must end as a log line that counts the
  // arguments, here the exit link and the application id.
  plugin.refuse = "showExitView";
  start();
  web->BackPressedAction();
  EXPECT_TRUE(logged(std::string("Native call ") + kPlugin +
                     ".showExitView with 2 argument(s) failed: the plug-in has no such method for these arguments"));
  // Installing null stands for a device without the plug-in, which gets its own log text.
  NativeBridge::install(nullptr);
  manager->ShowToast("hello");
  EXPECT_TRUE(logged(std::string("Native call ") + kPlugin + ".ShowToastMessage: no native plug-in on this device"));
}

TEST_F(WebViewTest, WithTheControllerGoneTheCallsGoNowhere) {
  start();
  world.destroy(web->object());
  frames(1);
  // Drops the call made at start, so the empty list below speaks only for the two calls that
  // follow.
  plugin.calls.clear();
  manager->ShowMoreGames();
  manager->ShowToast("x");
  EXPECT_TRUE(plugin.calls.empty());
  EXPECT_TRUE(logged("WebViewController.ShowMoreGames: nothing installed"));
}

}  // namespace
}  // namespace nb::test
