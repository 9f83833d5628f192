/*
 * Builds the follow panel, the more-games panel, the exit prompt and the native plug-in's object,
 * and wires each to the component that runs it. The widgets are made here, mostly hidden, and
 * handed over through the component's fields; what shows when is left to those components and the
 * AdManager. MoreGamesWithPage ties the more-games panel to its page: it asks the manager to open
 * it when the page shows, tries again each frame once pictures are listed, and asks for it to be
 * closed with the page.
 */
#include "content/SocialPanels.h"

#include <string>

#include "content/PageWidgets.h"
#include "content/key_caps.h"
#include "platform/ui/page_keys.h"
#include "platform/ui/ui.h"
#include "services/AdManager.h"
#include "services/DontDestroyOnLoad.h"
#include "services/ExitPopUp.h"
#include "services/LCMoreGames.h"
#include "services/SocialBtnHandlers.h"
#include "services/SocialBtnsController.h"
#include "services/WebViewController.h"

namespace nb::content {

namespace {

using namespace widgets;

constexpr Vec2 kSocialSize{250.0f, 176.0f};
constexpr Vec2 kMoreGamesSize{250.0f, 236.0f};
constexpr Vec2 kFollowSize{226.0f, 64.0f};
constexpr Vec2 kTileSize{226.0f, 134.0f};
const Vec4 kBox{0.04f, 0.05f, 0.07f, 0.82f};
const Vec4 kCaption{0.7f, 0.72f, 0.78f, 1.0f};

// One network's follow button: a drawn glyph, what the click does, and the coins it pays.
struct Network {
  const char* name;   // the button's object, after the method its click calls
  const char* coins;  // its coins label, after the controller's field
  const char* label;  // what the player reads
  Vec4 color;
  const char* glyph;  // a shape the window draws, on a lighter badge
};
// The order of the rows is fixed by their use: a row's index picks the click method in
// followButton and the controller's fields in buildSocialPanel. Swapping two rows would put one
// network's label on another's action. Names must differ, as the buttons are looked up by name.
const Network kNetworks[SocialBtnsController::kNetworks] = {
    {"FacebookBtnClick", "FBCoinsTxt", "LIKE US", {0.22f, 0.36f, 0.68f, 1.0f}, "circle"},
    {"YoutubeBtnClick", "YoutubeCoinsTxt", "SUBSCRIBE", {0.78f, 0.16f, 0.14f, 1.0f}, "arrowRight"},
    {"TwitterBtnClick", "TwitterCoinsTxt", "FOLLOW", {0.16f, 0.6f, 0.85f, 1.0f}, "rounded"},
    {"InstagramBtnClick", "InstagramCoinsTxt", "FOLLOW", {0.66f, 0.24f, 0.6f, 1.0f}, "ring"},
};

// The button and its coins label.
Text& followButton(Object& panel, const Network& n, SocialBtnsController& c, int index) {
  Object& b = uiObject(panel, n.name, {0.5f, 0.5f}, {0.0f, 8.0f}, kFollowSize);
  addImage(b, n.color, "rounded").setRaycastTarget(true);
  Button& button = b.add<Button>();
  // The method is a template argument of bind, so it must be known at compile time and cannot be
  // picked by the index alone. A further network needs its own case, or it falls into the default.
  switch (index) {
    case SocialBtnsController::SocialPage: button.bind<&SocialBtnsController::FacebookBtnClick>(c); break;
    case SocialBtnsController::VideoChannel: button.bind<&SocialBtnsController::YoutubeBtnClick>(c); break;
    case SocialBtnsController::ShortMessage: button.bind<&SocialBtnsController::TwitterBtnClick>(c); break;
    default: button.bind<&SocialBtnsController::InstagramBtnClick>(c); break;
  }
  Object& badge = uiObject(b, "Badge", {0.0f, 0.5f}, {10.0f, 0.0f}, {44.0f, 44.0f}, {0.0f, 0.5f});
  addImage(badge, Vec4(1.0f, 1.0f, 1.0f, 0.92f), "rounded");
  addImage(uiObject(badge, "Glyph", {0.5f, 0.5f}, {0.0f, 0.0f}, {26.0f, 26.0f}), n.color, n.glyph);
  // What the click does over the coins it pays, beside the badge.
  Text& label = boldText(uiObject(b, "Label", {0.0f, 0.5f}, {64.0f, 11.0f}, {150.0f, 28.0f}, {0.0f, 0.5f}), n.label,
                         20.0f, TextAnchor::MiddleLeft, false);
  label.color = kWhite;
  addImage(uiObject(b, "CoinIcon", {0.0f, 0.5f}, {64.0f, -14.0f}, {16.0f, 16.0f}, {0.0f, 0.5f}), kGold, "circle");
  Text& coins = boldText(uiObject(b, n.coins, {0.0f, 0.5f}, {86.0f, -14.0f}, {120.0f, 24.0f}, {0.0f, 0.5f}), "", 18.0f,
                         TextAnchor::MiddleLeft, false);
  coins.color = kGold;
  b.setActive(false);
  return coins;
}

}  // namespace

// Asking the manager does not mean the panel opened, so opened_ is read back from the panel's own
// active flag. While it is false, onFrame keeps trying.
void MoreGamesWithPage::open() {
  AdManager* m = AdManager::instance.get();
  if (!m) return;
  m->ShowLCMoreGames();
  const LCMoreGames* p = panel.get();
  opened_ = p && p->object().activeSelf();
}

void MoreGamesWithPage::onEnabled() {
  // Cleared before open(), which returns without touching the flag when there is no manager: a
  // true left from the last showing would stop onFrame from trying again.
  opened_ = false;
  open();
}

void MoreGamesWithPage::onFrame() {
  if (!opened_ && panel && AdManager::instance && !AdManager::instance->MgImgList.empty()) open();
}

void MoreGamesWithPage::onDisabled() {
  if (AdManager* m = AdManager::instance.get()) m->HideLCMoreGames();
}

SocialBtnsController& buildSocialPanel(Object& page, const Vec2& anchor, const Vec2& position) {
  // The anchor is passed as the pivot too, so the position is the gap between matching corners:
  // anchor (1, 0) with (-24, 24) puts the panel's bottom-right corner 24 units in from both edges.
  Object& panel = uiObject(page, "SocialBtns", anchor, position, kSocialSize, anchor);
  addImage(panel, kBox, "rounded");
  addText(panel, "Caption", "FOLLOW FOR COINS", 20.0f, {0.0f, 64.0f}, {230.0f, 30.0f}).color = kCaption;
  SocialBtnsController& c = panel.add<SocialBtnsController>();
  Text* coins[SocialBtnsController::kNetworks] = {};
  Object* buttons[SocialBtnsController::kNetworks] = {};
  for (int i = 0; i < SocialBtnsController::kNetworks; ++i) {
    coins[i] = &followButton(panel, kNetworks[i], c, i);
    buttons[i] = panel.findChild(kNetworks[i].name);
  }
  c.FacebookBtn = buttons[0];
  c.YoutubeBtn = buttons[1];
  c.TwitterBtn = buttons[2];
  c.InstagramBtn = buttons[3];
  c.FBCoinsTxt = coins[0];
  c.YoutubeCoinsTxt = coins[1];
  c.TwitterCoinsTxt = coins[2];
  c.InstagramCoinsTxt = coins[3];
  c.FBRewardCoins = c.YoutubeRewardCoins = c.TwitterRewardCoins = c.InstagramRewardCoins = kFollowRewardCoins;
  // Sharing can be done again and again, so it pays nothing here.
  Button& share = addButton(panel, "FBShareHandler", "SHARE THE GAME", {0.0f, -58.0f}, kNeutral, {226.0f, 46.0f}, 20.0f);
  share.object().add<FBShareHandler>().RewardCoins = 0;
  return c;
}

LCMoreGames& buildMoreGamesPanel(Object& page, const Vec2& anchor, const Vec2& position) {
  Object& panel = uiObject(page, "LCMoreGames", anchor, position, kMoreGamesSize, anchor);
  addImage(panel, kBox, "rounded");
  addText(panel, "Caption", "MORE GAMES", 20.0f, {0.0f, 100.0f}, {230.0f, 30.0f}).color = kCaption;
  LCMoreGames& mg = panel.add<LCMoreGames>();
  // All tiles lie on the same spot and start hidden. Tile i is entry i of MGList and calls
  // MGBtnClick(i), so the list must be filled in this order.
  for (int i = 0; i < kMoreGamesTiles; ++i) {
    Object& tile = uiObject(panel, "MGBtnClick" + std::to_string(i), {0.5f, 0.5f}, {0.0f, 12.0f}, kTileSize);
    Image& img = addImage(tile, Vec4(1.0f), "rounded");
    img.preserveAspect = true;
    img.setRaycastTarget(true);
    Button& b = tile.add<Button>();
    b.targetGraphic = &img;
    b.bind<&LCMoreGames::MGBtnClick>(mg, i);
    tile.setActive(false);
    mg.MGList.emplace_back(&tile);
  }
  Button& all = addButton(panel, "ShowMoreGames", "SEE ALL GAMES", {0.0f, -90.0f}, kNeutral, {226.0f, 40.0f}, 18.0f);
  // The manager is looked up at the click, not captured, so the button holds no pointer to it and
  // does nothing when there is none.
  all.onClick([] {
    if (AdManager* m = AdManager::instance.get()) m->ShowMoreGames();
  });
  return mg;
}

void addServicePanels(Object& page, PanelsLayout layout) {
  LCMoreGames* mg = nullptr;
  if (layout == PanelsLayout::RightColumn) {
    buildSocialPanel(page, {1.0f, 0.0f}, {-24.0f, 24.0f});
    // The follow panel ends at 24 + 176 = 200 and this one starts at 36 + 176 = 212, a gap of 12.
    mg = &buildMoreGamesPanel(page, {1.0f, 0.0f}, {-24.0f, 36.0f + kSocialSize.y});
  } else {
    buildSocialPanel(page, {0.0f, 0.0f}, {4.0f, 8.0f});
    // With their margins the panels take 254 units on either side, so a 760-unit panel between
    // them needs a canvas at least 1268 wide.
    mg = &buildMoreGamesPanel(page, {1.0f, 0.0f}, {-4.0f, 8.0f});
  }
  // After the panel among the page's children: when the page first shows, the panel has set
  // itself up (and hidden itself) before this opens it.
  page.addChild("MoreGamesWithPage").add<MoreGamesWithPage>().panel = mg;
}

ExitPopUp& buildExitPrompt(Object& canvas) {
  Object& panel = widgets::page(canvas, "ExitInNoNet", "QUIT THE GAME?");
  Object& root = *panel.parent();
  addText(panel, "Body", "YOUR PROGRESS IS SAVED", kBodyFont, {0.0f, 40.0f}, {700.0f, 60.0f});
  // On the canvas and not on the prompt's root, which is hidden below: it has to answer the back
  // key while the prompt is closed.
  ExitPopUp& e = canvas.add<ExitPopUp>();
  Button& no = addButton(panel, "NoClick", "NO", {-150.0f, -150.0f}, kNeutral);
  no.bind<&ExitPopUp::NoClick>(e);
  Button& yes = addButton(panel, "YesClick", "YES", {150.0f, -150.0f}, kStop);
  yes.bind<&ExitPopUp::YesClick>(e);
  addKeyCap(yes.object(), "ENTER");
  addKeyCap(no.object(), "ESC");
  PageKeys& keys = root.add<PageKeys>();
  keys.defaultButton = yes;
  keys.backButton = no;
  e.ExitInNoNet = root;
  e.PopUp = panel;
  e.YesBtn = yes.object();
  e.NoBtn = no.object();
  root.setActive(false);
  return e;
}

WebViewController& buildNativeBridge(World& world) {
  Object& o = world.create(WebViewController::kObjectName);
  o.add<DontDestroyOnLoad>();
  return o.add<WebViewController>();
}

}  // namespace nb::content
