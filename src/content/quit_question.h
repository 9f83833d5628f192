#pragma once
// "Quit the game?": the question the player gets on asking to leave (Escape on a scene's top
// page, the window's close button, Ctrl+Q). It stops the game's time while it asks; STAY (or
// Escape) puts the time back as it was, QUIT (or Return) ends the game with exit code 0, after
// the frame's end has written the store. Asked again while it is up (a second close of the
// window), it quits.
//
// It sits on an object that stays active (a pages canvas) and shows `page` when asked; it hears
// Application::quitAsked while enabled, so a scene without one quits at once.
#include "platform/core/object.h"

namespace nb::content {

class QuitQuestion : public Component {
 public:
  NB_COMPONENT(QuitQuestion)
  Handle<Object> page;

  void Ask();
  void Stay();
  void Quit();
  bool asking() const;

  void onEnabled() override;
  void onDisabled() override;

 private:
  void asked();
  float timeScale_ = 1.0f;  // as it was when the question came up
};

}  // namespace nb::content
