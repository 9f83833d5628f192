#pragma once
// A page of the UI: the component on a page's root object that opens (shows) and closes (hides)
// it. A page that does more when it opens or closes overrides Open and Close. Whoever opens a page
// needs only this header, so a race conductor can open a menu page that lives above it.
#include "platform/core/object.h"

namespace nb {

class Page : public Component {
 public:
  virtual void Open() { object().setActive(true); }
  virtual void Close() { object().setActive(false); }
};

}  // namespace nb
