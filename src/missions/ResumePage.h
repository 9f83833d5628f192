#pragma once
// The resume page that follows a crash: a countdown image that empties over about 8.3 s and an
// offer to continue the race after a rewarded video. A watched video resets the bike where it lies;
// a refused video or an expired countdown leads to the level-fail page. Every crash opens the offer
// again and every watched video grants one more resume.
//
// The countdown steps 0.12 off `fillamount` every 0.01 s of game time from 100, so the offer ends
// at the 834th step (8.33 s after the page opened).
//
// Hooks:
//   onCreated  Obj = this
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Image;

class ResumePage : public Component {
 public:
  NB_COMPONENT(ResumePage)
  // The page of the current scene, set at creation.
  NB_STATIC(ResumePage, Handle<ResumePage>, Obj);

  // Countdown steps, in game seconds, and how much each takes off the countdown.
  static constexpr double kStepSeconds = 0.01;
  static constexpr float kStepAmount = 0.12f;
  // What the page says when a video cannot be shown, and when one was closed before its end.
  static constexpr const char* kNoVideoToast = "NO VIDEO IS AVAILABLE RIGHT NOW";
  static constexpr const char* kRefusedToast = "VIDEO CLOSED BEFORE ITS END: NO SECOND CHANCE";
  static constexpr float kFull = 100.0f;

  // The countdown value, 100 down to 0.
  float fillamount = kFull;
  // The countdown image; its fill amount is fillamount / 100.
  Handle<Image> FillImage;

  // Starts the offer: shows the page, time scale 1, the countdown from 100, and reports the page
  // (PreLF) to the ad manager when it exists.
  void Open();
  // One countdown step (repeating call by name): at 0 or below the offer ends with the level-fail
  // page.
  void StartCountDown();
  // The video button: asks for a rewarded video; with none to show the countdown goes on.
  void WatchVideo();
  // The video's callback: false opens the level-fail page at once; true stops the countdown and
  // resumes. A callback that arrives once the offer is over (the page closed) changes nothing.
  void OnVideoResult(bool isRewarded);
  // Continues the race: the in-race manager resets the bike, then the page closes.
  void ResumeNow();
  // Gives up: Close(), then the in-race manager's level-fail page.
  void ShowLevelFailPage();
  // Hides the page; time scale 1.
  void Close();

  void onCreated() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
