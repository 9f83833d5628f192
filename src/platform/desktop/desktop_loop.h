#pragma once
// The window: an SDL2 window with an OpenGL 3.3 core context, the event pump that feeds the input
// model, and the frame loop at the measured, capped frame time. runDesktop (declared in loop/window_loop.h)
// is built on it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/world.h"

struct SDL_Window;

namespace nb {

class GlRenderer;
class AudioDevice;
class EngineSystems;
class UiPass;
class UISystem;
class RenderSystem;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Nitro Brawl";
  bool vsync = true;
  bool fullScreen = false;
  bool hidden = false;          // tests and benchmarks may draw without showing the window
  float fixedFrameTime = 0.0f;  // > 0: every frame advances by this instead of the measured time
  bool audio = true;            // open the sound device (runs silent when there is none)
};

// The longest frame the game is told about: a stall (a window drag, a breakpoint) does not
// teleport the bike.
inline constexpr float kMaxFrameTime = 0.1f;
// Real seconds between two counter readings, capped at kMaxFrameTime; never negative.
float cappedFrameTime(uint64_t previousTicks, uint64_t nowTicks, uint64_t ticksPerSecond, float cap = kMaxFrameTime);

// Keyboard tilt: while Left/A or Right/D is held the accelerometer's x ramps towards -+kKeyTilt g
// at kKeyTiltRate g a second, and back to 0 when released (as a player tilting a phone would).
inline constexpr float kKeyTilt = 0.9f;
inline constexpr float kKeyTiltRate = 4.0f;
// The next tilt x from the current one, the keys held (-1, 0 or 1) and the frame's real seconds.
float keyTiltStep(float current, int direction, float dt);

// The message a run without a display gets (and how to run without a window).
std::string noDisplayMessage(const std::string& reason);

class DesktopLoop {
 public:
  explicit DesktopLoop(World& world);
  ~DesktopLoop();
  DesktopLoop(const DesktopLoop&) = delete;
  DesktopLoop& operator=(const DesktopLoop&) = delete;

  // Opens the window, the GL context, the renderer, the UI pass and the sound device, and puts
  // their systems into the world. False with `error` set when there is no display or no usable
  // OpenGL 3.3.
  bool open(const WindowOptions& options, std::string& error);
  bool isOpen() const { return window_ != nullptr; }

  // One frame: the measured (capped) time, World::frame (whose input step pumps the window's
  // events), then the buffer swap. False once the game quit (Application::quit) or requestQuit
  // was called. Closing the window asks the game (Application::askToQuit), which quits at once
  // unless it has a question to ask first.
  bool frame();
  // Frames until the window closes, a quit or a stop (StopRequest::request) is asked for,
  // or `maxFrames` (0: no limit) have run. Returns the frames run.
  uint64_t run(uint64_t maxFrames = 0);

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  World& world() const { return world_; }
  SDL_Window* sdlWindow() const { return window_; }
  GlRenderer* renderer() const { return renderer_.get(); }
  AudioDevice* audio() const { return audio_.get(); }
  UiPass* ui() const { return uiPass_.get(); }
  float lastFrameTime() const { return lastDt_; }
  // Real seconds the last frame spent in World::frame outside drawing, in issuing the drawing, and
  // in the buffer swap (where a software renderer finishes the picture).
  double lastSimulationSeconds() const { return simSeconds_; }
  double lastDrawSeconds() const { return drawSeconds_; }
  double lastSwapSeconds() const { return swapSeconds_; }

 private:
  class Pump;
  class DrawTimer;
  void pumpEvents();
  void followScreen();

  World& world_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  bool videoInit_ = false;
  bool quit_ = false;
  bool askQuit_ = false;  // the window's close button or the system asked, for the next input step
  bool fullScreen_ = false;
  bool keepAwake_ = false;
  // Application.fullScreen and Application.keepScreenAwake as last seen (see followScreen).
  bool appFullScreen_ = false;
  bool appKeepAwake_ = false;
  int fingerId_ = -1;
  float keyTilt_ = 0.0f;
  // The steering keys held, from the key events (Left, A, Right, D); all let go on focus loss.
  bool steerHeld_[4] = {false, false, false, false};
  bool tiltFed_ = false;  // the keys moved the accelerometer, so it is brought back to rest
  void* pad_ = nullptr;   // the first game controller, if any
  void updateTilt(float dt);
  uint64_t lastTicks_ = 0;
  float lastDt_ = 0.0f;
  double simSeconds_ = 0.0, drawSeconds_ = 0.0, swapSeconds_ = 0.0;
  std::unique_ptr<Pump> pump_;
  std::unique_ptr<DrawTimer> drawTimer_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<EngineSystems> engine_;
  std::unique_ptr<UISystem> uiSystem_;          // when the engine systems bring none
  std::unique_ptr<RenderSystem> renderSystem_;  // likewise
  std::unique_ptr<UiPass> uiPass_;
  uint64_t resizeHandler_ = 0;
  bool reportingSize_ = false;  // the window itself is telling Screen its size
  int pendingFocus_ = -1;  // a focus change seen by the pump, raised in the next input step
};

}  // namespace nb
