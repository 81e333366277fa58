// Finds a host entry by name without regard to case. Resolving every tagged file of a large
// folder would otherwise read the whole folder once per name, so the folders last scanned
// are kept as tables of case-folded names, valid while the folder's change time stays.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_internal.h"

namespace dos::internal {
namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

uint64_t FoldedHash(std::string_view s) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the upper-cased bytes
  for (char c : s) h = (h ^ uint8_t(Upper(c))) * 1099511628211ull;
  return h;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

struct FolderTable {
  std::string dir;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  std::string pool;  // names, each ended by '\0'
  struct Row {
    uint64_t hash;
    uint32_t offset;
    uint32_t length;
  };
  std::vector<Row> rows;  // sorted by hash

  std::string_view Name(const Row& r) const { return {pool.data() + r.offset, r.length}; }
};

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

constexpr size_t kFolders = 8;
std::list<FolderTable> tables;  // most recently used first

bool Load(const std::string& dir, const struct stat& st, FolderTable* t) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  t->dir = dir;
  t->dev = st.st_dev;
  t->ino = st.st_ino;
  t->mtime = st.st_mtim;
  t->ctime = st.st_ctim;
  t->pool.clear();
  t->rows.clear();
  while (dirent* e = readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    t->rows.push_back({FoldedHash(name), uint32_t(t->pool.size()), uint32_t(name.size())});
    t->pool.append(name);
    t->pool.push_back('\0');
  }
  closedir(d);
  std::sort(t->rows.begin(), t->rows.end(),
            [](const FolderTable::Row& a, const FolderTable::Row& b) { return a.hash < b.hash; });
  return true;
}

}  // namespace

bool FindIgnoringCase(const std::string& dir, std::string_view name, std::string* found) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return false;
  auto it = std::find_if(tables.begin(), tables.end(),
                         [&](const FolderTable& t) { return t.dir == dir; });
  if (it != tables.end() &&
      (it->dev != st.st_dev || it->ino != st.st_ino || !SameTime(it->mtime, st.st_mtim) ||
       !SameTime(it->ctime, st.st_ctim))) {
    tables.erase(it);
    it = tables.end();
  }
  if (it == tables.end()) {
    FolderTable t;
    if (!Load(dir, st, &t)) return false;
    tables.push_front(std::move(t));
    if (tables.size() > kFolders) tables.pop_back();
  } else if (it != tables.begin()) {
    tables.splice(tables.begin(), tables, it);
  }
  const FolderTable& t = tables.front();
  uint64_t h = FoldedHash(name);
  auto lo = std::lower_bound(t.rows.begin(), t.rows.end(), h,
                             [](const FolderTable::Row& r, uint64_t v) { return r.hash < v; });
  bool any = false;
  std::string_view best;
  for (; lo != t.rows.end() && lo->hash == h; ++lo) {
    std::string_view entry = t.Name(*lo);
    if (!SameIgnoringCase(entry, name)) continue;
    if (!any || entry < best) best = entry;  // the first in byte order wins
    any = true;
  }
  if (any) *found = std::string(best);
  return any;
}

}  // namespace dos::internal
