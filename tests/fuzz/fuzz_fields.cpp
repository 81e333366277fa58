// Arbitrary keys and mouse reports through the three field entry points, ended by Enter.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "screen/fields.h"
#include "tests/fuzz/screen_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int entry = in.ConsumeIntegralInRange<int>(0, 2);
  ScreenHarness screen(in.ConsumeBool());
  const int col = in.ConsumeIntegralInRange<int>(1, 80);
  const int row = in.ConsumeIntegralInRange<int>(1, 25);
  const int width = in.ConsumeIntegralInRange<int>(1, 80);
  std::string text = in.ConsumeRandomLengthString(100);
  const std::string prompt = in.ConsumeRandomLengthString(100);
  const int style = in.ConsumeIntegralInRange<int>(0, 3);
  int16_t number = in.ConsumeIntegral<int16_t>();
  const int min = in.ConsumeIntegral<int16_t>();
  const int max = in.ConsumeIntegral<int16_t>();
  screen.PushInput(in);
  screen.Pause();
  screen.Keys("\r");
  try {
    if (entry == 0) {
      int escaped = 1;
      ReadLine(col, row, width, 15, 1, text, escaped);
      if (escaped != 0) abort();
    } else if (entry == 1) {
      bool answer = number & 1;
      ReadYesNo(col, row, prompt, style, answer);
    } else {
      ReadNumber(col, row, width, prompt, style, number, min, max);
      const int hi = max == 0 ? 32767 : max, lo = min < hi ? min : -32768;
      if (number < lo || number > hi) abort();
    }
  } catch (const InputExhausted&) {
    // Still waiting when the script ran out (a message that took the Enter).
  }
  return 0;
}
