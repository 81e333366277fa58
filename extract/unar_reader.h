// Any archive unar knows (ZOO, and whatever another reader refuses): the list from lsar, each
// member unpacked by unar by its index, counted only when unar reports it checked.
#pragma once

#include "extract/reader.h"

namespace extract {

class UnarReader : public Reader {
 public:
  using Reader::Reader;
  bool List(std::vector<Member>* members) override;
  bool Unpack(const Member& member, std::string* bytes) override;
};

// One line of `lsar -l` ("  3. -----   11   0.0%  None  2024-01-02 12:34  docs/file_id.diz")
// as a member; false for other lines, folders and links.
bool ParseLsarLine(const std::string& line, Member* member);

}  // namespace extract
