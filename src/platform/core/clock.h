#pragma once
// The game clock. Game time is scaled by the global time scale (0 pauses, 0.5 slows); real time is
// not. During a physics step deltaTime() is the fixed step.
//
// A frame first advances the clocks (game time by realDt * timeScale, read as the frame's time by
// everything in it), then runs as many fixed physics steps as the scaled time owes, at most 10: a
// longer stall drops the rest rather than teleporting the bike. A time scale set during a frame
// counts from the next frame. Negative scales count as 0.
#include <cstdint>

namespace nb {

class Clock {
 public:
  double time() const { return time_; }                 // game seconds since the world began
  double realTime() const { return realTime_; }         // real seconds since the world began
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float frameDeltaTime() const { return deltaTime_; }  // the frame's scaled delta, even inside a step
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float d) { fixedDeltaTime_ = d > 0.0f ? d : fixedDeltaTime_; }
  double fixedTime() const { return fixedTime_; }
  uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  double time_ = 0.0;
  double realTime_ = 0.0;
  double fixedTime_ = 0.0;
  double fixedAccumulator_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  float fixedDeltaTime_ = 0.02f;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace nb
