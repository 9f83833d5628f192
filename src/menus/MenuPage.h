#pragma once
// The main menu page: play, garage, settings and store, with the coin display. Opening it reports
// the page (Menu) to the ad manager when one exists.
#include "platform/core/object.h"

namespace nb {

class MenuPage : public Component {
 public:
  NB_COMPONENT(MenuPage)
  void Open();
  void Close();
};

}  // namespace nb
