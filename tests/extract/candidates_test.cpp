// Which members give a description: the name in any letter case, the root first, then by
// depth, each depth in byte order.
#include "extract/candidates.h"

#include <gtest/gtest.h>

namespace extract {
namespace {

struct TestCase {
  std::vector<std::string> members;  // in archive order
  std::vector<std::string> expected;
};

std::vector<std::string> Names(const std::vector<Member>& members) {
  std::vector<std::string> names;
  for (const Member& m : members) names.push_back(m.name);
  return names;
}

TEST(CandidatesTest, RootFirstThenDepthThenByteOrder) {
  const TestCase cases[] = {
      {{"DOCS/FILE_ID.DIZ", "FILE_ID.DIZ"}, {"FILE_ID.DIZ", "DOCS/FILE_ID.DIZ"}},
      {{"b/file_id.diz", "a/x/FILE_ID.DIZ", "a/File_Id.Diz"},
       {"a/File_Id.Diz", "b/file_id.diz", "a/x/FILE_ID.DIZ"}},
      {{"docs\\FILE_ID.DIZ", "file_id.diz"}, {"file_id.diz", "docs\\FILE_ID.DIZ"}},
      {{"FILE_ID.DIZ.BAK", "XFILE_ID.DIZ", "FILE_ID.DIZ/README"}, {}},
      {{"a/FILE_ID.DIZ", "B/FILE_ID.DIZ"}, {"B/FILE_ID.DIZ", "a/FILE_ID.DIZ"}},
      {{"FILE_ID.DI\xc3\x9a"}, {}},  // only a-z meet A-Z
  };
  for (const TestCase& c : cases) {
    std::vector<Member> members;
    for (const std::string& name : c.members) members.push_back({name});
    EXPECT_EQ(c.expected, Names(Candidates(members, "FILE_ID.DIZ")))
        << ::testing::PrintToString(c.members);
  }
}

}  // namespace
}  // namespace extract
