#pragma once
// Local date and time from an injectable clock. Real on a device; set by the player or a test
// and then advanced with frame time when headless.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace bb {

// A local calendar date and time of day, to the second. Arithmetic is on the local calendar.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  static DateTime FromSeconds(int64_t secondsSinceEpoch);
  int64_t ToSeconds() const;  // seconds since 1970-01-01 00:00:00 of the same calendar
  DateTime AddSeconds(int64_t s) const { return FromSeconds(ToSeconds() + s); }
  DateTime AddDays(int64_t d) const { return AddSeconds(d * 86400); }
  DateTime Date() const { return {year, month, day, 0, 0, 0}; }
  int DayOfWeek() const;  // 0 Sunday … 6 Saturday
  bool IsValid() const;

  // "YYYY-MM-DD HH:MM:SS"
  std::string ToString() const;
  // Reads "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD"; nullopt on anything else or an impossible date.
  static std::optional<DateTime> Parse(std::string_view text);

  auto operator<=>(const DateTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  // Called by the engine every frame with the frame time.
  virtual void Advance(double /*seconds*/) {}
};

class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

// Starts at a given time and moves with frame time.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime start) : start_(start) {}
  DateTime Now() const override { return start_.AddSeconds(static_cast<int64_t>(elapsed_)); }
  void Advance(double seconds) override { elapsed_ += seconds; }
  void Set(DateTime now) {
    start_ = now;
    elapsed_ = 0;
  }

 private:
  DateTime start_;
  double elapsed_ = 0;
};

}  // namespace bb
