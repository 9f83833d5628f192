/*
 * Checks a clock whose times are written as two fixed UTC texts, read back, shifted by fractional
 * hours and taken from a replaceable source. Times are built from calendar fields with one helper,
 * so each expected value is an exact date. The source and the offset are shared by the whole
 * process, so the test that changes them also puts them back before it ends.
 */
#include "platform/core/device_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "support/test_world.h"

namespace nb {
namespace {

using namespace std::chrono;

// The day goes through sys_days, so the result is UTC and does not depend on the machine's time
// zone. Nothing checks the date here: pass one that exists.
DeviceClock::Time at(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
  return DeviceClock::Time{sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s}};
}

struct Written {
  DeviceClock::Time t;
  const char* stamp;
  const char* universal;
};

TEST(DeviceClock, TimesAreWrittenInTheFixedFormsAndReadBack) {
  // The rows cover a leap day, the last second of a day, midnight, and one-digit fields, which
  // both forms pad with a zero.
  const Written cases[] = {
      {at(2026, 12, 28, 9, 40, 0), "2026-12-28T09:40:00Z", "Monday, 28 December 2026 09:40:00"},
      {at(2024, 2, 29, 23, 59, 59), "2024-02-29T23:59:59Z", "Thursday, 29 February 2024 23:59:59"},
      {at(2027, 1, 1), "2027-01-01T00:00:00Z", "Friday, 01 January 2027 00:00:00"},
      {at(1999, 7, 4, 12, 5, 6), "1999-07-04T12:05:06Z", "Sunday, 04 July 1999 12:05:06"},
  };
  for (const Written& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(DeviceClock::stamp(c.t), c.stamp);
    EXPECT_EQ(DeviceClock::universal(c.t), c.universal);
    EXPECT_EQ(DeviceClock::parseStamp(c.stamp), c.t);
    EXPECT_EQ(DeviceClock::parseUniversal(c.universal), c.t);
  }
  // Below a second is not written: the text is the time to the second.
  EXPECT_EQ(DeviceClock::stamp(at(2026, 12, 28) + milliseconds(999)), "2026-12-28T00:00:00Z");
}

TEST(DeviceClock, TextsNotInTheFixedFormDoNotRead) {
  // The last two rows are as long as a valid stamp, so a length check or a number reader that
  // takes a sign would let them through.
  const char* stamps[] = {"",
                          "2026-12-28 09:40:00",       // no T
                          "2026-12-28T09:40:00",       // no Z
                          "2026-12-28T09:40:00+01:00", // an offset
                          "12/28/2026 9:40:00 AM",     // a locale's form
                          "2026-02-30T09:40:00Z",      // no such day
                          "2026-13-01T09:40:00Z",
                          "2026-12-28T24:00:00Z",
                          "2026-12-28T09:60:00Z",
                          "2026-12-28T09:40:60Z",
                          "2026-12-28T09:40:00Zjunk",
                          "+026-12-28T09:40:00Z",
                          "2026-12-28T09:4:000Z"};
  for (const char* s : stamps) EXPECT_FALSE(DeviceClock::parseStamp(s)) << s;
  const char* universals[] = {"",
                              "Tuesday, 28 December 2026 09:40:00",  // the 28th is a Monday
                              "Monday, 28 Dec 2026 09:40:00",
                              "monday, 28 December 2026 09:40:00",
                              "Monday 28 December 2026 09:40:00",
                              "Monday, 28 December 2026 9:40:00",
                              "Monday, 28 December 2026 09:40:00 GMT",
                              "Monday, 31 February 2026 09:40:00"};
  for (const char* s : universals) EXPECT_FALSE(DeviceClock::parseUniversal(s)) << s;
}

TEST(DeviceClock, HoursAreFractionsAndFarShiftsSaturate) {
  const DeviceClock::Time t = at(2026, 12, 26, 9, 0, 0);
  // The result is the second time minus the first, so a shift back gives a negative number.
  EXPECT_DOUBLE_EQ(DeviceClock::hoursBetween(t, DeviceClock::plusHours(t, 100.5)), 100.5);
  EXPECT_DOUBLE_EQ(DeviceClock::hoursBetween(t, DeviceClock::plusHours(t, -2.25)), -2.25);
  EXPECT_EQ(DeviceClock::plusHours(t, 48.0), at(2026, 12, 28, 9, 0, 0));
  // Far beyond the clock's range, or not a number: no overflow.
  const DeviceClock::Time far = DeviceClock::plusHours(t, 1e30);
  const DeviceClock::Time back = DeviceClock::plusHours(t, -1e30);
  // Only a bound is asked for, 1e6 hours or about 114 years, not the exact limit.
  EXPECT_GT(DeviceClock::hoursBetween(t, far), 1e6);
  EXPECT_LT(DeviceClock::hoursBetween(t, back), -1e6);
  EXPECT_EQ(DeviceClock::plusHours(t, std::nan("")), t);
  // A time already at the limit has no room left, so the shift must leave it there.
  EXPECT_EQ(DeviceClock::plusHours(DeviceClock::Time::max(), 1e6), DeviceClock::Time::max());
  EXPECT_EQ(DeviceClock::plusHours(DeviceClock::Time::min(), -1e6), DeviceClock::Time::min());
}

TEST(DeviceClock, NowIsTheSourceMovedByTheOffset) {
  const DeviceClock::Time t = at(2026, 12, 26, 9, 0, 0);
  DeviceClock::setSource([t] { return t; });
  // 49 hours is two days and one hour: the 26th at 9:00 becomes the 28th at 10:00.
  DeviceClock::offsetHours = 49.0;
  EXPECT_EQ(DeviceClock::now(), at(2026, 12, 28, 10, 0, 0));
  // The reset leaves the source in place, so now() gives exactly t again.
  StateRegistry::resetAll();  // a fresh process state puts the offset back
  EXPECT_EQ(DeviceClock::now(), t);
  // An empty source means the system clock again; without this, later tests would read the fixed
  // time.
  DeviceClock::setSource({});
  const auto sys = system_clock::now();
  // One sixtieth of an hour: the two readings may differ by up to a minute.
  EXPECT_LT(std::abs(DeviceClock::hoursBetween(sys, DeviceClock::now())), 1.0 / 60.0);
}

}  // namespace
}  // namespace nb
