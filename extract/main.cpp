// zv-extract: the archivers under DOS names (PKUNZIP.EXE, ARJ.EXE, PAK.EXE, LHARC.EXE,
// ZOO.EXE, and XTRACT.BAT for ZIP self-extractors) as the description commands run them:
//   PKUNZIP.EXE ARCHIVE NAME... [FOLDER]   into FOLDER (the last argument when it is a
//                                          folder), else into the current folder
//   ARJ.EXE e ARCHIVE NAME...              the "e" form: into the current folder
//   XTRACT.BAT ARCHIVE [NAME...] [FOLDER]  as PKUNZIP.EXE; FILE_ID.DIZ and DESC.SDI by default
// Installed under each name; "zv-extract NAME ARGS..." is the same. "zv-extract --type FILE"
// prints the format of the archive at the host path FILE.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "extract/escaped_text.h"
#include "extract/extractor.h"
#include "platform/dos/dos.h"
#include "platform/dos/host_tool.h"
#include "platform/dos/resolved_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr char kVersion[] = "1.02";
constexpr char kOwnName[] = "zv-extract";
constexpr char kOwnUsage[] =
    "Usage: zv-extract NAME ARGS...   the extractor NAME (PKUNZIP.EXE, ARJ.EXE, PAK.EXE,\n"
    "                                 LHARC.EXE, ZOO.EXE, XTRACT.BAT); see NAME --help\n"
    "       zv-extract --type FILE    prints the format of the archive at the host path FILE\n"
    "                                 (ZIP, LZH, ARJ, ARC, PAK, ZOO, RAR, 7Z, CAB); exit\n"
    "                                 status 3 when it is none of them\n";
constexpr int kDefaultTimeout = 60;
enum Status { kAllWritten = 0, kSomeMissing = 1, kBadCommandLine = 2, kUnreadable = 3 };

constexpr char kUsageTail[] =
    "Writes each NAME (a plain file name) found in the DOS path ARCHIVE, matched without regard\n"
    "to letter case in the archive's root first, then in its subfolders, into the folder under\n"
    "the name as given; only a whole member that passed its checksum, never a link, at most\n"
    "64 KB of it. Never asks anything; gives up after ZV_ARCHIVER_TIMEOUT seconds (60).\n"
    "Exit status: 0 every name written, 1 some name not found or damaged, 2 bad command line,\n"
    "3 the archive cannot be read.\n";

struct CommandLine {
  std::string program;
  std::vector<std::string> args;
};

bool FolderForm(const std::string& program) {
  return program == "PKUNZIP.EXE" || program == "XTRACT.BAT";
}

std::string UsageLine(const std::string& program) {
  if (program == "PKUNZIP.EXE") return "Usage: " + program + " ARCHIVE NAME... [FOLDER]\n";
  if (program == "XTRACT.BAT") return "Usage: " + program + " ARCHIVE [NAME...] [FOLDER]\n";
  return "Usage: " + program + " e ARCHIVE NAME...\n";
}

void Say(std::FILE* to, const std::string& program, const std::string& text) {
  std::fprintf(to, "%s: %s\n", extract::EscapedText(program).c_str(), text.c_str());
}

[[noreturn]] void Usage(const std::string& program) {
  std::fputs(extract::EscapedText(UsageLine(program)).c_str(), stderr);
  std::fprintf(stderr, "(%s here only extracts the named files.)\n",
               extract::EscapedText(program).c_str());
  std::exit(kBadCommandLine);
}

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:*?[") == std::string::npos;
}

std::chrono::steady_clock::time_point Deadline() {
  const char* text = std::getenv("ZV_ARCHIVER_TIMEOUT");
  const int seconds = text && std::atoi(text) > 0 ? std::atoi(text) : kDefaultTimeout;
  return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// The host path of a DOS path given on the command line, as the shell that started us
// resolved it when it did, else resolved here; false when it cannot be.
bool HostPath(const std::string& dos_path, std::string* host) {
  return dos::ResolvedByParent(dos_path, host) || dos::ResolvePath(dos_path, host) == dos::kOk;
}

std::string HostFolder(const std::string& dos_path) {
  std::string host;
  std::error_code error;
  if (!HostPath(dos_path, &host) || !fs::is_directory(host, error)) return "";
  return host;
}

// Writes the description whole or not at all: a new file beside it, renamed over the name.
bool Deliver(const std::string& folder, const std::string& name, const std::string& bytes) {
  const std::string final_path = (fs::path(folder) / name).string();
  std::random_device random;
  std::string temp;
  std::FILE* out = nullptr;
  for (int attempt = 0; !out && attempt < 20; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".zv-extract.%08x", unsigned(random()));
    temp = (fs::path(folder) / suffix).string();
    out = std::fopen(temp.c_str(), "wbx");  // created anew, never through a link
  }
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) == 0 && written && std::rename(temp.c_str(), final_path.c_str()) == 0) {
    return true;
  }
  std::remove(temp.c_str());
  return false;
}

// A stop signal that came while a tool ran ends the program now that its folder is gone.
void StopIfSignalled() {
  if (const int sig = dos::StopSignal()) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
}

int TypeOf(const std::string& host_path) {
  std::error_code error;
  if (!fs::is_regular_file(host_path, error)) return kUnreadable;
  extract::Extractor archive({fs::absolute(host_path).string(), ".", Deadline()});
  const std::string format = archive.FormatName();
  StopIfSignalled();
  if (format.empty()) return kUnreadable;
  std::printf("%s\n", format.c_str());
  return kAllWritten;
}

CommandLine Parse(int argc, char** argv) {
  CommandLine line;
  line.program = fs::path(argv[0]).filename().string();
  int first = 1;
  if (line.program == kOwnName && argc > 1 && argv[1][0] != '-') line.program = argv[first++];
  line.args.assign(argv + first, argv + argc);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line = Parse(argc, argv);
  const std::string& program = line.program;
  if (program == kOwnName) {
    if (line.args.size() == 2 && line.args[0] == "--type") return TypeOf(line.args[1]);
    if (line.args.size() == 1 && line.args[0] == "--version") {
      std::printf("%s %s\n", kOwnName, kVersion);
      return 0;
    }
    const bool help = line.args.size() == 1 && line.args[0] == "--help";
    std::fputs(kOwnUsage, help ? stdout : stderr);
    return help ? 0 : int(kBadCommandLine);
  }
  const bool known = FolderForm(program) || program == "ARJ.EXE" || program == "PAK.EXE" ||
                     program == "LHARC.EXE" || program == "ZOO.EXE";
  if (!known) Usage(program);
  if (line.args.size() == 1 && line.args[0] == "--help") {
    std::printf("%s%s", UsageLine(program).c_str(), kUsageTail);
    return 0;
  }
  if (line.args.size() == 1 && line.args[0] == "--version") {
    std::printf("%s %s\n", program.c_str(), kVersion);
    return 0;
  }
  std::string error;
  if (!dos::StartUp(1, argv, &error)) {
    Say(stderr, program, extract::EscapedText(error));
    return kUnreadable;
  }

  std::vector<std::string>& args = line.args;
  std::string archive, target = ".";
  std::vector<std::string> names;
  if (FolderForm(program)) {
    if (args.empty()) Usage(program);
    archive = args[0];
    names.assign(args.begin() + 1, args.end());
    const std::string folder = names.empty() ? "" : HostFolder(names.back());
    if (!folder.empty()) {
      target = folder;
      names.pop_back();
    }
    if (names.empty() && program == "XTRACT.BAT") names = {"FILE_ID.DIZ", "DESC.SDI"};
  } else {
    if (args.size() < 3 || (args[0] != "e" && args[0] != "E")) Usage(program);
    archive = args[1];
    names.assign(args.begin() + 2, args.end());
  }
  if (names.empty()) Usage(program);
  for (const std::string& name : names) {
    if (!PlainName(name)) {
      Say(stderr, program, "\"" + extract::EscapedText(name) + "\" is not a plain file name");
      return kBadCommandLine;
    }
  }

  std::string host;
  std::error_code fs_error;
  if (!HostPath(archive, &host) || !fs::is_regular_file(host, fs_error) ||
      !extract::Readable(host)) {
    Say(stderr, program, "cannot read the archive " + extract::EscapedText(archive));
    return kUnreadable;
  }
  extract::Extractor extractor({fs::absolute(host).string(), target, Deadline()});
  int status = kAllWritten;
  for (const std::string& name : names) {
    std::string bytes;
    const std::string shown = extract::EscapedText(name);
    const bool found = extractor.Find(name, &bytes);
    StopIfSignalled();
    if (found && Deliver(target, name, bytes)) {
      Say(stdout, program, shown + " extracted from " + extract::EscapedText(archive));
    } else {
      Say(stdout, program, "no intact " + shown + " in " + extract::EscapedText(archive));
      status = kSomeMissing;
    }
  }
  return status;
}
