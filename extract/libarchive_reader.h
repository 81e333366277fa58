// ZIP (self-extractors too) and LZH, and the other formats libarchive reads well: listed and
// unpacked in this process, each member checked by libarchive as it is read.
#pragma once

#include "extract/reader.h"

namespace extract {

class LibarchiveReader : public Reader {
 public:
  using Reader::Reader;
  bool List(std::vector<Member>* members) override;
  bool Unpack(const Member& member, std::string* bytes) override;
  // The archive's format in one word ("ZIP", "LZH", ...); empty when libarchive cannot read it.
  std::string FormatName();
};

}  // namespace extract
