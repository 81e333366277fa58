// Lines of lsar's long listing read as members; folders and links left out.
#include "extract/unar_reader.h"

#include <gtest/gtest.h>

namespace extract {
namespace {

// Feeds single listing lines to ParseLsarLine and checks first its verdict, then the name, index
// and size it stored. Rows to be refused hold empty and zero fields that are not compared.
struct TestCase {
  std::string line;
  bool member;
  std::string name;
  int index;
  uint64_t size;
};

TEST(UnarReaderTest, ParsesTheLongListing) {
  // Splitting at blanks would not do: the mode can hold them ("LZSS + Huffman"), and "a  b.diz"
  // must keep both of its own.
  const TestCase cases[] = {
      {"  0. -----          21   0.0%  None  2024-01-02 12:34  FILE_ID.DIZ", true, "FILE_ID.DIZ", 0,
       21},
      {" 12. -----        3000  45.1%  Deflate  2026-12-20 16:29  docs/file_id.diz", true,
       "docs/file_id.diz", 12, 3000},
      {"  3. -----          10  10.0%  LZSS + Huffman  2024-01-02 12:34  a  b.diz", true,
       "a  b.diz", 3, 10},
      {"  4. D----           0   0.0%  None  2024-01-02 12:34  docs", false, "", 0, 0},
      {"  5. --L--          11   0.0%  None  2026-12-20 16:29  LINK.DIZ -> /etc/passwd", false, "",
       0, 0},
      {"d.zoo: Zoo", false, "", 0, 0},
      // Numbers too large for their fields: no member, never an exception.
      {"  6. -----  99999999999999999999999   0.0%  None  2024-01-02 12:34  BIG.DIZ", false, "", 0,
       0},
      {"  99999999999. -----  21   0.0%  None  2024-01-02 12:34  FAR.DIZ", false, "", 0, 0},
      {"     Flags  File size   Ratio  Mode  Date       Time   Name", false, "", 0, 0},
  };
  for (const TestCase& c : cases) {
    Member member;
    // A wrong verdict ends the whole test, since the fields below mean something only for an
    // accepted line.
    ASSERT_EQ(c.member, ParseLsarLine(c.line, &member)) << c.line;
    if (!c.member) continue;
    EXPECT_EQ(c.name, member.name) << c.line;
    EXPECT_EQ(c.index, member.index) << c.line;
    EXPECT_EQ(c.size, member.size) << c.line;
  }
}

}  // namespace
}  // namespace extract
