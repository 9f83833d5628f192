#pragma once
// The engine systems every run puts into its world: the input step with the UI's pointer test
// right after it (and Ctrl+Q, which asks to quit), the physics, tweens and clip animation, the
// visibility pass (the rendering model's "left every camera's view" and the UI's layout), the
// preference store's end-of-frame write, and the web requests and picture decoding of the
// configuration feed (polled at the input step). The headless loop and the window loop both hold
// one, so a behaviour sees the same engine in a test, headless and in the window; the window adds
// only its drawing, sound device and event pump. Sound needs nothing here: until the window installs its mixer, the audio model counts what
// it plays (audio_backend.h).
#include "platform/anim/animation_system.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/net/http.h"
#include "platform/net/picture.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_system.h"

namespace nb {

// Ctrl+Q (either Ctrl key) asks to quit (Application::askToQuit), in the input step.
class QuitKeys : public System {
 public:
  void pollInput(World&) override;
};

class EngineSystems {
 public:
  // Joins `world` (which must outlive it) with a cleared input model.
  explicit EngineSystems(World& world);
  ~EngineSystems();
  EngineSystems(const EngineSystems&) = delete;
  EngineSystems& operator=(const EngineSystems&) = delete;

  Physics& physics() { return physics_; }
  TweenSystem& tweens() { return tweens_; }
  UISystem& ui() { return ui_; }
  RenderSystem& render() { return render_; }
  HttpClient& http() { return http_; }

 private:
  World& world_;
  InputSystem input_;
  QuitKeys quitKeys_;
  UISystem ui_;
  Physics physics_;
  TweenSystem tweens_;      // tweens advance before clips, as the frame order says
  AnimationSystem animation_;
  RenderSystem render_;
  PrefsSystem prefs_;
  HttpClient http_;
  PictureDecoder pictures_;
};

}  // namespace nb
