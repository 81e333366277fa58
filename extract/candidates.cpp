/*
 * Picks the members whose last path part matches the wanted name and sorts them into the order in
 * which they are tried.
 */
#include "extract/candidates.h"

#include <algorithm>
#include <tuple>

namespace extract {

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool SameLetters(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Upper(x) == Upper(y); });
}

size_t Depth(const std::string& name) {
  return size_t(std::count_if(name.begin(), name.end(), IsSeparator));
}

}  // namespace

std::vector<Member> Candidates(const std::vector<Member>& members, const std::string& name) {
  std::vector<Member> found;
  for (const Member& member : members) {
    // base() of the reverse hit points just past the last separator, or at the start without one:
    // DOCS/FILE_ID.DIZ compares as FILE_ID.DIZ.
    const auto last = std::find_if(member.name.rbegin(), member.name.rend(), IsSeparator).base();
    if (SameLetters(std::string(last, member.name.end()), name)) found.push_back(member);
  }
  // Stable, so members stored twice under one name keep their archive order.
  std::stable_sort(found.begin(), found.end(), [](const Member& a, const Member& b) {
    return std::make_tuple(Depth(a.name), a.name) < std::make_tuple(Depth(b.name), b.name);
  });
  return found;
}

}  // namespace extract
