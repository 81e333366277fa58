/*
 * Reads header fields in file order and joins their bytes into numbers; bytes missing after a
 * short read count as zero.
 */
#include "extract/byte_reader.h"

namespace extract {

std::string ByteReader::Bytes(size_t count) {
  std::string bytes(count, '\0');
  in_.read(bytes.data(), std::streamsize(count));
  bytes.resize(size_t(in_.gcount()));
  return bytes;
}

uint32_t ByteReader::Number(int width) {
  return NumberAt(Bytes(size_t(width)), 0, width);
}

uint32_t NumberAt(const std::string& bytes, size_t at, int width) {
  uint32_t value = 0;
  // From the high byte down: 60 EA gives 0xEA, then 0xEA60.
  for (int i = width - 1; i >= 0; --i) {
    value <<= 8;
    if (at + size_t(i) < bytes.size()) value |= uint8_t(bytes[at + size_t(i)]);
  }
  return value;
}

}  // namespace extract
