#pragma once
// "CRASHED": a short banner across the race screen when a ride ends in a crash (the bike's
// gameEnded), so the moment reads even as the race controls go away. It shows once per ride for
// `showTime` real seconds, and again after a resume brings the bike back (isGameEnded false).
// The finish line ends a ride without gameEnded, so it shows no banner.
#include "platform/core/object.h"

namespace nb::content {

class CrashBanner : public Component {
 public:
  NB_COMPONENT(CrashBanner)
  Handle<Object> banner;  // shown and hidden; a child of this object
  double showTime = 2.0;

  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  void gameEnded();
  bool shownThisRide_ = false;
  double left_ = 0.0;
};

// The banner "CrashBanner" on `canvas`, hidden, with its CrashBanner.
CrashBanner& buildCrashBanner(Object& canvas);

}  // namespace nb::content
