#include "missions/AdSeam.h"

#include "platform/core/log.h"

namespace nb {

namespace {

// A desktop has no ad network: there is never a video to show.
class NoRewardedVideo final : public RewardedVideo {
 public:
  bool ShowRewardVideoWithCallback(Callback) override {
    Log::debug("No rewarded video is available");
    return false;
  }
};

RewardedVideo*& installed() {
  static RewardedVideo* v = nullptr;
  return v;
}

}  // namespace

RewardedVideo& RewardedVideo::current() {
  static NoRewardedVideo none;
  RewardedVideo* v = installed();
  return v ? *v : none;
}

void RewardedVideo::install(RewardedVideo* video) { installed() = video; }

}  // namespace nb
