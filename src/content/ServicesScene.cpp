#include "content/ServicesScene.h"

#include <string>

#include "platform/device/ad_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_build.h"
#include "services/services.h"

namespace nb::content {

namespace {

const Vec4 kBackdrop{0.03f, 0.04f, 0.07f, 1.0f};
const Vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 kPanel{0.07f, 0.08f, 0.11f, 0.95f};
const Vec4 kGold{1.0f, 0.82f, 0.15f, 1.0f};
const Vec4 kGo{0.2f, 0.7f, 0.3f, 0.95f};
const Vec4 kTrack{1.0f, 1.0f, 1.0f, 0.15f};

// The loading overlay: the game's name over a progress bar that fills during the hand-over.
Object& loadingOverlay(Object& canvas, AdManager& manager) {
  Object& loading = ui::fill(canvas, "Loading");
  ui::image(loading, kBackdrop).raycastTarget = true;
  ui::label(loading, "Title", "NITRO BRAWL", 96.0f, {0.0f, 90.0f}, {1000.0f, 130.0f}).color = kGold;
  ui::label(loading, "Caption", "LOADING", 34.0f, {0.0f, -40.0f}, {600.0f, 50.0f});
  Object& track = ui::rect(loading, "ProgressTrack", {0.5f, 0.5f}, {0.0f, -110.0f}, {640.0f, 28.0f});
  ui::image(track, kTrack, "rounded");
  Object& bar = ui::rect(track, "LoadingBar", {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 28.0f});
  Image& fill = ui::image(bar, kGold, "rounded");
  fill.fillMethod = FillMethod::Horizontal;
  fill.setFillAmount(0.0f);
  manager.Loading = &loading;
  manager.LoadingBar = &fill;
  loading.setActive(false);
  return loading;
}

void welcomeGiftPage(Object& canvas) {
  Object& root = ui::fill(canvas, "WelcomeGiftPage");
  ui::image(root, kDim).raycastTarget = true;
  Object& panel = ui::rect(root, "PopUp", {0.5f, 0.5f}, {0.0f, 0.0f}, {720.0f, 440.0f});
  ui::image(panel, kPanel, "rounded").raycastTarget = true;
  ui::label(panel, "Title", "WELCOME GIFT", 56.0f, {0.0f, 150.0f}, {680.0f, 80.0f}).color = kGold;
  Text& desc = ui::label(panel, "Desc", std::to_string(kWelcomeGiftReward) + " COINS TO START YOUR RIDE", 34.0f,
                         {0.0f, 20.0f}, {660.0f, 120.0f});
  WelcomeGiftPage& page = root.add<WelcomeGiftPage>();
  Button& claim = ui::button(panel, "ClaimBtn", "CLAIM", {0.0f, -140.0f}, {280.0f, 86.0f}, kGo, 34.0f);
  claim.bind<&WelcomeGiftPage::claimBtnClick>(page);
  page.PopUp = &panel;
  page.ClaimBtn = &claim;
  page.Desc = &desc;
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
  manager.Game_Category = GameCategory::Racing;
  manager.WelcomeGiftReward = kWelcomeGiftReward;
  manager.RewardToWatchAnotherVideo = kRewardToWatchAnotherVideo;
  manager.LsAdDelay = kPageAdDelay;
  manager.LcAdDelay = kPageAdDelay;
  manager.LfAdDelay = kPageAdDelay;
  manager.PreLfAdDelay = kPageAdDelay;

  Object& canvasObject = world.create("ServicesCanvas");
  canvasObject.keepOnLoad = true;
  canvasObject.add<Canvas>().sortOrder = kServicesSortOrder;
  loadingOverlay(canvasObject, manager);
  welcomeGiftPage(canvasObject);
}

}  // namespace nb::content
