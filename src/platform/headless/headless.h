#pragma once
// The backend with no window: the frame loop at a fixed frame time, the start scene, and a stop
// that a signal (Ctrl-C) can ask for. The loop also ends after the frame in which the game asked
// to quit (Application::quit). Headless runs are exact replays: the same seed and the same fed
// input give the same run, frame for frame.
#include <cstdint>
#include <string_view>

#include "platform/core/world.h"
#include "platform/loop/systems.h"

namespace nb {

class HeadlessLoop {
 public:
  // Puts the engine's systems (systems.h) into `world`, with a cleared input model; the
  // destructor takes them out.
  HeadlessLoop(World& world, float dt);
  ~HeadlessLoop();
  HeadlessLoop(const HeadlessLoop&) = delete;
  HeadlessLoop& operator=(const HeadlessLoop&) = delete;

  World& world() const { return world_; }
  float frameTime() const { return dt_; }

  // Loads the scene named `name`, or build position 0 when `name` is empty. With no scene
  // registered the world stays empty and the log says so. False (logged) for an unknown name.
  bool buildStartScene(std::string_view name);

  // One frame of the fixed frame time.
  void frame() { world_.frame(dt_); }
  // Runs up to `count` frames as fast as they go, stopping early when a stop was asked for
  // (platform/loop/stop_request.h) or the game quit; returns the frames run.
  uint64_t run(uint64_t count);
  // Runs until a stop is asked for or the game quits, one frame per frame time of real time.
  uint64_t runPaced();
  // The game asked to quit (Application::quit).
  static bool quitRequested();

 private:
  World& world_;
  float dt_;
  EngineSystems systems_;
};

}  // namespace nb
