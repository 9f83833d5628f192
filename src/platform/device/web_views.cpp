/*
 * Answers static calls made by name on one bridge class, showing toasts and a single panel in the
 * window in place of a web page. callStatic() picks the method and checks the argument count,
 * checkedPage() filters addresses, and show() builds the panel. The way back to the game is
 * NativeBridge::sendMessage() to receiver_, from the QUIT button and from hide(). root_ and view_
 * together say what is on screen.
 */
#include "web_views.h"

#include <cctype>

#include "application.h"
#include "clipboard.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/page_keys.h"
#include "platform/ui/toast.h"
#include "platform/ui/ui_build.h"
#include "window_style.h"

namespace nb {

namespace {

using namespace window_style;
const Vec4 kPage{0.16f, 0.19f, 0.25f, 1.0f};
const Vec4 kLink{0.55f, 0.8f, 1.0f, 1.0f};
constexpr Vec2 kPanelSize{840.0f, 540.0f};
constexpr Vec2 kButtonSize{260.0f, 84.0f};
constexpr size_t kShownAddressLength = 60;

// Only s is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The address as the panel shows it: without its scheme, cut short when long.
std::string shownAddress(const std::string& link) {
  // Needs an address with "://" in it, which those passed by checkedPage() have. For https the
  // mark is found at 5, so the text starts at 8.
  std::string s = link.substr(link.find("://") + 3);
  // 57 bytes and three dots make up the limit of 60.
  if (s.size() > kShownAddressLength) s = s.substr(0, kShownAddressLength - 3) + "...";
  return s;
}

}  // namespace

// self_ is a shared cell holding this object's address. The panel's buttons keep copies of the
// cell, and the destructor empties it, so a late click finds null and not a dead object.
WindowWebViews::WindowWebViews(std::string className, std::string receiver)
    : className_(std::move(className)), receiver_(std::move(receiver)), self_(std::make_shared<WindowWebViews*>(this)) {}

WindowWebViews::~WindowWebViews() {
  *self_ = nullptr;
  // Uninstalls only itself; a bridge installed later stays in place.
  if (NativeBridge::installed() == this) NativeBridge::install(nullptr);
  if (Object* r = root_.get()) r->world().destroy(*r);
}

bool WindowWebViews::isWebAddress(std::string_view link) {
  return (startsWithNoCase(link, "http://") || startsWithNoCase(link, "https://")) && Application::isOpenableLink(link);
}

// Goes by the handle first: if the panel was destroyed along with its world, view_ may still name
// it, but nothing is showing.
WindowWebViews::View WindowWebViews::showing() const { return root_.valid() ? view_ : View::None; }

bool WindowWebViews::one(const std::vector<std::string>& args, size_t count, const std::string& method) const {
  if (args.size() == count) return true;
  Log::errorf("{}.{} takes {} argument(s), not {}", className_, method, count, args.size());
  return false;
}

// Gives back the address, or an empty text when it is refused. An empty address is a normal way to
// say there is no page, so it is not logged; a refused one is logged up to its first 200
// characters.
std::string WindowWebViews::checkedPage(const std::string& link, const char* what) const {
  if (isWebAddress(link)) return link;
  if (!link.empty())
    Log::errorf("The {} page '{}' is not an http or https address: it is not shown", what, link.substr(0, 200));
  return {};
}

// True means the call was recognised and had the right number of arguments, not that it had an
// effect: a toast before SetToastObj or a refused address still returns true. Another class, an
// unknown method or a wrong count returns false.
bool WindowWebViews::callStatic(const std::string& className, const std::string& method,
                                const std::vector<std::string>& args) {
  if (className != className_) return false;
  if (method == "SetToastObj") {
    if (!one(args, 0, method)) return false;
    toastsReady_ = true;
  } else if (method == "ShowToastMessage") {
    if (!one(args, 1, method)) return false;
    if (toastsReady_)
      Toast::show(args[0], kToastSeconds);
    else
      Log::error("A toast before SetToastObj is not shown: " + args[0]);
  } else if (method == "LoadDummyExitView") {
    if (!one(args, 1, method)) return false;
    exitPage_ = checkedPage(args[0], "exit view's");
  } else if (method == "LoadDummyMoreGamesView") {
    if (!one(args, 1, method)) return false;
    moreGamesPage_ = checkedPage(args[0], "more games");
  } else if (method == "showMoreGamesView") {
    if (!one(args, 2, method)) return false;
    show(View::MoreGames, checkedPage(args[0], "more games"));
  } else if (method == "showExitView") {
    if (!one(args, 2, method)) return false;
    show(View::Exit, checkedPage(args[0], "exit view's"));
  } else if (method == "hideWebView") {
    if (!one(args, 0, method)) return false;
    hide();
  } else if (method == "FBShare") {
    if (!one(args, 1, method)) return false;
    share(args[0]);
  } else {
    return false;
  }
  return true;
}

void WindowWebViews::share(const std::string& link) {
  if (!isWebAddress(link)) {
    Log::errorf("The share link '{}' is not an http or https address: nothing is shared", link.substr(0, 200));
    return;
  }
  // The player gets a toast either way, as the clipboard can refuse the text.
  if (Clipboard::setText(link))
    Toast::show(kCopiedText + link, kToastSeconds);
  else
    Toast::show("THE LINK COULD NOT BE COPIED", kToastSeconds);
}

void WindowWebViews::show(View view, const std::string& page) {
  World* w = World::currentOrNull();
  // Checked before anything changes, so without a world the earlier panel and view_ stay as they
  // were.
  if (!w) {
    Log::error("No window to show the web view in");
    return;
  }
  // There is one panel at a time. The old one is replaced without the hidden message, which only
  // hide() sends.
  if (Object* old = root_.get()) old->world().destroy(*old);
  view_ = view;
  const bool exit = view == View::Exit;
  Object& root = w->create(exit ? "ExitView" : "MoreGamesView");
  root.keepOnLoad = true;
  root_ = &root;
  root.add<Canvas>().sortOrder = kSortOrder;
  Object& backdrop = ui::fill(root, "Backdrop");
  ui::image(backdrop, kDim).setRaycastTarget(true);  // nothing beneath can be pressed
  Object& panel = ui::rect(backdrop, "WebViewPanel", {0.5f, 0.5f}, {0.0f, 0.0f}, kPanelSize);
  ui::image(panel, kPanel, "rounded").setRaycastTarget(true);
  ui::label(panel, "Title", exit ? "QUIT THE GAME?" : "MORE GAMES", 54.0f, {0.0f, 200.0f}, {780.0f, 80.0f}).color = kGold;

  Object& box = ui::rect(panel, "WebPage", {0.5f, 0.5f}, {0.0f, 40.0f}, {740.0f, 190.0f});
  ui::image(box, kPage, "rounded");
  ui::label(box, "Caption", exit ? "BEFORE YOU GO: MORE GAMES FROM THE MAKER" : "THE MAKER'S OTHER GAMES", 28.0f,
            {0.0f, 55.0f}, {700.0f, 44.0f});
  ui::label(box, "WebPageAddress", page.empty() ? "NO PAGE TO SHOW" : shownAddress(page), 26.0f, {0.0f, 5.0f},
            {700.0f, 40.0f})
      .color = page.empty() ? kGrey : kLink;
  std::shared_ptr<WindowWebViews*> self = self_;
  Button& open = ui::button(box, "WebViewOpenPage", "OPEN IN BROWSER", {0.0f, -55.0f}, {360.0f, 64.0f}, kNeutral, 26.0f);
  // The address is copied into the click handler, as page is a reference that ends with this call.
  open.onClick([page] { Application::openURL(page); });
  // Without a page the button is built but switched off.
  open.object().setActive(!page.empty());

  PageKeys& keys = root.add<PageKeys>();
  if (exit) {
    Button& stay = ui::button(panel, "WebViewStay", "STAY", {-160.0f, -190.0f}, kButtonSize, kNeutral, 32.0f);
    stay.onClick([self] {
      if (WindowWebViews* v = *self) v->hide();
    });
    Button& quit = ui::button(panel, "WebViewQuit", "QUIT", {160.0f, -190.0f}, kButtonSize, kStop, 32.0f);
    // A copy of the name lets QUIT send its message without touching this object.
    const std::string receiver = receiver_;
    quit.onClick([receiver] { NativeBridge::sendMessage(receiver, "ExitApp", "quit"); });
    // As in the notification banner, the default button answers Return and the back button Escape:
    // Return quits and Escape stays.
    keys.defaultButton = &quit;
    keys.backButton = &stay;
  } else {
    Button& close = ui::button(panel, "WebViewClose", "CLOSE", {0.0f, -190.0f}, kButtonSize, kNeutral, 32.0f);
    close.onClick([self] {
      if (WindowWebViews* v = *self) v->hide();
    });
    // With no page the open button is inactive, so Return closes the panel instead.
    keys.defaultButton = page.empty() ? &close : &open;
    keys.backButton = &close;
  }
  Log::debugf("{} view on screen: {}", exit ? "Exit" : "More games", page.empty() ? "(no page)" : page);
}

void WindowWebViews::hide() {
  Object* r = root_.get();
  // The state is cleared before the panel is destroyed and the message sent, so code reached from
  // either already sees no view, and a view it opened would not be wiped afterwards.
  root_ = Handle<Object>();
  // Worked out before view_ is reset on the next line. A second hide(), or one after the panel
  // went away by other means, sends no message.
  const bool wasUp = r && view_ != View::None;
  view_ = View::None;
  if (!wasUp) return;
  r->world().destroy(*r);
  NativeBridge::sendMessage(receiver_, "onWebViewHidden", "hidden");
}

}  // namespace nb
