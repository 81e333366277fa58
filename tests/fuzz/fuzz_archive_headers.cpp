// Arbitrary bytes as an ARJ and as an ARC archive through the extractors' own header readers,
// as lines of lsar's listing, and through the escaping of names; the member lists must end and
// the escaped text must hold no control byte.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "extract/arc_reader.h"
#include "extract/arj_reader.h"
#include "extract/escaped_text.h"
#include "extract/unar_reader.h"

namespace {

// The archive file, removed at the process's end (the fuzzer ends by exit()).
struct ScratchFile {
  std::string path =
      (std::filesystem::temp_directory_path() / ("zv-fuzz-archive." + std::to_string(getpid())))
          .string();
  ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFile scratch;
  const std::string& path = scratch.path;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  const extract::Job job{path, ".", std::chrono::steady_clock::now()};
  std::vector<extract::Member> members;
  extract::ArjReader(job).List(&members);
  extract::ArcReader(job).List(&members);
  if (members.size() > size) abort();  // every member takes bytes of its own
  std::istringstream lines(bytes);
  extract::Member member;
  for (std::string line; std::getline(lines, line);) extract::ParseLsarLine(line, &member);
  for (unsigned char c : extract::EscapedText(bytes)) {
    if (c < 0x20 || c == 0x7F) abort();
  }
  return 0;
}
