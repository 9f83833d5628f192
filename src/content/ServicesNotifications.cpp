#include "content/ServicesNotifications.h"

#include "services/NotificationController.h"

namespace nb::content {

namespace {

struct Reminder {
  const char* text;
  NotificationController::RewardType reward;
  int coins;
};

// In the order they are sent; the cycle starts again after the last. The coins are a race's worth
// or two, enough to feel like a welcome back without buying a bike.
constexpr Reminder kReminders[] = {
    {"Your bike is cooling down in the garage. Ride back in: 250 coins are waiting for you!",
     NotificationController::RewardType::Coins, 250},
    {"The bikers have taken over the highway. Time to show them your fists!",
     NotificationController::RewardType::None, 0},
    {"Nitrous topped up, road wide open. Come back and grab 500 free coins!",
     NotificationController::RewardType::Coins, 500},
    {"Can you finish first with the biggest bike in the garage? The highway is waiting.",
     NotificationController::RewardType::None, 0},
};

}  // namespace

void addNotifications(Object& services) {
  NotificationController& c = services.add<NotificationController>();
  for (const Reminder& r : kReminders) {
    c.LocalNotifications.emplace_back(r.text);
    c.RewardTypeList.push_back(r.reward);
    c.RewardCoins.push_back(r.coins);
  }
  c.duration = kNotificationHours;
}

}  // namespace nb::content
