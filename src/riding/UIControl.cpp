#include "riding/UIControl.h"

#include "platform/core/inspector.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "race/MenuChoices.h"
#include "race/RaceRecord.h"
#include "riding/NitrousIndicator.h"
#include "riding/playerBIKEControl.h"

namespace nb {

namespace {

void hide(const Handle<Object>& o) {
  if (o) o->setActive(false);
}

bool nitrousKeyReleased() { return Input::keyWentUp(Key::Up) || Input::keyWentUp(Key::RightCtrl); }
bool nitrousKeyPressed() { return Input::keyWentDown(Key::Up) || Input::keyWentDown(Key::RightCtrl); }

}  // namespace

void UIControl::onEnabled() {
  Static = this;
  playerBIKEControl::gameEnded.add<&UIControl::onGameEnd>(this);
  hide(NitrousOff);
  if (!NitrousParticle) {
    if (Object* o = world().findWithTag("SpeedParticle")) NitrousParticle = o;
  }
}

void UIControl::onDisabled() { playerBIKEControl::gameEnded.remove<&UIControl::onGameEnd>(this); }

void UIControl::onGameEnd() {
  hide(pauseMenu);
  hide(coinIngameCointainer);
  hide(distanceInGameContainer);
  hide(NitrousUiParent);
  hide(pauseButton);
  hide(kickButton);
  hide(punchButton);
}

void UIControl::showCoinAwardMessage() {
  if (messageParent && messageParent->activeSelf()) return;
  if (coinMessageText) coinMessageText->setText(kCoinAwardText);
  RaceRecord::collectedCoinsCounts = addClamped(RaceRecord::collectedCoinsCounts, kCoinAward);
  if (messageParent) messageParent->setActive(true);
}

void UIControl::onFrame() {
  // 1. The nitrous button shows only with more than two units left.
  const bool plenty = NitrousIndicator::NitrousCount > kNitrousButtonThreshold;
  if (nitrousTransform) nitrousTransform->setActive(plenty);
  if (NitrousOff) NitrousOff->setActive(!plenty);

  // 2. and 3. Releasing the nitrous key ends the burn; the second test also shows the released
  // picture.
  if (nitrousKeyReleased()) keyboardNitrousOff();
  if (nitrousKeyReleased()) {
    keyboardNitrousOff();
    showNitrousPicture(0);
  }

  // 4. Pressing it starts a burn while any nitrous is left; the key path uses no unit and ignores
  // the button's lock.
  if (nitrousKeyPressed() && NitrousIndicator::NitrousCount > 0.0f) {
    if (NitrousIndicator* n = NitrousIndicator::Static.get()) n->isNitrousOn = true;
    showNitrousPicture(1);
  }

  // 5. The speedometer.
  moveNeedle();
}

void UIControl::keyboardNitrousOff() {
  if (NitrousIndicator* n = NitrousIndicator::Static.get()) n->isNitrousOn = false;
  playerBIKEControl::isDoubleSpeed = 1.0f;
}

void UIControl::showNitrousPicture(size_t i) {
  if (nitrousButtonRenderer) nitrousButtonRenderer->sprite = nitrousButton[i];
}

void UIControl::moveNeedle() {
  if (!speedoMeterNeedle || neddleIndex < 0 || static_cast<size_t>(neddleIndex) >= needleRotations.size()) return;
  // The garage's bike index shifts the reading a little; the random term makes the needle quiver.
  const float target = needleRotations[static_cast<size_t>(neddleIndex)] + static_cast<float>(MenuChoices::BIKEIndex) +
                       static_cast<float>(Random::range(-3, 3));
  speedoMeterNeedle->setRotation(slerp(speedoMeterNeedle->rotation(), euler(0.0f, 0.0f, target), kNeedleBlend));
}

void UIControl::inspect(Inspector& in) {
  in("neddleIndex", neddleIndex);
  in.readOnly("needleRotations", needleRotations);
  in.readOnly("messageParent", messageParent);
  in.readOnly("NitrousParticle", NitrousParticle);
  in.readOnly("speedoMeterNeedle", speedoMeterNeedle);
  in.readOnly("playerRigidBody", playerRigidBody);
}

}  // namespace nb
