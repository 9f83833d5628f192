#pragma once
// The autopilot: plays a race through the same input a player uses. It is the demo mode
// (`nitrobrawl --autoplay`, in the window or headless, with or without a script), the load for
// benchmarks and soak runs, and the proof that every level can be won.
//
// It reads the world: the bike's class-wide position and its own state, the objects tagged
// "trafficCar" and "EnemyBiker", coins and power-ups, the UI buttons the pointer can hit. It acts
// only through the input model: the accelerometer for steering, pointer taps on the on-screen
// buttons found by name ("CloseTargetpage" and the race controller's "OnGameStart" to close the
// pages that hold the race back, "KickButton" and "PunchButton" for blows), and the Up key for
// nitrous. It never leaves the resume or result pages: what follows a crash or a finish is the
// player's to choose.
//
// It is an engine system that looks at the world after each frame has settled (endFrame) and feeds
// input for the next frame, as a player reacting to the picture would. It does nothing while
// Autopilot.enabled is false, so a script can switch it on (`set Autopilot.enabled true`) or off
// mid-run. A frame's work is a pass over the scene's root objects and allocates nothing.
#include <array>
#include <cstdint>
#include <span>

#include "app/AutopilotPlan.h"
#include "platform/core/handle.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace nb {

class Button;
class BoxCollider;
class EnemyHealth;
class trafficCar;
class MotorAnimation;
class PlayerHealth;
class Rigidbody;
class TimerForMissionComplete;
class playerBIKEControl;

class Autopilot : public System {
 public:
  // Plays while true; `--autoplay` sets it.
  NB_STATIC(Autopilot, bool, enabled, false);
  // What it did this run, for scripts and tools: page buttons tapped, blows thrown, nitrous key
  // presses.
  NB_STATIC(Autopilot, int, pageTaps, 0);
  NB_STATIC(Autopilot, int, strikes, 0);
  NB_STATIC(Autopilot, int, nitrousPresses, 0);
  // Logs what it sees and chooses every this many frames (debug entries starting "autopilot"),
  // for a look at a soak run; 0, the start value, logs nothing and costs nothing.
  NB_STATIC(Autopilot, int, trace, 0);

  // The buttons it closes, in the order it looks for them: the level race's target page and the
  // race controller's start button.
  static constexpr std::array<const char*, 2> kPageButtons{"CloseTargetpage", "OnGameStart"};
  static constexpr const char* kKickButton = "KickButton";
  static constexpr const char* kPunchButton = "PunchButton";
  static constexpr Key kNitrousKey = Key::Up;
  // A tap is a press and a release, seen in two frames; the next one waits a frame more.
  static constexpr int kTapFrames = 3;
  // Frames between two looks for a bike that is not there (the race scene makes it at its start).
  static constexpr int kLookAgainFrames = 15;
  // Frames between two looks for a page to close: a tenth of a second, as quick as a player.
  static constexpr int kPageLookFrames = 6;

  Autopilot() = default;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  void endFrame(World& w) override;
  void sceneUnloading(World&) override { forget(); }

  // This frame's reading and choice, for tests and the level tools.
  const autopilot::LanePlan& plan() const { return plan_; }
  const autopilot::Intent& intent() const { return intent_; }
  float tilt() const { return tilt_; }
  bool nitrousHeld() const { return keyHeld_; }
  size_t boxCount() const { return boxCount_; }
  std::span<const autopilot::Box> boxes() const { return {boxes_.data(), boxCount_}; }
  size_t riderCount() const { return riderCount_; }
  size_t pickupCount() const { return pickupCount_; }

 private:
  // The components read each frame on a traffic vehicle or an enemy, looked up once per object.
  struct Parts {
    const Object* address = nullptr;  // where the object was when its parts were looked up
    Handle<Object> object;
    Handle<BoxCollider> box;
    Handle<trafficCar> car;
    Handle<Rigidbody> body;
    Handle<EnemyHealth> health;
  };
  Parts* partsOf(Object& o);
  void forget();
  void standDown();
  bool closePages(World& w);
  bool findBike(World& w);
  void readRoad(World& w, const autopilot::Bike& bike);
  autopilot::Goal goal() const;
  bool tapButton(World& w, const char* name);
  void tap(const Vec2& at);
  void steer(float x, float targetX, float turnSpeed);
  void holdNitrous(bool want);
  void logTrace(World& w, const autopilot::Bike& bike, bool burn) const;

  Handle<Object> bike_;
  Handle<playerBIKEControl> control_;
  Handle<Rigidbody> body_;
  Handle<PlayerHealth> health_;
  Handle<MotorAnimation> animation_;
  Handle<TimerForMissionComplete> timer_;
  int lookAgain_ = 0;
  int pageLook_ = 0;

  static constexpr size_t kMaxParts = 64;
  std::array<Parts, kMaxParts> parts_{};
  size_t partCount_ = 0;
  static constexpr size_t kMaxBoxes = 64;
  static constexpr size_t kMaxRiders = 16;
  static constexpr size_t kMaxPickups = 64;
  std::array<autopilot::Box, kMaxBoxes> boxes_{};
  std::array<autopilot::Rider, kMaxRiders> riders_{};
  std::array<autopilot::Pickup, kMaxPickups> pickups_{};
  size_t boxCount_ = 0, riderCount_ = 0, pickupCount_ = 0;

  autopilot::LanePlan plan_;
  autopilot::Intent intent_;
  float previousTarget_ = 0.0f;
  float tilt_ = 0.0f;
  bool tiltFed_ = false;
  bool keyHeld_ = false;
  int keyHeldFrames_ = 0;
  int tapBusy_ = 0;    // frames until the pointer is free again
  bool playing_ = false;
};

}  // namespace nb
