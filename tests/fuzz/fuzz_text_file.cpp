// Arbitrary file contents through the DOS text file reader and both programs' configuration
// readers.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "config/config.h"
#include "platform/dos/dos.h"
#include "shell/shell.h"
#include "tests/support/temp_drives.h"

using namespace shell;

namespace {

TempDrives& Drives() {
  static TempDrives drives;  // removed at the process's end (the fuzzer ends by exit())
  return drives;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TempDrives& drives = Drives();
  const uint8_t mode = data[0];
  std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  drives.MakeFile("ZORVAN.CFG", content);

  dos::TextFile file;
  if (file.OpenRead("C:\\ZORVAN.CFG") != 0) abort();
  // Each pass takes at least one byte, so it ends; bound it anyway against a reader stuck at
  // a position.
  size_t passes = 0;
  for (size_t step = 0; !file.Eof(); ++step) {
    if (++passes > content.size() + 2) abort();
    if ((mode >> (step % 8)) & 1) {
      if (file.ReadLine().size() > 255) abort();
    } else {
      file.ReadNumberLine();
    }
  }
  // Past the end: empty strings and 0.
  if (!file.ReadLine().empty() || file.ReadNumberLine() != 0) abort();
  file.Close();

  dos::SetParams({});
  config = Config{};
  ConfigFileName = "ZORVAN.CFG";
  if (dos::ChangeDir("C:\\") != 0) abort();
  if (!LoadTaggerConfig()) abort();
  if (SendListName != "Send.Lst") abort();

  // The shell's reader over the same file, then its writer and reader again: what was read
  // comes back.
  config = Config{};
  LoadConfig();
  const Config read = config;
  if (SaveConfig() != 0) abort();
  config = Config{};
  LoadConfig();
  if (config.UseFossil != read.UseFossil || config.TaggerMode != read.TaggerMode ||
      config.SendDir != dos::UpCase(read.SendDir))
    abort();
  return 0;
}
