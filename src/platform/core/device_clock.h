#pragma once
// The device's date and time, for what the game schedules days ahead (the reminder notification).
// It is the system clock moved by offsetHours, which a developer or a test run sets
// (--clock-offset-hours, or `set DeviceClock.offsetHours 49` in a script) to play a launch days
// later; a test can put a clock of its own in its place (setSource).
//
// The text forms are fixed and never follow the system's locale, so a time written by one launch
// always reads back in the next:
//   stamp      "2026-12-28T09:40:00Z"             (universal time, to the second)
//   universal  "Monday, 28 December 2026 09:40:00" (universal full date and time, English names)
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "state.h"

namespace nb {

class DeviceClock {
 public:
  using Time = std::chrono::system_clock::time_point;
  using Source = std::function<Time()>;

  NB_STATIC(DeviceClock, double, offsetHours, 0.0);

  // The source's time (the system clock unless one is set) plus offsetHours.
  static Time now();
  // Replaces the source (tests); an empty one puts the system clock back.
  static void setSource(Source source);

  // Hours from `from` to `to` as a fraction (negative when `to` is earlier).
  static double hoursBetween(Time from, Time to);
  // `t` moved by `hours` (a fraction of an hour counts to the microsecond). Saturates far outside
  // the calendar's range instead of overflowing.
  static Time plusHours(Time t, double hours);

  static std::string stamp(Time t);
  // Only the exact stamp form, with a real calendar date; nothing otherwise.
  static std::optional<Time> parseStamp(std::string_view text);
  static std::string universal(Time t);
  static std::optional<Time> parseUniversal(std::string_view text);
};

}  // namespace nb
