/*
 * Works out the current time from a source plus an offset and converts instants to and from two
 * fixed text forms. Writing goes through split, which cuts an instant into a UTC date and a time
 * of day. Parsing goes the other way: digits and literal eat a string_view from the front, and
 * atTime finishes both parsers with the time of day and the range checks. The first mismatch ends
 * a parse with nothing.
 */
#include "device_clock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace nb {

namespace {

using namespace std::chrono;

// Built on first use, so setSource works even during another file's static initialisation.
DeviceClock::Source& source() {
  static DeviceClock::Source s;
  return s;
}

// Beyond this many hours either way a time leaves what the clock's ticks can hold.
constexpr double kMaxHours = 1.5e6;  // about 171 years

// Indexed by weekday::c_encoding(), where Sunday is 0, so the order must stay.
constexpr std::array<const char*, 7> kWeekdays{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                               "Saturday"};
constexpr std::array<const char*, 12> kMonths{"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};

struct Parts {
  year_month_day date;
  hh_mm_ss<seconds> time{seconds{0}};
};

Parts split(DeviceClock::Time t) {
  // floor rather than a truncating cast matters before 1970: one second before the epoch becomes
  // 1969-12-31 23:59:59, not day 0 with a negative time.
  const auto secs = floor<seconds>(t);
  const auto day = floor<days>(secs);
  return {year_month_day{day}, hh_mm_ss<seconds>{secs - day}};
}

// Reads exactly `width` digits from the front of `s`.
bool digits(std::string_view& s, size_t width, int& out) {
  if (s.size() < width) return false;
  // from_chars alone would accept a minus sign or stop early at a non-digit, so the characters are
  // checked first.
  for (size_t i = 0; i < width; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  std::from_chars(s.data(), s.data() + width, out);
  s.remove_prefix(width);
  return true;
}

// On a mismatch `s` is left whole, so the name loops in parseUniversal can try the next candidate.
bool literal(std::string_view& s, std::string_view what) {
  if (!s.starts_with(what)) return false;
  s.remove_prefix(what.size());
  return true;
}

// HH:MM:SS at the end of `s`, and the instant of that time on `date`.
std::optional<DeviceClock::Time> atTime(std::string_view s, const year_month_day& date) {
  int h = 0, m = 0, sec = 0;
  if (!digits(s, 2, h) || !literal(s, ":") || !digits(s, 2, m) || !literal(s, ":") || !digits(s, 2, sec) || !s.empty())
    return std::nullopt;
  // Month 13 or 30 February can be built without complaint; date.ok() catches them before the
  // conversion to days. A leap second (60) is refused.
  if (!date.ok() || h > 23 || m > 59 || sec > 59) return std::nullopt;
  return DeviceClock::Time{sys_days{date} + hours{h} + minutes{m} + seconds{sec}};
}

}  // namespace

DeviceClock::Time DeviceClock::now() {
  const Time base = source() ? source()() : system_clock::now();
  return plusHours(base, offsetHours);
}

void DeviceClock::setSource(Source s) { source() = std::move(s); }

double DeviceClock::hoursBetween(Time from, Time to) { return duration<double, std::ratio<3600>>(to - from).count(); }

DeviceClock::Time DeviceClock::plusHours(Time t, double h) {
  // NaN would pass through clamp and make the cast to integer ticks undefined, so it counts as no
  // shift.
  if (!std::isfinite(h)) h = std::isnan(h) ? 0.0 : (h > 0 ? kMaxHours : -kMaxHours);
  h = std::clamp(h, -kMaxHours, kMaxHours);
  const auto shift = duration_cast<system_clock::duration>(duration<double, std::ratio<3600>>(h));
  system_clock::rep sum = 0;
  // The shift itself fits by now, but its sum with `t` may not; the shift's sign tells which end
  // was passed.
  if (__builtin_add_overflow(t.time_since_epoch().count(), shift.count(), &sum))
    return shift.count() > 0 ? Time::max() : Time::min();
  return Time{system_clock::duration{sum}};
}

std::string DeviceClock::stamp(Time t) {
  const Parts p = split(t);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(p.date.year()),
                     static_cast<unsigned>(p.date.month()), static_cast<unsigned>(p.date.day()), p.time.hours().count(),
                     p.time.minutes().count(), p.time.seconds().count());
}

std::optional<DeviceClock::Time> DeviceClock::parseStamp(std::string_view s) {
  int y = 0, mo = 0, d = 0;
  if (!digits(s, 4, y) || !literal(s, "-") || !digits(s, 2, mo) || !literal(s, "-") || !digits(s, 2, d) ||
      !literal(s, "T") || !s.ends_with('Z'))
    return std::nullopt;
  s.remove_suffix(1);
  return atTime(s, year{y} / month{static_cast<unsigned>(mo)} / day{static_cast<unsigned>(d)});
}

std::string DeviceClock::universal(Time t) {
  const Parts p = split(t);
  const weekday wd{sys_days{p.date}};
  return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02}", kWeekdays[wd.c_encoding()],
                     static_cast<unsigned>(p.date.day()), kMonths[static_cast<unsigned>(p.date.month()) - 1],
                     static_cast<int>(p.date.year()), p.time.hours().count(), p.time.minutes().count(),
                     p.time.seconds().count());
}

std::optional<DeviceClock::Time> DeviceClock::parseUniversal(std::string_view s) {
  int named = -1;
  for (size_t i = 0; i < kWeekdays.size() && named < 0; ++i)
    if (literal(s, kWeekdays[i])) named = static_cast<int>(i);
  int d = 0, y = 0;
  if (named < 0 || !literal(s, ", ") || !digits(s, 2, d) || !literal(s, " ")) return std::nullopt;
  unsigned mo = 0;
  for (size_t i = 0; i < kMonths.size() && mo == 0; ++i)
    if (literal(s, kMonths[i])) mo = static_cast<unsigned>(i) + 1;
  if (mo == 0 || !literal(s, " ") || !digits(s, 4, y) || !literal(s, " ")) return std::nullopt;
  const year_month_day date = year{y} / month{mo} / day{static_cast<unsigned>(d)};
  // The weekday must agree with the date: "Monday, 28 December 2026" passes, the same date with
  // Tuesday does not.
  if (!date.ok() || weekday{sys_days{date}}.c_encoding() != static_cast<unsigned>(named)) return std::nullopt;
  return atTime(s, date);
}

}  // namespace nb
