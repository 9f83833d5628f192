/*
 * Plays the end-of-race tally as a chain of tweens, each stage started by the one before. Enabling
 * it counts the coins up, their completion starts the distance count, and that one's completion
 * checks the record and schedules the buttons. The figures come from RaceRecord, and the coin
 * total is saved at the start, so the animation only displays it. Labels that are absent are
 * skipped without breaking the chain.
 */
#include "missions/EndScoreDisplayer.h"

#include <fmt/format.h>

#include "platform/audio/audio_source.h"
#include "platform/core/inspector.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"
#include "riding/SoundController.h"

namespace nb {

namespace {
const Vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

void colourToRed(Text* t, float delay) {
  if (!t) return;
  TweenOptions opt;
  opt.time = EndScoreDisplayer::kCountTime;
  opt.delay = delay;
  opt.ease = Ease::Linear;
  tweens().colorTo(t->object(), ColorRef::of(t->color, *t), kRed, opt);
}

void playCoin() {
  if (SoundController* s = SoundController::Static.get()) s->playCoinHit();
}
}  // namespace

std::string EndScoreDisplayer::metres(double value) { return fmt::format("{}m", roundToInt(value)); }

void EndScoreDisplayer::onEnabled() {
  if (coinsText) coinsText->setText("0");
  if (distancetext) distancetext->setText("0");
  // The takedown bonus is written back into the race's coin count before anything reads it, so the
  // count-up and the saved balance both include it. Three takedowns add three times
  // kTakedownBonus; a failed mission adds nothing.
  if (RaceRecord::isMissionComplete)
    RaceRecord::collectedCoinsCounts =
        addClamped(RaceRecord::collectedCoinsCounts, mulClamped(RaceRecord::EnemyKilled, kTakedownBonus));

  TweenOptions opt;
  opt.time = kCountTime;
  opt.delay = kCountDelay;
  opt.ease = Ease::EaseInOutCubic;
  opt.onUpdate = [this](float v) { changeCoinText(v); };
  opt.onComplete = [this] { startDistanceCount(); };
  tweens().valueTo(*this, coins, static_cast<float>(RaceRecord::collectedCoinsCounts), std::move(opt));
  colourToRed(coinsText.get(), kCountDelay);

  // The balance is stored right away and not when the count ends, so leaving the page midway loses
  // no coins.
  PrefKeys::set(PrefKeys::TotalCoins, addClamped(PrefKeys::get(PrefKeys::TotalCoins), RaceRecord::collectedCoinsCounts));
}

void EndScoreDisplayer::changeCoinText(float value) {
  if (coinsText) {
    scratch_.clear();
    fmt::format_to(std::back_inserter(scratch_), "{}", roundToInt(value));
    coinsText->setText(scratch_);
  }
  // The sound belongs to the tween step and not to the label, so it plays on each update even
  // without a coin text.
  playCoin();
}

void EndScoreDisplayer::startDistanceCount() {
  TweenOptions opt;
  opt.time = kCountTime;
  opt.ease = Ease::EaseInOutCubic;
  opt.onUpdate = [this](float v) { changeDistanceText(v); };
  opt.onComplete = [this] { BestDistance(); };
  tweens().valueTo(*this, 0.0f, static_cast<float>(RaceRecord::distanceTravelled), std::move(opt));
  if (SoundController* s = SoundController::Static.get()) s->PlayPowerPickUp();
  colourToRed(distancetext.get(), 0.0f);
}

void EndScoreDisplayer::changeDistanceText(float value) {
  playCoin();
  if (distancetext) {
    scratch_.clear();
    fmt::format_to(std::back_inserter(scratch_), "{}m", roundToInt(value));
    distancetext->setText(scratch_);
  }
  // Takedowns are not counted up: the final figure appears with the first distance update and is
  // rewritten on each later one.
  if (killedEnemy) {
    scratch_.clear();
    fmt::format_to(std::back_inserter(scratch_), "{}", RaceRecord::EnemyKilled);
    killedEnemy->setText(scratch_);
  }
}

void EndScoreDisplayer::BestDistance() {
  const float distance = static_cast<float>(RaceRecord::distanceTravelled);
  // The comparison is strict, so equalling the record does not count. With 500 stored, a race of
  // 500 shows no sticker, while 501 does and replaces the record.
  if (PrefKeys::get(PrefKeys::BestDistance) < distance) {
    if (NewSticker) {
      NewSticker->setActive(true);
      TweenOptions opt;
      opt.time = kStickerTime;
      tweens().scaleTo(*NewSticker, Vec3(kStickerScale), opt);
    }
    if (Camera* cam = Camera::main()) {
      TweenOptions opt;
      opt.time = kStickerTime;
      tweens().punchRotation(cam->object(), Vec3(kCameraPunch), opt);
    }
    PrefKeys::set(PrefKeys::BestDistance, distance);
  }
  // Reading the key after the possible store above makes the label show a new record at once; a
  // stored 499.6 reads "500m".
  if (bestDistanceText) bestDistanceText->setText(metres(PrefKeys::get(PrefKeys::BestDistance)));
  invoke<&EndScoreDisplayer::showButtons>(kButtonsDelay);
}

void EndScoreDisplayer::showButtons() {
  if (sliderSound) sliderSound->play();
  // The event is raised only when it is not empty; the slider sound does not depend on it.
  if (!showFullScreenAd.empty()) showFullScreenAd.raise();
}

void EndScoreDisplayer::inspect(Inspector& in) {
  in("coins", coins);
  in.readOnly("NewSticker", NewSticker);
}

}  // namespace nb
