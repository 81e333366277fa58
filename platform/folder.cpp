// One folder read once, so that many of its entries can be looked up by the names its search
// reported without resolving the whole path and reading the folder again for each.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace dos {

using namespace internal;

struct Folder::Table {
  struct Row {
    uint64_t hash;  // of the upper-cased DOS form
    uint32_t host_off, dos_off;
    uint16_t host_len, dos_len;
    uint8_t type;  // d_type
  };
  int fd = -1;
  std::string pool;  // host names and DOS forms
  std::vector<Row> rows;
  std::vector<uint32_t> slots;  // open addressing by hash: row index + 1, 0 when empty

  std::string_view Host(const Row& r) const { return {pool.data() + r.host_off, r.host_len}; }
  std::string_view Dos(const Row& r) const { return {pool.data() + r.dos_off, r.dos_len}; }

  void Index() {
    size_t size = 64;
    while (size < rows.size() * 2) size *= 2;
    slots.assign(size, 0);
    for (uint32_t i = 0; i < rows.size(); ++i) {
      size_t s = rows[i].hash & (size - 1);
      while (slots[s] != 0) s = (s + 1) & (size - 1);
      slots[s] = i + 1;
    }
  }

  // The entry a reported name stands for: spelled exactly so first, then the same DOS form,
  // then the first in byte order whose DOS form equals it without regard to case.
  const Row* Find(std::string_view name) const {
    if (slots.empty()) return nullptr;
    const std::string spelled = HostSpelling(name);
    const uint64_t h = FoldedHash(name);
    const Row* best = nullptr;
    int best_rank = 3;
    for (size_t s = h & (slots.size() - 1); slots[s] != 0; s = (s + 1) & (slots.size() - 1)) {
      const Row& r = rows[slots[s] - 1];
      if (r.hash != h || !SameIgnoringCase(Dos(r), name)) continue;
      const int rank = Host(r) == name || Host(r) == spelled ? 0 : Dos(r) == name ? 1 : 2;
      if (rank < best_rank || (rank == best_rank && Host(r) < Host(*best))) {
        best = &r;
        best_rank = rank;
      }
    }
    return best;
  }
};

Folder::Folder() = default;

Folder::~Folder() {
  if (table_ && table_->fd >= 0) close(table_->fd);
}

int Folder::Open(const std::string& dos_dir) {
  Resolved where;
  if (int err = Resolve(dos_dir, &where)) return err;
  auto table = std::make_unique<Table>();
  table->fd = open(where.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (table->fd < 0) return MapErrno(errno, kPathNotFound);
  const int dup_fd = fcntl(table->fd, F_DUPFD_CLOEXEC, 0);
  DIR* d = dup_fd < 0 ? nullptr : fdopendir(dup_fd);
  if (!d) {
    if (dup_fd >= 0) close(dup_fd);
    return MapErrno(errno, kPathNotFound);
  }
  while (const dirent* e = readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    Table::Row r{};
    r.host_off = uint32_t(table->pool.size());
    r.host_len = uint16_t(name.size());
    table->pool.append(name);
    r.dos_off = uint32_t(table->pool.size());
    AppendDosName(name, &table->pool);
    r.dos_len = uint16_t(table->pool.size() - r.dos_off);
    r.hash = FoldedHash(table->Dos(r));
    r.type = e->d_type;
    table->rows.push_back(r);
  }
  closedir(d);
  table->Index();
  table_ = std::move(table);
  return kOk;
}

int Folder::PlainDirectory(std::string_view name, bool* plain) const {
  *plain = false;
  if (name == "..") {  // ".." reports the directory bit alone
    *plain = true;
    return kOk;
  }
  const Table::Row* r = table_ ? table_->Find(name) : nullptr;
  if (!r) return kFileNotFound;
  // A regular file carries the archive bit: its type alone settles it.
  if (r->type == DT_REG) return kOk;
  const std::string host(table_->Host(*r));
  struct stat st;
  if (fstatat(table_->fd, host.c_str(), &st, 0) != 0) return MapErrno(errno, kFileNotFound);
  const bool writable = faccessat(table_->fd, host.c_str(), W_OK, 0) == 0;
  *plain = Attributes(host, st, writable) == kDirectory;
  return kOk;
}

}  // namespace dos
