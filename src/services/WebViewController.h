#pragma once
// The bridge to the maker's native plug-in class "com.vexor.webviewhandler.WebViewActivity": it
// shows toasts, preloads and shows the more-games and exit web views, hides them, and answers the
// back key while one shows. The plug-in calls back by method name (OpenLink, ExitApp,
// onWebViewHidden), as messages to the object this component sits on, which is therefore named
// kObjectName and survives scene loads.
//
// Hooks:
//   onCreated   instance = this; the ad manager's toasts, more games and native calls and the feed
//               reader's preloads come here from now on
//   onStart     "SetToastObj", once
//   onFrame     takes the plug-in's messages for this object, in the order they were sent
//   onDestroyed those calls go nowhere again
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class WebViewController : public Component {
 public:
  NB_COMPONENT(WebViewController)
  NB_STATIC(WebViewController, Handle<WebViewController>, instance);
  static constexpr const char* kObjectName = "WebViewController";

  bool showWebView = false;   // the native more-games view is showing
  bool showExitView = false;  // the native exit view is showing

  // --- calls into the plug-in
  void ShowToastMsg(const std::string& msg);
  void ShowMoreGames();
  void LoadDummyUrls();
  // The back key while the ad manager has an exit link: hides a view that shows, else shows the
  // exit view.
  void BackPressedAction();

  // --- the plug-in's callbacks
  // Opens another game's store page ("market://details?id=" followed by str).
  void OpenLink(const std::string& str);
  // Logs "----------ExitApp---" and quits (exit code 0; the store is written at the frame's end).
  void ExitApp(const std::string& str);
  // A view went away: neither flag stays set.
  void onWebViewHidden(const std::string& str);

  void onCreated() override;
  void onStart() override;
  void onFrame() override;
  void onDestroyed() override;
  void inspect(Inspector& in) override;

 private:
  static void callPlugin(const char* method, const std::vector<std::string>& args = {});
};

}  // namespace nb
