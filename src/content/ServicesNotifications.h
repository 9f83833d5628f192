#pragma once
// The reminder notifications of the services scene: the texts the game posts to bring a player
// back, what each carries and how far apart they are sent.
#include "platform/core/object.h"

namespace nb::content {

// Hours between two reminders: a player who has not come back for two days gets one.
inline constexpr int kNotificationHours = 48;

// Adds the notification controller, with the scene's texts and rewards, to the services object.
void addNotifications(Object& services);

}  // namespace nb::content
