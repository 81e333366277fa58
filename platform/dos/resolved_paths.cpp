#include "platform/dos/resolved_paths.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos/dos.h"

namespace dos {

namespace {

// Between a DOS path and its host path, and after each pair: control characters that no
// path handed on here holds.
constexpr char kBetween = '\x1f', kAfter = '\x1e';

bool Separable(const std::string& text) {
  return !text.empty() && text.find(kBetween) == std::string::npos &&
         text.find(kAfter) == std::string::npos;
}

}  // namespace

std::string EncodeResolvedPaths(const ResolvedPaths& paths) {
  std::string value;
  for (const auto& [dos_path, host] : paths) {
    if (!Separable(dos_path) || !Separable(host)) continue;
    value += dos_path + kBetween + host + kAfter;
  }
  return value;
}

bool ResolvedByParent(const std::string& dos_path, std::string* host) {
  const char* value = std::getenv(kResolvedPathsVar);
  if (!value || dos_path.empty()) return false;
  const std::string all = value;
  for (size_t at = 0; at < all.size();) {
    const size_t between = all.find(kBetween, at);
    const size_t after = all.find(kAfter, at);
    if (between == std::string::npos || after == std::string::npos || between > after) break;
    if (all.compare(at, between - at, dos_path) == 0) {
      const std::string found = all.substr(between + 1, after - between - 1);
      struct stat st;
      // Only a path that is there and names what the DOS path names, letter case aside.
      if (found[0] != '/' || lstat(found.c_str(), &st) != 0 ||
          UpCase(HostToDos(found)) != UpCase(dos_path))
        return false;
      *host = found;
      return true;
    }
    at = after + 1;
  }
  return false;
}

}  // namespace dos
