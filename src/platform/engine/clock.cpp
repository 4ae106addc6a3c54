/*
 * Converts between calendar fields and a count of seconds since 1970 with the chrono calendar,
 * ignoring time zones. AddSeconds and AddDays in the header rest on that round trip, so month ends
 * and leap days carry over. SystemClock alone applies the machine's time zone.
 */
#include "platform/engine/clock.h"

#include <cstdio>
#include <ctime>

namespace bb {

using namespace std::chrono;

DateTime DateTime::FromSeconds(int64_t s) {
  const sys_seconds tp{seconds{s}};
  // Rounding down rather than toward zero keeps the time of day non-negative before 1970: -1 gives
  // day -1 and 86399 seconds, so 1969-12-31 23:59:59.
  const sys_days days = floor<std::chrono::days>(tp);
  const year_month_day ymd{days};
  const hh_mm_ss<seconds> hms{tp - days};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
          static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

int64_t DateTime::ToSeconds() const {
  const sys_days days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                      std::chrono::day{static_cast<unsigned>(day)}};
  return days.time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL + second;
}

int DateTime::DayOfWeek() const {
  const sys_days days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                      std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int>(weekday{days}.c_encoding());
}

bool DateTime::IsValid() const {
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years, so 2023-02-29 fails; a leap second of 60 is rejected
  // too.
  return ymd.ok() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
         second < 60;
}

std::string DateTime::ToString() const {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                minute, second);
  return buffer;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  std::string s(text);
  DateTime d;
  int consumed = 0;
  // %n stores the characters read without adding to the result, so comparing it with the length
  // rejects trailing text.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &d.year, &d.month, &d.day, &d.hour,
                  &d.minute, &d.second, &consumed) == 6 &&
      consumed == static_cast<int>(s.size())) {
    if (d.IsValid()) return d;
    return std::nullopt;
  }
  d = DateTime{};
  consumed = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &consumed) == 3 &&
      consumed == static_cast<int>(s.size()) && d.IsValid())
    return d;
  return std::nullopt;
}

DateTime SystemClock::Now() const {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace bb
