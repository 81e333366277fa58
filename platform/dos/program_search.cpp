// Command-line parameters, environment variables and the program search.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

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
  // The folder read once for all the names of the search: their entries, "" where none.
  bool read = false;
  bool listed = false;
  dev_t dev = 0;
  ino_t ino = 0;
  std::vector<std::string> entries;
};

// The folders one search has resolved, by their DOS text; nullopt where that failed.
using Resolutions = std::vector<std::pair<std::string, std::optional<Resolved>>>;

// One search for one or more programs: the folders they share are resolved and read once.
struct Search {
  std::vector<SearchDir> dirs;
  Resolutions done;
  std::vector<std::string> listed_names;  // the names each folder is read for
};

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

// The name looked for in a folder for `program` in the given form; "" when the form does not
// apply.
std::string Candidate(const std::string& program, Form form) {
  if (form == Form::kExact) return program;
  const std::string ext = UpCase(ExtensionPart(program));
  if (ext != "EXE" && ext != "COM") return "";
  return program.substr(0, program.rfind('.'));
}

// A name that one reading of the folder answers as resolving it would: ASCII, and a single
// name that no trailing dot shortens.
bool Listable(const std::string& name) {
  return !name.empty() && name.back() != '.' && std::all_of(name.begin(), name.end(), [](char c) {
    return c != '\0' && (unsigned char)c < 0x80;
  });
}

// Reads the resolved search folder `dir` for the names of the search, once for each folder:
// /bin and /usr/bin may be one.
void ReadDir(Search* search, SearchDir* dir) {
  dir->read = true;
  struct stat st;
  if (stat(dir->where.host.c_str(), &st) != 0) return;
  dir->dev = st.st_dev;
  dir->ino = st.st_ino;
  for (const SearchDir& other : search->dirs) {
    if (&other != dir && other.listed && other.dev == st.st_dev && other.ino == st.st_ino) {
      dir->listed = true;
      dir->entries = other.entries;
      return;
    }
  }
  dir->listed = FindAsciiNames(dir->where.host, st, search->listed_names, &dir->entries);
}

// Whether the search folder `dir` is there; it is resolved once, on its first look.
bool FolderThere(Search* search, SearchDir* dir) {
  if (!dir->resolved) {
    dir->resolved = true;
    dir->found = ResolveFolder(dir->prefix, &search->done, &dir->where);
  }
  return dir->found;
}

// Whether the host file `host` counts as a program in the given form: a regular file, and
// for the extensionless form an executable one.
bool ProgramFile(const std::string& host, Form form) {
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return form == Form::kExact || access(host.c_str(), X_OK) == 0;
}

// Looks for the name `candidate` of a program in the search folder `dir` in the given form.
// Gives the DOS path as found, upper-cased, or "". The folder is read once for all the names
// of the search.
std::string FindIn(Search* search, SearchDir* dir, const std::string& candidate, Form form) {
  if (candidate.empty() || dir->prefix.size() + candidate.size() > kMaxPath ||
      candidate.find('\0') != std::string::npos)
    return "";
  if (!FolderThere(search, dir)) return "";
  if (Listable(candidate) && !dir->read) ReadDir(search, dir);
  std::string name, host;
  if (Listable(candidate) && dir->listed) {
    const auto it = std::find(search->listed_names.begin(), search->listed_names.end(), candidate);
    name = dir->entries[size_t(it - search->listed_names.begin())];
    if (name.empty()) return "";
    host = JoinHost(dir->where.host, {name});
  } else {
    Resolved where;
    if (ResolveIn(dir->where, candidate, &where) != kOk || where.parts.empty()) return "";
    name = where.parts.back();
    host = where.host;
  }
  if (!ProgramFile(host, form)) return "";
  // The host name in its DOS form, then upper-cased, so the path resolves to it again.
  std::string found = UpCase(dir->prefix + DosName(name));
  // A longer path could not be handed on whole; it counts as not found here.
  return found.size() <= kMaxProgramPath ? found : "";
}

// Whether `candidate`, spelled exactly so, is a program in the search folder `dir`, seen
// without reading the folder: the exact spelling wins in a folder, so FindIn finds it too.
bool ExactlyIn(Search* search, SearchDir* dir, const std::string& candidate, Form form) {
  if (!Listable(candidate) || dir->prefix.size() + candidate.size() > kMaxPath ||
      UpCase(dir->prefix + candidate).size() > kMaxProgramPath || !FolderThere(search, dir))
    return false;
  return ProgramFile(JoinHost(dir->where.host, {candidate}), form);
}

// Adds the folder text `dir` to the search (once) and gives its index.
size_t AddDir(Search* search, const std::string& dir) {
  std::string prefix = dir;
  if (!prefix.empty() && !IsSeparator(prefix.back()) && prefix.back() != ':') prefix += '\\';
  auto it = std::find_if(search->dirs.begin(), search->dirs.end(),
                         [&](const SearchDir& d) { return d.prefix == prefix; });
  if (it != search->dirs.end()) return size_t(it - search->dirs.begin());
  search->dirs.emplace_back().prefix = prefix;
  return search->dirs.size() - 1;
}

// The folders searched for a name without a directory: the current one, then the PATH's.
std::vector<size_t> PathDirs(Search* search) {
  std::vector<size_t> order;
  // Each folder once: a folder named again would answer as it did the first time.
  auto add = [&](const std::string& dir) {
    const size_t i = AddDir(search, dir);
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  };
  add(CurrentDir());
  const std::string path = GetEnv("PATH");
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find(';', i);
    if (j == std::string::npos) j = path.size();
    if (j > i) add(path.substr(i, j - i));
    i = j + 1;
  }
  return order;
}

// A relative host folder of the PATH as a DOS path: it lies on the current drive, below the
// current directory, as a shell searches it.
std::string RelativeDosFolder(std::string_view folder) {
  std::string dos = CurrentDir();
  while (!folder.empty()) {
    const size_t slash = folder.find('/');
    const std::string_view part = folder.substr(0, slash);
    folder = slash == std::string_view::npos ? "" : folder.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {  // up one folder, never above the drive's root
      dos.erase(std::max(dos.rfind('\\'), size_t(3)));
      continue;
    }
    if (dos.back() != '\\') dos += '\\';
    AppendDosName(part, &dos);
  }
  return dos;
}

// The folders searched for `name`, by index into search->dirs (`path_dirs` keeps the PATH's
// for the next name), and the program's name without its folder in `program`.
std::vector<size_t> SearchOrder(Search* search, const std::string& name,
                                std::optional<std::vector<size_t>>* path_dirs,
                                std::string* program) {
  const size_t cut = name.find_last_of("\\/:");
  *program = cut == std::string::npos ? name : name.substr(cut + 1);
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return {};
  if (cut != std::string::npos) return {AddDir(search, name.substr(0, cut + 1))};
  if (!*path_dirs) *path_dirs = PathDirs(search);
  return **path_dirs;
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
    // An empty entry is left out: the current directory is searched first anyway.
    if (folder.empty()) continue;
    const std::string dos = folder[0] == '/' ? HostToDos(folder) : RelativeDosFolder(folder);
    if (dos.empty()) continue;
    if (!dos_path.empty()) dos_path += ';';
    dos_path += dos;
  }
  return dos_path;
}

std::string FindProgram(const std::string& name) {
  return FindPrograms({name})[0];
}

std::vector<std::string> FindPrograms(const std::vector<std::string>& names) {
  Search search;
  std::vector<std::string> programs(names.size());
  std::vector<std::vector<size_t>> order;  // each name's folders, by index into search.dirs
  std::optional<std::vector<size_t>> path_dirs;
  for (size_t k = 0; k < names.size(); ++k) {
    order.push_back(SearchOrder(&search, names[k], &path_dirs, &programs[k]));
    for (Form form : {Form::kExact, Form::kExtensionless}) {
      const std::string candidate = Candidate(programs[k], form);
      if (!order.back().empty() && Listable(candidate) &&
          std::find(search.listed_names.begin(), search.listed_names.end(), candidate) ==
              search.listed_names.end())
        search.listed_names.push_back(candidate);
    }
  }
  std::vector<std::string> found(names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    // The exact DOS name anywhere in the search wins over an extensionless host program, so
    // an ARJ.EXE on the PATH is taken before the system's arj.
    for (Form form : {Form::kExact, Form::kExtensionless}) {
      const std::string candidate = Candidate(programs[k], form);
      for (size_t i = 0; i < order[k].size() && found[k].empty(); ++i)
        found[k] = FindIn(&search, &search.dirs[order[k][i]], candidate, form);
      if (!found[k].empty()) break;
    }
  }
  return found;
}

std::vector<bool> ProgramsFound(const std::vector<std::string>& names) {
  Search search;
  std::optional<std::vector<size_t>> path_dirs;
  std::vector<bool> found(names.size(), false);
  std::vector<std::string> unsure;
  for (size_t k = 0; k < names.size(); ++k) {
    std::string program;
    const std::vector<size_t> order = SearchOrder(&search, names[k], &path_dirs, &program);
    // Whether a name is found does not depend on the folder that holds it, so the folders are
    // tried from the last, where the shipped programs are.
    for (Form form : {Form::kExact, Form::kExtensionless}) {
      const std::string candidate = Candidate(program, form);
      for (size_t i = order.size(); i-- > 0 && !found[k];)
        found[k] = ExactlyIn(&search, &search.dirs[order[i]], candidate, form);
    }
    if (!found[k]) unsure.push_back(names[k]);
  }
  if (unsure.empty()) return found;
  const std::vector<std::string> searched = FindPrograms(unsure);
  for (size_t k = 0, u = 0; k < names.size(); ++k) {
    if (!found[k]) found[k] = !searched[u++].empty();
  }
  return found;
}

}  // namespace dos
