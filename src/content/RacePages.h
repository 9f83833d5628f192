#pragma once
// The race screen's pages as scene data: the help overlay with its two screens, the target page,
// the pause page with its live figures, the resume page with its countdown, the level-complete and
// level-fail pages, the loading page and the tilt hint of a level race; and the game-over panel of
// an environment race (the race controller's ResumePage, with the end score display).
//
// The pages sit on their own canvas, drawn over the race canvas; each page's backdrop stops the
// pointer, so the race buttons beneath cannot be pressed through it. Every page starts hidden.
// Every page has keys (platform/ui/page_keys.h): Return presses its main button and Escape its
// way back (the pause page's CONTINUE, the resume page's NO THANKS, a result page's HOME; on the
// target page, the race's top page, Escape asks whether to quit). Over them all come the quit
// question and the toasts.
// Objects are named as the game names them: a page after its component ("PausePage",
// "ResumePage", "LevelCompletePage", "LevelFailPage", "LoadingPage"), an object held in a field
// after that field ("HelpPage", "Help_1", "TargetPage", "TargetText", "FillImage", "TotalHurt",
// "CoinsEarned", "LevelScore", "Rank", "coinsTxt", "killedTxt"), a button after the method its
// click calls ("CloseTargetpage", "ContinueTheGame", "Retry", "WatchVideo", "ShowLevelFailPage",
// "Next", "Home").
#include "platform/core/world.h"

namespace nb {
class InGameUIManager;
class LevelCompletePage;
class LevelFailPage;
class LoadingPage;
class PausePage;
class Button;
class ResumePage;
class Text;
}  // namespace nb

namespace nb::content {

// The pages canvas draws over the race canvas (sort order 0).
inline constexpr int kPagesSortOrder = 10;

class QuitQuestion;
class ToastView;

struct RacePages {
  Object* canvas = nullptr;
  Object* HelpPage = nullptr;
  Object* Help_1 = nullptr;
  Object* Help_2 = nullptr;
  Object* TargetPage = nullptr;
  Text* TargetText = nullptr;
  PausePage* pause = nullptr;
  ResumePage* resume = nullptr;
  LevelCompletePage* complete = nullptr;
  LevelFailPage* fail = nullptr;
  LoadingPage* loading = nullptr;
  Object* tiltHint = nullptr;
  QuitQuestion* quit = nullptr;  // "QuitPage", on the pages canvas
  ToastView* toast = nullptr;
};

// The pause page "PausePage" under `canvas`, hidden: the race's coins and takedowns (PauseInfo),
// CONTINUE ("ContinueTheGame": Return, Escape, P and a controller's Start press it too) and, on
// its left, a button named `giveUpName` that leaves the race, which the caller binds.
struct PausePageParts {
  PausePage* page = nullptr;
  Button* giveUp = nullptr;
};
PausePageParts buildPausePage(Object& canvas, const char* giveUpName, const char* giveUpLabel);

// "Quit the game?" under `canvas` (which gets the QuitQuestion): the page "QuitPage" with the
// buttons "Stay" (Escape) and "Quit" (Return), hidden.
QuitQuestion& buildQuitQuestion(Object& canvas);

// Every page of a level race, wired into `manager` (its page, help and target fields) with the
// buttons bound to the pages and to the manager.
RacePages buildRacePages(World& world, InGameUIManager& manager);

// The game-over panel "ResumePage" of an environment race under `canvas`, hidden: an
// EndScoreDisplayer with the coin, distance, best distance and takedown texts and the new-best
// sticker, which counts the run up each time the panel shows; and the button "ShowMainMenu"
// (Return and Escape press it too), which the caller binds to the way back.
struct GameOverPanel {
  Object* root = nullptr;
  Button* mainMenu = nullptr;
};
GameOverPanel buildGameOverPanel(Object& canvas);

}  // namespace nb::content
