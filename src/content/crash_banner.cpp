#include "content/crash_banner.h"

#include "content/PageWidgets.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_build.h"
#include "race/RaceRecord.h"

namespace nb::content {

void CrashBanner::onEnabled() { RaceRecord::gameEnded.add<&CrashBanner::gameEnded>(this); }

void CrashBanner::onDisabled() {
  RaceRecord::gameEnded.remove<&CrashBanner::gameEnded>(this);
  if (Object* b = banner.get()) b->setActive(false);
  left_ = 0.0;
}

void CrashBanner::gameEnded() {
  if (shownThisRide_) return;  // raised on every frame of the fall
  shownThisRide_ = true;
  left_ = showTime;
  if (Object* b = banner.get()) b->setActive(true);
}

void CrashBanner::onFrame() {
  if (shownThisRide_ && !RaceRecord::isGameEnded) shownThisRide_ = false;  // riding again
  if (left_ <= 0.0) return;
  left_ -= world().clock.unscaledDeltaTime();
  if (left_ <= 0.0)
    if (Object* b = banner.get()) b->setActive(false);
}

void CrashBanner::inspect(Inspector& in) {
  in("showTime", showTime);
  in.readOnly("left", left_);
}

CrashBanner& buildCrashBanner(Object& canvas) {
  Object& root = ui::fill(canvas, "CrashBannerHolder");
  // Across the lower middle of the screen, over the road where the bike stopped: clear of the
  // counters above and of the rider thrown ahead, who lands about the picture's middle.
  Object& b = widgets::uiObject(root, "CrashBanner", {0.5f, 0.5f}, {0.0f, -80.0f}, {1280.0f, 110.0f});
  widgets::addImage(b, Vec4(0.05f, 0.02f, 0.02f, 0.62f));
  widgets::fillingText(b, "Label", "CRASHED", 78.0f, Vec4(1.0f, 0.25f, 0.18f, 1.0f));
  b.add<Animator>().animation = "PopIn";
  b.setActive(false);
  CrashBanner& c = root.add<CrashBanner>();
  c.banner = b;
  return c;
}

}  // namespace nb::content
