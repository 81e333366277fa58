// Finds a host entry by its DOS name without regard to case. Resolving every tagged file of a large
// folder would otherwise read the whole folder once per name, so the folders last scanned
// are kept as tables of case-folded names, valid while the folder's change time stays.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_internal.h"

namespace dos::internal {

struct FolderTable {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  // The folder had not changed for a while when it was read, so any later change gives it
  // another change time: file times only move on with the clock's coarse ticks.
  bool settled = false;
  std::string pool;  // host names, each ended by '\0'
  std::string dos;   // their DOS forms, one after the other
  struct Row {
    uint64_t hash;  // of the upper-cased DOS form
    uint32_t offset, length;
    uint32_t dos_offset, dos_length;
    uint8_t type;  // d_type
  };
  std::vector<Row> rows;  // sorted by hash

  std::string_view Name(const Row& r) const { return {pool.data() + r.offset, r.length}; }
  std::string_view Dos(const Row& r) const { return {dos.data() + r.dos_offset, r.dos_length}; }
};

void FolderTableDeleter::operator()(FolderTable* t) const {
  delete t;
}

namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

constexpr size_t kFolders = 64;
std::list<FolderTable> tables;  // most recently used first

// Folders read once without keeping a table, as they were then.
struct Scanned {
  dev_t dev;
  ino_t ino;
  timespec mtime, ctime;
};
std::list<Scanned> scanned;  // most recent first

// What such a reading found for the name it was read for: the entry, "" for none.
struct Answer {
  Scanned folder;
  std::string name, found;
};
constexpr size_t kAnswers = 16;
std::list<Answer> answers;  // most recent first

bool SameFolder(const Scanned& s, const struct stat& st) {
  return s.dev == st.st_dev && s.ino == st.st_ino && SameTime(s.mtime, st.st_mtim) &&
         SameTime(s.ctime, st.st_ctim);
}

// Whether `folders` holds the folder `st` describes, as it is now.
bool Holds(const std::list<Scanned>& folders, const struct stat& st) {
  return std::any_of(folders.begin(), folders.end(),
                     [&](const Scanned& s) { return SameFolder(s, st); });
}

// Puts the folder `st` describes first in `folders`.
void Remember(std::list<Scanned>* folders, const struct stat& st) {
  folders->push_front({st.st_dev, st.st_ino, st.st_mtim, st.st_ctim});
  if (folders->size() > kFolders) folders->pop_back();
}

void RememberAnswer(const struct stat& st, std::string_view name, const std::string& found) {
  answers.push_front({{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim}, std::string(name), found});
  if (answers.size() > kAnswers) answers.pop_back();
}

// Folders looked into once by trying a name's spellings, as they were then.
std::list<Scanned> probed;  // most recent first

// Whether trying every spelling of `name` costs less than reading the folder `st` describes:
// a folder of more than one block holds about one entry per 32 bytes, and one try costs
// about what reading two or three entries does.
bool FewerTriesThanEntries(const struct stat& st, std::string_view name) {
  constexpr off_t kBlock = 4096;
  constexpr off_t kBytesPerTry = 80;
  if (st.st_size <= kBlock) return false;
  const size_t letters =
      size_t(std::count_if(name.begin(), name.end(), [](char c) { return Upper(c) != Lower(c); }));
  return letters < 16 && (off_t(1) << letters) <= st.st_size / kBytesPerTry;
}

// The entry of folder `dir` that a reading of it would find for the ASCII `name`, found by
// trying each spelling of its letters instead: the first in byte order that is there ("" for
// none). The name as spelled was tried already.
std::string TrySpellings(const std::string& dir, std::string_view name) {
  std::vector<size_t> at;  // where the letters are
  for (size_t i = 0; i < name.size(); ++i)
    if (Upper(name[i]) != Lower(name[i])) at.push_back(i);
  std::string best, spelling(name);
  struct stat entry;
  for (uint32_t mask = 0; mask < (uint32_t(1) << at.size()); ++mask) {
    for (size_t b = 0; b < at.size(); ++b)
      spelling[at[b]] = (mask >> b) & 1 ? Lower(name[at[b]]) : Upper(name[at[b]]);
    if (spelling == name || (!best.empty() && spelling >= best)) continue;
    if (fstatat(AT_FDCWD, JoinHost(dir, {spelling}).c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
      best = spelling;
  }
  return best;
}

// Reads the open folder `d` once for the ASCII `names`: (*found)[i] is the entry for names[i]
// (the one spelled exactly so, else the first in byte order), "" where there is none.
void ScanFor(DIR* d, const std::vector<std::string>& names, std::vector<std::string>* found) {
  found->assign(names.size(), "");
  std::vector<bool> exact(names.size(), false);
  // Only an ASCII entry of the same length can match an ASCII name: every other DOS form has
  // a byte above 127. Most entries are passed over by their length alone.
  size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, name.size());
  std::vector<bool> wanted(longest + 1, false);
  for (const std::string& name : names) wanted[name.size()] = true;
  while (dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry.size() > longest || !wanted[entry.size()]) continue;
    for (size_t i = 0; i < names.size(); ++i) {
      if (entry.size() != names[i].size() || exact[i] || !SameIgnoringCase(entry, names[i]))
        continue;
      std::string& best = (*found)[i];
      exact[i] = entry == names[i];
      if (exact[i] || best.empty() || entry < best) best = std::string(entry);
    }
  }
}

bool Load(const std::string& dir, const struct stat& st, FolderTable* t) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  t->dev = st.st_dev;
  t->ino = st.st_ino;
  t->mtime = st.st_mtim;
  t->ctime = st.st_ctim;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  t->settled = now.tv_sec - std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) >= 2;
  t->pool.clear();
  t->dos.clear();
  t->rows.clear();
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    const size_t dos_offset = t->dos.size();
    AppendDosName(name, &t->dos);
    const std::string_view dos = std::string_view(t->dos).substr(dos_offset);
    t->rows.push_back({FoldedHash(dos), uint32_t(t->pool.size()), uint32_t(name.size()),
                       uint32_t(dos_offset), uint32_t(dos.size()), e->d_type});
    t->pool.append(name);
    t->pool.push_back('\0');
  }
  closedir(d);
  std::sort(t->rows.begin(), t->rows.end(),
            [](const FolderTable::Row& a, const FolderTable::Row& b) { return a.hash < b.hash; });
  return true;
}

// The table of host folder `dir` as `st` (its stat) finds it, when one is kept and the folder
// has not changed since; tables.end() otherwise.
std::list<FolderTable>::iterator KeptTable(const struct stat& st) {
  // A folder is known by its device and inode: /bin and /usr/bin may be one folder.
  auto it = std::find_if(tables.begin(), tables.end(), [&](const FolderTable& t) {
    return t.dev == st.st_dev && t.ino == st.st_ino;
  });
  if (it != tables.end() &&
      (!SameTime(it->mtime, st.st_mtim) || !SameTime(it->ctime, st.st_ctim))) {
    tables.erase(it);
    it = tables.end();
  }
  return it;
}

// The table of host folder `dir` (`st` its stat), read again when the folder changed; null
// when it cannot be read.
const FolderTable* TableOf(const std::string& dir, const struct stat& st) {
  auto it = KeptTable(st);
  if (it == tables.end()) {
    FolderTable t;
    if (!Load(dir, st, &t)) return nullptr;
    tables.push_front(std::move(t));
    if (tables.size() > kFolders) tables.pop_back();
  } else if (it != tables.begin()) {
    tables.splice(tables.begin(), tables, it);
  }
  return &tables.front();
}

const FolderTable* TableOf(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return nullptr;
  return TableOf(dir, st);
}

// Calls `each` with every row whose DOS form equals `dos_name` without regard to case.
template <typename Each>
void ForEachFolded(const FolderTable& t, std::string_view dos_name, Each each) {
  const uint64_t h = FoldedHash(dos_name);
  auto lo = std::lower_bound(t.rows.begin(), t.rows.end(), h,
                             [](const FolderTable::Row& r, uint64_t v) { return r.hash < v; });
  for (; lo != t.rows.end() && lo->hash == h; ++lo)
    if (SameIgnoringCase(t.Dos(*lo), dos_name)) each(*lo);
}

}  // namespace

bool FindIgnoringCase(const FolderTable& t, std::string_view name, std::string* found,
                      uint8_t* type) {
  const FolderTable::Row* best = nullptr;
  bool exact = false;
  ForEachFolded(t, name, [&](const FolderTable::Row& r) {
    const bool same = t.Dos(r) == name;
    // A spelling that is exactly the DOS name wins; otherwise the first in byte order.
    if (!best || (same && !exact) || (same == exact && t.Name(r) < t.Name(*best))) {
      best = &r;
      exact = same;
    }
  });
  if (!best) return false;
  *found = std::string(t.Name(*best));
  if (type) *type = best->type;
  return true;
}

bool FindIgnoringCase(const FolderTable* t, std::string_view name, std::string* found) {
  return t && FindIgnoringCase(*t, name, found, nullptr);
}

FolderTablePtr ReadFolderTable(const std::string& dir) {
  struct stat st;
  FolderTablePtr t(new FolderTable);
  if (stat(dir.c_str(), &st) != 0 || !Load(dir, st, t.get())) return nullptr;
  return t;
}

bool FindIgnoringCase(const std::string& dir, std::string_view name, std::string* found) {
  return FindIgnoringCase(TableOf(dir), name, found);
}

bool FindAsciiName(const std::string& dir, std::string_view name, std::string* found) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return false;
  return FindAsciiName(dir, st, name, found);
}

bool FindAsciiName(const std::string& dir, const struct stat& st, std::string_view name,
                   std::string* found) {
  if (auto it = KeptTable(st); it != tables.end() && it->settled) {
    tables.splice(tables.begin(), tables, it);
    // The folder as last read and unchanged since: the name spelled so is one of its entries,
    // or none is.
    bool exact = false;
    ForEachFolded(*it, name, [&](const FolderTable::Row& r) { exact |= it->Name(r) == name; });
    if (exact) {
      *found = std::string(name);
      return true;
    }
    return FindIgnoringCase(&*it, name, found);
  }
  struct stat entry;
  if (fstatat(AT_FDCWD, JoinHost(dir, {std::string(name)}).c_str(), &entry, AT_SYMLINK_NOFOLLOW) ==
      0) {
    *found = std::string(name);
    return true;
  }
  if (KeptTable(st) == tables.end()) {
    // A folder is read for one name without a table the first time: a table pays off only
    // when more names are looked for there, and a short-lived program looks for one.
    const auto answer = std::find_if(answers.begin(), answers.end(), [&](const Answer& a) {
      return a.name == name && SameFolder(a.folder, st);
    });
    if (answer != answers.end()) {
      *found = answer->found;
      return !found->empty();
    }
    if (!Holds(probed, st) && FewerTriesThanEntries(st, name)) {
      // A large folder looked into for the first time: its name's spellings are tried.
      Remember(&probed, st);
      *found = TrySpellings(dir, name);
      RememberAnswer(st, name, *found);
      return !found->empty();
    }
    if (!Holds(scanned, st)) {
      if (DIR* d = opendir(dir.c_str())) {
        std::vector<std::string> one;
        ScanFor(d, {std::string(name)}, &one);
        closedir(d);
        Remember(&scanned, st);
        *found = one[0];
        RememberAnswer(st, name, *found);
        return !found->empty();
      }
    }
  }
  return FindIgnoringCase(TableOf(dir, st), name, found);
}

bool FindAsciiNames(const std::string& dir, const struct stat& st,
                    const std::vector<std::string>& names, std::vector<std::string>* found) {
  // A folder read for names once is answered from a kept table from its second reading on, so
  // searches that come again (one for each archive described) read it no more.
  if (Holds(scanned, st) || KeptTable(st) != tables.end()) {
    found->clear();
    for (const std::string& name : names) {
      std::string entry;
      found->push_back(FindAsciiName(dir, st, name, &entry) ? entry : "");
    }
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  Remember(&scanned, st);
  ScanFor(d, names, found);
  closedir(d);
  return true;
}

bool HasCaseTwin(const std::string& dir, std::string_view host_name) {
  const FolderTable* t = TableOf(dir);
  if (!t) return false;
  int same = 0;
  ForEachFolded(*t, DosName(host_name), [&](const FolderTable::Row&) { ++same; });
  return same > 1;
}

}  // namespace dos::internal
