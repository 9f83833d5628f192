#pragma once
// The back key's handler and the game's own exit prompt. Online (or while a native view shows) the
// back key goes to the native exit view when the feed gave an exit link; offline, or with no exit
// link, it opens or closes the game's own prompt "ExitInNoNet", whose YES quits and NO closes it.
// The back key is Escape (or a controller's B) that no page took for its own way back this frame
// (PageKeys::tookKey), so it acts on the top page only.
//
// The player's other ways of asking to leave (the window's close button, Ctrl+Q:
// Application::quitAsked) meet the same prompt: asked while no prompt shows, it opens one as the
// back key would (the native exit view, else the game's own); asked while one shows, the game quits.
//
// Hooks:
//   onCreated   instance = this; the prompt is hidden (a scene builds it hidden too)
//   onEnabled   hears Application::quitAsked; onDisabled stops
//   onFrame     the back key
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class ExitPopUp : public Component {
 public:
  NB_COMPONENT(ExitPopUp)
  NB_STATIC(ExitPopUp, Handle<ExitPopUp>, instance);

  // The prompt's entrance: the panel drops in from 1000 units above in 0.4 s (the services
  // pop-ups' entrance), then the two buttons grow from nothing in turn.
  static constexpr float kButtonSeconds = 0.5f;
  static constexpr float kYesDelay = 0.4f;
  static constexpr float kNoDelay = 0.5f;

  Handle<Object> ExitInNoNet;  // the game's own exit prompt
  Handle<Object> PopUp, YesBtn, NoBtn;
  bool isNativeExtiOpened = false;  // the game's own prompt is showing

  // What the back key does.
  void BackKey();
  void OpenExitPopUp();
  void YesClick();
  void NoClick();

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  void hidePrompt();
  void quitAsked();
};

}  // namespace nb
