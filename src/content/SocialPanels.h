#pragma once
// The services' panels on the game's pages, as scene data: the follow panel (one network's button
// at a time, with its coins, and a share button), the more-games panel (one of the maker's games a
// tile, a button to the more-games view), the game's own exit prompt on the menu, and the object
// the native plug-in answers.
//
// The follow panel opens with its page; the more-games panel is opened and closed with its page by
// MoreGamesWithPage. Both go on the menu page and on the level-complete page.
#include "platform/core/world.h"

namespace nb {
class ExitPopUp;
class LCMoreGames;
class SocialBtnsController;
class WebViewController;
}  // namespace nb

namespace nb::content {

// Coins for following the maker on each network (paid once: a followed network leaves the panel).
inline constexpr int kFollowRewardCoins = 200;  // four of a race's coin pick-ups
// The more-games panel has a tile for each picture the feed may list.
inline constexpr int kMoreGamesTiles = 10;

// Opens the page's more-games panel (AdManager::ShowLCMoreGames) each time the page shows, and
// closes it with the page. A page that shows before the feed's pictures are in opens its panel
// when they come.
class MoreGamesWithPage : public Component {
 public:
  NB_COMPONENT(MoreGamesWithPage)
  Handle<LCMoreGames> panel;
  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  void open();
  bool opened_ = false;
};

// The follow panel under `page`, placed at `anchor` + `position` (pivot at the same corner). The
// page must be hidden: the panel's cycle moves on each time it is shown.
SocialBtnsController& buildSocialPanel(Object& page, const Vec2& anchor, const Vec2& position);
// The more-games panel under `page`, placed the same way, hidden.
LCMoreGames& buildMoreGamesPanel(Object& page, const Vec2& anchor, const Vec2& position);

enum class PanelsLayout {
  RightColumn,         // one above the other in the bottom right corner (beside a left-hand menu)
  BesideCentredPanel,  // follow panel bottom left, more games bottom right, clear of a panel of
                       // up to 760 units in the middle
};
// Both on a (hidden) page, and a MoreGamesWithPage after them.
void addServicePanels(Object& page, PanelsLayout layout);

// The game's own exit prompt "ExitInNoNet" under `canvas` (hidden) and the ExitPopUp that answers
// the back key and the player's asks to quit, on `canvas`.
ExitPopUp& buildExitPrompt(Object& canvas);

// The object "WebViewController" the native plug-in calls back, kept across scene loads.
WebViewController& buildNativeBridge(World& world);

}  // namespace nb::content
