/*
 * Turns toast requests into a strip that is switched on with new text and off again by a
 * countdown. requested() fills the label and sets left_, and onFrame() runs it down. The
 * subscription lasts from onEnabled() to onDisabled(), and buildToastView() supplies the two
 * handles they work through.
 */
#include "content/toast_view.h"

#include "content/PageWidgets.h"
#include "platform/audio/audio_output.h"
#include "platform/core/inspector.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_build.h"

namespace nb::content {

void ToastView::onEnabled() { Toast::requested.add<&ToastView::requested>(this); }

void ToastView::onDisabled() {
  Toast::requested.remove<&ToastView::requested>(this);
  if (Object* s = strip.get()) s->setActive(false);
  left_ = 0.0;
}

void ToastView::requested(Object*, const ToastMessage& m) {
  Object* s = strip.get();
  Text* t = label.get();
  // Without both widgets the request is dropped and left_ keeps its value.
  if (!s || !t) return;
  t->text = m.text;
  s->setActive(true);
  left_ = m.seconds;
}

void ToastView::onStart() {
  if (!AudioOutput::noDevice || Prefs::getInt(kSilentToldKey) != 0) return;
  Prefs::setInt(kSilentToldKey, 1);
  Toast::show(kSilentText, kSilentSeconds);
}

void ToastView::onFrame() {
  if (left_ <= 0.0) return;
  // With 4.0 left and frames of 0.5 s, the eighth frame reaches 0 and hides the strip; later
  // frames return at the test above.
  left_ -= world().clock.unscaledDeltaTime();
  if (left_ <= 0.0)
    if (Object* s = strip.get()) s->setActive(false);
}

void ToastView::inspect(Inspector& in) {
  in.readOnly("left", left_);
  std::string text = label ? label->text : std::string();
  in.readOnly("text", text);
}

ToastView& buildToastView(Object& canvas) {
  Object& root = ui::fill(canvas, "ToastView");
  // Low in the middle, under the page panels' buttons (over the race's speedometer).
  Object& strip = widgets::uiObject(root, "Toast", {0.5f, 0.0f}, {0.0f, 92.0f}, {760.0f, 64.0f});
  widgets::addImage(strip, Vec4(0.07f, 0.08f, 0.11f, 0.94f), "rounded");
  Text& t = widgets::fillingText(strip, "ToastText", "", 28.0f, Vec4(1.0f, 0.82f, 0.15f, 1.0f));
  // Hidden while the label is empty; requested() switches it on.
  strip.setActive(false);
  ToastView& v = root.add<ToastView>();
  v.strip = strip;
  v.label = t;
  return v;
}

}  // namespace nb::content
