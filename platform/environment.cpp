// Command-line parameters, environment variables and the program search.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_internal.h"

extern char** environ;

namespace dos {

using namespace internal;

namespace {

std::vector<std::string> params;

constexpr size_t kMaxProgramPath = 79;

bool SameName(std::string_view a, std::string_view b) {
  return UpCase(std::string(a)) == UpCase(std::string(b));
}

// Looks for a program file `name` in the DOS directory `dir` ("" for the current one): a
// file of that name (any case), or for NAME.EXE and NAME.COM an executable host file NAME.
// Gives the DOS path as found, upper-cased.
std::string FindIn(const std::string& dir, const std::string& name) {
  std::string prefix = dir;
  if (!prefix.empty() && !IsSeparator(prefix.back()) && prefix.back() != ':') prefix += '\\';
  const std::string ext = UpCase(ExtensionPart(name));
  std::string stem = name;
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) stem = name.substr(0, dot);

  struct Candidate {
    std::string name;
    bool executable;  // only an executable host file counts
  };
  std::vector<Candidate> candidates{{name, false}};
  if (ext == "EXE" || ext == "COM") candidates.push_back({stem, true});
  for (const Candidate& candidate : candidates) {
    Resolved where;
    if (Resolve(prefix + candidate.name, &where) != kOk || where.parts.empty()) continue;
    struct stat st;
    if (stat(where.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (candidate.executable && access(where.host.c_str(), X_OK) != 0) continue;
    std::string found = UpCase(prefix + where.parts.back());
    // A longer path could not be handed on whole; it counts as not found here.
    if (found.size() <= kMaxProgramPath) return found;
  }
  return "";
}

}  // namespace

void SetParams(const std::vector<std::string>& list) {
  params = list;
}

int ParamCount() {
  return int(params.size());
}

std::string ParamStr(int index) {
  if (index < 1 || index > int(params.size())) return "";
  return params[size_t(index) - 1];
}

std::string GetEnv(const std::string& name) {
  const char* value = nullptr;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry = *e;
    const size_t eq = entry.find('=');
    if (eq == std::string_view::npos || !SameName(entry.substr(0, eq), name)) continue;
    // The exact spelling wins over another letter case.
    if (!value || entry.substr(0, eq) == name) value = *e + eq + 1;
    if (entry.substr(0, eq) == name) break;
  }
  if (!value) return "";
  if (!SameName(name, "PATH")) return value;
  // The host PATH seen as a DOS PATH: folders on no drive are left out.
  std::string dos_path;
  std::string_view rest = value;
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    // Empty and relative entries are left out: the current directory is searched first anyway.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string dos = HostToDos(folder);
    if (dos.empty()) continue;
    if (!dos_path.empty()) dos_path += ';';
    dos_path += dos;
  }
  return dos_path;
}

std::string FindProgram(const std::string& name) {
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return "";
  const size_t cut = name.find_last_of("\\/:");
  if (cut != std::string::npos) return FindIn(name.substr(0, cut + 1), name.substr(cut + 1));
  if (std::string found = FindIn(CurrentDir(), name); !found.empty()) return found;
  const std::string path = GetEnv("PATH");
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find(';', i);
    if (j == std::string::npos) j = path.size();
    const std::string dir = path.substr(i, j - i);
    i = j + 1;
    if (dir.empty()) continue;
    if (std::string found = FindIn(dir, name); !found.empty()) return found;
  }
  return "";
}

}  // namespace dos
