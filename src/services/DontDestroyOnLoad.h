#pragma once
// Marks, at creation, the object it sits on to survive scene loads. Only a root object can outlive
// its scene, so it is the root of the object's tree that is marked.
#include "platform/core/object.h"

namespace nb {

class DontDestroyOnLoad : public Component {
 public:
  NB_COMPONENT(DontDestroyOnLoad)
  void onCreated() override;
};

}  // namespace nb
