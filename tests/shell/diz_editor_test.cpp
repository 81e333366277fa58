/*
 * Drives the full-screen description editor with queued keystrokes and checks the FILE_ID.DIZ it
 * writes, the screen it draws and its handling of failed saves. Keys queued beforehand are
 * consumed first; once they run out, the idle handler reads the screen and queues the reply to
 * whatever prompt is waiting. Handlers must therefore be installed before EditDizDescription is
 * called, since that call returns only after the dialogue is over. The drive persists within a
 * test, so cases that share the file name clear it first.
 */
#include <optional>
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"
#include "tests/support/file_size_limit.h"

using namespace shell;

namespace {

class DizEditorTest : public BbsTest {
 protected:
  // Types `typed` and `end` into the editor, then answers the closing question with
  // `answer`; returns row 17 as the page showed it, with its attribute at `attr_col`.
  std::string Edit(const std::string& entry, const std::string& typed, const std::string& end,
                   const std::string& answer, int attr_col = 1) {
    std::string title;
    // Runs once `typed` and `end` are used up, while the page is still displayed. It uninstalls
    // itself before queueing the answer, so a further wait would not be answered a second time.
    WhenIdle([&] {
      title = Text(17);
      title_attr = backend.At(attr_col, 17).attr;
      WhenIdle(nullptr);
      Keys(answer);
    });
    Keys(typed + end);
    EditDizDescription(entry);
    // The handler refers to locals of this function, so it must not outlive the call even if it
    // never ran.
    WhenIdle(nullptr);
    return title;
  }
  // Filled by Edit's idle handler, because the screen is cleared by the time Edit returns.
  uint8_t title_attr = 0;
};

TEST_F(DizEditorTest, WrittenLinesUpToTheFirstEmptyOne) {
  std::string ten;
  // The last line gets no CR: a CR after L10 would be one more keystroke than the case is about.
  for (int i = 1; i <= 10; ++i) ten += "L" + std::to_string(i) + (i < 10 ? "\r" : "");
  struct TestCase {
    const char* name;
    std::string typed;
    std::string end;
    std::string file;
  };
  const TestCase cases[] = {
      {"untouched text: one empty line", "", key::kF10, "\r\n"},
      {"two lines and an empty one", "one\rtwo", key::kF10, "one\r\ntwo\r\n\r\n"},
      {"ten lines, no empty one after them", ten, key::kF10,
       "L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7\r\nL8\r\nL9\r\nL10\r\n"},
      {"lines after an empty one are not written", "one\r\rthree", key::kF10, "one\r\n\r\n"},
      {"ESC leads to the same question", "kept", key::kEsc, "kept\r\n\r\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A save refuses to replace an existing file, so the previous case's result would make this
    // one fail.
    std::filesystem::remove(Host("BBS/FILE_ID.DIZ"));
    Edit("C:\\UP\\TOOLS.ARJ", c.typed, c.end, key::kEnter);  // Enter takes the preset Y
    EXPECT_EQ(ReadFile("BBS/FILE_ID.DIZ"), c.file);
  }
}

TEST_F(DizEditorTest, NoLeavesAnOlderFileAndEveryOpeningStartsEmpty) {
  MakeFile("BBS/FILE_ID.DIZ", "Older text.\r\n");
  Edit("C:\\UP\\TOOLS.ARJ", "new", key::kF10, "n");
  EXPECT_EQ(ReadFile("BBS/FILE_ID.DIZ"), "Older text.\r\n");
  // With the older file still there, answering Y would end in an error instead of a save.
  std::filesystem::remove(Host("BBS/FILE_ID.DIZ"));
  Edit("C:\\UP\\TOOLS.ARJ", "", key::kF10, "y");
  EXPECT_EQ(ReadFile("BBS/FILE_ID.DIZ"), "\r\n");  // the earlier "new" is gone
  EXPECT_EQ(Text(10), std::string(80, ' '));       // the screen is cleared afterwards
}

TEST_F(DizEditorTest, TitleRule) {
  struct TestCase {
    std::string entry;
    std::string title;  // row 17, trimmed of the page's blanks
  };
  // The lengths straddle the limit: 3 + 42 + 4 = 49 characters still get the 26 characters of
  // wording around them, 75 in all, while 50 characters are shown bare.
  const std::string e49 = "c:\\" + std::string(42, 'a') + ".zip";
  const std::string e50 = "c:\\" + std::string(43, 'a') + ".zip";
  const std::string e255 = "c:\\" + std::string(248, 'a') + ".zip";
  const TestCase cases[] = {
      {e49, " Writing Description for " + dos::UpCase(e49) + " "},
      {e50, dos::UpCase(e50)},
      {e255, FitText(dos::UpCase(e255), 79)},
  };
  for (const TestCase& c : cases) {
    // Zero-based index of the centred title: 75 characters give 40 - 37 - 1 = 2, which is screen
    // column 3, hence the + 1 for the attribute.
    const size_t start = 40 - c.title.size() / 2 - 1;
    const std::string row = Edit(c.entry, "", key::kF10, "n", static_cast<int>(start) + 1);
    EXPECT_EQ(row.substr(start, c.title.size()), c.title) << c.entry.size();
    EXPECT_EQ(title_attr, 0x2E) << c.entry.size();
  }
}

TEST_F(DizEditorTest, PageLayout) {
  std::vector<std::string> rows;
  std::vector<int> attrs;
  WhenIdle([&] {
    // An empty `rows` marks the first wait, on the open page; the second wait is the closing
    // question, whose row 19 becomes the 26th element.
    if (rows.empty()) {
      for (int r = 1; r <= 25; ++r) rows.push_back(Text(r));
      for (auto [col, row] : {std::pair{1, 1}, {31, 3}, {63, 7}, {64, 14}, {19, 15}, {64, 15}})
        attrs.push_back(backend.At(col, row).attr);
      Keys(key::kF10);
    } else {
      WhenIdle(nullptr);
      rows.push_back(Text(19));
      Keys("n");
    }
  });
  EditDizDescription("c:\\up\\tools.arj");
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(rows[2].substr(30, 18), "Press F10 to save.");
  EXPECT_EQ(rows[4].substr(16, 46), "        The Zorvan DIZ editor. v1.02 \xE1        ");
  EXPECT_EQ(rows[6].substr(62, 2), "  ");
  // The page, the line above, the shadow on the right and below.
  EXPECT_EQ(attrs, (std::vector<int>{0x7E, 0x2F, 0x07, 0x07, 0x07, 0x07}));
  // The trailing Y is the preset answer that Enter would accept.
  EXPECT_EQ(rows[25].substr(28, 18), " Add FILE_ID.DIZ?Y");
}

// A save that fails says why, and leaves no half-written file to be handed on.
TEST_F(DizEditorTest, SaveThatFailsSaysSo) {
  struct TestCase {
    const char* name;
    bool disk_full;
    std::string message;
    std::string users = "";  // a file of the user's that was there: left as it is
  };
  const TestCase cases[] = {
      {"a folder of that name", false, " Can not create FILE_ID.DIZ. "},
      {"disk full", true, " Cannot write to FILE_ID.DIZ. "},
      {"a file of the user's", false, " Can not create FILE_ID.DIZ. ", "My own notes.\r\n"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Host("BBS/FILE_ID.DIZ"));
    if (!c.users.empty()) {
      MakeFile("BBS/FILE_ID.DIZ", c.users);
    } else if (!c.disk_full) {
      drives_.MakeDir("BBS/FILE_ID.DIZ");
    }
    std::string message;
    // Tells the two waits apart: first the closing question, then the error message, which needs a
    // key to go away.
    int idles = 0;
    WhenIdle([&] {
      if (++idles == 1) {
        Keys("y");
      } else {
        message = Text(21);
        WhenIdle(nullptr);
        Keys("x");
      }
    });
    Keys("A description." + key::kF10);
    std::optional<FileSizeLimit> full;
    // A limit of zero bytes still lets the file be created, so the failure comes at the write and
    // gives the other message.
    if (c.disk_full) full.emplace(0);
    const bool ok = EditDizDescription("C:\\UP\\TOOLS.ARJ");
    // Lifted before the checks, as the next case has to write a file of its own.
    full.reset();
    WhenIdle(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    if (c.users.empty()) {
      // Holds both when the partial file was removed and when the folder is still in place.
      EXPECT_EQ(std::filesystem::is_regular_file(Host("BBS/FILE_ID.DIZ")), false);
    } else {
      EXPECT_EQ(ReadFile("BBS/FILE_ID.DIZ"), c.users);
    }
  }
}

}  // namespace
