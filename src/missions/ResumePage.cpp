#include "missions/ResumePage.h"

#include "missions/AdSeam.h"
#include "missions/InGameUIManager.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/toast.h"
#include "race/MenuChoices.h"

namespace nb {

void ResumePage::onCreated() { Obj = this; }

void ResumePage::Open() {
  object().setActive(true);
  world().clock.setTimeScale(1.0f);
  fillamount = kFull;
  invokeRepeating<&ResumePage::StartCountDown>(0.0, kStepSeconds);
  AdSeam::RunActions(AdSeam::PageType::PreLF, MenuChoices::CurrentLevel, 0);
}

void ResumePage::StartCountDown() {
  fillamount -= kStepAmount;
  if (fillamount > 0.0f) {
    if (FillImage) FillImage->setFillAmount(fillamount / kFull);
    return;
  }
  cancelInvoke<&ResumePage::StartCountDown>();
  ShowLevelFailPage();
}

void ResumePage::WatchVideo() {
  Handle<ResumePage> self(this);
  const bool shown = RewardedVideo::current().ShowRewardVideoWithCallback([self](bool isRewarded) {
    if (ResumePage* page = self.get()) page->OnVideoResult(isRewarded);
  });
  // Nothing comes: the player is told so, and the countdown goes on deciding.
  if (!shown) Toast::show(kNoVideoToast);
}

void ResumePage::OnVideoResult(bool isRewarded) {
  // The offer may be over already (the countdown ran out while the video played): the race has
  // gone to the level-fail page and a late reward must not bring the bike back.
  if (!object().activeSelf()) return;
  if (!isRewarded) {
    Toast::show(kRefusedToast);
    ShowLevelFailPage();
    return;
  }
  cancelInvoke<&ResumePage::StartCountDown>();
  ResumeNow();
}

void ResumePage::ResumeNow() {
  if (InGameUIManager* m = InGameUIManager::Obj.get()) m->ResetPlayer();
  Close();
}

void ResumePage::ShowLevelFailPage() {
  // A refused video ends the offer as the countdown's end does: no further step may follow.
  cancelInvoke<&ResumePage::StartCountDown>();
  Close();
  if (InGameUIManager* m = InGameUIManager::Obj.get()) m->ShowLevelFailPage();
}

void ResumePage::Close() {
  object().setActive(false);
  world().clock.setTimeScale(1.0f);
}

void ResumePage::inspect(Inspector& in) {
  in("fillamount", fillamount);
  in.readOnly("FillImage", FillImage);
}

}  // namespace nb
