// Arbitrary DOS paths and patterns over a temporary folder mounted as C: and D:.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/temp_drives.h"

namespace {

// Turns the fuzzer's bytes into a series of DOS path calls against one small file tree, built for
// the first input and shared by later ones. Each input first returns both drives to their roots;
// after that, a directory change in one step can alter how later relative paths resolve. A broken
// rule ends in abort(), while calls without a check only have to return.
TempDrives& Drives() {
  // Removed at the process's end (the fuzzer ends by exit()).
  static TempDrives drives(true);
  static const bool made = [] {
    TempDrives* d = &drives;
    d->MakeFile("UP/GAME.ZIP", "PK");
    d->MakeFile("UP/read.me", "x");
    d->MakeFile("UP/NOEXT", "x");
    d->MakeFile("UP/.hidden", "x");
    d->MakeFile("UP/a.b.c", "x");
    d->MakeDir("UP/Sub/Deeper");
    // The same name twice: here in UTF-8 (C3 A9), below with the single byte E9, which is not
    // valid UTF-8.
    d->MakeFile("UP/Sub/\xC3\xA9t\xC3\xA9.txt", "x");
    d->MakeFile("UP/Sub/\xE9t\xE9.txt", "x");
    d->MakeDir("BBS");
    d->MakeFile("D:FILES/ONE.ZIP", "1");
    return true;
  }();
  (void)made;
  return drives;
}

void CheckDosPath(const std::string& path) {
  if (path.size() > 79) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Drives();
  FuzzedDataProvider in(data, size);
  if (dos::ChangeDir("D:\\") != 0 || dos::ChangeDir("C:\\") != 0) abort();
  // Each pass takes at least the action byte, so the loop ends; a call that finds no bytes left
  // gets zero or an empty string.
  while (in.remaining_bytes() > 0) {
    const uint8_t action = in.ConsumeIntegral<uint8_t>();
    const std::string a = in.ConsumeRandomLengthString(400);
    switch (action % 8) {
      case 0: {
        std::string host;
        dos::ResolvePath(a, &host);
        break;
      }
      case 1: {
        const std::string full = dos::FullPath(a);
        CheckDosPath(full);
        // A path cut at 79 characters may end in a separator that a second pass drops.
        if (!full.empty() && full.size() < 79 && dos::FullPath(full) != full) abort();
        break;
      }
      case 2:
        if (dos::ChangeDir(a) == 0) {
          const std::string cur = dos::CurrentDir();
          // The shortest valid result is a root such as "C:\", three characters; testing the size
          // first keeps the indexing in range.
          if (cur.size() < 3 || cur[1] != ':' || cur[2] != '\\') abort();
        }
        break;
      case 3:
        dos::Exists(a);
        break;
      case 4: {
        std::vector<dos::SearchRec> found;
        const int err = dos::FindFiles(a, in.ConsumeIntegral<uint8_t>(), &found);
        // Aborts on success with an empty list and on an error with records in it.
        if ((err == 0) == found.empty()) abort();
        break;
      }
      case 5: {
        const std::string b = in.ConsumeRandomLengthString(400);
        dos::WildMatch(a, b);
        break;
      }
      case 6:
        dos::NamePart(a);
        if (dos::ExtensionPart(a).size() > 3) abort();
        break;
      case 7: {
        uint8_t attr;
        int32_t bytes;
        dos::GetFileAttr(a, &attr);
        dos::GetFileSize(a, &bytes);
        dos::HostToDos(a);
        break;
      }
    }
  }
  return 0;
}
