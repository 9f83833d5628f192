/*
 * Turns page reports into timed ad requests. A report enters at RunActions, which has ads loaded
 * ahead and schedules ShowAd; that method checks the cool-down when it fires, hands the current
 * slot's network code to AdController and moves the rotation on. Rewarded videos have a rotation
 * of their own, and their outcome returns through VideoWatchedSuccessfully to a stored one-shot
 * callback or to CallbacksController. SetInitialAdIndex has to run before an ad can be shown,
 * because both indices start at -1 and the show methods refuse a negative index.
 */
#include "services/AdManager.h"

#include <algorithm>

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/application.h"
#include "race/PrefKeys.h"
#include "services/AdController.h"
#include "services/CallbacksController.h"
#include "services/ServicePorts.h"
#include "services/WelcomeGiftPage.h"

namespace nb {

namespace {

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// page added without a name.
const char* pageName(PageType p) {
  switch (p) {
    case PageType::Menu: return "Menu";
    case PageType::LvlSelection: return "LvlSelection";
    case PageType::Upgrade: return "Upgrade";
    case PageType::InGame: return "InGame";
    case PageType::LC: return "LC";
    case PageType::LF: return "LF";
    case PageType::PreLF: return "PreLF";
  }
  return "?";
}

bool contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

float now() { return static_cast<float>(gameClock().time()); }

// The resume page's video requests, answered by the ad manager while one exists.
class ManagerVideo final : public RewardedVideo {
 public:
  // The manager's request method returns nothing, so the result is read afterwards from the
  // controller's showing flag. Without a manager or a controller the answer is false.
  bool ShowRewardVideoWithCallback(Callback callback) override {
    AdManager* m = AdManager::instance.get();
    if (!m) return false;
    m->ShowRewardVideoWithCallback(std::move(callback));
    AdController* c = AdController::instance.get();
    return c && c->IsRewardVideoRequested;
  }
};

// Registered by address in onCreated, so it has static lifetime. It keeps no manager pointer and
// looks the instance up on each request.
ManagerVideo g_video;

}  // namespace

const char* menuAdPath(GameCategory category) {
  switch (category) {
    case GameCategory::Driving: return "/ads2018/Driving.xml";
    case GameCategory::Simulation: return "/ads2018/Simulation.xml";
    case GameCategory::Action: return "/ads2018/Action.xml";
    case GameCategory::Racing: return "/ads2018/Racing.xml";
    case GameCategory::Casual: return "/ads2018/Casual.xml";
    case GameCategory::Tapping: return "/ads2018/Tapping.xml";
    case GameCategory::Match3: return "/ads2018/Match3.xml";
    case GameCategory::Other: return "/ads2018/Innovative.xml";
  }
  // onCreated tests for this empty path and leaves MenuAdUrl empty rather than using the bare
  // host.
  return "";
}

// ------------------------------------------------------------------ lifecycle

void AdManager::onCreated() {
  instance = this;
  // Backdated by one full cool-down so the first interstitial is not held up: with AdDelay 90 this
  // is -90, and -90 + 90 makes an ad due at clock time 0.
  LastAdShownTime = -static_cast<float>(AdDelay);
  const std::string path = menuAdPath(Game_Category);
  if (AllCommonUrl.empty() && !FeedHost.empty()) AllCommonUrl = FeedHost + services::kCommonFeedPath;
  MenuAdUrl = path.empty() || FeedHost.empty() ? std::string() : FeedHost + path;
  // The hook captures nothing and looks the instance up on each report, so it holds no pointer
  // that could outlive the component.
  AdSeam::adManager = [](PageType page, int level, int score) {
    if (AdManager* m = instance.get()) m->RunActions(page, level, score);
  };
  RewardedVideo::install(&g_video);
}

void AdManager::onEnabled() { world().sceneLoaded.add<&AdManager::OnSceneLoaded>(this); }

void AdManager::onDisabled() { world().sceneLoaded.remove<&AdManager::OnSceneLoaded>(this); }

void AdManager::onStart() {
  setLoading(true);
  LoadFirstScene();
  object().name = "AdManager";
  SetInitialAdIndex();
}

void AdManager::onDestroyed() {
  // When another live manager has become the instance, the hooks belong to it and must stay
  // installed.
  if (instance.get() != this && instance.valid()) return;
  AdSeam::adManager = nullptr;
  RewardedVideo::install(nullptr);
}

// Showing the overlay also empties its bar, because OpenMenuScene only raises the fill. Hiding it
// leaves the fill alone.
void AdManager::setLoading(bool on) {
  if (Object* o = Loading.get()) o->setActive(on);
  if (on)
    if (Image* bar = LoadingBar.get()) bar->setFillAmount(0.0f);
}

// ------------------------------------------------------------------ start-up

void AdManager::LoadFirstScene() {
  // The overlay comes down first so that it is not left up with the gift page; the branch that
  // goes on to the menu puts it back with an empty bar.
  setLoading(false);
  if (PrefKeys::has(PrefKeys::IsGotWelcomeGift)) {
    if (IsMenuLoaded) return;
    setLoading(true);
    // With menuAdImg already set the wait is 0 and the menu opens without a pause.
    startRoutine<&AdManager::OpenMenuScene>(menuAdImg ? 0.0f : kMenuWaitSeconds, false);
    return;
  }
  // Stored before the gift is claimed: a launch that ends before the claim forfeits it.
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  if (WelcomeGiftPage* page = WelcomeGiftPage::instance.get()) {
    page->Open();
  } else {
    // Without a gift page nobody would close it and call back: hand over at once.
    Log::error("----------- No welcome gift page: going on to the menu");
    // Recurses once at most: the key stored above sends the second pass into the first branch.
    LoadFirstScene();
  }
}

Routine AdManager::OpenMenuScene(float waitTime, bool IsFromXml) {
  // The progress bar fills over the wait, so an 8 s hand-over never looks frozen.
  const double start = gameClock().time();
  // A wait of 0 never enters the loop, so the division by waitTime is not reached. Two seconds
  // into an 8 s wait the bar stands at 0.25; taking the maximum keeps it from running backwards if
  // something else has filled it further.
  while (gameClock().time() - start < waitTime) {
    if (Image* bar = LoadingBar.get())
      bar->setFillAmount(std::max(bar->fillAmount(), static_cast<float>((gameClock().time() - start) / waitTime)));
    co_await NextFrame{};
  }
  // Checked again after the wait, since another hand-over may have loaded the menu in the
  // meantime.
  if (IsMenuLoaded) co_return;
  if (Image* bar = LoadingBar.get()) bar->setFillAmount(1.0f);
  Log::debugf("------- Opening the menu scene{}", IsFromXml ? " (house ad arrived)" : "");
  // Set before the load, so a second routine still waiting stops at the check above.
  IsMenuLoaded = true;
  world().loadScene(services::kMenuScene);
}

void AdManager::OnSceneLoaded(Object*, const SceneLoaded& scene) {
  if (scene.name != services::kMenuScene) return;
  setLoading(false);
  // The house ad needs its page switch on and its picture present at this moment. IsMenuAdOpened
  // limits it to one opening, so later returns to the menu only hide the overlay.
  if (AdInPages[0] == 1 && menuAdImg && !IsMenuAdOpened) {
    ServicePorts::call(ServicePorts::OpenMenuAdPage, "MenuAdPage.Open");
    IsMenuAdOpened = true;
  }
}

bool AdManager::isWifi_OR_Data_Availble() { return Application::isConnected(); }

// ------------------------------------------------------------------ rotation

void AdManager::advanceIndex(const std::vector<int>& list, int& index, int& checkCount) {
  // An empty list leaves the index untouched, so an index of -1 stays -1 and the show methods go
  // on refusing.
  if (list.empty()) return;
  const int n = static_cast<int>(list.size());
  // Steps at least once, wraps at the end and skips slots holding 0. With {1, 0, 3} and index 0 it
  // passes slot 1 and stops at slot 2 after two steps. The step limit ends the loop on a list of
  // zeros, in which case the index rests on a 0 slot.
  do {
    ++checkCount;
    ++index;
    if (index < 0 || index >= n) index = 0;
  } while (list[static_cast<size_t>(index)] == 0 && checkCount < kMaxAdvanceSteps);
}

void AdManager::SetInitialAdIndex() {
  // Starting at -1 makes the first advance land on slot 0: {1, 2, 3} gives index 0, while {0, 2,
  // 3} gives index 1.
  AdIndexAtRAdsList = -1;
  AdIndexAtVideoRAdsList = -1;
  RotationAdCheckCount = 0;
  advanceIndex(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
  RotationVideoAdCheckCount = 0;
  advanceIndex(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

// ------------------------------------------------------------------ page reports

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
  Log::debugf("------- RunActions {}", pageName(CurrentPage));
  // A slot of AdInPages is on when it holds its own position plus one: slot 1 holds 2 for level
  // selection, slot 2 holds 3 for upgrade, slot 3 holds 4 for LC, slot 4 holds 5 for PreLF and
  // slot 5 holds 6 for LF. The default {1, 0, 0, 4, 0, 6} therefore turns on the menu's house ad,
  // LC and LF.
  switch (CurrentPage) {
    case PageType::Menu:
      ServicePorts::call(ServicePorts::CheckAutoSignIn, "PlayServicesController.CheckAutoSignIn");
      // The menu shows no interstitial from here; it loads one ahead for the two pages that may
      // follow.
      if (AdInPages[1] == 2 || AdInPages[2] == 3) RequestAd();
      RequestRewardVideo();
      break;
    case PageType::LvlSelection:
      RequestRewardVideo();
      if (AdInPages[1] == 2) invoke<&AdManager::ShowAd>(LsAdDelay);
      break;
    case PageType::Upgrade:
      RequestRewardVideo();
      if (AdInPages[2] == 3) invoke<&AdManager::ShowAd>(LsAdDelay);
      break;
    case PageType::InGame:
      RequestRewardVideo();
      // Loads during play for whichever of the three end-of-level pages is switched on.
      if (AdInPages[3] == 4 || AdInPages[4] == 5 || AdInPages[5] == 6) RequestAd();
      break;
    case PageType::LC:
      // The prompt and the interstitial are decided separately, so one LC report can schedule
      // both.
      isPopUpOpened = CheckAndDisplayPopUp(LvlNo);
      if (AdInPages[3] == 4) invoke<&AdManager::ShowAd>(LcAdDelay);
      UnlockAchievements(LvlNo);
      if (score > 0) SubmitScore(score);
      break;
    case PageType::LF:
      if (AdInPages[5] == 6) invoke<&AdManager::ShowAd>(LfAdDelay);
      break;
    case PageType::PreLF:
      if (AdInPages[4] == 5) invoke<&AdManager::ShowAd>(PreLfAdDelay);
      break;
  }
}

// ------------------------------------------------------------------ interstitials

void AdManager::RequestAd() {
  if (!isWifi_OR_Data_Availble()) return;
  // Drops a request still pending from an earlier page, so repeated reports do not pile up loads.
  cancelInvoke<&AdManager::RequestAdWithDelay>();
  const double due = static_cast<double>(LastAdShownTime) + AdDelay;
  const double t = gameClock().time();
  // Waits for half of the remaining cool-down, so the load starts before the ad is due. With the
  // last ad at 100, AdDelay 90 and the clock at 130, the ad is due at 190 and the load starts 30 s
  // from now, at 160.
  if (t < due)
    invoke<&AdManager::RequestAdWithDelay>((due - t) * 0.5);
  else
    RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() {
  AdController* c = AdController::instance.get();
  if (!c) return;
  const std::vector<int>& list = RotationAdsList;
  // The feed can replace the list with a shorter one while the index stays where it was. An index
  // outside the list counts as code 0, which loads neither network below.
  const int current = AdIndexAtRAdsList >= 0 && AdIndexAtRAdsList < static_cast<int>(list.size())
                          ? list[static_cast<size_t>(AdIndexAtRAdsList)]
                          : 0;
  if (list.size() > 1 && list[1] != 0 && current == 2) c->RequestDirectInterstitial();
  if (!list.empty() && list[0] != 0 && current == 1) c->LoadMediationInterstitial();
  // The engine service has no load call here, only this permission, and it is given whenever 3 is
  // anywhere in the list, not just in the current slot.
  if (contains(list, 3)) c->IsEnableEngineInterstitial = true;
}

void AdManager::ShowAd() {
  // The cool-down is tested when the delayed call fires, not when the page scheduled it, so of two
  // calls that come due close together the second is refused. A refusal leaves both the index and
  // the cool-down unchanged.
  if (AdIndexAtRAdsList < 0 || RotationAdsList.empty() || gameClock().time() < LastAdShownTime + AdDelay) {
    Log::error(kWaitForAdDelay);
    return;
  }
  const int code = AdIndexAtRAdsList < static_cast<int>(RotationAdsList.size())
                       ? RotationAdsList[static_cast<size_t>(AdIndexAtRAdsList)]
                       : 0;
  AdController* c = AdController::instance.get();
  switch (code) {
    case 1:
      if (c) c->ShowMediationInterstitial();
      break;
    case 2:
      if (c) c->ShowDirectInterstitial();
      break;
    case 3:
      if (c) c->ShowEngineInterstitial();
      break;
    default: Log::error(kAdsNotActivated); break;
  }
  // Past the first check, the cool-down restarts and the rotation moves on whatever the switch
  // did; the next call gets the next non-zero slot within the step limit.
  LastAdShownTime = now();
  RotationAdCheckCount = 0;
  advanceIndex(RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
}

// ------------------------------------------------------------------ rewarded videos

void AdManager::RequestRewardVideo() {
  AdController* c = AdController::instance.get();
  if (!c) return;
  // Unlike interstitials, videos are requested whatever the current slot is: a 2 anywhere in the
  // list is enough.
  for (int code : RotationVideoAdsList)
    if (code == 2) c->RequestDirectRewardVideo();
  if (contains(RotationVideoAdsList, 3)) c->IsEnableEngineReward = true;
}

void AdManager::ShowRewardVideo(int coins, RewardType type) {
  // Recorded before playing, so that the amount and type are in place when the outcome arrives.
  VideoRewardCoins = coins;
  VideoRewardType = type;
  playRewardVideo();
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
  // A video already on screen keeps the callback of the page that asked for it: the refused
  // request must not take over that video's answer.
  if (AdController* c = AdController::instance.get(); c && c->IsRewardVideoRequested) {
    Log::debug("------- A rewarded video is already showing; request refused");
    return;
  }
  // Stored before playing, so that an answer arriving during the call would still find it.
  RewardSuccessEvent = std::move(SuccessCallback);
  playRewardVideo();
}

void AdManager::playRewardVideo() {
  // Videos have no cool-down; only an unset index or an empty list stops the request here.
  if (AdIndexAtVideoRAdsList < 0 || RotationVideoAdsList.empty()) return;
  const int code = AdIndexAtVideoRAdsList < static_cast<int>(RotationVideoAdsList.size())
                       ? RotationVideoAdsList[static_cast<size_t>(AdIndexAtVideoRAdsList)]
                       : 0;
  AdController* c = AdController::instance.get();
  if (c) {
    switch (code) {
      case 1: c->ShowMediationRewardVideo(); break;
      case 2: c->ShowDirectRewardVideo(); break;
      case 3: c->ShowEngineRewardVideo(); break;
      default: break;
    }
  }
  // The turn passes on after each attempt, even when there is no controller to play it.
  RotationVideoAdCheckCount = 0;
  advanceIndex(RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
  if (RewardSuccessEvent) {
    // The callback is moved out and the member cleared before the call. It is thus used once, and
    // a callback that asks for another video can store a new one without having it wiped
    // afterwards.
    RewardVideoCallback cb = std::move(RewardSuccessEvent);
    RewardSuccessEvent = nullptr;
    cb(isRewarded);
    return;
  }
  if (CallbacksController* c = CallbacksController::instance.get()) c->VideoRewardCallback(isRewarded);
}

// ------------------------------------------------------------------ prompts and rewards

bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
  const bool connected = isWifi_OR_Data_Availble();
  // Rating goes before sharing and only one prompt opens per level. If level 5 is in both lists,
  // the rate prompt takes it until IsRated is no longer "false"; after that the share prompt can
  // have it. Offline, neither opens.
  if (connected && contains(RatingPopInLevels, LvlNo) && PrefKeys::get(PrefKeys::IsRated) == "false") {
    invoke<&AdManager::ShowRatePopUp>(PopUpDelayTime);
    return true;
  }
  if (connected && contains(SharingPopInLevels, LvlNo) && PrefKeys::get(PrefKeys::IsFBShared) == "false") {
    invoke<&AdManager::ShowSharePopUp>(PopUpDelayTime);
    return true;
  }
  return false;
}

void AdManager::ShowRatePopUp() { ServicePorts::call(ServicePorts::OpenRatePage, "RatePage.Open"); }

void AdManager::ShowSharePopUp() { ServicePorts::call(ServicePorts::OpenSharePage, "SharePage.Open"); }

Routine AdManager::AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc) {
  co_await WaitSeconds{waitTime};
  // Looked up after the wait, because the dispatcher may have come or gone in those seconds.
  if (CallbacksController* c = CallbacksController::instance.get())
    c->AddCoins(coins, TypeofDesc, RewardType::Coins);
  else
    Log::error("------- No reward dispatcher: coins not granted");
}

// ------------------------------------------------------------------ social actions

void AdManager::FacebookShare(int rewardCoins) {
  ServicePorts::call(ServicePorts::CallNative, "WebViewActivity.FBShare", std::string(services::kNativePluginClass),
                     std::string("FBShare"), std::vector<std::string>{ShareUrl});
  // The grant runs on a timer and does not depend on a result from the share call. Zero coins
  // start no routine.
  if (rewardCoins > 0) startRoutine(AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing));
}

// Common path of the four follow actions. usedKey arrives as a bare character pointer, so the key
// names passed in must be null-terminated.
void AdManager::socialAction(const std::string& link, const char* usedKey, int rewardCoins) {
  Application::openURL(link);
  Prefs::setString(usedKey, "true");
  if (rewardCoins > 0) startRoutine(AddCoinsWithDelay(2.0f, rewardCoins, RewardDescType::Sharing));
}

void AdManager::FBLike(int rewardCoins) { socialAction(FacebookPageLink, PrefKeys::FacebookUsed.name.data(), rewardCoins); }
void AdManager::YoutubeSubscribe(int rewardCoins) {
  socialAction(YoutubeChannelLink, PrefKeys::YoutubeUsed.name.data(), rewardCoins);
}
void AdManager::TwitterFollow(int rewardCoins) { socialAction(TwitterLink, PrefKeys::TwitterUsed.name.data(), rewardCoins); }
void AdManager::InstagramFollow(int rewardCoins) {
  socialAction(InstagramLink, PrefKeys::InstagramUsed.name.data(), rewardCoins);
}

// ------------------------------------------------------------------ forwards

void AdManager::ShowLeaderBoards() { ServicePorts::call(ServicePorts::ShowLeaderBoards, "PlayServicesController.ShowLeaderBoards"); }
void AdManager::ShowAchievements() { ServicePorts::call(ServicePorts::ShowAchievements, "PlayServicesController.ShowAchievements"); }
void AdManager::SubmitScore(int score) {
  ServicePorts::call(ServicePorts::SubmitScoreToLB, "PlayServicesController.SubmitScoreToLB", score);
}
void AdManager::UnlockAchievements(int LvlNo) {
  ServicePorts::call(ServicePorts::Check_UnlockAchievement, "PlayServicesController.Check_UnlockAchievement", LvlNo);
}
void AdManager::ShowMoreGames() { ServicePorts::call(ServicePorts::ShowMoreGames, "WebViewController.ShowMoreGames"); }
void AdManager::ShowToast(const std::string& msg) {
  Log::debugf("Toast: {}", msg);
  ServicePorts::call(ServicePorts::ShowToastMsg, "WebViewController.ShowToastMsg", msg);
}
void AdManager::ShowSocialBtns() { ServicePorts::call(ServicePorts::ShowSocialBtns, "SocialBtnsController.Open"); }
void AdManager::HideSocialBtns() { ServicePorts::call(ServicePorts::HideSocialBtns, "SocialBtnsController.Close"); }
void AdManager::ShowLCMoreGames() { ServicePorts::call(ServicePorts::ShowLCMoreGames, "LCMoreGames.Open"); }
void AdManager::HideLCMoreGames() { ServicePorts::call(ServicePorts::HideLCMoreGames, "LCMoreGames.Close"); }

void AdManager::inspect(Inspector& in) {
  in("Game_Category", Game_Category);
  in("menuAdDelay", menuAdDelay);
  in("AllCommonUrl", AllCommonUrl);
  in("MenuAdUrl", MenuAdUrl);
  in("ShareUrl", ShareUrl);
  in("RateCoins", RateCoins);
  in("ShareCoins", ShareCoins);
  in("WelcomeGiftReward", WelcomeGiftReward);
  in("RewardToWatchAnotherVideo", RewardToWatchAnotherVideo);
  in("AdDelay", AdDelay);
  in("LastAdShownTime", LastAdShownTime);
  in("LsAdDelay", LsAdDelay);
  in("LcAdDelay", LcAdDelay);
  in("LfAdDelay", LfAdDelay);
  in("PreLfAdDelay", PreLfAdDelay);
  in("VideoRewardCoins", VideoRewardCoins);
  in("VideoRewardType", VideoRewardType);
  in("PopUpDelayTime", PopUpDelayTime);
  // Both indices can be edited here. A value past the end of its list is read as code 0, and the
  // next advance wraps it to the start.
  in("AdIndexAtRAdsList", AdIndexAtRAdsList);
  in("AdIndexAtVideoRAdsList", AdIndexAtVideoRAdsList);
  in("isPopUpOpened", isPopUpOpened);
  in("IsMenuAdOpened", IsMenuAdOpened);
  in("IsMenuLoaded", IsMenuLoaded);
  // Each slot gets an entry of its own, AdInPages0 to AdInPages5.
  for (size_t i = 0; i < AdInPages.size(); ++i) in("AdInPages" + std::to_string(i), AdInPages[i]);
  // How far the hand-over's progress bar has filled, 0..1.
  in.readOnly("LoadingProgress", LoadingBar ? LoadingBar->fillAmount() : 0.0f);
  in.readOnly("RotationAdsList", RotationAdsList);
  in.readOnly("RotationVideoAdsList", RotationVideoAdsList);
}

}  // namespace nb
