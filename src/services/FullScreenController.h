#pragma once
// The first launch's display switch: windowed at start, full screen one second later, and never
// again once "EnableFullScreen" is 1.
//
// Hooks:
//   onCreated  on the first launch: full screen off, ShowFullScreen after 1 s
#include "platform/core/object.h"

namespace nb {

class FullScreenController : public Component {
 public:
  NB_COMPONENT(FullScreenController)

  void ShowFullScreen();
  void onCreated() override;
};

}  // namespace nb
