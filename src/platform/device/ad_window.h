#pragma once
// The desktop's ads, drawn inside the window: the supply the window installs (AdSupply::install)
// in place of the scripted one. Loads answer after each network's latency and fill at its fill
// rate (ad_settings.h). An interstitial is a full-window card whose close button ("CloseAd")
// appears after closeButtonSeconds; Escape closes it at any time. A rewarded video is a drawn clip
// of videoSeconds with a countdown and a skip button ("SkipAd"); watched to the end it ends as
// watched, skipped (the button or Escape) it ends as skipped. Times are real seconds, since the
// game clock stands still under an ad.
#include <memory>
#include <vector>

#include "ad_supply.h"

namespace nb {

class WindowAds final : public AdSupply {
 public:
  WindowAds();
  ~WindowAds() override;
  bool fills(AdNetwork network, AdKind kind) override;
  double latency(AdNetwork network) override;
  bool engineSupported() override { return true; }
  void present(AdNetwork network, AdKind kind, EndedFn ended) override;
  bool presenting() const override { return !shown_.empty(); }
  void update(double realNow) override;
  void clear() override;

  // The sort order of the ads' canvas: over every page of the game.
  static constexpr int kSortOrder = 1000;

  struct Shown;

 private:
  std::vector<std::unique_ptr<Shown>> shown_;
  double now_ = 0.0;
};

}  // namespace nb
