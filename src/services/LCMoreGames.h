#pragma once
// The more-games panel: one of the maker's other games per opening, its picture on a tile that
// opens the game's link, in rotation across openings and launches ("LastShownMGIndex"). The
// pictures are the feed's (AdManager::MgImgList); with none (offline, or none configured) the
// panel stays hidden.
//
// Hooks:
//   onCreated  instance = this; IsCreatedMGList = false; the panel starts hidden; the ad manager's
//              ShowLCMoreGames and HideLCMoreGames and the feed reader's CreateMGList come here
#include <vector>

#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class LCMoreGames : public Component {
 public:
  NB_COMPONENT(LCMoreGames)
  NB_STATIC(LCMoreGames, Handle<LCMoreGames>, instance);

  std::vector<Handle<Object>> MGList;  // the tiles, each with an image
  bool IsCreatedMGList = false;        // the tiles have their pictures
  int MgListCount = 0;                 // pictures given to the tiles

  // Gives the tiles the feed's pictures, tile i picture i.
  void CreateMGList(int count);
  // Shows the panel with the next tile of the rotation (nothing without pictures).
  void Open();
  void Close();
  // Opens the link of game `index` in the system browser or store.
  void MGBtnClick(int index);

  void onCreated() override;
  void onDestroyed() override;
  void inspect(Inspector& in) override;

 private:
  void putPictures();
};

}  // namespace nb
