#pragma once
// The end score display of an environment race (the race controller's game-over panel): each time
// its object is enabled it counts the run's coins up, then its distance, marks a new best distance
// with a sticker and a knock of the camera, and finally raises showFullScreenAd.
//
// A completed mission pays 100 coins per takedown on top, before the count. The run's coins go to
// the second balance ("TotalCoins"), not to the wallet.
//
// Hooks:
//   onEnabled  the texts to "0", the takedown bonus, the coin count-up (after 1.2 s, over 1 s) and
//              its colour, the coins added to "TotalCoins"
#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class AudioSource;
class Text;

class EndScoreDisplayer : public Component {
 public:
  NB_COMPONENT(EndScoreDisplayer)
  // Raised (no sender, no arguments) when the display has finished and the buttons show.
  NB_STATIC(EndScoreDisplayer, Event<>, showFullScreenAd);

  static constexpr int kTakedownBonus = 100;
  static constexpr float kCountDelay = 1.2f;
  static constexpr float kCountTime = 1.0f;
  static constexpr float kStickerTime = 0.5f;
  static constexpr float kStickerScale = 3.0f;
  static constexpr float kCameraPunch = 0.3f;
  static constexpr double kButtonsDelay = 0.5;

  Handle<Text> coinsText;
  Handle<Text> distancetext;
  Handle<Text> bestDistanceText;
  Handle<Text> killedEnemy;
  float coins = 0.0f;           // where the coin count-up starts
  Handle<Object> NewSticker;    // shown for a new best distance
  Handle<AudioSource> sliderSound;  // played when the buttons show

  void changeCoinText(float value);
  void startDistanceCount();
  void changeDistanceText(float value);
  void BestDistance();
  void showButtons();

  // A distance as the display writes it: the nearest integer (halves to even) and "m".
  static std::string metres(double value);

  void onEnabled() override;
  void inspect(Inspector& in) override;

 private:
  std::string scratch_;  // kept so the count-up's texts do not allocate
};

}  // namespace nb
