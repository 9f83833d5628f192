/*
 * Climbs the parent links to the root and sets its keepOnLoad flag.
 */
#include "services/DontDestroyOnLoad.h"

namespace nb {

void DontDestroyOnLoad::onCreated() {
  Object* o = &object();
  while (o->parent()) o = o->parent();
  o->keepOnLoad = true;
}

}  // namespace nb
