#include "extract/libarchive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "platform/dos/host_tool.h"

namespace extract {

namespace {

using Archive = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The formats read here; the others (ARJ, ARC, ZOO) go to their own tools. No tar and no
// mtree: they would take plain text for an archive.
Archive Open(const std::string& path) {
  Archive a(archive_read_new(), archive_read_free);
  archive_read_support_format_zip(a.get());
  archive_read_support_format_lha(a.get());
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  archive_read_support_format_7zip(a.get());
  archive_read_support_format_cab(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) a.reset();
  return a;
}

bool PlainFile(archive_entry* entry) {
  return archive_entry_filetype(entry) == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
         archive_entry_symlink(entry) == nullptr;
}

bool NextHeader(archive* a, archive_entry** entry) {
  const int status = archive_read_next_header(a, entry);
  return status == ARCHIVE_OK || status == ARCHIVE_WARN;
}

}  // namespace

bool LibarchiveReader::List(std::vector<Member>* members) {
  Archive a = Open(job_.archive);
  if (!a) return false;
  archive_entry* entry = nullptr;
  int status = ARCHIVE_OK;
  for (int index = 0;
       (status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN;
       ++index) {
    const char* name = archive_entry_pathname(entry);
    if (name && PlainFile(entry)) {
      members->push_back({name, uint64_t(archive_entry_size(entry)), 0, index});
    }
  }
  // A list cut short by damage counts as refused, so another reader is asked as well.
  return status == ARCHIVE_EOF;
}

bool LibarchiveReader::Unpack(const Member& member, std::string* bytes) {
  Archive a = Open(job_.archive);
  if (!a) return false;
  archive_entry* entry = nullptr;
  for (int index = 0; index <= member.index; ++index) {
    if (!NextHeader(a.get(), &entry)) return false;
  }
  if (!PlainFile(entry)) return false;
  // Read to the end, so libarchive checks the whole member; only the first part is kept.
  bytes->clear();
  char buf[64 * 1024];
  for (;;) {
    const la_ssize_t got = archive_read_data(a.get(), buf, sizeof buf);
    if (got == 0) return true;
    if (got < 0 || std::chrono::steady_clock::now() > job_.deadline || dos::StopSignal()) {
      return false;
    }
    const size_t room = kDescriptionCap - bytes->size();
    bytes->append(buf, std::min(size_t(got), room));
  }
}

std::string LibarchiveReader::FormatName() {
  Archive a = Open(job_.archive);
  archive_entry* entry = nullptr;
  if (!a || (!NextHeader(a.get(), &entry) && archive_errno(a.get()) != 0)) return "";
  switch (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
      return "ZIP";
    case ARCHIVE_FORMAT_LHA:
      return "LZH";
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5:
      return "RAR";
    case ARCHIVE_FORMAT_7ZIP:
      return "7Z";
    case ARCHIVE_FORMAT_CAB:
      return "CAB";
    default:
      return "";
  }
}

}  // namespace extract
