#pragma once
// Where the race pages meet the services layer, which lies above them and installs itself here.
//
// Every race page reports its opening to the ad manager ("RunActions(page, level, score)"), which
// decides ads, prompts and score submission. A report goes out only while an ad manager exists;
// in a launch without the services scene (--scene, --level) none does and every report is skipped.
//
// The resume page offers a rewarded video through RewardedVideo. The desktop default has no video
// to show: it says so and never calls back, so the resume page's countdown decides.
#include <functional>

namespace nb {

struct AdSeam {
  // The pages as the ad manager knows them.
  enum class PageType : int { Menu = 0, LvlSelection = 1, Upgrade = 2, InGame = 3, LC = 4, LF = 5, PreLF = 6 };
  using RunActionsFn = std::function<void(PageType page, int level, int score)>;

  // The ad manager's RunActions while one exists; empty while none does.
  static inline RunActionsFn adManager;
  static bool adManagerExists() { return static_cast<bool>(adManager); }
  // Reports a page's opening when the ad manager exists; does nothing otherwise.
  static void RunActions(PageType page, int level, int score) {
    if (adManager) adManager(page, level, score);
  }
};

// The rewarded video offered by the resume page. The callback receives true when the video was
// watched to the end and false when it was skipped or closed; it is called at most once.
class RewardedVideo {
 public:
  using Callback = std::function<void(bool isRewarded)>;
  virtual ~RewardedVideo() = default;
  // Shows a video and calls `callback` when it ends. False, and no call ever, when no video can be
  // shown.
  virtual bool ShowRewardVideoWithCallback(Callback callback) = 0;

  // The installed video service, else the desktop default (no video available).
  static RewardedVideo& current();
  // Installs a video service (tests, the services layer); null puts the desktop default back.
  static void install(RewardedVideo* video);
};

}  // namespace nb
