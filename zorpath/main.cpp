// zorpath: prints the host path of each DOS path given, under the drive map, the current
// directory and the name rules the other programs use, so that scripts standing under DOS
// names (ID.BAT, HSLINK.EXE, ...) find the same files Zorvan names.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace {

constexpr char kUsage[] =
    "Usage: zorpath [--files] [--stdin] [--] [DOSPATH...]\n"
    "Prints the host path of each DOS path (C:\\UP\\GAME.ZIP) on a line of its own, under the\n"
    "drive map of ZORVAN_DRIVES (unset: C=/) and the current folder; each name is matched\n"
    "without regard to letter case. A name that does not exist keeps its letters as given.\n"
    "  --stdin  also read DOS paths from standard input, one a line (DOS text: CR LF, CR or\n"
    "           LF ends a line, character 26 ends the text; blank lines are skipped)\n"
    "  --files  print the files each path names instead: a file, every file a pattern (* ?)\n"
    "           matches, the files directly in a folder; each file once. Records end in a\n"
    "           NUL byte: F and a host path, M and a DOS path that names nothing, E and a\n"
    "           pattern or folder that holds no file\n"
    "Exit status 1 when a path does not resolve (no such drive or folder) or, with --files,\n"
    "names no file.\n";

const char* Reason(int error) {
  switch (error) {
    case dos::kInvalidDrive:
      return "no such drive in the drive map";
    case dos::kPathNotFound:
      return "path not found";
    default:
      return "cannot be resolved";
  }
}

// The DOS path of the folder part of `path`, with its separator ("C:\UP\" of "C:\UP\*.ZIP").
std::string FolderPart(const std::string& path) {
  // The colon counts as a separator, so "C:*.ZIP" gives "C:". Without any separator the result is
  // empty, and a found name is then resolved against the current folder.
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

// Prints the files one DOS path names as --files records; false when it names none.
class FileLister {
 public:
  bool List(const std::string& dos_path) {
    std::string host;
    if (dos_path.empty()) return Missing('M', dos_path);
    // Wildcards count in the last part of the path only.
    const bool pattern = dos::NamePart(dos_path).find_first_of("*?") != std::string::npos;
    if (!pattern) {
      if (dos::ResolvePath(dos_path, &host) != dos::kOk) return Missing('M', dos_path);
      uint8_t attr = 0;
      // Resolving is not enough, since a name that does not exist still resolves to a host path.
      // Reading the attributes shows whether something is there, and whether it is a folder.
      if (dos::GetFileAttr(dos_path, &attr) != dos::kOk) return Missing('M', dos_path);
      if (!(attr & dos::kDirectory)) {
        Emit(host);
        return true;
      }
    }
    // A pattern, or a folder: the plain files it holds, in the search's order.
    const std::string search = pattern ? dos_path : WithSeparator(dos_path) + "*.*";
    std::vector<dos::SearchRec> found;
    if (dos::FindFiles(search, 0, &found) != dos::kOk) return Missing('E', dos_path);
    const std::string folder = FolderPart(search);
    int files = 0;
    for (const dos::SearchRec& rec : found) {
      if (rec.attr & dos::kDirectory) continue;
      if (dos::ResolvePath(folder + rec.name, &host) != dos::kOk) continue;
      Emit(host);
      // Counted even when Emit drops the file as already sent. Otherwise a second pattern matching
      // the same files would be reported as holding none.
      ++files;
    }
    return files > 0 || Missing('E', dos_path);
  }

 private:
  static std::string WithSeparator(const std::string& dir) {
    // "C:" stays as it is: a backslash after it would turn the drive's current folder into its
    // root.
    if (dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':') return dir;
    return dir + "\\";
  }
  void Emit(const std::string& host) {
    if (!sent_.insert(host).second) return;  // listed twice: sent once
    Record('F', host);
  }
  static bool Missing(char kind, const std::string& dos_path) {
    Record(kind, dos_path);
    return false;
  }
  // The closing NUL keeps a host name with a line break in one record, so a reader must split on
  // NUL and not on lines.
  static void Record(char kind, const std::string& text) {
    std::fputc(kind, stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\0', stdout);
  }
  std::set<std::string> sent_;
};

}  // namespace

int main(int argc, char** argv) {
  dos::HandleInfoOption(argc, argv, kUsage);
  std::string error;
  // The count of 1 passes on the program name alone; options and DOS paths are handled below.
  if (!dos::StartUp(1, argv, &error)) {
    std::fprintf(stderr, "zorpath: %s\n", error.c_str());
    return 1;
  }
  bool files = false, from_stdin = false;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string arg = argv[first];
    if (arg == "--files") {
      files = true;
    } else if (arg == "--stdin") {
      from_stdin = true;
    } else {
      // Any word that is not an option ends the options. "--" is skipped itself, so a path after
      // it may look like one; as the last word it makes `first` equal argc and the path list
      // empty.
      if (arg == "--") ++first;
      break;
    }
  }
  std::vector<std::string> paths(argv + first, argv + argc);
  // Paths from standard input follow those of the command line. With --stdin an empty list is no
  // usage error: nothing is printed and the status is 0.
  if (from_stdin) {
    dos::TextFile in;
    if (in.OpenStandardInput() == dos::kOk) {
      while (!in.Eof()) {
        std::string line = in.ReadLine(SIZE_MAX);
        if (!line.empty()) paths.push_back(std::move(line));
      }
    }
  } else if (paths.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  // One lister serves all the paths, because its set of sent files is what keeps a file named by
  // two of them from being printed twice.
  FileLister lister;
  for (const std::string& dos_path : paths) {
    if (files) {
      // A path that fails sets the status, but the remaining ones are still handled.
      if (!lister.List(dos_path)) status = 1;
      continue;
    }
    std::string host;
    // An empty argument counts as a path not found and is not passed to ResolvePath.
    const int err = dos_path.empty() ? int(dos::kPathNotFound) : dos::ResolvePath(dos_path, &host);
    if (err != dos::kOk) {
      std::fprintf(stderr, "zorpath: %s: %s\n", dos_path.c_str(), Reason(err));
      status = 1;
      continue;
    }
    std::printf("%s\n", host.c_str());
  }
  return status;
}
