#pragma once
// The push client's ids as the configuration feed delivers them: the push application id and the
// push project number. The push client itself is started through ServicePorts::InitPushLocally
// once the category file has been read; an empty id selects the built-in one.
#include <string>

#include "platform/core/state.h"

namespace nb {

struct NotificationController {
  NB_STATIC(NotificationController, std::string, PushAppID);
  NB_STATIC(NotificationController, std::string, GoogleProjectID);
};

}  // namespace nb
