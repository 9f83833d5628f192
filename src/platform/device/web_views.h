#pragma once
// The desktop's native plug-in: what a phone's web-view plug-in does, drawn inside the window.
//
// - "SetToastObj": toasts may be shown from now on; "ShowToastMessage" (a text) shows one for
//   kToastSeconds through the toasts of platform/ui/toast.h (the scene's toast view draws it).
// - "LoadDummyExitView", "LoadDummyMoreGamesView" (a link): keeps the page for the view to come.
// - "showMoreGamesView" (a link, the application id): a panel over the game that names the page,
//   a button "WebViewOpenPage" that opens it in the system browser, and "WebViewClose".
// - "showExitView" (a link, the application id): the exit panel, "Quit the game?" with the same
//   page button, "WebViewQuit" (answers ExitApp) and "WebViewStay" (hides the view).
// - "hideWebView": hides whichever view shows.
// - "FBShare" (a link): the share sheet of a desktop: the link goes to the clipboard and a toast
//   says so.
// Whenever a view that was up goes down, the receiver gets "onWebViewHidden". Escape (the pad's B)
// is a view's way back: the close or stay button.
//
// Links come from the configuration feed, so they are outside input: only http and https pages are
// shown, opened or shared (Application::openURL passes them as one argument, with no shell), and
// anything else is refused with an error in the log (a view then shows without its page button).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "native_bridge.h"
#include "platform/core/object.h"

namespace nb {

class WindowWebViews final : public NativePlugin {
 public:
  enum class View { None, MoreGames, Exit };

  // `className`: the plug-in class the game calls; `receiver`: the game object its answers go to.
  WindowWebViews(std::string className, std::string receiver);
  ~WindowWebViews() override;

  bool callStatic(const std::string& className, const std::string& method,
                  const std::vector<std::string>& args) override;

  // True for an http or https address with a host, and nothing a browser would misread.
  static bool isWebAddress(std::string_view link);

  View showing() const;
  bool toastsReady() const { return toastsReady_; }
  // The pages the views were given ahead (empty when none, or refused).
  const std::string& exitPage() const { return exitPage_; }
  const std::string& moreGamesPage() const { return moreGamesPage_; }

  // The views' canvas: over the game's pages, under the ads.
  static constexpr int kSortOrder = 900;
  static constexpr double kToastSeconds = 3.0;
  static constexpr const char* kCopiedText = "LINK COPIED: ";

 private:
  bool one(const std::vector<std::string>& args, size_t count, const std::string& method) const;
  void show(View view, const std::string& link);
  void hide();
  void share(const std::string& link);
  std::string checkedPage(const std::string& link, const char* what) const;

  std::string className_;
  std::string receiver_;
  bool toastsReady_ = false;
  std::string exitPage_, moreGamesPage_;
  View view_ = View::None;
  Handle<Object> root_;
  // Cleared when the plug-in goes, so a click that comes later finds no plug-in.
  std::shared_ptr<WindowWebViews*> self_;
};

}  // namespace nb
