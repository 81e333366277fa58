// ARJ archives: the member list from the archive's own headers, each member unpacked by arj
// (which reads every method it writes) and checked against the stored CRC-32.
#pragma once

#include "extract/reader.h"

namespace extract {

// Whether the file starts as an ARJ archive does.
bool LooksLikeArj(const std::string& head);

class ArjReader : public Reader {
 public:
  using Reader::Reader;
  bool List(std::vector<Member>* members) override;
  bool Unpack(const Member& member, std::string* bytes) override;
};

}  // namespace extract
