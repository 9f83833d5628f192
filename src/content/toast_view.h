#pragma once
// Shows the toasts asked for (platform/ui/toast.h) in the style of the race pages: a dark rounded
// strip low in the middle of the screen with the message, over every page, for the toast's time in
// real seconds (a page may have stopped the game's time). A newer toast replaces the one shown.
// On the first run without a sound device (AudioOutput.noDevice) it says, once for good, that the
// game runs silent.
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/ui/toast.h"

namespace nb {
class Text;
}

namespace nb::content {

class ToastView : public Component {
 public:
  NB_COMPONENT(ToastView)
  Handle<Object> strip;  // the shown part, a child of this object
  Handle<Text> label;
  // 1 once the player was told that the game runs silent.
  static constexpr std::string_view kSilentToldKey = "DESKTOPSILENTTOLD";
  static constexpr const char* kSilentText = "NO SOUND DEVICE: THE GAME RUNS SILENT";
  static constexpr double kSilentSeconds = 4.0;

  void onEnabled() override;
  void onDisabled() override;
  void onStart() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  void requested(Object* sender, const ToastMessage& m);
  double left_ = 0.0;  // real seconds it stays up
};

// A ToastView with its strip under `canvas` (drawn over what the canvas holds before it).
ToastView& buildToastView(Object& canvas);

}  // namespace nb::content
