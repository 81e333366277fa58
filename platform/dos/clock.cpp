// The host clock and the fake clock of the tests.
#include "platform/dos/clock.h"

#include <time.h>

namespace dos {
namespace {

constexpr int64_t kDayMs = 24LL * 60 * 60 * 1000;

class HostClock : public Clock {
 public:
  TimeOfDay Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // The local time of a second is worked out once: every key asks for it.
    if (ts.tv_sec != second_) {
      struct tm tm {};
      localtime_r(&ts.tv_sec, &tm);
      second_ = ts.tv_sec;
      time_ = TimeOfDay{tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
    }
    TimeOfDay now = time_;
    now.hundredths = int(ts.tv_nsec / 10000000);
    return now;
  }

  Date Today() override {
    const time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
  }

  uint64_t MonotonicMs() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
  }

  // A signal cuts the sleep short, so that its caller can look at what came.
  void Sleep(int ms) override {
    if (ms <= 0) return;
    const timespec span{ms / 1000, long(ms % 1000) * 1000000};
    nanosleep(&span, nullptr);
  }

 private:
  time_t second_ = -1;  // the second whose local time `time_` holds
  TimeOfDay time_;
};

Clock* current = nullptr;

}  // namespace

Clock& SystemClock() {
  static HostClock clock;
  return clock;
}

Clock& GetClock() {
  return current ? *current : SystemClock();
}

void SetClock(Clock* clock) {
  current = clock;
}

TimeOfDay FakeClock::Now() {
  int64_t t = (day_ms_at_base_ + int64_t(ms_ - base_ms_)) % kDayMs;
  if (t < 0) t += kDayMs;
  return TimeOfDay{int(t / 3600000), int(t / 60000 % 60), int(t / 1000 % 60), int(t / 10 % 100)};
}

void FakeClock::SetTime(int hour, int minute, int second, int hundredths) {
  const int64_t t = ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + hundredths * 10;
  day_ms_at_base_ = t - int64_t(ms_ - base_ms_);
}

}  // namespace dos
