#include "platform/dos/clock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace {

time_t Second() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec;
}

// Whether the host clock gives the local time of this second (false also when a second began
// while it was read).
bool LocalNow(dos::TimeOfDay* out) {
  const time_t before = Second();
  *out = dos::SystemClock().Now();
  if (Second() != before) return false;
  struct tm tm {};
  localtime_r(&before, &tm);
  return out->hour == tm.tm_hour && out->minute == tm.tm_min && out->second == tm.tm_sec;
}

TEST(SystemClock, TimeOfDayFollowsEachNewSecond) {
  for (int second = 0; second < 3; ++second) {
    dos::TimeOfDay now;
    bool same = false;
    for (int tries = 0; tries < 5 && !same; ++tries) same = LocalNow(&now);
    EXPECT_TRUE(same) << "second " << second << ": " << now.hour << ":" << now.minute << ":"
                      << now.second;
    EXPECT_GE(now.hundredths, 0);
    EXPECT_LE(now.hundredths, 99);
    dos::SystemClock().Sleep((100 - now.hundredths) * 10 + 20);  // into the next second
  }
}

}  // namespace
