// The back key online and offline (the native exit view, the game's own prompt, a native view that
// shows), the prompt's entrance, its two buttons, and the player's other asks to quit meeting the
// same prompt.
#include "services/ExitPopUp.h"

#include "platform/input/input.h"
#include "recording_plugin.h"
#include "services/WebViewController.h"
#include "services_fixture.h"

namespace nb::test {
namespace {

// The component sits on the canvas and the prompt is a child of it, so hiding the prompt leaves
// the component's own object active, and it still gets the key that opens the prompt again. The
// web view controller lives on a separate object that is kept across scene loads.
struct ExitPopUpTest : ServicesTest {
  InputSystem input;
  RecordingPlugin plugin;
  WebViewController* web = nullptr;
  ExitPopUp* exit = nullptr;
  Object* prompt = nullptr;

  ExitPopUpTest() {
    Input::reset();
    world.addSystem(&input);
    Object& w = world.create(WebViewController::kObjectName);
    w.keepOnLoad = true;
    web = &w.add<WebViewController>();
    manager->ExitLink = "https://maker.example/exit";
    Object& canvas = world.create("MenuCanvas");
    prompt = &world.create("ExitInNoNet", &canvas);
    Object& panel = world.create("PopUp", prompt);
    exit = &canvas.add<ExitPopUp>();
    exit->ExitInNoNet = prompt;
    exit->PopUp = &panel;
    exit->YesBtn = &world.create("YesBtn", &panel);
    exit->NoBtn = &world.create("NoBtn", &panel);
    // The prompt begins inactive, so the first press or ask in a test has something to open.
    prompt->setActive(false);
  }
  // The world outlives this struct's members, because it belongs to the base class. It holds a
  // pointer to input, so the system has to be taken out here, before input is destroyed.
  ~ExitPopUpTest() override {
    world.removeSystem(&input);
    Input::reset();
  }
  // One press and one release, a frame for each. Without the release the key would still be down
  // and the next call would bring no new press. The recorded calls are cleared first, so
  // afterwards the list holds what this press alone caused.
  void backKey() {
    plugin.calls.clear();
    Input::feedKey(Key::Escape, true);
    frames(1);
    Input::feedKey(Key::Escape, false);
    frames(1);
  }
  // Looks at the object and at the component's flag together. This and promptHidden() are not
  // opposites: if one of the two changed without the other, both would return false, which is why
  // the table test checks both.
  bool promptShown() const { return prompt->activeSelf() && exit->isNativeExtiOpened; }
  bool promptHidden() const { return !prompt->activeSelf() && !exit->isNativeExtiOpened; }
};

TEST_F(ExitPopUpTest, TheBackKeyOnlineGoesToTheNativeExitViewAndOfflineToTheGamesOwnPrompt) {
  struct Case {
    const char* what;
    bool online;
    const char* exitLink;
    bool webView, exitView, promptOpen;
    const char* call;  // the plug-in method called, or "" for none
    bool promptAfter, exitViewAfter;
  };
  // Something already showing is closed by the key: a native view through hideWebView, the prompt
  // without any plug-in call. With nothing showing, the exit view needs both a connection and a
  // non-empty link; if either is lacking, the prompt opens instead.
  const Case cases[] = {
      {"online, exit link, nothing showing", true, "https://maker.example/exit", false, false, false, "showExitView",
       false, true},
      {"online, the exit view showing", true, "https://maker.example/exit", false, true, false, "hideWebView", false, false},
      {"online, no exit link", true, "", false, false, false, "", true, false},
      {"online, the prompt showing", true, "https://maker.example/exit", false, false, true, "", false, false},
      {"offline, with an exit link", false, "https://maker.example/exit", false, false, false, "", true, false},
      {"offline, the prompt showing", false, "", false, false, true, "", false, false},
      {"offline, the more-games view showing", false, "https://maker.example/exit", true, false, false, "hideWebView",
       false, false},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    connected = c.online;
    manager->ExitLink = c.exitLink;
    web->showWebView = c.webView;
    web->showExitView = c.exitView;
    // The previous row may have left the prompt open or closed, so it is put into the row's state
    // before the key is pressed. NoClick() also serves when the prompt is closed already.
    if (c.promptOpen)
      exit->OpenExitPopUp();
    else
      exit->NoClick();
    backKey();
    // An empty string has the terminator as its first character, so such a row takes the other
    // branch and expects no call at all.
    if (*c.call) {
      ASSERT_EQ(plugin.calls.size(), 1u);
      EXPECT_EQ(plugin.calls[0].method, c.call);
    } else {
      EXPECT_TRUE(plugin.calls.empty());
    }
    EXPECT_EQ(promptShown(), c.promptAfter);
    EXPECT_EQ(promptHidden(), !c.promptAfter);
    EXPECT_EQ(web->showExitView, c.exitViewAfter);
    EXPECT_FALSE(web->showWebView);
    EXPECT_FALSE(Application::quitRequested);
  }
}

// Here the flags are not set by hand between presses: the second press meets whatever the first
// one left behind, so opening and closing have to agree on the same state.
TEST_F(ExitPopUpTest, TwoBackKeysOpenAndCloseTheExitViewOnlineAndThePromptOffline) {
  start();
  backKey();
  EXPECT_TRUE(web->showExitView);
  // The native view receives the link first and the application id second.
  EXPECT_EQ(plugin.calls.at(0).args, (std::vector<std::string>{"https://maker.example/exit", services::kApplicationId}));
  backKey();
  EXPECT_FALSE(web->showExitView);
  EXPECT_EQ(plugin.methods(), std::vector<std::string>{"hideWebView"});
  connected = false;
  backKey();
  EXPECT_TRUE(promptShown());
  backKey();
  EXPECT_TRUE(promptHidden());
  EXPECT_TRUE(plugin.calls.empty());
}

TEST_F(ExitPopUpTest, ThePromptDropsInAndItsButtonsGrowInTurn) {
  start();
  // An offset position, so that the checks below show the entrance placing the panel itself: x has
  // to return from 40 to 0, and y has to come from far above rather than from -30.
  exit->PopUp->setLocalPosition(Vec3(40.0f, -30.0f, 0.0f));
  exit->OpenExitPopUp();
  frames(1);
  EXPECT_GT(exit->PopUp->localPosition().y, 500.0f) << "from 1000 above";
  EXPECT_FLOAT_EQ(exit->PopUp->localPosition().x, 0.0f) << "at its local origin";
  // At about 0.45 s the drop is over and YES, due at 0.4 s, has begun to grow, while NO, due at
  // 0.5 s, is still at scale 0. A much longer or shorter run would miss this gap.
  run(0.42);  // 0.4 s in, 0.45 s after the opening
  EXPECT_NEAR(exit->PopUp->localPosition().y, 0.0f, 1e-3f);
  EXPECT_GT(exit->YesBtn->localScale().x, 0.0f) << "YES grows from 0.4 s";
  EXPECT_FLOAT_EQ(exit->NoBtn->localScale().x, 0.0f) << "NO from 0.5 s";
  EXPECT_FLOAT_EQ(exit->NoBtn->localScale().z, 1.0f) << "x and y only";
  run(1.0);
  EXPECT_NEAR(exit->YesBtn->localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(exit->NoBtn->localScale().y, 1.0f, 1e-3f);
  // Opened again at once, the entrance starts over.
  exit->OpenExitPopUp();
  frames(1);
  EXPECT_FLOAT_EQ(exit->YesBtn->localScale().x, 0.0f);
}

TEST_F(ExitPopUpTest, YesQuitsAndNoClosesThePrompt) {
  connected = false;
  start();
  exit->OpenExitPopUp();
  exit->NoClick();
  EXPECT_TRUE(promptHidden());
  EXPECT_FALSE(Application::quitRequested);
  // Opened a second time after NO, so YES is also shown to work on a prompt that has been closed
  // before.
  exit->OpenExitPopUp();
  exit->YesClick();
  EXPECT_TRUE(Application::quitRequested);
  EXPECT_EQ(Application::exitCode, 0);
}

TEST_F(ExitPopUpTest, AskingToQuitOpensThePromptOnceAndQuitsWhileItShows) {
  struct Case {
    const char* what;
    bool online;
    bool moreGamesShowing;
    std::vector<std::string> firstCalls;
    bool promptAfterFirst;
  };
  // Offline the prompt answers the first ask and online the exit view does. Over the more-games
  // view the order of the calls counts: that view is hidden before the exit view is shown.
  const Case cases[] = {
      {"offline", false, false, {}, true},
      {"online", true, false, {"showExitView"}, false},
      {"online over the more-games view", true, true, {"hideWebView", "showExitView"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The quit request is static and the previous row ended by setting it. Left at true, it would
    // fail this row's check after the first ask.
    Application::quitRequested = false;
    exit->NoClick();
    web->showExitView = false;
    web->showWebView = c.moreGamesShowing;
    connected = c.online;
    start();
    plugin.calls.clear();
    Application::askToQuit();
    EXPECT_EQ(plugin.methods(), c.firstCalls);
    EXPECT_EQ(promptShown(), c.promptAfterFirst);
    EXPECT_EQ(web->showExitView, !c.promptAfterFirst);
    EXPECT_FALSE(Application::quitRequested) << "one ask opens the prompt";
    // The second ask quits whichever of the two is showing, the prompt or the native exit view.
    Application::askToQuit();
    EXPECT_TRUE(Application::quitRequested) << "asked again while it shows";
    EXPECT_EQ(Application::exitCode, 0);
  }
}

// Destroying the canvas object takes the component with it. With nothing left to answer the ask by
// opening a prompt, a single ask is enough to quit, where the test above needs two.
TEST_F(ExitPopUpTest, WithoutTheComponentAnAskQuitsAtOnce) {
  start();
  world.destroy(exit->object());
  frames(1);
  Application::askToQuit();
  EXPECT_TRUE(Application::quitRequested);
}

}  // namespace
}  // namespace nb::test
