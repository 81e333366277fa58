// Text from outside (archive names, member names) as the extractors print it: valid UTF-8 as
// it is; control bytes, C1 characters and bytes that are no valid UTF-8 as "\x1b", so nothing
// of it acts on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace extract {

std::string EscapedText(std::string_view text);

}  // namespace extract
