// The checksums archives keep for their members.
#pragma once

#include <cstdint>
#include <string_view>

namespace extract {

// CRC-32 of ZIP and ARJ (polynomial 0xEDB88320, reflected, start and end inverted).
uint32_t Crc32(std::string_view bytes);
// CRC-16 of ARC, LZH and ZOO (polynomial 0xA001, reflected, start 0).
uint16_t Crc16(std::string_view bytes);

}  // namespace extract
