#pragma once
// Timed routines: C++20 coroutines that wait game seconds, real seconds or one frame between steps.
//
//   Routine PlayerHealth::blood() {
//     effect->setActive(true);
//     co_await WaitSeconds{3.5};
//     effect->setActive(false);
//   }
//   startRoutine(blood());
//
// A started routine runs at once up to its first wait (also when its object is inactive). It
// resumes in the scheduler step of a later frame, never in the frame it waited in: a wait of 0 s
// or NextFrame resumes in the next frame, a wait of t s in the first frame whose clock has reached
// the wait's start + t. While its object is inactive it does not resume; it picks up once the
// object is active again. It ends when it returns, when its component stops it, or when its
// component or object is destroyed. Game-time waits stop under time scale 0; real-time waits
// (WaitRealSeconds) count real seconds and do not. Start routines through Component::startRoutine.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace nb {

enum class WaitKind : uint8_t { None, GameTime, RealTime, Frame };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wakeAt = 0.0;
    uint64_t suspendedFrame = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(handle_type h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  handle_type release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  handle_type h_{};
};

namespace detail {
double gameNow();
double realNow();
uint64_t frameNow();
}  // namespace detail

// Waits `seconds` of scaled game time.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept {
    h.promise().wait = WaitKind::GameTime;
    h.promise().wakeAt = detail::gameNow() + seconds;
    h.promise().suspendedFrame = detail::frameNow();
  }
  void await_resume() const noexcept {}
};
// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept {
    h.promise().wait = WaitKind::RealTime;
    h.promise().wakeAt = detail::realNow() + seconds;
    h.promise().suspendedFrame = detail::frameNow();
  }
  void await_resume() const noexcept {}
};
// Waits until the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const noexcept {
    h.promise().wait = WaitKind::Frame;
    h.promise().suspendedFrame = detail::frameNow();
  }
  void await_resume() const noexcept {}
};

using RoutineId = uint64_t;

}  // namespace nb
