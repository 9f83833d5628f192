#pragma once
// A traffic vehicle: a car, bus or truck driven straight down the road at its own constant speed,
// its wheels spinning, an obstacle for the player and the enemy bikers.
//
// Its physics body is frozen on every axis, so contacts never push or turn it; it moves by its
// transform along the world's forward axis whatever way it faces. Traffic stands still (wheels too)
// from the frame the rider is marked dead or the mission is complete. Two vehicles that touch both
// vanish at once; a vehicle that leaves every camera's view behind the player is removed 1 s later,
// one that leaves the view ahead of the player stays.
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "riding/BikeBody.h"

namespace nb {

class Collider;
class Rigidbody;

class trafficCar : public Component {
 public:
  NB_COMPONENT(trafficCar)
  // The delay between leaving the view behind the player and the removal.
  static constexpr double kRemoveDelay = 1.0;

  Handle<Object> thisTrans;               // the own transform, cached at creation
  float speed = 0.0f;                     // world units per second, per template
  std::vector<Handle<Object>> wheelObjs;  // wheels to spin about their own x axis; may be empty
  float wheelTurnSpeed = 0.0f;            // spin rate: wheelTurnSpeed x 2 degrees per second

  // Stands the vehicle still with its wheels still (nothing in the race calls it).
  void StopCar();
  // Switches the vehicle's collider: off while the resume page shows after a crash, on again 2 s
  // after the player is reset (the in-race manager).
  void EnableAndDisableCollider(bool isenable);

  // at creation: the own transform; a physics body frozen on all six axes
  void onCreated() override;
  // each frame, unless the rider is dead or the mission complete: forward, then the wheels
  void onFrame() override;
  // a contact with another vehicle (a tag containing "traffic"): gone at once
  void onContactBegin(const Contact& c) override;
  // left every camera's view: removed 1 s later when it lies behind the player
  void onLeftView() override;
  void inspect(Inspector& in) override;

  Rigidbody* body() const { return body_.get(); }

 private:
  Handle<Rigidbody> body_;
  EulerMemo spin_;  // the wheels' turn in a frame
};

}  // namespace nb
