// Arbitrary keys and mouse reports through the three field entry points, ended by Enter, and
// through the multi-line field, ended by F10.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "screen/fields.h"
#include "screen/multi_line_field.h"
#include "tests/fuzz/screen_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int entry = in.ConsumeIntegralInRange<int>(0, 3);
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
  screen.Keys(entry == 3 ? "\x1b[21~" : "\r");
  try {
    if (entry == 0) {
      int escaped = 1;
      ReadLine(col, row, width, 15, 1, text, escaped);
      if (escaped != 0) abort();
    } else if (entry == 1) {
      bool answer = number & 1;
      ReadYesNo(col, row, prompt, style, answer);
    } else if (entry == 3) {
      // Area and line length as the input says; no line may grow past it, none may be lost.
      std::vector<std::string> lines(static_cast<size_t>(width % 12));
      const int max_len = std::max(1, std::min<int>(number & 63, 80 - col));
      EditMultiLine(col, row, col + max_len, std::min(25, row + (style + 1) * 3), prompt, lines,
                    max_len, 196);
      if (lines.size() != static_cast<size_t>(std::max(1, width % 12))) abort();
      for (const std::string& line : lines) {
        if (static_cast<int>(line.size()) > max_len) abort();
      }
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
