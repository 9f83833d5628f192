#pragma once
// The store page of the page menu: a page over the current one whose every opening plays the next
// of its animators, in turn, wrapping to the first.
#include <vector>

#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Animator;

class StorePage : public Component {
 public:
  NB_COMPONENT(StorePage)
  // The animator to play at the next opening; lasts for the application run.
  NB_STATIC(StorePage, int, RandNo, 0);

  std::vector<Handle<Animator>> AllAnims;

  // Activates the page, disables every animator and enables AllAnims[RandNo] (RandNo back to 0
  // once it has passed the last), then RandNo + 1.
  void Open();
  void Close();
  void inspect(Inspector& in) override;
};

}  // namespace nb
