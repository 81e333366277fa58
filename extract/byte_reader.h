// Little-endian fields of an archive's headers, read from a file.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace extract {

class ByteReader {
 public:
  explicit ByteReader(const std::string& path) : in_(path, std::ios::binary) {}
  bool Good() const { return bool(in_); }
  // `count` bytes; fewer (and Good() false) at the end of the file.
  std::string Bytes(size_t count);
  uint32_t Number(int bytes);  // 1, 2 or 4 bytes, little-endian
  void Skip(uint64_t count) { in_.seekg(std::streamoff(count), std::ios::cur); }
  uint64_t Position() { return uint64_t(in_.tellg()); }
  void Seek(uint64_t position) { in_.seekg(std::streamoff(position)); }

 private:
  std::ifstream in_;
};

// The number at `at` in `bytes` (little-endian), 0 past the end.
uint32_t NumberAt(const std::string& bytes, size_t at, int width);

}  // namespace extract
