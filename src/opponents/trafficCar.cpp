#include "opponents/trafficCar.h"

#include <string>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "race/RaceRecord.h"
#include "riding/playerBIKEControl.h"

namespace nb {

namespace {
// The wheels turn this many degrees per unit of wheelTurnSpeed and second.
constexpr float kWheelFactor = 2.0f;
// Traffic recognises other traffic by a tag containing this.
bool isTraffic(const Object& o) { return o.tag.find("traffic") != std::string::npos; }
}  // namespace

void trafficCar::onCreated() {
  thisTrans = object();
  Rigidbody* rb = object().get<Rigidbody>();
  if (!rb) rb = &object().add<Rigidbody>();
  rb->constraints = Freeze::All;
  body_ = rb;
}

void trafficCar::onFrame() {
  if (playerBIKEControl::IsBikerDead || RaceRecord::isMissionComplete) return;
  const float dt = world().clock.deltaTime();
  if (Object* self = thisTrans.get()) self->translate(Vec3(0.0f, 0.0f, 1.0f) * (dt * speed));
  const Quat spin = spin_(wheelTurnSpeed * dt * kWheelFactor, 0.0f, 0.0f);
  for (auto& w : wheelObjs)
    if (Object* wheel = w.get()) wheel->setLocalRotation(wheel->localRotation() * spin);
}

void trafficCar::onContactBegin(const Contact& c) {
  Object* other = c.otherObject;
  if (!other || !isTraffic(*other)) return;
  // The other vehicle sees this same contact and our tag, and goes too; the physics tells nobody
  // more about a contact once one side is on its way out, so its part is done here.
  if (isTraffic(object()))
    if (trafficCar* t = other->getInParent<trafficCar>()) world().destroy(t->object());
  world().destroy(object());
}

void trafficCar::onLeftView() {
  if (object().position().z < playerBIKEControl::thisPosition.z) world().destroy(object(), kRemoveDelay);
}

void trafficCar::StopCar() {
  speed = 0.0f;
  wheelTurnSpeed = 0.0f;
}

void trafficCar::EnableAndDisableCollider(bool isenable) {
  if (Collider* col = object().get<Collider>()) col->setEnabled(isenable);
}

void trafficCar::inspect(Inspector& in) {
  in("speed", speed);
  in("wheelTurnSpeed", wheelTurnSpeed);
  in.readOnly("wheelObjs", wheelObjs);
}

}  // namespace nb
