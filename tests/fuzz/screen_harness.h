// The test fixture's in-memory terminal and fake clock outside a test run, for fuzz targets
// that drive code waiting on keys. A script that runs out throws InputExhausted.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "tests/support/screen_fixture.h"

class ScreenHarness : public ScreenTest {
 public:
  explicit ScreenHarness(bool mouse) {
    SetUp();
    Restart(mouse);
    // The whole script is pushed before the code runs: a few waits without input show that
    // the code is still waiting.
    backend.OnIdle([this] {
      if (!backend.InputLeft() && ++idle_waits_ > 20) throw InputExhausted();
    });
  }
  ~ScreenHarness() override { TearDown(); }
  void TestBody() override {}

  using ScreenTest::backend;
  using ScreenTest::Keys;
  using ScreenTest::Pause;

  // Arrivals of raw bytes, mouse reports (in and outside the screen) and pauses.
  void PushInput(FuzzedDataProvider& in) {
    while (in.remaining_bytes() > 0) {
      const uint8_t kind = in.ConsumeIntegral<uint8_t>();
      if (kind < 128) {
        Keys(in.ConsumeRandomLengthString(64));
      } else if (kind < 224) {
        const int code = in.ConsumeIntegralInRange<int>(0, 127);
        const int col = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 82)
                                         : in.ConsumeIntegralInRange<int>(0, 999999);
        const int row = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 27)
                                         : in.ConsumeIntegralInRange<int>(0, 999999);
        Keys(MouseReport(code, col, row, in.ConsumeBool()));
      } else {
        Pause();
      }
    }
  }

 private:
  int idle_waits_ = 0;
};
