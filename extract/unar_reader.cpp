#include "extract/unar_reader.h"

#include <cctype>
#include <charconv>
#include <regex>
#include <sstream>

#include "extract/tool_folder.h"
#include "platform/dos/host_tool.h"

namespace extract {
namespace {

// All of `digits` as a number of T; false when it does not fit.
template <typename T>
bool ParseNumber(const std::string& digits, T* value) {
  const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
  return err == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

bool ParseLsarLine(const std::string& line, Member* member) {
  // Index, flags (D folder, L link), size, ratio, method (may hold blanks), date, time, name.
  static const std::regex kLine(
      R"(^ *([0-9]+)\. ([-DRLE@]{5}) +([0-9]+) +\S+ +.*?[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}  (.*)$)");
  std::smatch match;
  if (!std::regex_match(line, match, kLine)) return false;
  const std::string flags = match[2];
  if (flags.find_first_of("DL") != std::string::npos) return false;
  // A number too large for its field names no member that can be asked for again.
  const std::string index = match[1], size = match[3];
  if (!ParseNumber(index, &member->index) || !ParseNumber(size, &member->size)) return false;
  member->name = match[4];
  return true;
}

bool UnarReader::List(std::vector<Member>* members) {
  const dos::HostToolResult run = dos::RunHostTool(
      {{"lsar", "-no-recursion", "-l", job_.archive}, job_.target, 1, job_.deadline});
  if (run.status != 0) return false;
  std::istringstream lines(run.output);
  Member member;
  for (std::string line; std::getline(lines, line);) {
    if (ParseLsarLine(line, &member)) members->push_back(member);
  }
  return true;
}

bool UnarReader::Unpack(const Member& member, std::string* bytes) {
  const std::string index = std::to_string(member.index);
  const ToolOutcome out = UnpackWithTool(
      job_, {"unar", "-no-directory", "-no-recursion", "-force-overwrite", "-password", "",
             "-indexes", "-output-directory", ".", job_.archive, index});
  if (!out.one_file) return false;
  *bytes = out.bytes;
  if (member.size > kDescriptionCap) {
    // unar stopped at the cap; lsar checks the whole member without writing it.
    const dos::HostToolResult test = dos::RunHostTool(
        {{"lsar", "-test", "-indexes", job_.archive, index}, job_.target, 1, job_.deadline});
    return out.size == kDescriptionCap && test.status == 0 &&
           test.output.find("... OK.") != std::string::npos;
  }
  // unar reports a member as "... OK." or "... Failed! (reason)" and does not always say so in
  // its exit status.
  return out.output.find("... OK.") != std::string::npos &&
         out.output.find("Failed") == std::string::npos && out.size == member.size;
}

}  // namespace extract
