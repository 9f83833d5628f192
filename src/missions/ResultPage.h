#pragma once
// What the two result pages share: their four texts and the way out. Every result page ends the
// race by returning to the menu scene; there is no in-scene retry. Next sets
// InGameUIManager.isFromIngame (the menu opens the garage), Home clears it (the main menu); both
// open the loading page through the in-race manager, close the result page and load "Menu".
#include <string>

#include "platform/core/object.h"

namespace nb {

class Text;

class ResultPage : public Component {
 public:
  // The scene both buttons go to.
  static constexpr const char* kMenuScene = "Menu";

  Handle<Text> TotalHurt;    // takedowns
  Handle<Text> CoinsEarned;  // coins of the race
  Handle<Text> LevelScore;   // the level's score
  Handle<Text> Rank;         // "YOUR    n    POSITION"

  void Next();
  void Home();
  // Hides the page.
  void Close();

  // The position line: "YOUR", four spaces, the position, four spaces, "POSITION".
  static std::string rankText(int playerRank);

 protected:
  ResultPage() = default;
  // Shows the page and fills the takedowns, coins and position.
  void showFigures();
  static void set(const Handle<Text>& t, const std::string& s);

 private:
  void leave(bool fromIngame);
};

}  // namespace nb
