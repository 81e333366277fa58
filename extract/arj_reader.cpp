/*
 * Follows the chain of ARJ headers to list the members, then has arj unpack one by name and
 * compares the result with the size and CRC-32 from its header. ReadHeader serves the main header
 * and the member headers alike. An empty basic part with a true result ends the list; a false
 * result ends it as damaged, with the members found so far left in the vector.
 */
#include "extract/arj_reader.h"

#include "extract/byte_reader.h"
#include "extract/checksum.h"
#include "extract/tool_folder.h"

namespace extract {

namespace {

constexpr uint16_t kHeaderId = 0xEA60;
constexpr uint32_t kLongestHeader = 2600;
// Basic header fields.
constexpr size_t kFlags = 4, kType = 6, kOriginalSize = 16, kCrc = 20;
constexpr uint8_t kGarbled = 0x01, kVolume = 0x04, kExtFile = 0x08;
constexpr uint8_t kBinary = 0, kText = 1;
constexpr size_t kCompressedSize = 12;

// One header: its basic part (empty at the end of the archive); false when damaged.
bool ReadHeader(ByteReader& in, std::string* basic) {
  if (in.Number(2) != kHeaderId) return false;
  const uint32_t size = in.Number(2);
  if (size == 0) {
    basic->clear();
    return in.Good();
  }
  if (size > kLongestHeader) return false;
  *basic = in.Bytes(size);
  if (!in.Good() || in.Number(4) != Crc32(*basic)) return false;
  // Each extended header is a size, that many bytes and a 4-byte CRC, so a size of 10 skips 14
  // bytes; a size of 0 ends them.
  for (uint32_t extended = in.Number(2); in.Good() && extended != 0; extended = in.Number(2)) {
    in.Skip(extended + 4);
  }
  // At least 25 bytes, so the fixed fields up to the CRC at 20 to 23 exist when List indexes them.
  return in.Good() && basic->size() > kCrc + 4;
}

}  // namespace

bool LooksLikeArj(const std::string& head) {
  return head.size() >= 4 && NumberAt(head, 0, 2) == kHeaderId && NumberAt(head, 2, 2) != 0 &&
         NumberAt(head, 2, 2) <= kLongestHeader;
}

bool ArjReader::List(std::vector<Member>* members) {
  ByteReader in(job_.archive);
  std::string basic;
  if (!ReadHeader(in, &basic) || basic.empty()) return false;  // the archive's main header
  for (int index = 0;; ++index) {
    if (!ReadHeader(in, &basic)) return false;
    if (basic.empty()) return true;
    // The first byte is the length of the fixed part, and the name follows it: 30 puts the name at
    // offset 30.
    const size_t name_at = uint8_t(basic[0]);
    const size_t name_end = basic.find('\0', name_at);
    if (name_at >= basic.size() || name_end == std::string::npos) return false;
    const uint8_t flags = uint8_t(basic[kFlags]), type = uint8_t(basic[kType]);
    if ((type == kBinary || type == kText) && !(flags & (kGarbled | kVolume | kExtFile))) {
      members->push_back({basic.substr(name_at, name_end - name_at),
                          NumberAt(basic, kOriginalSize, 4), NumberAt(basic, kCrc, 4), index});
    }
    in.Skip(NumberAt(basic, kCompressedSize, 4));
  }
}

bool ArjReader::Unpack(const Member& member, std::string* bytes) {
  // arj takes a leading "-" for a switch; unar gets such a member instead.
  if (member.name.empty() || member.name[0] == '-') return false;
  // -p: the name is matched as a whole path; -y: never ask.
  const ToolOutcome out = UnpackWithTool(job_, {"arj", "e", "-y", "-p", job_.archive, member.name});
  if (!out.one_file) return false;
  *bytes = out.bytes;
  if (member.size > kDescriptionCap) {
    return out.size == kDescriptionCap &&
           ToolSucceeds(job_, {"arj", "t", "-y", "-p", job_.archive, member.name});
  }
  return out.status == 0 && out.size == member.size && Crc32(out.bytes) == member.check;
}

}  // namespace extract
