/*
 * Contacts on the bike drive two values shared with the riding code, UIControl::isBrakesOn and
 * playerBIKEControl::isDoubleSpeed: a begin sets them and an end sets them back.
 */
#include "opponents/TrafficCollision.h"

#include <string>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "riding/NitrousIndicator.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"

namespace nb {

namespace {
bool nitrousOn() { return NitrousIndicator::Static && NitrousIndicator::Static->isNitrousOn; }
}  // namespace

void TrafficCollision::onContactBegin(const Contact& c) {
  if (!c.otherObject || c.otherObject->tag.find("trafficCar") == std::string::npos) return;
  UIControl::isBrakesOn = true;
  // Despite its name, isDoubleSpeed holds a factor, and 1.0 leaves nitrous without its gain.
  if (nitrousOn()) playerBIKEControl::isDoubleSpeed = 1.0f;
}

void TrafficCollision::onContactEnd(const Contact& c) {
  Log::debug("No longer in contact with " + (c.otherObject ? c.otherObject->name : std::string()));
  UIControl::isBrakesOn = false;
  if (nitrousOn()) playerBIKEControl::isDoubleSpeed = playerBIKEControl::kNitrousFactor;
}

}  // namespace nb
