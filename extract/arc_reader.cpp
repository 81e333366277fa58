/*
 * Walks an ARC or PAK archive header by header and has nomarch unpack single members. List skips
 * over each member's data and records the size and CRC-16 that Unpack later holds the tool's
 * output against. The same walk sets the flag behind HasPakMethods, which therefore tells nothing
 * until List has run.
 */
#include "extract/arc_reader.h"

#include "extract/byte_reader.h"
#include "extract/checksum.h"
#include "extract/tool_folder.h"

namespace extract {

namespace {

constexpr char kMark = 0x1A;
constexpr uint8_t kEnd = 0;
constexpr uint8_t kOldStored = 1;  // the oldest method: no original size in the header
constexpr uint8_t kLastArcMethod = 9;
constexpr uint8_t kLastPakMethod = 11;  // 10 crushed, 11 distilled
constexpr size_t kNameField = 13;

}  // namespace

bool LooksLikeArc(const std::string& head) {
  return head.size() >= 2 && head[0] == kMark && uint8_t(head[1]) >= kOldStored &&
         uint8_t(head[1]) <= kLastPakMethod;
}

bool ArcReader::List(std::vector<Member>* members) {
  ByteReader in(job_.archive);
  for (int index = 0;; ++index) {
    const std::string lead = in.Bytes(2);
    if (lead.size() < 2 || lead[0] != kMark) return false;
    const uint8_t method = uint8_t(lead[1]);
    if (method == kEnd) return true;
    std::string name = in.Bytes(kNameField);
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    const uint32_t stored = in.Number(4);
    in.Skip(4);  // date and time
    const uint16_t crc = uint16_t(in.Number(2));
    // The oldest header ends after the CRC, so the stored length is also the size; reading four
    // more bytes here would take them from the member's data.
    const uint32_t size = method == kOldStored ? stored : in.Number(4);
    if (!in.Good()) return false;
    // Other methods are folders and notes of later archivers: passed over whole.
    if (method <= kLastPakMethod) members->push_back({name, size, crc, index});
    if (method > kLastArcMethod && method <= kLastPakMethod) pak_methods_ = true;
    in.Skip(stored);
  }
}

bool ArcReader::Unpack(const Member& member, std::string* bytes) {
  if (member.name.empty() || member.name[0] == '-') return false;
  // -U: the name as stored, not in lower case.
  const ToolOutcome out = UnpackWithTool(job_, {"nomarch", "-U", job_.archive, member.name});
  if (!out.one_file) return false;
  *bytes = out.bytes;
  // Output cut at the cap cannot be compared with the CRC of the whole member, so a second nomarch
  // run tests the member instead.
  if (member.size > kDescriptionCap) {
    return out.size == kDescriptionCap &&
           ToolSucceeds(job_, {"nomarch", "-t", "-U", job_.archive, member.name});
  }
  return out.status == 0 && out.size == member.size && Crc16(out.bytes) == member.check;
}

}  // namespace extract
