// ARC and PAK archives: the member list from the archive's own headers, each member unpacked
// by nomarch and checked against the stored CRC-16.
#pragma once

#include "extract/reader.h"

namespace extract {

// Whether the file starts as an ARC archive does.
bool LooksLikeArc(const std::string& head);

class ArcReader : public Reader {
 public:
  using Reader::Reader;
  bool List(std::vector<Member>* members) override;
  bool Unpack(const Member& member, std::string* bytes) override;
  // Whether a member uses PAK's own methods (crushed, distilled), which arc cannot write.
  bool HasPakMethods() const { return pak_methods_; }

 private:
  bool pak_methods_ = false;
};

}  // namespace extract
