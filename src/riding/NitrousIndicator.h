#pragma once
// The nitrous stock of a race and its burn, on the race canvas; it also fills the rider's health
// bar. Every race starts with the stock stored under "NitrousGift" (read, never written back). A
// burn is asked for by the Nitrous button (one unit, refused while a burn runs) or the keyboard (no
// unit); once asked for, it holds the speed factor at 1.8 and ends 5 s after the frame it started,
// through UpdateNitrousDisplay. An instant-nitrous pickup or a close-call zone ends it at once.
//
// Hooks:
//   onEnabled  reads the stock, logs "Nitrous :" and it, Static = this, UpdateNitrousDisplay()
//   onStart    finds the bike (tag "Player"), and again 0.2 s later (it may not exist yet)
//   onFrame    the burn; the health bar
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Image;
class PlayerHealth;
class Text;

class NitrousIndicator : public Component {
 public:
  NB_COMPONENT(NitrousIndicator)
  // The indicator of the current race, set when enabled.
  NB_STATIC(NitrousIndicator, Handle<NitrousIndicator>, Static);
  // Nitrous units left in this race (a float: arithmetic can leave halves).
  NB_STATIC(NitrousIndicator, float, NitrousCount, 0.0f);
  // True while a burn is running; locks the Nitrous button. Cleared at every race start.
  NB_STATIC(NitrousIndicator, bool, isOnce, false);

  // One burn's length, seconds.
  static constexpr double kBurnSeconds = 5.0;
  // The second look for the bike, seconds after start.
  static constexpr double kFindPlayerAgain = 0.2;

  // A burn is requested or running.
  bool isNitrousOn = false;
  // Shows the units left (editor).
  Handle<Text> countDown;
  // The player's bike, found by the tag "Player".
  Handle<Object> player;
  // The rider's health bar (editor); its fill is health / 100.
  Handle<Image> PlayerHealthBar;

  // Ends any burn: less than one unit left counts as none; the speed factor goes back to 1.0, the
  // Nitrous button unlocks and the count shows the nearest integer (halves to even).
  void UpdateNitrousDisplay();
  // The second look for the bike, by name 0.2 s after start.
  void FindPlayer();

  void onEnabled() override;
  void onStart() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  Handle<PlayerHealth> health_;  // the bike's, kept with `player`
};

}  // namespace nb
