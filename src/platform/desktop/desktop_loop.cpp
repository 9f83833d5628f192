/*
 * Runs the game in an SDL window, from opening it to the exit code. open() builds the window, the
 * GL context, the renderer and the world's systems; after that each frame() reads events,
 * reconciles the screen settings, feeds the tilt, advances the world and swaps the buffers. Quit
 * and focus events are only noted while events are read, and the Pump system hands them to the
 * game inside world_.frame(). DrawTimer leaves its measurement in drawSeconds_, which frame()
 * subtracts to get the simulation time. runDesktop() either lets a script drive the frames or runs
 * them freely.
 */
#include "desktop_loop.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "platform/device/app_focus.h"
#include "platform/device/application.h"
#include "platform/device/clipboard.h"
#include "audio_device.h"
#include "gl_renderer.h"
#include "ui_pass.h"
#include "platform/core/log.h"
#include "platform/driver/driver.h"
#include "platform/loop/stop_request.h"
#include "platform/loop/systems.h"
#include "platform/loop/window_loop.h"
#include "platform/input/input.h"
#include "platform/loop/session.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"

namespace nb {

// At 1000 ticks a second, 2000 to 2016 gives 0.016 s, while 2000 to 2500 is 0.5 s and comes back
// as the default cap of 0.1.
float cappedFrameTime(uint64_t previousTicks, uint64_t nowTicks, uint64_t ticksPerSecond, float cap) {
  // The subtraction below is unsigned, so a counter that went backwards would wrap to a huge time
  // and come out as the cap instead of 0.
  if (ticksPerSecond == 0 || nowTicks <= previousTicks) return 0.0f;
  const double dt = static_cast<double>(nowTicks - previousTicks) / static_cast<double>(ticksPerSecond);
  return dt > static_cast<double>(cap) ? cap : static_cast<float>(dt);
}

// Only the sign of direction counts, and a negative dt moves nothing. At dt 0.05 the step is 4.0 *
// 0.05 = 0.2, so reaching 0.9 from rest takes 0.225 s of holding the key.
float keyTiltStep(float current, int direction, float dt) {
  const float target = kKeyTilt * static_cast<float>(direction < 0 ? -1 : (direction > 0 ? 1 : 0));
  return moveTowards(current, target, kKeyTiltRate * std::max(dt, 0.0f));
}

std::string noDisplayMessage(const std::string& reason) {
  std::string m = "nitrobrawl: there is no display to open the game's window on";
  if (!reason.empty()) m += " (" + reason + ")";
  m += ".\nRun it on a desktop session, or without a window: nitrobrawl --headless";
  return m;
}

namespace {

// The two ranges rely on Key having its letters and its F keys contiguous and in SDL's order:
// SDL_SCANCODE_D is 3 past A, so it becomes Key::A + 3. Keys without a counterpart give Key::None,
// which pumpEvents() drops.
Key keyOf(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    default: return Key::None;
  }
}

// A key returned here must lie between Key::PadA and Key::PadRight, because that is the range
// pumpEvents() releases when the controller is unplugged.
Key keyOf(SDL_GameControllerButton b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
    default: return Key::None;
  }
}

}  // namespace

// The window's step in the frame's input stage: a focus change seen since the last frame is
// raised here, inside the frame, like every other hook.
class DesktopLoop::Pump final : public System {
 public:
  explicit Pump(DesktopLoop& l) : loop_(l) {}
  void pollInput(World&) override {
    // Closing the last window makes SDL send a close event and a quit event. Both only set this
    // flag, so when they arrive together the game is asked once.
    if (loop_.askQuit_) {
      loop_.askQuit_ = false;
      Application::askToQuit();
    }
    // -1 means nothing happened, 0 focus lost, 1 focus gained. Only the latest change is kept, so
    // losing and regaining focus between two frames ends at the current state and raises nothing.
    if (loop_.pendingFocus_ < 0) return;
    const bool focused = loop_.pendingFocus_ == 1;
    loop_.pendingFocus_ = -1;
    if (ApplicationFocus::hasFocus == focused) return;
    // Set before raising, so a listener that reads hasFocus sees the new state.
    ApplicationFocus::hasFocus = focused;
    ApplicationFocus::focusChanged.raise(nullptr, FocusChange{focused});
  }

 private:
  DesktopLoop& loop_;
};

// Draws through the renderer and measures how long that took.
class DesktopLoop::DrawTimer final : public System {
 public:
  explicit DrawTimer(DesktopLoop& l) : loop_(l) {}
  void draw(World& w) override {
    const uint64_t t0 = SDL_GetPerformanceCounter();
    if (loop_.renderer_) loop_.renderer_->draw(w);
    loop_.drawSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - t0) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  }
  // The renderer is not itself added to the world here, so the unloading of a scene reaches it
  // through this system.
  void sceneUnloading(World& w) override {
    if (loop_.renderer_) loop_.renderer_->sceneUnloading(w);
  }

 private:
  DesktopLoop& loop_;
};

DesktopLoop::DesktopLoop(World& world) : world_(world) {}

// Also cleans up after an open() that failed half way, since each step first checks that its
// object exists. The world is given plain pointers to the systems, so each one leaves the world
// before it is destroyed.
DesktopLoop::~DesktopLoop() {
  if (window_) Clipboard::setWriter(nullptr);
  if (window_) Input::hasKeyboard = false;
  // The handler captured this loop, so it must be gone before the loop is.
  if (resizeHandler_) Screen::resized().remove(resizeHandler_);
  if (drawTimer_) world_.removeSystem(drawTimer_.get());
  if (pump_) world_.removeSystem(pump_.get());
  if (audio_) audio_->removeFrom(world_);
  audio_.reset();
  // The renderer was given a plain pointer to the pass, so it is taken off while both still exist.
  if (uiPass_ && renderer_) renderer_->removeOverlay(uiPass_.get());
  uiPass_.reset();
  if (uiSystem_) world_.removeSystem(uiSystem_.get());
  if (renderSystem_) world_.removeSystem(renderSystem_.get());
  uiSystem_.reset();
  renderSystem_.reset();
  engine_.reset();
  renderer_.reset();  // needs the context
  if (gl_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
  if (window_) SDL_DestroyWindow(window_);
  if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The order matters: the context needs the window, the renderer needs the context, and the systems
// come last. On false, whatever was already made is left to the destructor.
bool DesktopLoop::open(const WindowOptions& o, std::string& error) {
  options_ = o;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = noDisplayMessage(SDL_GetError());
    return false;
  }
  videoInit_ = true;
  {
    // Without a display SDL falls back to drawing nowhere; unless asked for, that is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A windowless driver is accepted only when named: SDL_VIDEODRIVER=dummy with the dummy driver
    // goes on, while the same driver with the variable unset is refused.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
      error = noDisplayMessage("no X11 or Wayland display is set");
      return false;
    }
  }
  // A controller is optional, so a failure here does not fail open(). The search stops at the
  // first one that opens; later ones are picked up by pumpEvents() only while none is in use.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
      if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
    if (pad_) SDL_GameControllerSetSensorEnabled(static_cast<SDL_GameController*>(pad_), SDL_SENSOR_ACCEL, SDL_TRUE);
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is read as a finger, not twice
  // These attributes must be set before the window is created, because its pixel format is chosen
  // then.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Multisampling on real GPUs only: on the software renderer it would cost a quarter of the frame.
  const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty or starting with '0' counts as a real GPU; a value such as "1" turns
  // multisampling off.
  const bool msaa = !(soft && *soft && *soft != '0');
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa ? 4 : 0);
  // With high DPI allowed the drawable can have more pixels than the window has units, so sizes
  // told to Screen come from SDL_GL_GetDrawableSize and pointer positions are scaled.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  // A display may offer no multisampled format; plain edges are better than no window, so creation
  // is tried once more without samples.
  if (!window_ && msaa) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  }
  if (!window_) {
    error = noDisplayMessage(SDL_GetError());
    return false;
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    error = std::string("nitrobrawl: cannot make an OpenGL 3.3 context (") + SDL_GetError() +
            ").\nUpdate the graphics driver, or run without a window: nitrobrawl --headless";
    SDL_DestroyWindow(window_);
    // Nulled so that isOpen() is false and the destructor does not destroy the window a second
    // time.
    window_ = nullptr;
    return false;
  }
  // The share sheet's links go to the system's clipboard.
  Clipboard::setWriter([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
  // A refusal is only logged. Nothing else in this loop paces the frames, so they then run as fast
  // as they can.
  if (o.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::debug("window: vsync is not available here");
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  if (msaa) glEnable(GL_MULTISAMPLE);
  Log::debugf("window: OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  // Made only now because creating the context also made it current, which GL calls require.
  renderer_ = std::make_unique<GlRenderer>();
  if (!renderer_->ok()) {
    error = "nitrobrawl: the renderer could not start: " + renderer_->error();
    return false;
  }
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  reportingSize_ = true;
  Screen::setSize(dw, dh);
  reportingSize_ = false;
  Screen::setFullScreen(o.fullScreen || Application::fullScreen);
  if (Application::keepScreenAwake) Screen::setKeepAwake(true);
  // The window was created from the options alone, so a full screen wish that came from
  // Application is applied here.
  if (Screen::fullScreen() && !o.fullScreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  // A resolution the game asks for (Screen::setResolution) resizes the window.
  resizeHandler_ = Screen::resized().add([this](Object*, const ScreenSize& s) {
    if (reportingSize_ || !window_ || Screen::fullScreen()) return;
    SDL_SetWindowSize(window_, s.width, s.height);
  });
  // These copies are the baseline followScreen() compares with; a later difference means that
  // someone changed the setting.
  fullScreen_ = Screen::fullScreen();
  keepAwake_ = Screen::keepAwake();
  Application::fullScreen = appFullScreen_ = fullScreen_;
  Application::keepScreenAwake = appKeepAwake_ = keepAwake_;
  if (keepAwake_) SDL_DisableScreenSaver();

  engine_ = std::make_unique<EngineSystems>(world_);
  // The UI step reads the pointer after the input step; visibility tells objects they left view.
  if (!world_.system<UISystem>()) {
    uiSystem_ = std::make_unique<UISystem>();
    world_.addSystem(uiSystem_.get());
  }
  if (!world_.system<RenderSystem>()) {
    renderSystem_ = std::make_unique<RenderSystem>();
    world_.addSystem(renderSystem_.get());
  }
  uiPass_ = std::make_unique<UiPass>(world_, *renderer_);
  renderer_->addOverlay(uiPass_.get());
  pump_ = std::make_unique<Pump>(*this);
  world_.addSystem(pump_.get());
  // The device object is made and added even when sound is switched off, so audio() is not null
  // after a successful open().
  audio_ = std::make_unique<AudioDevice>();
  if (o.audio) audio_->open();
  audio_->addTo(world_);
  drawTimer_ = std::make_unique<DrawTimer>(*this);
  world_.addSystem(drawTimer_.get());
  ApplicationFocus::hasFocus = true;
  Input::hasKeyboard = true;
  // Read last, so the time spent opening everything is not counted into the first frame.
  lastTicks_ = SDL_GetPerformanceCounter();
  return true;
}

// Sources rank: a stick outside its dead zone wins, then the keys, and the pad's motion sensor
// counts only while the stick is centred and no steering key has effect.
void DesktopLoop::updateTilt(float dt) {
  int dir = 0;
  // Either key of a pair counts once: Left with A is -1, while Left with D cancels to 0.
  if (steerHeld_[0] || steerHeld_[1]) --dir;
  if (steerHeld_[2] || steerHeld_[3]) ++dir;
  float stick = 0.0f;
  if (pad_) {
    auto* pad = static_cast<SDL_GameController*>(pad_);
    const Sint16 ax = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    // An axis value of 4000 reads as 0 and 16384 as about 0.5.
    stick = std::abs(ax) > 8000 ? static_cast<float>(ax) / 32767.0f : 0.0f;  // a dead zone in the middle
    float g[3];
    if (SDL_GameControllerIsSensorEnabled(pad, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerGetSensorData(pad, SDL_SENSOR_ACCEL, g, 3) == 0 && stick == 0.0f && dir == 0) {
      // The pad's own tilt, in g (SDL gives m/s^2).
      const float x = g[0] / SDL_STANDARD_GRAVITY;
      // Readings up to 0.08 g count as level, so a pad held nearly flat does not steer.
      if (std::fabs(x) > 0.08f) stick = clampf(x, -1.0f, 1.0f);
    }
  }
  keyTilt_ = keyTiltStep(keyTilt_, dir, dt);
  // The stick is applied directly, without the ramp: half way gives 0.45. The key ramp still
  // advances underneath and takes over when the stick is centred.
  const float x = stick != 0.0f ? stick * kKeyTilt : keyTilt_;
  if (x != 0.0f || tiltFed_) {
    // Only while the keys or the pad tilt, so a script's `tilt` is left alone otherwise.
    Input::feedAcceleration({x, 0.0f, -1.0f});
    // When the tilt comes back to 0, one last sample with x = 0 is fed to restore rest; then this
    // turns false and feeding stops.
    tiltFed_ = x != 0.0f;
  }
}

void DesktopLoop::followScreen() {
  // The application's flags and the screen's are one setting each: one that the game changed
  // since the last frame is passed on, and both end up as the window is.
  if (Application::fullScreen != appFullScreen_) Screen::setFullScreen(Application::fullScreen);
  if (Application::keepScreenAwake != appKeepAwake_) Screen::setKeepAwake(Application::keepScreenAwake);
  if (Screen::fullScreen() != fullScreen_) {
    fullScreen_ = Screen::fullScreen();
    SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
  if (Screen::keepAwake() != keepAwake_) {
    keepAwake_ = Screen::keepAwake();
    if (keepAwake_) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  }
  Application::fullScreen = appFullScreen_ = fullScreen_;
  Application::keepScreenAwake = appKeepAwake_ = keepAwake_;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // An empty drawable is not reported, so Screen keeps its last usable size.
  if (dw > 0 && dh > 0 && (dw != Screen::width() || dh != Screen::height())) {
    // Screen::setSize can trigger the resize handler, which would resize the window in turn. With
    // 1280 units shown on 2560 pixels, it would ask for a window 2560 units wide.
    reportingSize_ = true;
    Screen::setSize(dw, dh);
    reportingSize_ = false;
  }
}

void DesktopLoop::pumpEvents() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // Mouse events come in window units but the game works in drawable pixels: with 1280 units on
  // 2560 pixels sx is 2, and x = 100 becomes 200. A window of zero size uses 1 to avoid dividing
  // by zero.
  const float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // Closing asks the game, which may ask the player first; a second close while it asks
        // is answered by the game too (it quits).
        askQuit_ = true;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index, as SDL_GameControllerOpen wants; in the removal
        // and button events it is an instance id, hence the lookups there.
        if (!pad_ && SDL_IsGameController(e.cdevice.which)) {
          pad_ = SDL_GameControllerOpen(e.cdevice.which);
          if (pad_) SDL_GameControllerSetSensorEnabled(static_cast<SDL_GameController*>(pad_), SDL_SENSOR_ACCEL, SDL_TRUE);
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad_))) == e.cdevice.which) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
          pad_ = nullptr;
          // Its buttons held when it went will never come up.
          for (int k = static_cast<int>(Key::PadA); k <= static_cast<int>(Key::PadRight); ++k)
            Input::feedKey(static_cast<Key>(k), false);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        // Only the controller in use (the first one opened) plays.
        if (!pad_ || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad_))) !=
                         e.cbutton.which)
          break;
        const Key k = keyOf(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (k != Key::None) Input::feedKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) askQuit_ = true;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          pendingFocus_ = 0;
          for (bool& h : steerHeld_) h = false;  // keys let go in another window never come up here
        }
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) pendingFocus_ = 1;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // Repeats carry no new state, and letting them through would make a held F11 flip full
        // screen over and over.
        if (e.key.repeat) break;
        // Each key has its own slot, so letting go of Left while A is still down keeps steering
        // left.
        switch (e.key.keysym.scancode) {
          case SDL_SCANCODE_LEFT: steerHeld_[0] = down; break;
          case SDL_SCANCODE_A: steerHeld_[1] = down; break;
          case SDL_SCANCODE_RIGHT: steerHeld_[2] = down; break;
          case SDL_SCANCODE_D: steerHeld_[3] = down; break;
          default: break;
        }
        // followScreen() runs right after the events and switches the window in the same frame.
        // F11 is still fed to the game as a key below.
        if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) Screen::setFullScreen(!Screen::fullScreen());
        const Key k = keyOf(e.key.keysym.scancode);
        if (k != Key::None) Input::feedKey(k, down);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Only the left button acts as the pointer; mouse events that SDL makes from touches are
        // dropped because the finger events already cover them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
          Input::feedPointerDown({static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy});
        else
          Input::feedPointerUp({static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::feedPointerMove({static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // The first finger down is the pointer until it lifts.
        const int id = static_cast<int>(e.tfinger.fingerId);
        // SDL gives finger positions as fractions of the window, so 0.5 on a drawable 1280 pixels
        // wide is 640.
        const Vec2 px{e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh)};
        // While one finger is tracked, others match neither branch and are ignored.
        if (e.type == SDL_FINGERDOWN && fingerId_ < 0) {
          fingerId_ = id;
          Input::feedPointerDown(px);
        } else if (id == fingerId_) {
          if (e.type == SDL_FINGERUP) {
            Input::feedPointerUp(px);
            fingerId_ = -1;
          } else {
            Input::feedPointerMove(px);
          }
        }
        break;
      }
      default:
        break;
    }
  }
}

// Events come first so that the world's input step sees them in this same frame.
bool DesktopLoop::frame() {
  if (!window_) return false;
  pumpEvents();
  followScreen();
  // This frame's time is not measured yet, so the tilt ramps by the previous frame's, or by 1/60 s
  // on the first one.
  updateTilt(lastDt_ > 0.0f ? lastDt_ : 1.0f / 60.0f);
  // A requestQuit() made between frames ends here, before the world advances again.
  if (quit_) return false;
  const uint64_t now = SDL_GetPerformanceCounter();
  float dt = cappedFrameTime(lastTicks_, now, SDL_GetPerformanceFrequency());
  // Kept up to date even when a fixed frame time replaces the measured one below.
  lastTicks_ = now;
  if (options_.fixedFrameTime > 0.0f) dt = options_.fixedFrameTime;
  lastDt_ = dt;
  // Cleared first because DrawTimer writes it only if the world gets to its draw step; a stale
  // value would distort the subtraction below.
  drawSeconds_ = 0.0;
  world_.frame(dt);
  if (Application::quitRequested) quit_ = true;  // the game quit (after writing its store at the frame's end)
  // Drawing happens inside world_.frame(), so it is taken out: 10 ms in all with 4 ms of drawing
  // leaves 6 ms of simulation.
  simSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(SDL_GetPerformanceFrequency()) -
                drawSeconds_;
  const uint64_t beforeSwap = SDL_GetPerformanceCounter();
  // With vsync the swap can wait for the display, so it is timed on its own rather than charged to
  // the game.
  SDL_GL_SwapWindow(window_);
  swapSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - beforeSwap) /
                 static_cast<double>(SDL_GetPerformanceFrequency());
  return !quit_;
}

// A frame whose frame() returns false ends the loop and is not counted, even if the world advanced
// in it.
uint64_t DesktopLoop::run(uint64_t maxFrames) {
  uint64_t n = 0;
  while ((maxFrames == 0 || n < maxFrames) && !StopRequest::requested()) {
    if (!frame()) break;
    ++n;
  }
  return n;
}

// --- the app's entry into the window ---------------------------------------------------------

namespace {

// Lets the script driver step the same DesktopLoop that a player's run uses, so scripted frames
// also pass through the window and its events.
class WindowHost final : public DriverHost {
 public:
  WindowHost(DesktopLoop& loop, std::string scene) : loop_(loop), scene_(std::move(scene)) {}
  World& world() override { return loop_.world(); }
  float frameTime() const override { return 1.0f / 60.0f; }
  bool buildStartScene() override { return buildScene(loop_.world(), scene_); }
  bool advanceFrame() override {
    // The driver steps frames itself instead of calling run(), so the stop request has to be
    // checked here too.
    if (StopRequest::requested()) return false;
    return loop_.frame();
  }
  ScreenshotSink* screenshots() override { return ScreenshotSink::current(); }

  // Static so that runDesktop() can load the scene without a host. An empty name means scene 0,
  // and a world with no scenes counts as success.
  static bool buildScene(World& w, const std::string& name) {
    if (name.empty()) {
      if (w.sceneCount() == 0) {
        Log::debug("No scene is registered: running an empty world");
        return true;
      }
      return w.loadScene(0);
    }
    return w.loadScene(name);
  }

 private:
  DesktopLoop& loop_;
  std::string scene_;
};

}  // namespace

// Returns 1 when the window cannot open, 2 when the scene cannot be loaded, the driver's own
// result for a script, and otherwise 0. The loop is local, so its systems have left the world by
// the time this returns.
int runDesktop(World& world, Session& session, const LaunchOptions& options) {
  DesktopLoop loop(world);
  WindowOptions wo;
  // A script runs at the fixed frame time so its timings match a headless run.
  if (!options.script.empty()) wo.fixedFrameTime = options.dt;
  std::string error;
  if (!loop.open(wo, error)) {
    std::cerr << error << std::endl;
    return 1;
  }
  if (!options.script.empty()) {
    WindowHost host(loop, options.scene);
    Driver driver(host, std::cout, std::cerr);
    return driver.runFile(options.script);
  }
  // The one line a player's terminal gets: where the game keeps its things, and how to see more.
  std::cout << "nitrobrawl: playing in the window; saved game and log in " << session.dataFolder().string()
            << " (--verbose shows the log here, --help lists the options)" << std::endl;
  if (!WindowHost::buildScene(world, options.scene)) return 2;
  // A frame count takes precedence over seconds, which are turned into frames at 60 a second and
  // rounded: 2.5 s becomes 150. With neither given the limit stays 0, which run() takes as
  // endless.
  uint64_t limit = 0;
  if (options.frames) limit = *options.frames;
  else if (options.seconds) limit = static_cast<uint64_t>(*options.seconds * 60.0 + 0.5);
  loop.run(limit);
  return 0;
}

}  // namespace nb
