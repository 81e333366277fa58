// The tagger's whole run with an arbitrary configuration file and arbitrary keys and mouse
// reports, ended by Enter, Enter and ESC: it comes back to its directory, and every line it
// wrote to the send list names a file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "tagger/tagger_main.h"
#include "tests/fuzz/screen_harness.h"
#include "tests/support/temp_drives.h"

namespace {

TempDrives& Drives() {
  // Removed at the process's end (the fuzzer ends by exit()).
  static TempDrives drives;
  static const bool made = [] {
    TempDrives* d = &drives;
    d->MakeDir("FILES/UTIL");
    d->MakeFile("FILES/B.ZIP", "bb");
    d->MakeFile("FILES/A.EXE", "a");
    d->MakeFile("FILES/UTIL/C.TXT", "c");
    d->MakeDir("BBS");
    return true;
  }();
  (void)made;
  return drives;
}

void CheckSendList(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) abort();  // every line ends in CR LF
    const std::string path = text.substr(start, end - start);
    uint8_t attr = 0;
    if (path.find_first_of("\r\n") != std::string::npos ||
        dos::GetFileAttr(path, &attr) != dos::kOk || attr == dos::kDirectory)
      abort();
    start = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TempDrives& drives = Drives();
  FuzzedDataProvider in(data, size);
  const char* const kModes[] = {"1", "2", "3", "4", "0", "-1", "$7FFF", "x"};
  const char* const kDirs[] = {"C:\\FILES", "C:\\FILES\\UTIL", "C:\\", "C:\\NONE", ""};
  const int mode = in.ConsumeIntegralInRange<int>(0, 7);
  const int dir = in.ConsumeIntegralInRange<int>(0, 5);
  const std::string send_dir = dir < 5 ? kDirs[dir] : in.ConsumeRandomLengthString(100);
  if (in.ConsumeIntegralInRange<int>(0, 7) > 0) {
    drives.MakeFile("BBS/ZORVAN.CFG",
                    std::string("N\r\nQ.EXE\r\n") + kModes[mode] + "\r\n" + send_dir + "\r\n");
  } else {
    std::remove(drives.Host("BBS/ZORVAN.CFG").c_str());
  }
  std::remove(drives.Host("BBS/Send.Lst").c_str());
  if (dos::ChangeDir("C:\\BBS") != 0) abort();
  dos::SetParams({});
  config = Config{};
  ConfigFileName = "ZORVAN.CFG";
  SendListName = "Send.Lst";

  ScreenHarness screen(in.ConsumeBool());
  screen.PushInput(in);
  screen.Pause();
  screen.Keys("\r");
  screen.Keys("\r");
  screen.Keys("\x1b");
  try {
    if (tagger::TaggerMain() != 0) abort();
    if (dos::CurrentDir() != "C:\\BBS") abort();
  } catch (const InputExhausted&) {
    // Still waiting when the script ran out.
  }
  tagger::SendList.Close();
  CheckSendList(drives.Read("BBS/Send.Lst"));
  return 0;
}
