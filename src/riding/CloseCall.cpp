/*
 * Measures how far the player got between entering and leaving the trigger, and leaves the award
 * to UIControl. Entry stores the one point that exit measures against, so a new entry replaces the
 * previous one.
 */
#include "riding/CloseCall.h"

#include <string_view>

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "riding/NitrousIndicator.h"
#include "riding/UIControl.h"

namespace nb {

namespace {
bool isPlayer(const Collider& c) { return std::string_view(c.object().tag).find("Player") != std::string_view::npos; }
}  // namespace

void CloseCall::onTriggerEnter(Collider& other) {
  if (!isPlayer(other)) return;
  entrancePoint = other.object().position();
  if (NitrousIndicator* n = NitrousIndicator::Static.get()) n->UpdateNitrousDisplay();
}

void CloseCall::onTriggerExit(Collider& other) {
  if (!isPlayer(other)) return;
  // Exactly 20 does not pay: entering at z 100 and leaving at z 120 on the same line gives
  // nothing, z 121 pays.
  if (glm::distance(other.object().position(), entrancePoint) <= kMinDistance) return;
  if (UIControl* ui = UIControl::Static.get()) {
    ui->showCoinAwardMessage();
    Log::debug(" close call added coins ");
  }
}

void CloseCall::inspect(Inspector& in) { in("entrancePoint", entrancePoint); }

}  // namespace nb
