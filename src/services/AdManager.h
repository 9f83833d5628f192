#pragma once
// The services hub. Every page reports its opening here (RunActions), and from those reports and
// the configuration feed the ad manager decides which pages show an interstitial and when (no
// more often than once per cool-down), which network serves the next interstitial and the next
// rewarded video (two rotation lists of network codes), when the rate and share prompts open
// after a completed level, and how a finished rewarded video becomes a reward. It runs the
// start-up: the welcome gift on the first launch, the loading overlay, the hand-over to "Menu"
// and the house ad on the first menu visit. It forwards the social actions, the game-service calls
// and the more-games and toast requests. The networks are reached only through AdController.
//
// It lives on an object of the services scene that survives scene loads ("AdManager").
//
// Hooks:
//   onCreated   instance = this; LastAdShownTime = -AdDelay; AllCommonUrl (unless the scene set
//               one) and MenuAdUrl from FeedHost, MenuAdUrl's path from Game_Category; the
//               pages' reports and the resume page's video requests come here from now on
//   onEnabled   listens to the scene loads (OnSceneLoaded); onDisabled stops
//   onStart     shows Loading, LoadFirstScene, renames its object "AdManager", SetInitialAdIndex
//   onDestroyed the pages' reports and video requests go nowhere again
#include <array>
#include <string>
#include <vector>

#include "missions/AdSeam.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/state.h"
#include "platform/ui/image.h"
#include "services/ServiceLinks.h"

namespace nb {

struct SceneLoaded;

// The pages as the ad manager knows them (shared with the race pages' seam).
using PageType = AdSeam::PageType;
enum class RewardType : int { WelcomeGift = 0, Coins = 1, DoubleCoins = 2, Resume = 3, WatchVideoAgain = 4 };
enum class RewardDescType : int { WelcomeGift = 0, WatchVideo = 1, Sharing = 2, Rating = 3, Notification = 4, Other = 5 };
enum class GameCategory : int { Driving = 0, Simulation = 1, Action = 2, Racing = 3, Casual = 4, Tapping = 5, Match3 = 6, Other = 7 };
// The one-shot answer to a rewarded video: true when the viewer earned the reward.
using RewardVideoCallback = std::function<void(bool isRewarded)>;

// The per-category feed file's path; empty for a value outside the enumeration.
const char* menuAdPath(GameCategory category);

class AdManager : public Component {
 public:
  NB_COMPONENT(AdManager)
  NB_STATIC(AdManager, Handle<AdManager>, instance);
  // The static file host of the configuration feed ("https://host[:port]"), from --feed-host or
  // the settings file. Empty: no feed is fetched and the built-in values stay.
  NB_STATIC(AdManager, std::string, FeedHost);

  // The log lines of a refused or empty interstitial.
  static constexpr const char* kWaitForAdDelay = "------- Wait for addelay or Ads Not Activated";
  static constexpr const char* kAdsNotActivated = "----------- Ads Not Activated";
  // How long the hand-over to "Menu" waits for the house-ad picture.
  static constexpr float kMenuWaitSeconds = 8.0f;
  // Steps one index advance may take.
  static constexpr int kMaxAdvanceSteps = 3;

  // --- editor fields ("feed": the configuration feed overwrites them)
  Handle<Object> Loading;         // the loading overlay of the hand-over
  Handle<Image> LoadingBar;       // its progress bar (a horizontal fill)
  GameCategory Game_Category = GameCategory::Racing;
  float menuAdDelay = 1.0f;
  std::string AllCommonUrl;  // empty: FeedHost + the common path, at creation
  std::string MenuAdUrl;
  std::vector<int> RatingPopInLevels;   // feed
  std::vector<int> SharingPopInLevels;  // feed
  std::string ShareUrl = services::kShareUrl;  // feed
  std::string RateDesc, ShareDesc;            // feed
  int RateCoins = 0, ShareCoins = 0;          // feed
  int WelcomeGiftReward = 0;
  int RewardToWatchAnotherVideo = 0;
  std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};  // feed
  std::vector<int> RotationAdsList{1, 2, 3};       // feed
  std::vector<int> RotationVideoAdsList{1, 2, 3};  // feed
  int AdDelay = 90;                                // feed
  float LastAdShownTime = 0.0f;
  float LsAdDelay = 0.0f, LcAdDelay = 0.0f, LfAdDelay = 0.0f, PreLfAdDelay = 0.0f;  // feed
  int VideoRewardCoins = 0;
  RewardType VideoRewardType = RewardType::WelcomeGift;
  SpritePtr menuAdImg;
  std::string MenuAdImgLink, MenuAdLinkTo, MgLink, ExitLink;  // feed
  std::vector<SpritePtr> MgImgList;                           // feed
  std::vector<std::string> MgImgLinkList, MgLinkToList;       // feed
  bool IsMenuLoaded = false;
  // The maker's pages the follow actions open.
  std::string FacebookPageLink = services::kFacebookPage;
  std::string YoutubeChannelLink = services::kYoutubeChannel;
  std::string TwitterLink = services::kTwitterAccount;
  std::string InstagramLink = services::kInstagramAccount;

  // --- state
  float PopUpDelayTime = 1.0f;
  int AdIndexAtRAdsList = -1;
  int AdIndexAtVideoRAdsList = -1;
  int RotationAdCheckCount = 0;
  int RotationVideoAdCheckCount = 0;
  bool isPopUpOpened = false;
  bool IsMenuAdOpened = false;
  RewardVideoCallback RewardSuccessEvent;

  // --- page reports
  void RunActions(PageType CurrentPage, int LvlNo, int score);

  // --- interstitials
  void RequestAd();
  void RequestAdWithDelay();
  void ShowAd();

  // --- rewarded videos
  void RequestRewardVideo();
  void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
  void ShowRewardVideo(int coins, RewardType type);
  void VideoWatchedSuccessfully(bool isRewarded);

  // --- rotation
  void SetInitialAdIndex();
  // One bounded advance of an index over its list (the caller resets the check count first).
  static void advanceIndex(const std::vector<int>& list, int& index, int& checkCount);

  // --- prompts and rewards
  bool CheckAndDisplayPopUp(int LvlNo);
  void ShowRatePopUp();
  void ShowSharePopUp();
  Routine AddCoinsWithDelay(float waitTime, int coins, RewardDescType TypeofDesc);

  // --- social actions
  void FacebookShare(int rewardCoins);
  void FBLike(int rewardCoins);
  void YoutubeSubscribe(int rewardCoins);
  void TwitterFollow(int rewardCoins);
  void InstagramFollow(int rewardCoins);

  // --- forwards
  void ShowLeaderBoards();
  void ShowAchievements();
  void SubmitScore(int score);
  void UnlockAchievements(int LvlNo);
  void ShowMoreGames();
  void ShowToast(const std::string& msg);
  void ShowSocialBtns();
  void HideSocialBtns();
  void ShowLCMoreGames();
  void HideLCMoreGames();

  // --- start-up
  void LoadFirstScene();
  Routine OpenMenuScene(float waitTime, bool IsFromXml);
  void OnSceneLoaded(Object*, const SceneLoaded& scene);
  static bool isWifi_OR_Data_Availble();

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onStart() override;
  void onDestroyed() override;
  void inspect(Inspector& in) override;

 private:
  void playRewardVideo();
  void socialAction(const std::string& link, const char* usedKey, int rewardCoins);
  void setLoading(bool on);
};

}  // namespace nb
