/* The extractors' floor: opens one archive with libarchive and reads its member list, nothing
   more. Exit status 0 when it listed members. */
#include <archive.h>
#include <archive_entry.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  struct archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  archive_read_support_format_lha(a);
  long members = 0;
  if (archive_read_open_filename(a, argv[1], 64 * 1024) == ARCHIVE_OK) {
    struct archive_entry* entry;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) ++members;
  }
  archive_read_free(a);
  return members > 0 ? 0 : 1;
}
