// The desktop's native plug-in and the bridge to it: the calls by class and method, toasts only
// after SetToastObj, the two views with their buttons and their answers to the game, feed
// addresses that are not http or https refused, the share sheet's clipboard, and the bridge's
// queue of messages.
#include "platform/device/web_views.h"

#include <gtest/gtest.h>

#include "platform/device/application.h"
#include "platform/device/clipboard.h"
#include "platform/device/native_bridge.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/toast.h"
#include "support/test_world.h"

namespace nb::test {
namespace {

// Native calls must name this class to be taken; the same constant goes to the views and to the
// helper call(), so the two cannot drift apart.
constexpr const char* kClass = "com.maker.Plugin";
// Names the queue that the views' answers go to and that messages() empties.
constexpr const char* kReceiver = "Bridge";

// Installs a real WindowWebViews behind the bridge and puts recorders where a browser launch or a
// toast would leave the game. Tests drive it through call() and click(), then read launched,
// toasts and messages().
struct WebViewsTest : WorldTest {
  WindowWebViews views{kClass, kReceiver};
  std::vector<std::vector<std::string>> launched;
  std::vector<ToastMessage> toasts;

  WebViewsTest() {
    NativeBridge::install(&views);
    // Records the command line instead of starting a program, and reports success so the views
    // take the page as opened.
    Application::setLinkLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    Toast::requested.add([this](Object*, const ToastMessage& m) { toasts.push_back(m); });
  }
  bool call(const std::string& method, const std::vector<std::string>& args = {}) {
    return NativeBridge::callStatic(kClass, method, args);
  }
  // Takes everything queued for the receiver, so a second call returns only what was sent since
  // the first. Tests use this to check one step at a time.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    NativeMessage m;
    while (NativeBridge::takeMessage(kReceiver, m)) out.push_back(m.method);
    return out;
  }
  // Gives null for a missing object as well as an inactive one, so a test for "hidden" holds
  // whether the view was destroyed or only switched off.
  Object* shown(const char* name) const {
    Object* o = world.find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  // Looks the button up through shown(), so a button in a hidden view fails the test instead of
  // being clicked. The ASSERT leaves only this helper; the calling test goes on.
  void click(const char* name) {
    Object* o = shown(name);
    ASSERT_NE(o, nullptr) << name;
    o->get<Button>()->click();
  }
};

TEST_F(WebViewsTest, OnlyThePluginsClassAndMethodsWithTheirArgumentsAreTaken) {
  struct Case {
    const char* className;
    const char* method;
    std::vector<std::string> args;
    bool taken;
  };
  // A call is taken only when the class, the method and the number of arguments all fit.
  // SetToastObj appears with no argument, with one too many and under a foreign class, to vary one
  // thing at a time.
  const Case cases[] = {
      {kClass, "SetToastObj", {}, true},
      {kClass, "SetToastObj", {"x"}, false},
      {kClass, "ShowToastMessage", {}, false},
      {kClass, "showExitView", {"https://maker.example/exit"}, false},  // the application id is missing
      {kClass, "hideWebView", {}, true},
      {kClass, "FBShare", {"a", "b"}, false},
      {kClass, "openCamera", {}, false},
      {"com.other.Plugin", "SetToastObj", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + "." + c.method);
    EXPECT_EQ(NativeBridge::callStatic(c.className, c.method, c.args), c.taken);
  }
  EXPECT_EQ(views.showing(), WindowWebViews::View::None);
}

TEST_F(WebViewsTest, AToastShowsForItsTimeOnceToastsWereSetUp) {
  // The result is true although no toast appears: it tells that the call was recognised, not that
  // it had an effect.
  EXPECT_TRUE(call("ShowToastMessage", {"too early"}));
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(Log::contains("A toast before SetToastObj is not shown: too early"));
  call("SetToastObj");
  call("ShowToastMessage", {"Video not ready"});
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "Video not ready");
  EXPECT_DOUBLE_EQ(toasts[0].seconds, WindowWebViews::kToastSeconds);
}

TEST_F(WebViewsTest, TheMoreGamesViewNamesThePageOpensItInTheBrowserAndTellsWhenItCloses) {
  ASSERT_TRUE(call("showMoreGamesView", {"https://maker.example/more", "com.game"}));
  EXPECT_EQ(views.showing(), WindowWebViews::View::MoreGames);
  ASSERT_NE(shown("MoreGamesView"), nullptr);
  // The label leaves out the scheme, while the launch below gets the full address.
  EXPECT_EQ(world.find("WebPageAddress")->get<Text>()->text, "maker.example/more");
  click("WebViewOpenPage");
  // The address is an argument of its own, not part of a command string, so no shell has to split
  // or quote it.
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "https://maker.example/more"}}));
  EXPECT_TRUE(messages().empty()) << "the view stays while the page opens";
  click("WebViewClose");
  // A frame passes before the objects are looked up, so that anything a close leaves to the frame
  // is done by then.
  frames(1);
  EXPECT_EQ(views.showing(), WindowWebViews::View::None);
  EXPECT_EQ(shown("MoreGamesView"), nullptr);
  EXPECT_EQ(messages(), std::vector<std::string>{"onWebViewHidden"});
}

TEST_F(WebViewsTest, TheExitViewsQuitAnswersExitAppAndStayHidesIt) {
  call("showExitView", {"https://maker.example/exit", "com.game"});
  ASSERT_NE(shown("ExitView"), nullptr);
  click("WebViewQuit");
  // Quit only queues a message. The view stays up, which is why the Stay button can still be
  // clicked below.
  EXPECT_EQ(messages(), std::vector<std::string>{"ExitApp"});
  EXPECT_FALSE(Application::quitRequested) << "the game decides";
  click("WebViewStay");
  frames(1);
  EXPECT_EQ(shown("ExitView"), nullptr);
  EXPECT_EQ(messages(), std::vector<std::string>{"onWebViewHidden"});

  // The game hides a view itself; with none showing, nothing is said.
  call("showExitView", {"https://maker.example/exit", "com.game"});
  call("showMoreGamesView", {"https://maker.example/more", "com.game"});
  frames(1);
  EXPECT_EQ(shown("ExitView"), nullptr) << "one view at a time";
  EXPECT_NE(shown("MoreGamesView"), nullptr);
  call("hideWebView");
  call("hideWebView");
  frames(1);
  EXPECT_EQ(shown("MoreGamesView"), nullptr);
  // One message for three steps: replacing the exit view sends nothing, the first hideWebView
  // sends onWebViewHidden, and the second finds no view and stays silent.
  EXPECT_EQ(messages(), std::vector<std::string>{"onWebViewHidden"});
}

TEST_F(WebViewsTest, AFeedAddressThatIsNotHttpOrHttpsIsRefused) {
  // Covers other schemes, a leading dash that a command could read as an option, addresses without
  // a host, a space or line break inside, and an empty text.
  const char* refused[] = {
      "javascript:alert(1)",
      "file:///etc/passwd",
      "market://details?id=com.game",
      "ftp://maker.example/games",
      "-oProxyCommand=touch PWNED",
      "https://",
      "https:///etc/passwd",
      "https://maker.example/a b",
      "https://maker.example/\n--new-window",
      "",
  };
  // Toasts are switched on first so that the empty list checked at the end means none was asked
  // for, not that toasts were still off.
  call("SetToastObj");
  for (const char* link : refused) {
    SCOPED_TRACE(link);
    EXPECT_FALSE(WindowWebViews::isWebAddress(link));
    call("LoadDummyExitView", {link});
    call("LoadDummyMoreGamesView", {link});
    // Both pages start empty, so an empty page here shows that the refused address was not stored.
    EXPECT_EQ(views.exitPage(), "");
    EXPECT_EQ(views.moreGamesPage(), "");
    for (const char* method : {"showExitView", "showMoreGamesView"}) {
      call(method, {link, "com.game"});
      EXPECT_NE(views.showing(), WindowWebViews::View::None) << "the view shows, without its page";
      EXPECT_EQ(shown("WebViewOpenPage"), nullptr);
      EXPECT_EQ(world.find("WebPageAddress")->get<Text>()->text, "NO PAGE TO SHOW");
      // Hides the view before the next method runs, so each one starts with no view showing.
      call("hideWebView");
      frames(1);
    }
    call("FBShare", {link});
    EXPECT_EQ(Clipboard::text, "") << "nothing shared";
  }
  EXPECT_TRUE(launched.empty());
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(Log::contains("The exit view's page 'javascript:alert(1)' is not an http or https address: it is not shown"));

  // The scheme may be in capitals, and a port, a query or a numeric host is fine. An accepted
  // address is kept exactly as given, capitals included.
  for (const char* link : {"https://maker.example/more", "HTTP://maker.example:8080/a?b=c", "http://10.0.0.1/x"}) {
    SCOPED_TRACE(link);
    EXPECT_TRUE(WindowWebViews::isWebAddress(link));
    call("LoadDummyMoreGamesView", {link});
    EXPECT_EQ(views.moreGamesPage(), link);
  }
}

TEST_F(WebViewsTest, TheShareSheetCopiesTheLinkAndSaysSo) {
  std::vector<std::string> written;
  bool writes = true;
  // The writer reads the local flag by reference, so setting it to false later makes the next copy
  // fail without installing another writer.
  Clipboard::setWriter([&](const std::string& t) {
    written.push_back(t);
    return writes;
  });
  // SetToastObj is not called in this test: the share sheet's own toasts do not wait for it,
  // unlike ShowToastMessage.
  call("FBShare", {"https://maker.example/share"});
  EXPECT_EQ(written, std::vector<std::string>{"https://maker.example/share"});
  EXPECT_EQ(Clipboard::text, "https://maker.example/share");
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "LINK COPIED: https://maker.example/share");
  writes = false;
  call("FBShare", {"https://maker.example/other"});
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[1].text, "THE LINK COULD NOT BE COPIED");
}

TEST_F(WebViewsTest, TheBridgeQueuesMessagesPerReceiverInOrderAndAFreshStateDropsThem) {
  // The message for B sits between the two for A, so taking A's must skip it without losing it or
  // changing A's order.
  NativeBridge::sendMessage("A", "one", "1");
  NativeBridge::sendMessage("B", "two", "2");
  NativeBridge::sendMessage("A", "three", "3");
  NativeMessage m;
  ASSERT_TRUE(NativeBridge::takeMessage("A", m));
  EXPECT_EQ(m.method, "one");
  EXPECT_EQ(m.arg, "1");
  ASSERT_TRUE(NativeBridge::takeMessage("A", m));
  EXPECT_EQ(m.method, "three");
  EXPECT_FALSE(NativeBridge::takeMessage("A", m));
  // Counts the messages of all receivers; the one left is B's.
  EXPECT_EQ(NativeBridge::pending(), 1u);
  // Clears the queue and also uninstalls the plug-in, so the call below is refused although its
  // class and method are right.
  StateRegistry::resetAll();
  EXPECT_EQ(NativeBridge::pending(), 0u);
  EXPECT_EQ(NativeBridge::installed(), nullptr);
  EXPECT_FALSE(NativeBridge::callStatic(kClass, "SetToastObj"));
  EXPECT_TRUE(Log::contains(std::string("Native call ") + kClass + ".SetToastObj: no native plug-in on this device"));
}

}  // namespace
}  // namespace nb::test
