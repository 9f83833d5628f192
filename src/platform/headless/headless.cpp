/*
 * Steps a world by one fixed frame time, either as fast as it goes up to a count or paced by the
 * steady clock. Both loops look for a stop request or a quit only between frames, so a frame once
 * begun is finished and counted. Game time never depends on how long a frame took.
 */
#include "headless.h"

#include <chrono>
#include <thread>

#include "platform/core/log.h"
#include "platform/device/application.h"
#include "platform/loop/stop_request.h"

namespace nb {

// A zero, negative or NaN `dt` fails the comparison and becomes 1/60.
HeadlessLoop::HeadlessLoop(World& world, float dt)
    : world_(world), dt_(dt > 0.0f ? dt : 1.0f / 60.0f), systems_(world) {
  // Nothing draws here: the UI's layouts keep their rectangles and hits but list nothing to draw.
  systems_.ui().setKeepDrawList(false);
}

HeadlessLoop::~HeadlessLoop() = default;

bool HeadlessLoop::buildStartScene(std::string_view name) {
  if (name.empty()) {
    if (world_.sceneCount() == 0) {
      Log::debug("No scene is registered: running an empty world");
      return true;
    }
    return world_.loadScene(0);
  }
  return world_.loadScene(name);
}

uint64_t HeadlessLoop::run(uint64_t count) {
  uint64_t n = 0;
  while (n < count && !StopRequest::requested() && !quitRequested()) {
    frame();
    ++n;
  }
  return n;
}

uint64_t HeadlessLoop::runPaced() {
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(dt_));
  auto next = clock::now();
  uint64_t n = 0;
  while (!StopRequest::requested() && !quitRequested()) {
    frame();
    ++n;
    // Deadlines build on the last deadline, so a late frame shortens the next sleeps.
    next += period;
    const auto now = clock::now();
    if (next < now - period * 10) next = now;  // a long stall: do not race to catch up
    std::this_thread::sleep_until(next);
  }
  return n;
}

bool HeadlessLoop::quitRequested() { return Application::quitRequested; }

}  // namespace nb
