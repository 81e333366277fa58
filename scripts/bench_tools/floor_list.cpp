// The floor for listing a folder: what any lister must do at least, in one process. Reads
// the folder, stats every entry, sorts the entries on their names and prints the time that
// took and its own peak memory.
//
//   floor_list DIR   ->   entries=N work_ms=T hwm_kb=K
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Entry {
  uint32_t name_off;
  uint16_t name_len;
  uint16_t mode;
  int64_t size;
  int64_t mtime;
};

long PeakKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  std::fclose(f);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor_list DIR\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : fdopendir(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!d) {
    std::perror("floor_list");
    return 1;
  }
  std::string names;
  std::vector<Entry> entries;
  while (const dirent* e = readdir(d)) {
    struct stat st;
    if (fstatat(fd, e->d_name, &st, 0) != 0) continue;
    const size_t len = std::strlen(e->d_name);
    entries.push_back({uint32_t(names.size()), uint16_t(len), uint16_t(st.st_mode),
                       int64_t(st.st_size), int64_t(st.st_mtime)});
    names.append(e->d_name, len);
  }
  closedir(d);
  const char* pool = names.data();
  std::sort(entries.begin(), entries.end(), [pool](const Entry& a, const Entry& b) {
    return std::string_view(pool + a.name_off, a.name_len) <
           std::string_view(pool + b.name_off, b.name_len);
  });
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("entries=%zu work_ms=%.3f hwm_kb=%ld\n", entries.size(), ms, PeakKb());
  return 0;
}
