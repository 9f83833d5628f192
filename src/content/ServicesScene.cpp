/*
 * Builds the object tree a launch starts from: one object with the ad and service components, and
 * a canvas with the loading overlay and the service pages. buildServices makes the components
 * first, because the overlay writes itself into the AdManager, then runs one builder per page.
 * Each page builder puts its component on the full-window root, binds the buttons to it and hands
 * it the widgets it works on. Both objects are kept across scene loads, since the manager holds on
 * to parts of the canvas.
 */
#include "content/ServicesScene.h"

#include "content/GameServiceButtons.h"

#include <string>

#include "content/SocialPanels.h"
#include "content/ServicesNotifications.h"
#include "platform/device/ad_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/page_keys.h"
#include "platform/ui/ui_build.h"
#include "services/services.h"

namespace nb::content {

namespace {

// Red, green, blue and opacity. kBackdrop is opaque, while kDim lets 40 percent through, so the
// page below a pop-up stays visible. kTrack is the empty part of both the progress bar and the
// rating stars.
const Vec4 kBackdrop{0.03f, 0.04f, 0.07f, 1.0f};
const Vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 kPanel{0.07f, 0.08f, 0.11f, 0.95f};
const Vec4 kGold{1.0f, 0.82f, 0.15f, 1.0f};
const Vec4 kGo{0.2f, 0.7f, 0.3f, 0.95f};
const Vec4 kTrack{1.0f, 1.0f, 1.0f, 0.15f};
const Vec4 kStop{0.75f, 0.2f, 0.2f, 0.95f};

// The loading overlay: the game's name over a progress bar that fills during the hand-over.
Object& loadingOverlay(Object& canvas, AdManager& manager) {
  Object& loading = ui::fill(canvas, "Loading");
  // The overlay catches the pointer as well as covering the picture, so buttons under it cannot be
  // pressed during loading.
  ui::image(loading, kBackdrop).setRaycastTarget(true);
  ui::label(loading, "Title", "NITRO BRAWL", 96.0f, {0.0f, 90.0f}, {1000.0f, 130.0f}).color = kGold;
  ui::label(loading, "Caption", "LOADING", 34.0f, {0.0f, -40.0f}, {600.0f, 50.0f});
  Object& track = ui::rect(loading, "ProgressTrack", {0.5f, 0.5f}, {0.0f, -110.0f}, {640.0f, 28.0f});
  ui::image(track, kTrack, "rounded");
  Object& bar = ui::rect(track, "LoadingBar", {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 28.0f});
  // The bar keeps the size of its track; progress shows only through the fill amount, so 0.25
  // shows 160 of the 640 units.
  Image& fill = ui::image(bar, kGold, "rounded");
  fill.fillMethod = FillMethod::Horizontal;
  fill.setFillAmount(0.0f);
  manager.Loading = &loading;
  manager.LoadingBar = &fill;
  loading.setActive(false);
  return loading;
}

// CLAIM is the page's only button, and no back button is set. The amount in the text is the
// constant that buildServices also gives the manager, so the two agree as long as both use
// kWelcomeGiftReward.
void welcomeGiftPage(Object& canvas) {
  Object& root = ui::fill(canvas, "WelcomeGiftPage");
  ui::image(root, kDim).setRaycastTarget(true);
  Object& panel = ui::rect(root, "PopUp", {0.5f, 0.5f}, {0.0f, 0.0f}, {720.0f, 440.0f});
  ui::image(panel, kPanel, "rounded").setRaycastTarget(true);
  ui::label(panel, "Title", "WELCOME GIFT", 56.0f, {0.0f, 150.0f}, {680.0f, 80.0f}).color = kGold;
  Text& desc = ui::label(panel, "Desc", std::to_string(kWelcomeGiftReward) + " COINS TO START YOUR RIDE", 34.0f,
                         {0.0f, 20.0f}, {660.0f, 120.0f});
  WelcomeGiftPage& page = root.add<WelcomeGiftPage>();
  Button& claim = ui::button(panel, "ClaimBtn", "CLAIM", {0.0f, -140.0f}, {280.0f, 86.0f}, kGo, 34.0f);
  claim.bind<&WelcomeGiftPage::claimBtnClick>(page);
  // Return (or the pad's A) claims, for a player who never touches the mouse.
  PageKeys& keys = root.add<PageKeys>();
  keys.defaultButton = &claim;
  keys.navigate = false;
  page.PopUp = &panel;
  page.ClaimBtn = &claim;
  page.Desc = &desc;
}

// A dimmed overlay with a centred panel "PopUp", the frame of every services pop-up.
Object& popUpFrame(Object& canvas, const char* name, const Vec2& size, Object*& panel) {
  Object& root = ui::fill(canvas, name);
  ui::image(root, kDim).setRaycastTarget(true);
  // The caller needs both objects: the root is returned, for the page component and its keys, and
  // the panel comes back through the reference, for the widgets.
  panel = &ui::rect(root, "PopUp", {0.5f, 0.5f}, {0.0f, 0.0f}, size);
  ui::image(*panel, kPanel, "rounded").setRaycastTarget(true);
  return root;
}

// The round close button in a panel's top-right corner.
Button& closeButton(Object& panel, const Vec2& panelSize) {
  // Offsets run from the panel's centre. On a 720 by 460 panel the button's centre is at (320,
  // 190); being 64 wide, it ends 8 units inside the edges at 360 and 230. It has no click action
  // yet: each caller binds its own.
  Button& close = ui::button(panel, "CloseBtn", "X", {panelSize.x * 0.5f - 40.0f, panelSize.y * 0.5f - 40.0f},
                             {64.0f, 64.0f}, kStop, 30.0f);
  return close;
}

void coinsAddedPopUp(Object& canvas) {
  const Vec2 size{720.0f, 460.0f};
  Object* panel = nullptr;
  Object& root = popUpFrame(canvas, "CoinsAddedPopUp", size, panel);
  CoinsAddedPopUp& page = root.add<CoinsAddedPopUp>();
  page.PopUp = panel;
  page.Desc = &ui::label(*panel, "Desc", "", 48.0f, {0.0f, 140.0f}, {660.0f, 80.0f});
  page.Desc->color = kGold;
  page.RewardDesc = &ui::label(*panel, "RewardDesc", "", 36.0f, {0.0f, 40.0f}, {660.0f, 60.0f});
  Button& more = ui::button(*panel, "WatchVideoClick", "WATCH A VIDEO: +" + std::to_string(kRewardToWatchAnotherVideo),
                            {0.0f, -120.0f}, {460.0f, 86.0f}, kGo, 30.0f);
  more.bind<&CoinsAddedPopUp::WatchVideoClick>(page);
  Button& close = closeButton(*panel, size);
  close.bind<&CoinsAddedPopUp::Close>(page);
  page.CloseBtn = &close.object();
  PageKeys& keys = root.add<PageKeys>();
  keys.defaultButton = &more;
  keys.backButton = &close;
}

void ratePage(Object& canvas) {
  const Vec2 size{760.0f, 480.0f};
  Object* panel = nullptr;
  Object& root = popUpFrame(canvas, "RatePage", size, panel);
  RatePage& page = root.add<RatePage>();
  page.PopUp = panel;
  page.Desc = &ui::label(*panel, "Desc", "ENJOYING NITRO BRAWL? RATE THE RIDE!", 36.0f, {0.0f, 150.0f}, {700.0f, 90.0f});
  for (int i = 1; i <= 5; ++i) {
    // Star 3 sits in the middle and the others 120 apart: i = 1 gives -240 and i = 5 gives 240,
    // with gaps of 20 between stars.
    const Vec2 at{(static_cast<float>(i) - 3.0f) * 120.0f, 20.0f};
    Button& star = ui::button(*panel, "StarClick" + std::to_string(i), "", at, {100.0f, 100.0f}, kTrack, 20.0f);
    // The click carries the star's number from 1, while FillStars counts from 0: star 4 calls
    // StarClick(4) and its fill is FillStars[3]. The order of this loop keeps the two in step.
    star.bind<&RatePage::StarClick>(page, i);
    Object& fill = ui::rect(star.object(), "FillStar" + std::to_string(i), {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
    ui::image(fill, kGold, "circle");
    page.FillStars.emplace_back(&fill);
  }
  Button& rate = ui::button(*panel, "RateBtn", "RATE IN THE STORE", {0.0f, -150.0f}, {420.0f, 86.0f}, kGo, 30.0f);
  rate.bind<&RatePage::RateClick>(page);
  page.RateBtn = &rate.object();
  // Lies exactly over RateBtn, so only one of the two can be of use at a time; the page component
  // gets both objects.
  Button& thanks = ui::button(*panel, "ThankYouBtn", "THANK YOU", {0.0f, -150.0f}, {420.0f, 86.0f}, kGo, 30.0f);
  thanks.bind<&RatePage::ThankYouClick>(page);
  page.ThankYouBtn = &thanks.object();
  // The arrows move along the stars; the page has no close button: Escape does nothing.
  root.add<PageKeys>();
}

void sharePage(Object& canvas) {
  const Vec2 size{720.0f, 420.0f};
  Object* panel = nullptr;
  Object& root = popUpFrame(canvas, "SharePage", size, panel);
  SharePage& page = root.add<SharePage>();
  page.PopUp = panel;
  page.Desc = &ui::label(*panel, "Desc", "RACING WITH FRIENDS IS BETTER: SHARE NITRO BRAWL", 34.0f, {0.0f, 80.0f},
                         {660.0f, 120.0f});
  Button& share = ui::button(*panel, "ShareClick", "SHARE", {0.0f, -110.0f}, {300.0f, 86.0f}, kGo, 34.0f);
  share.bind<&SharePage::ShareClick>(page);
  Button& close = closeButton(*panel, size);
  close.bind<&SharePage::Close>(page);
  page.CloseBtn = &close.object();
  PageKeys& keys = root.add<PageKeys>();
  keys.defaultButton = &share;
  keys.backButton = &close;
}

// The house ad: the picture over the whole window (kept at its aspect); a tap opens its link.
void menuAdPage(Object& canvas) {
  Object& root = ui::fill(canvas, "MenuAdPage");
  ui::image(root, kBackdrop).setRaycastTarget(true);
  MenuAdPage& page = root.add<MenuAdPage>();
  Object& picture = ui::fill(root, "MenuAdImg");
  Image& img = ui::image(picture, Vec4(1.0f));
  img.preserveAspect = true;
  img.setRaycastTarget(true);
  // The picture itself is the button. It is added without ui::button, so its target graphic and
  // pointer catching are set by hand.
  Button& click = picture.add<Button>();
  click.targetGraphic = &img;
  click.bind<&MenuAdPage::MenuAdClick>(page);
  page.MenuAdImg = &img;
  Button& close = ui::button(root, "CloseBtn", "X", {0.0f, 0.0f}, {72.0f, 72.0f}, kStop, 34.0f);
  // Anchored to the window's top-right corner, so it stays there whatever the window's shape. Its
  // centre is 56 units in from both edges, which leaves a margin of 20 around a 72-unit button.
  close.object().get<RectTransform>()->setAnchors({1.0f, 1.0f});
  close.object().get<RectTransform>()->setAnchoredPosition({-56.0f, -56.0f});
  close.bind<&MenuAdPage::Close>(page);
  page.CloseBtn = &close.object();
  PageKeys& keys = root.add<PageKeys>();
  keys.defaultButton = &click;
  keys.backButton = &close;
  keys.navigate = true;
}

}  // namespace

void buildServices(World& world) {
  const AdSettings& ads = AdSettings::current();

  Object& services = world.create("Services");
  services.keepOnLoad = true;
  AdController& controller = services.add<AdController>();
  controller.DirectAdUnitID = ads.DirectAdUnitID;
  controller.DirectRewardID = ads.DirectRewardID;
  controller.EngineAdsGameID = ads.EngineAdsGameID;
  controller.EnginePlacementId = ads.EnginePlacementId;
  controller.MediationAppKey = ads.MediationAppKey;
  services.add<CallbacksController>();
  AdManager& manager = services.add<AdManager>();
  XMLReader& feed = services.add<XMLReader>();
  feed.ApplicationId = services::kApplicationId;
  services.add<FullScreenController>();
  // Makes an object of its own, which survives scene loads by its own component and not by the
  // keepOnLoad above.
  buildNativeBridge(world);
  addNotifications(services);
  addPlayServices(services);
  manager.Game_Category = GameCategory::Racing;
  manager.WelcomeGiftReward = kWelcomeGiftReward;
  manager.RewardToWatchAnotherVideo = kRewardToWatchAnotherVideo;
  manager.LsAdDelay = kPageAdDelay;
  manager.LcAdDelay = kPageAdDelay;
  manager.LfAdDelay = kPageAdDelay;
  manager.PreLfAdDelay = kPageAdDelay;

  Object& canvasObject = world.create("ServicesCanvas");
  // The canvas has to outlive the scene together with the manager, which would otherwise lose its
  // overlay and progress bar.
  canvasObject.keepOnLoad = true;
  canvasObject.add<Canvas>().sortOrder = kServicesSortOrder;
  // First on the canvas, so the pages added after it are drawn over it.
  loadingOverlay(canvasObject, manager);
  welcomeGiftPage(canvasObject);
  // The house ad first: a pop-up that opens while it shows (a reminder's coins) is drawn over it.
  menuAdPage(canvasObject);
  coinsAddedPopUp(canvasObject);
  ratePage(canvasObject);
  sharePage(canvasObject);
}

}  // namespace nb::content
