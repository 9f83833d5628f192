#include "menus/StorePage.h"

#include "platform/core/inspector.h"
#include "platform/ui/animator.h"

namespace nb {

void StorePage::Open() {
  object().setActive(true);
  for (const Handle<Animator>& a : AllAnims)
    if (Animator* anim = a.get()) anim->setEnabled(false);
  if (AllAnims.empty()) return;
  // A negative RandNo (set by hand) counts as past the end too.
  if (RandNo >= static_cast<int>(AllAnims.size()) || RandNo < 0) RandNo = 0;
  if (Animator* anim = AllAnims[static_cast<size_t>(RandNo)].get()) anim->setEnabled(true);
  ++RandNo;
}

void StorePage::Close() { object().setActive(false); }

void StorePage::inspect(Inspector& in) { in.readOnly("AllAnims", AllAnims); }

}  // namespace nb
