// Arbitrary byte chunks at arbitrary times through the terminal input decoder.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "platform/term/input.h"

// Plays a random script of chunks, ticks and deadline queries on one decoder, under a clock that
// advances 0 to 200 per step. Events are drained only on some steps, so they can pile up across
// several feeds. A last tick far in the future must leave no deadline.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  term::InputDecoder decoder;
  uint64_t now = in.ConsumeIntegral<uint32_t>();
  term::InputEvent event;
  while (in.remaining_bytes() > 0) {
    now += in.ConsumeIntegralInRange<uint64_t>(0, 200);
    const uint8_t action = in.ConsumeIntegral<uint8_t>();
    if (action < 160) {
      std::string chunk = in.ConsumeRandomLengthString(256);
      decoder.Feed(chunk, now);
    } else if (action < 224) {
      decoder.Tick(now);
    } else {
      const int ms = decoder.MsUntilDeadline(now);
      // -1 stands for no deadline; otherwise the wait is 0 up to the escape delay.
      if (ms < -1 || ms > term::kEscDelayMs) abort();
    }
    if (in.ConsumeBool()) {
      while (decoder.Next(&event)) {
        if (event.kind == term::InputEvent::kMouse && (event.mouse.col < 1 || event.mouse.row < 1))
          abort();
      }
    }
  }
  // Time running out resolves everything: nothing may stay pending.
  decoder.Tick(now + 1000000);
  while (decoder.Next(&event)) {
  }
  if (decoder.MsUntilDeadline(now + 1000000) != -1) abort();
  return 0;
}
