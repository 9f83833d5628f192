#pragma once
// The loading page: shown over the current page while a scene loads.
// This is the class's start, the page protocol only; the menus' work completes it.
#include "platform/core/object.h"

namespace nb {

class LoadingPage : public Component {
 public:
  NB_COMPONENT(LoadingPage)
  void Open() { object().setActive(true); }
  void Close() { object().setActive(false); }
};

}  // namespace nb
