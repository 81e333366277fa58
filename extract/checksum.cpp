/*
 * Computes both CRCs one byte at a time from 256-entry tables, each built once, on the first call
 * that needs it.
 */
#include "extract/checksum.h"

#include <array>

namespace extract {

namespace {

template <typename T>
std::array<T, 256> MakeTable(T polynomial) {
  std::array<T, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    T crc = T(i);
    // Entry 128 shifts down to 1 in seven steps, and the eighth leaves the polynomial itself.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? T((crc >> 1) ^ polynomial) : T(crc >> 1);
    table[i] = crc;
  }
  return table;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  static const auto table = MakeTable<uint32_t>(0xEDB88320u);
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
  // Undoes the inverted start for empty input, which gives 0.
  return crc ^ 0xFFFFFFFFu;
}

uint16_t Crc16(std::string_view bytes) {
  static const auto table = MakeTable<uint16_t>(0xA001);
  uint16_t crc = 0;
  for (unsigned char c : bytes) crc = uint16_t(table[(crc ^ c) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace extract
