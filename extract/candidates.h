// Which members of an archive may give a description of a name: those whose name (after the
// last "/" or "\") is that name in any letter case; the archive's root first, then by depth,
// each depth in byte order of the whole stored name.
#pragma once

#include <string>
#include <vector>

#include "extract/reader.h"

namespace extract {

std::vector<Member> Candidates(const std::vector<Member>& members, const std::string& name);

}  // namespace extract
