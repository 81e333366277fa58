// Command-line parameters, environment variables and the program search.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// How a program name is looked for in one folder.
enum class Form {
  kExact,          // the DOS name itself, any letter case
  kExtensionless,  // for NAME.EXE and NAME.COM: an executable host file NAME
};

// A folder of the search: the DOS text that names it and, once resolved, where it is.
struct SearchDir {
  std::string prefix;  // ends with a separator or a drive, or is ""
  bool resolved = false;
  bool found = false;
  Resolved where;
};

// The folders one search has resolved, by their DOS text; nullopt where that failed.
using Resolutions = std::vector<std::pair<std::string, std::optional<Resolved>>>;

// Resolves the folder text `prefix` (ending with a separator or a drive, or "") as Resolve
// does, taking the folders on its way that this search resolved already: the PATH's folders
// share most of theirs.
bool ResolveFolder(const std::string& prefix, Resolutions* done, Resolved* out) {
  if (prefix.size() > kMaxPath || prefix.find('\0') != std::string::npos) return false;
  size_t cut = prefix.size() >= 2 && prefix[1] == ':' ? 2 : 0;
  while (cut < prefix.size() && IsSeparator(prefix[cut])) ++cut;
  size_t at = 0, at_len = 0;  // the last folder on the way, as an index into done + 1
  for (;;) {
    const std::string key = prefix.substr(0, cut);
    auto it =
        std::find_if(done->begin(), done->end(), [&](const auto& d) { return d.first == key; });
    if (it == done->end()) {
      Resolved next;
      const bool ok =
          at == 0 ? Resolve(key, &next) == kOk
                  : ResolveIn(*(*done)[at - 1].second,
                              std::string_view(prefix).substr(at_len, cut - at_len), &next) == kOk;
      done->emplace_back(key, ok ? std::optional<Resolved>(std::move(next)) : std::nullopt);
      it = done->end() - 1;
    }
    if (!it->second) return false;
    at = size_t(it - done->begin()) + 1;
    at_len = cut;
    if (cut == prefix.size()) {
      *out = *it->second;
      return true;
    }
    size_t j = cut;
    while (j < prefix.size() && !IsSeparator(prefix[j])) ++j;
    cut = j < prefix.size() ? j + 1 : prefix.size();
  }
}

// Looks for the program `name` in the search folder `dir` in the given form. Gives the DOS path
// as found, upper-cased, or "". The folder is resolved once, on its first look.
std::string FindIn(SearchDir* dir, const std::string& name, Form form, Resolutions* done) {
  std::string candidate = name;
  if (form == Form::kExtensionless) {
    const std::string ext = UpCase(ExtensionPart(name));
    if (ext != "EXE" && ext != "COM") return "";
    candidate = name.substr(0, name.rfind('.'));
  }
  if (candidate.empty() || dir->prefix.size() + candidate.size() > kMaxPath ||
      candidate.find('\0') != std::string::npos)
    return "";
  if (!dir->resolved) {
    dir->resolved = true;
    dir->found = ResolveFolder(dir->prefix, done, &dir->where);
  }
  Resolved where;
  if (!dir->found || ResolveIn(dir->where, candidate, &where) != kOk || where.parts.empty())
    return "";
  struct stat st;
  if (stat(where.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  if (form == Form::kExtensionless && access(where.host.c_str(), X_OK) != 0) return "";
  std::string found = UpCase(dir->prefix + where.parts.back());
  // A longer path could not be handed on whole; it counts as not found here.
  return found.size() <= kMaxProgramPath ? found : "";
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
  std::vector<std::string> dirs;
  const size_t cut = name.find_last_of("\\/:");
  const std::string program = cut == std::string::npos ? name : name.substr(cut + 1);
  if (cut != std::string::npos) {
    dirs.push_back(name.substr(0, cut + 1));
  } else {
    dirs.push_back(CurrentDir());
    const std::string path = GetEnv("PATH");
    size_t i = 0;
    while (i < path.size()) {
      size_t j = path.find(';', i);
      if (j == std::string::npos) j = path.size();
      if (j > i) dirs.push_back(path.substr(i, j - i));
      i = j + 1;
    }
  }
  // Each folder once: a folder named again would answer as it did the first time.
  std::vector<SearchDir> search;
  for (const std::string& dir : dirs) {
    std::string prefix = dir;
    if (!prefix.empty() && !IsSeparator(prefix.back()) && prefix.back() != ':') prefix += '\\';
    if (std::none_of(search.begin(), search.end(),
                     [&](const SearchDir& d) { return d.prefix == prefix; }))
      search.emplace_back().prefix = prefix;
  }
  // The exact DOS name anywhere in the search wins over an extensionless host program, so an
  // ARJ.EXE on the PATH is taken before the system's arj.
  Resolutions done;
  for (Form form : {Form::kExact, Form::kExtensionless}) {
    for (SearchDir& dir : search) {
      if (std::string found = FindIn(&dir, program, form, &done); !found.empty()) return found;
    }
  }
  return "";
}

}  // namespace dos
