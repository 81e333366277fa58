// Time of day, a monotonic millisecond counter and sleeping; a fake for tests.
#pragma once

#include <cstdint>

namespace dos {

struct TimeOfDay {
  int hour = 0;  // 0-23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

struct Date {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;
  int weekday = 0;  // 0 Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay Now() = 0;
  virtual Date Today() = 0;
  virtual uint64_t MonotonicMs() = 0;
  // Waits `ms` milliseconds (the real clock sleeps, the fake one advances at once); a signal
  // may end the wait sooner.
  virtual void Sleep(int ms) = 0;
};

Clock& SystemClock();

// The clock the programs use; the system clock unless a test sets another.
Clock& GetClock();
void SetClock(Clock* clock);

// A clock whose time the test sets; Sleep advances it at once.
class FakeClock : public Clock {
 public:
  TimeOfDay Now() override;
  Date Today() override { return date_; }
  uint64_t MonotonicMs() override { return ms_; }
  void Sleep(int ms) override { Advance(ms); }

  void SetTime(int hour, int minute, int second, int hundredths = 0);
  void SetDate(const Date& date) { date_ = date; }
  void Advance(int ms) { ms_ += ms > 0 ? ms : 0; }
  uint64_t slept_ms() const { return ms_ - base_ms_; }

 private:
  uint64_t base_ms_ = 1000000;  // time of day is measured from here
  uint64_t ms_ = 1000000;
  int64_t day_ms_at_base_ = 0;
  Date date_;
};

}  // namespace dos
