#pragma once
// The loading page: shown over the current page while a scene loads.
// This is the class's start, the page protocol only (platform/ui/page.h); the menus' work
// completes it.
#include "platform/ui/page.h"

namespace nb {

class LoadingPage : public Page {
 public:
  NB_COMPONENT(LoadingPage)
};

}  // namespace nb
