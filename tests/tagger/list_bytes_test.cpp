// What one Down in the tag list costs on a tmux terminal: the cells that change, the moves
// between them and the cursor.
#include <cstdio>
#include <string>

#include "tagger/dir_tag_list.h"
#include "tagger/tagger_main.h"
#include "tests/support/terminal_caps.h"
#include "tests/tagger/tagger_fixture.h"

namespace {

using ListBytesTest = TaggerTest;

TEST_F(ListBytesTest, OneDownSendsUnder80Bytes) {
  struct TestCase {
    const char* name;
    int downs_before;
    size_t most;
  };
  const TestCase cases[] = {
      // The details line changes from "<DIR>" to a file's size and attributes.
      {"from .. to the first file", 0, 96},
      {"from one file to the next", 1, 79},
      {"further down the column", 5, 79},
  };
  MakeDir("BIG");
  for (int i = 1; i <= 200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "BIG/F%07d.ZIP", i);
    MakeFile(name);
  }
  for (const TestCase& c : cases) {
    ASSERT_EQ(dos::ChangeDir("C:\\BIG"), 0);
    DirTagList list;
    list.Init();
    list.SetTagging(true);
    list.ReadDirectory("*.*", tagger::kListAttributes);
    SentBytes sent;
    std::string down;
    int waits = 0;
    WhenIdle([&] {
      if (waits == c.downs_before) sent.Next(backend);
      if (waits == c.downs_before + 1) down = sent.Next(backend);
      Keys(waits++ <= c.downs_before ? key::kDown : key::kEsc);
    });
    list.Go();
    EXPECT_LE(down.size(), c.most) << c.name;
    EXPECT_GT(down.size(), 0u) << c.name;
  }
}

}  // namespace
