// Arbitrary keys and mouse reports through the tagger's list over a small folder, ended by
// ESC; and the details line of arbitrary entries.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

#include "platform/dos/dos.h"
#include "tagger/dir_tag_list.h"
#include "tagger/tagger_main.h"
#include "tests/fuzz/screen_harness.h"
#include "tests/support/temp_drives.h"

namespace {

TempDrives& Drives() {
  // Removed at the process's end (the fuzzer ends by exit()).
  static TempDrives drives;
  static const bool made = [] {
    TempDrives* d = &drives;
    d->MakeDir("FILES/UTIL/DEEP");
    d->MakeDir("FILES/GAMES");
    d->MakeFile("FILES/B.ZIP", "bb");
    d->MakeFile("FILES/A.EXE", "a", 0444);
    d->MakeFile("FILES/a-very-long-host-name.text", "x");
    d->MakeFile("FILES/.hidden", "x");
    for (int i = 0; i < 60; ++i) d->MakeFile("FILES/UTIL/F" + std::to_string(i) + ".DAT");
    return true;
  }();
  (void)made;
  return drives;
}

void CheckDetails(FuzzedDataProvider& in) {
  const std::string name = in.ConsumeRandomLengthString(40);
  const uint8_t attr = in.ConsumeIntegral<uint8_t>();
  const uint32_t time = in.ConsumeIntegral<uint32_t>();
  const int32_t size = in.ConsumeIntegral<int32_t>();
  // A name longer than 12 characters is cut to 11 and a "»".
  std::string shown = name.size() > 12 ? name.substr(0, 11) + '\xAF' : name;
  shown.resize(12, ' ');
  const std::string line = FormatEntry(name, attr, time, size);
  if (line.size() < 25 || line.compare(0, 12, shown) != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Drives();
  FuzzedDataProvider in(data, size);
  CheckDetails(in);
  const bool mouse = in.ConsumeBool();
  const bool tagging = in.ConsumeBool();
  const int key = in.ConsumeIntegralInRange<int>(0, 4);
  const int order = in.ConsumeIntegralInRange<int>(0, 1);
  const char* const kMasks[] = {"*.*", "*.ZIP *.EXE",       "NOTHING", "F1*.DAT",
                                "",    "..\\*.* UTIL\\F?.*"};
  const int pick = in.ConsumeIntegralInRange<int>(0, 6);
  const std::string mask = pick < 6 ? kMasks[pick] : in.ConsumeRandomLengthString(200);
  const uint8_t kAttributes[] = {tagger::kListAttributes, dos::kAnyFile, dos::kDirectory, 0};
  const int attr_pick = in.ConsumeIntegralInRange<int>(0, 4);
  const uint16_t attributes =
      attr_pick < 4 ? kAttributes[attr_pick] : in.ConsumeIntegral<uint8_t>();
  const char* const kDirs[] = {"C:\\FILES", "C:\\FILES\\UTIL", "C:\\"};
  if (dos::ChangeDir(kDirs[in.ConsumeIntegralInRange<int>(0, 2)]) != 0) abort();

  ScreenHarness screen(mouse);
  DirTagList list;
  list.Init();
  list.SetTagging(tagging);
  list.ReadDirectory(mask, attributes);
  list.Sort(key, order);
  screen.PushInput(in);
  screen.Pause();
  screen.Keys("\x1b");
  try {
    list.Go();
    for (int32_t i = 1; i <= list.EntryCount(); ++i) list.EntryPath(i);
  } catch (const InputExhausted&) {
    // Still in the list when the script ran out (ESC taken by a window move or resize).
  }
  list.Done();
  return 0;
}
