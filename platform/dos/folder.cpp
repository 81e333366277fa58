// One folder read once, so that many of its entries can be looked up by the names its search
// reported without resolving the whole path and reading the folder again for each.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

using namespace internal;

struct Folder::Table {
  int fd = -1;
  FolderTablePtr names;
  ~Table() {
    if (fd >= 0) close(fd);
  }
};

Folder::Folder() = default;
Folder::~Folder() = default;

int Folder::Open(const std::string& dos_dir) {
  Resolved where;
  if (int err = Resolve(dos_dir, &where)) return err;
  auto table = std::make_unique<Table>();
  table->fd = open(where.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (table->fd < 0) return MapErrno(errno, kPathNotFound);
  table->names = ReadFolderTable(where.host);
  if (!table->names) return MapErrno(errno, kPathNotFound);
  table_ = std::move(table);
  return kOk;
}

int Folder::PlainDirectory(std::string_view name, bool* plain) const {
  *plain = false;
  if (name == "..") {  // ".." reports the directory bit alone
    *plain = true;
    return kOk;
  }
  std::string host;
  uint8_t type = DT_UNKNOWN;
  if (!table_ || !FindIgnoringCase(*table_->names, name, &host, &type)) return kFileNotFound;
  // A regular file carries the archive bit: its type alone settles it.
  if (type == DT_REG) return kOk;
  struct stat st;
  if (fstatat(table_->fd, host.c_str(), &st, 0) != 0) return MapErrno(errno, kFileNotFound);
  const bool writable = faccessat(table_->fd, host.c_str(), W_OK, 0) == 0;
  *plain = Attributes(host, st, writable) == kDirectory;
  return kOk;
}

}  // namespace dos
