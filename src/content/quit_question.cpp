/*
 * Turns a request to leave into a question that freezes the clock, and quits at once when there is
 * no page to show.
 */
#include "content/quit_question.h"

#include "platform/core/world.h"
#include "platform/device/application.h"

namespace nb::content {

void QuitQuestion::onEnabled() { Application::quitAsked.add<&QuitQuestion::asked>(this); }

void QuitQuestion::onDisabled() { Application::quitAsked.remove<&QuitQuestion::asked>(this); }

bool QuitQuestion::asking() const {
  const Object* p = page.get();
  return p && p->activeSelf();
}

void QuitQuestion::asked() {
  if (asking())
    Quit();
  else
    Ask();
}

void QuitQuestion::Ask() {
  Object* p = page.get();
  if (!p) {
    Quit();
    return;
  }
  // Asking again here would save the frozen scale of 0, and Stay would then leave the game stopped
  // for good.
  if (p->activeSelf()) return;
  timeScale_ = world().clock.timeScale();
  world().clock.setTimeScale(0.0f);
  p->setActive(true);
}

void QuitQuestion::Stay() {
  Object* p = page.get();
  if (!p || !p->activeSelf()) return;
  p->setActive(false);
  world().clock.setTimeScale(timeScale_);
}

void QuitQuestion::Quit() { Application::quit(0); }

}  // namespace nb::content
