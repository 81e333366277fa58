/*
 * Drives the directory list with queued keys, mouse reports and a test clock, then checks what it
 * shows, highlights and tags. A test makes files, changes to their folder, calls Init,
 * ReadDirectory and often Sort, and queues its input before Go, because Go runs the loop until a
 * key or click ends it. Input that depends on time or on an earlier redraw is sent from a WhenIdle
 * callback while Go is running. Results are read from the list and the screen after Go returns, so
 * Done, which puts the old screen back, comes after those checks.
 */
#include "tagger/dir_tag_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tagger/tagger_main.h"
#include "tests/support/as_nobody.h"
#include "tests/tagger/tagger_fixture.h"

namespace {

// The window as created: inner area columns 11-70, rows 6-19; 4 columns of 15, 12 rows.
constexpr int kInnerLeft = 11, kInnerTop = 6;

// Builds the 15 characters a slot shows on a colour display: tag mark or blank, a blank, then the
// name. The resize pads a short name and would silently cut one longer than 13 characters, so
// expected names must already carry their own cut mark.
std::string Slot(const char* name, bool tagged = false) {
  std::string text = std::string(tagged ? "\xFB" : " ") + " " + name;
  text.resize(15, ' ');
  return text;
}

}  // namespace

// The test library makes a new fixture object for each test, so the list starts fresh there.
// Within one test the same list is reused, and each Run sets it up again through Init.
class TagListTest : public TaggerTest {
 protected:
  // A folder C:\Nnnn holding `count` entries: ".." and files F001, F002, ...
  std::string MakeEntries(int count) {
    // The count includes "..", so count - 1 files are made and entry n is file n - 1 in name
    // order: entry 13 is F012. A count of 1 gives a folder with no files.
    char dir[16];
    std::snprintf(dir, sizeof dir, "N%03d", count);
    MakeDir(dir);
    for (int i = 1; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%s/F%03d", dir, i);
      MakeFile(name);
    }
    return std::string("C:\\") + dir;
  }

  // Lists `dir` sorted on the name, runs the keys (then ESC unless they end the list).
  void Run(const std::string& dir, const std::string& keys, bool end_with_esc = true) {
    // A failed ASSERT leaves only Run, not the test that called it, so the test's later
    // expectations still execute on whatever state the list has.
    ASSERT_EQ(dos::ChangeDir(dir), 0);
    list.Init();
    list.SetTagging(true);
    list.ReadDirectory("*.*", tagger::kListAttributes);
    list.Sort(kSortName, kAscending);
    // Keys are queued before Go starts, so the loop finds them waiting. With end_with_esc false,
    // the keys themselves or a WhenIdle callback must end the list, or Go has nothing to return
    // on.
    Keys(keys);
    if (end_with_esc) Keys(key::kEsc);
    list.Go();
  }

  // The 15 characters of a slot of the window as created.
  std::string SlotText(int column, int row) {
    // Screen columns count from 1 but substr counts from 0, hence kInnerLeft - 1. SlotText(4, 12)
    // reads screen row 17 from offset 10 + 45 = 55, which is columns 56-70.
    return Text(kInnerTop + row - 1).substr(kInnerLeft - 1 + (column - 1) * 15, 15);
  }

  DirTagList list;
};

TEST_F(TagListTest, ShowsTheFirstColumnInNameOrder) {
  MakeFilesDir();
  Run("C:\\FILES", "");
  EXPECT_EQ(SlotText(1, 1), Slot(".."));
  EXPECT_EQ(SlotText(1, 2), Slot("A.EXE"));
  EXPECT_EQ(SlotText(1, 3), Slot("B.ZIP"));
  EXPECT_EQ(SlotText(1, 4), Slot("GAMES"));
  EXPECT_EQ(SlotText(1, 5), Slot("UTIL"));
  // Slot 1 holds "..", itself a directory, so this also checks that the highlight colour wins over
  // the directory colour.
  EXPECT_EQ(backend.At(kInnerLeft, kInnerTop).attr, 79);      // the highlight
  EXPECT_EQ(backend.At(kInnerLeft, kInnerTop + 1).attr, 31);  // a file
  EXPECT_EQ(backend.At(kInnerLeft, kInnerTop + 3).attr, 23);  // a directory
  // Separator and details line below the 12 rows.
  EXPECT_EQ(Text(18).substr(10, 60), std::string(60, '\xC4'));
  EXPECT_EQ(backend.At(kInnerLeft, 18).attr, 76);
  EXPECT_NE(Text(19).find(".." + std::string(13, ' ') + "<DIR>"), std::string::npos);
  EXPECT_EQ(backend.At(kInnerLeft, 19).attr, 78);
  EXPECT_EQ(list.LastKey(), toolkit::kEsc);
  // The inner area is 60 x 14. Its width gives 60 / 15 = 4 full columns, and the separator and
  // details line take two of the rows, leaving 12 and so 4 x 12 = 48 slots.
  EXPECT_EQ(list.Columns(), 4);
  EXPECT_EQ(list.Rows(), 12);
  EXPECT_TRUE(list.LastFull());
  EXPECT_EQ(list.VisibleSlots(), 48);
  EXPECT_NE(Text(5).find(" C:\\FILES\\*.* "), std::string::npos);
}

TEST_F(TagListTest, ZoomGivesSixColumnsTheLastThreeWide) {
  const std::string dir = MakeEntries(47);
  Run(dir, key::kEnd + key::kF5);
  // Zoomed to 80 x 25, the inner area is 78 x 23: 78 = 5 x 15 + 3 gives five full columns and one
  // of 3, and 23 - 2 gives 21 rows. The narrow column is counted in Columns but not in
  // VisibleSlots, which is 5 x 21 = 105.
  EXPECT_EQ(list.Columns(), 6);
  EXPECT_EQ(list.LastWidth(), 3);
  EXPECT_FALSE(list.LastFull());
  EXPECT_EQ(list.Rows(), 21);
  EXPECT_EQ(list.VisibleSlots(), 105);
  EXPECT_EQ(list.Cur(), 47);  // still fits: the highlight keeps its slot
  EXPECT_EQ(list.Window()->X1(), 1);
  EXPECT_EQ(list.Window()->Y2(), 25);

  // The previous Run left the list zoomed, yet two presses of F5 end at four columns here, so Init
  // has to begin with the unzoomed window again.
  Run(dir, key::kF5 + key::kCtrlF1 /* ignored */ + "\x1b[6;5~" /* last */ + key::kF5);
  EXPECT_EQ(list.Columns(), 4);
  EXPECT_EQ(list.Cur(), 47);
}

TEST_F(TagListTest, ZoomingBackPutsAnOffPageHighlightOnSlotOne) {
  const std::string dir = MakeEntries(100);
  // Each space tags an entry and moves down, so the highlight reaches slot 61 of the 105 zoomed
  // ones. The normal page has only 48 slots, so 61 has no place there and the highlight falls back
  // to slot 1.
  Run(dir, key::kF5 + std::string(60, ' ') + key::kF5);
  EXPECT_EQ(list.Top(), 1);
  EXPECT_EQ(list.Cur(), 1);
  EXPECT_EQ(list.Window()->X1(), 10);
  EXPECT_EQ(list.Window()->Y1(), 5);
}

TEST_F(TagListTest, Movement) {
  const std::string kCtrlPgDn = "\x1b[6;5~", kCtrlPgUp = "\x1b[5;5~";
  auto times = [](const std::string& k, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += k;
    return s;
  };
  // Top is the first entry on the page and cur the slot on it, both from 1, so the highlighted
  // entry is top + cur - 1. Down at slot 48 scrolls by one entry, while Right scrolls by a column
  // of 12: three presses reach slot 37, the fourth makes top 13. PgDn also moves by 12, from slot
  // 2 to 14.
  struct TestCase {
    int count;
    std::string keys;
    // End and Ctrl-PgDn both reach the last entry but on different pages. With 100 entries End
    // keeps whole columns: the last column starts at 97, so top is 97 - 36 = 61 and cur 40.
    // Ctrl-PgDn puts entry 100 itself in slot 1. When all entries fit on the page, as 47 do,
    // neither scrolls.
    int top, cur;
  } cases[] = {
      {47, key::kEnd, 1, 47},
      {47, key::kDown + key::kEnd, 1, 47},
      {47, kCtrlPgDn, 1, 47},
      {47, times(key::kDown, 50), 1, 47},
      {47, times(key::kRight, 4), 1, 47},
      {100, times(key::kDown, 48), 2, 48},
      {100, times(key::kDown, 48) + key::kUp, 2, 47},
      {100, key::kUp + key::kLeft, 1, 1},
      {100, times(key::kRight, 3), 1, 37},
      {100, times(key::kRight, 4), 13, 37},
      {100, times(key::kRight, 4) + key::kLeft, 13, 25},
      {100, times(key::kRight, 4) + times(key::kLeft, 4), 1, 1},
      {100, key::kDown + key::kPgDn, 1, 14},
      {100, key::kPgDn + key::kPgUp, 1, 1},
      {100, key::kEnd, 61, 40},
      {100, times(key::kRight, 5) + key::kHome, 1, 1},
      {100, kCtrlPgDn, 100, 1},
      {100, kCtrlPgDn + key::kUp, 99, 1},
      {100, kCtrlPgDn + kCtrlPgUp, 1, 1},
      {100, times(key::kRight, 8), 61, 37},
      {100, times(key::kRight, 9), 61, 40},
      // From the bottom row of the third column into the fourth, without scrolling.
      {100, times(key::kDown, 11) + times(key::kRight, 3), 1, 48},
      // The last entry just below the page: the page scrolls, the highlight stays on it.
      {49, times(key::kRight, 4), 13, 37},
      {49, times(key::kPgDn, 4), 13, 37},
  };
  for (const TestCase& c : cases) {
    Run(MakeEntries(c.count), c.keys);
    EXPECT_EQ(list.Top(), c.top) << c.count << " entries, keys " << testing::PrintToString(c.keys);
    EXPECT_EQ(list.Cur(), c.cur) << c.count << " entries, keys " << testing::PrintToString(c.keys);
    // Takes the window away before the next case calls Init again.
    list.Done();
  }
}

TEST_F(TagListTest, EndHighlightsAndShowsTheLastEntry) {
  auto times = [](const std::string& k, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += k;
    return s;
  };
  // These strings must outlive the cases table, which refers to them instead of copying them.
  const std::string normal, zoomed = key::kF5;
  // Alt-F5, then shrinking to the smallest window: 12 x 6, one column of two rows.
  const std::string smallest =
      "\x1b[15;3~" + times(key::kLeft, 60) + times(key::kUp, 20) + key::kEnter;
  struct TestCase {
    int count;
    // A reference, not a copy, because the failure text below recognises the window by comparing
    // this address with those of normal and zoomed.
    const std::string& window;
    int downs;  // the starting row
    // End shows a page of full columns with the last entry in the last one, whatever the starting
    // row. For 200 entries zoomed, columns begin every 21 entries, the last at 190; four columns
    // earlier is top 106, and 200 - 106 + 1 gives cur 95. With two rows the last column begins at
    // 199, so cur is 2.
    int top, cur;
  } cases[] = {
      {1, normal, 0, 1, 1},       {1, zoomed, 0, 1, 1},        {1, smallest, 0, 1, 1},
      {47, normal, 0, 1, 47},     {47, normal, 11, 1, 47},     {47, zoomed, 11, 1, 47},
      {47, smallest, 0, 47, 1},   {47, smallest, 11, 47, 1},   {48, normal, 0, 1, 48},
      {48, normal, 11, 1, 48},    {48, zoomed, 0, 1, 48},      {48, smallest, 0, 47, 2},
      {48, smallest, 11, 47, 2},  {49, normal, 0, 13, 37},     {49, normal, 4, 13, 37},
      {49, normal, 11, 13, 37},   {49, zoomed, 11, 1, 49},     {49, smallest, 0, 49, 1},
      {49, smallest, 11, 49, 1},  {200, normal, 0, 157, 44},   {200, normal, 4, 157, 44},
      {200, normal, 11, 157, 44}, {200, zoomed, 0, 106, 95},   {200, zoomed, 11, 106, 95},
      {200, smallest, 0, 199, 2}, {200, smallest, 11, 199, 2},
  };
  for (const TestCase& c : cases) {
    const std::string what = std::to_string(c.count) + " entries, window " +
                             (&c.window == &normal   ? "normal"
                              : &c.window == &zoomed ? "zoomed"
                                                     : "12 x 6") +
                             ", " + std::to_string(c.downs) + " Downs";
    Run(MakeEntries(c.count), c.window + times(key::kDown, c.downs) + key::kEnd);
    EXPECT_EQ(list.Top(), c.top) << what;
    EXPECT_EQ(list.Cur(), c.cur) << what;
    // The highlight shows the last entry's name.
    const std::string last = c.count == 1 ? ".." : list.EntryName(c.count);
    toolkit::ListWindow* w = list.Window();
    // Turns the slot number into a screen position; slots run down a column first. Slot 44 with 12
    // rows is 43 / 12 = 3 columns across and 43 % 12 = 7 rows down, so x = 11 + 45 = 56 and y = 6
    // + 7 = 13. The min covers a window narrower than one full column.
    const int x = w->InnerLeft() + (list.Cur() - 1) / list.Rows() * std::min(15, w->InnerWidth());
    const int y = w->InnerTop() + (list.Cur() - 1) % list.Rows();
    // Offset x + 1 counted from 0 is screen column x + 2, just past the tag mark and the blank.
    EXPECT_EQ(Text(y).substr(x + 1, last.size()), last) << what;
    EXPECT_EQ(backend.At(x, y).attr, 79) << what;
    list.Done();
    // A second End may choose its page freely here: only the highlighted entry, top + cur - 1, is
    // compared.
    Run(MakeEntries(c.count), c.window + times(key::kDown, c.downs) + key::kEnd + key::kEnd);
    EXPECT_EQ(list.Top() + list.Cur() - 1, c.count) << what << ", End twice";
    list.Done();
  }
}

TEST_F(TagListTest, DownOnTheLastSlotShiftsThePageByOne) {
  const std::string dir = MakeEntries(100);
  std::string keys;
  // 47 presses reach slot 48 and the 48th scrolls, so the page then shows entries 2 to 49, that is
  // F001 to F048.
  for (int i = 0; i < 48; ++i) keys += key::kDown;
  Run(dir, keys);
  // Entry 13 (F012), once at the top of the second column, is now at the bottom of the first.
  EXPECT_EQ(SlotText(1, 12), Slot("F012"));
  EXPECT_EQ(SlotText(1, 1), Slot("F001"));
  EXPECT_EQ(SlotText(4, 12), Slot("F048"));
}

TEST_F(TagListTest, SpaceTagsAndMovesOnButStaysOnTheLastEntry) {
  MakeFilesDir();
  // Down and space tag entry 2 and move to 3; Ctrl-PgDn goes to entry 5, the last, where the
  // second space tags but has nowhere to move.
  Run("C:\\FILES", key::kDown + " " + "\x1b[6;5~" + " ");
  EXPECT_TRUE(list.IsTagged(2));
  EXPECT_TRUE(list.IsTagged(5));
  EXPECT_EQ(list.Cur(), 5);
  EXPECT_EQ(SlotText(1, 2), Slot("A.EXE", true));
  EXPECT_EQ(SlotText(1, 5), Slot("UTIL", true));
  Run("C:\\FILES", key::kDown + "  ");  // two entries tagged, the highlight two further
  EXPECT_EQ(list.Cur(), 4);
}

TEST_F(TagListTest, TagAllMarksEveryEntryAndUntagAllClears) {
  MakeFilesDir();
  // F10 ends the list by itself, so no Esc is added; one would be left in the queue for the next
  // Run.
  Run("C:\\FILES", key::kAltT + key::kF10, false);
  EXPECT_EQ(list.LastKey(), toolkit::kF10);
  // Tagging all includes ".." and the folders, not just the files: all five entries are checked.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(list.IsTagged(i)) << i;
    EXPECT_EQ(SlotText(1, i)[0], '\xFB') << i;
  }
  Run("C:\\FILES", key::kAltT + key::kAltU);
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(list.IsTagged(i)) << i;
}

TEST_F(TagListTest, EnterStepsIntoADirectoryAndBackInNaturalOrder) {
  MakeFilesDir();
  MakeFile("FILES/GAMES/DOOM.ZIP");
  Run("C:\\FILES", key::kDown + " " + key::kDown + key::kEnter);  // tag A.EXE, enter GAMES
  // Entering a folder reads a new list: the tag on A.EXE is gone, the highlight is back on "..",
  // and CurrentPath joins the new folder with that name.
  EXPECT_EQ(list.ListDirectory(), "C:\\FILES\\GAMES\\");
  EXPECT_EQ(list.CurrentPath(), "C:\\FILES\\GAMES\\..");
  EXPECT_EQ(list.EntryCount(), 2);
  EXPECT_FALSE(list.IsTagged(1) || list.IsTagged(2));
  EXPECT_NE(Text(5).find(" C:\\FILES\\GAMES\\*.* "), std::string::npos);
  EXPECT_EQ(dos::CurrentDir(), "C:\\FILES");  // Go gives back the directory it began in

  // The first Enter goes into GAMES, where the highlight starts on "..", so the second Enter comes
  // straight back. The name sort made by Run is not applied to the newly read list, which has
  // folders before files.
  Run("C:\\FILES", key::kDown + key::kDown + key::kDown + key::kEnter + key::kEnter);
  EXPECT_EQ(list.ListDirectory(), "C:\\FILES\\");
  const std::vector<std::string> natural{"..", "GAMES", "UTIL", "A.EXE", "B.ZIP"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(list.EntryName(i), natural[i - 1]);
  EXPECT_EQ(SlotText(1, 2), Slot("GAMES"));
}

TEST_F(TagListTest, EnterOnAFileEndsTheList) {
  MakeFilesDir();
  // The Down after Enter must not be acted on: the path below still names A.EXE, showing that the
  // loop stopped at Enter.
  Run("C:\\FILES", key::kDown + key::kEnter + key::kDown, false);
  EXPECT_EQ(list.LastKey(), 0);
  EXPECT_EQ(list.CurrentPath(), "C:\\FILES\\A.EXE");
}

TEST_F(TagListTest, ADirectoryThatWentAwayIsTaggedLikeAFile) {
  MakeFilesDir();
  ASSERT_EQ(dos::ChangeDir("C:\\FILES"), 0);
  list.Init();
  list.ReadDirectory("*.*", tagger::kListAttributes);
  list.Sort(kSortName, kAscending);
  // The folder has to vanish between reading and Go, so Run can't be used. The entry is still
  // listed as a directory, and Enter finds out only when it tries to go in.
  std::filesystem::remove(Host("FILES/GAMES"));
  Keys(key::kDown + key::kDown + key::kDown + key::kEnter + key::kEsc);
  list.Go();
  EXPECT_EQ(list.ListDirectory(), "C:\\FILES\\");
  EXPECT_TRUE(list.IsTagged(4));
  // The failed Enter acts as space does on a file: it tags entry 4 and moves on to 5.
  EXPECT_EQ(list.Cur(), 5);
}

TEST_F(TagListTest, AnUnreadableDirectoryIsNotEntered) {
  MakeFilesDir();
  chmod(Host("FILES/GAMES").c_str(), 0311);  // may be entered, not read
  // The superuser is not held back by permission bits, so the check needs an ordinary user. The
  // four results are packed into one number, a bit for each, because a single int is what the
  // callback hands back.
  const int failures = AsNobody([&] {
    Run("C:\\FILES", key::kDown + key::kDown + key::kDown + key::kEnter);
    int failures = 0;
    if (list.ListDirectory() != "C:\\FILES\\") failures |= 1;
    if (list.EntryCount() != 5) failures |= 2;
    if (!list.IsTagged(4)) failures |= 4;
    if (dos::CurrentDir() != "C:\\FILES") failures |= 8;
    return failures;
  });
  // A negative number has its high bits set and could look like failed checks in the masks below,
  // so the helper's own error values are ruled out first.
  ASSERT_GE(failures, 0);
  ASSERT_NE(failures, kCannotBecomeNobody) << "cannot become an ordinary user";
  EXPECT_EQ(failures & 1, 0) << "the list moved into the folder";
  EXPECT_EQ(failures & 2, 0) << "the entries changed";
  EXPECT_EQ(failures & 4, 0) << "the folder is not tagged instead";
  EXPECT_EQ(failures & 8, 0) << "the current folder changed";
}

// Type to jump in 100,000 entries: the typed characters, letter case aside, lead to the first
// entry of the name order that starts with them, on a page moved by whole columns; Backspace
// shortens them; one that nothing matches clicks and is not taken; any other key ends it.
TEST_F(TagListTest, TypingTheStartOfANameGoesToIt) {
  MakeDir("BIG/UTIL");
  const std::string folder = Host("BIG").string() + "/";
  // O_EXCL makes a name that already exists an error, so no file is silently counted twice toward
  // the exact total. The ASSERT leaves only this lambda.
  auto make = [&](const std::string& name) {
    const int fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  };
  for (int i = 0; i < 99990; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d", i);
    make(name);
  }
  for (const char* name : {"GAME.ZIP", "GAME2.ARJ", "zebra.txt", "~SAVE.TMP", "{A}.TXT", "#1.TXT",
                           "$$$.TMP", "README.1ST"})
    make(name);
  ASSERT_EQ(dos::ChangeDir("C:\\BIG"), 0);
  list.Init();
  list.ReadDirectory("*.*", tagger::kListAttributes);
  list.Sort(kSortName, kAscending);
  // 99,990 numbered files, 8 named ones, UTIL and ".." make 100,000.
  ASSERT_EQ(list.EntryCount(), 100000);
  // A character that matches nothing is dropped, not kept: in "Fx9" the x clicks and the search
  // goes on as "F9", leading to F90000. Keys such as Down end the search, so the Z after "G" and
  // Down starts a new one rather than looking for "GZ".
  struct TestCase {
    std::string keys;  // from the first entry
    std::string name;  // highlighted afterwards
    int clicks;
  } cases[] = {
      {"F", "F00000", 0},
      {"f9998", "F99980", 0},
      {"g", "GAME.ZIP", 0},
      {"game2", "GAME2.ARJ", 0},
      {"Z", "ZEBRA.TXT", 0},
      {"~", "~SAVE.TMP", 0},
      {"{", "{A}.TXT", 0},
      {"#", "#1.TXT", 0},
      {"$$", "$$$.TMP", 0},
      {"uTi", "UTIL", 0},
      {"F99" + key::kBackspace, "F90000", 0},
      {"F9" + key::kBackspace + key::kBackspace + "g", "GAME.ZIP", 0},
      {"Fx", "F00000", 1},
      {"Fx9", "F90000", 1},
      {"x", "..", 1},
      {"G" + key::kDown + "Z", "ZEBRA.TXT", 0},
      {"f99989" + key::kUp + key::kUp, "F99987", 0},
  };
  const std::string kCtrlPgUp = "\x1b[5;5~";  // to the first entry
  for (const TestCase& c : cases) {
    // The bell count runs on over the cases, so only the difference belongs to this one.
    const int clicks = backend.bells();
    // The list isn't set up again between cases, since Go can be called repeatedly on the same
    // entries. Ctrl-PgUp therefore brings each case back to the first entry.
    Keys(kCtrlPgUp + c.keys + key::kEsc);
    list.Go();
    EXPECT_EQ(list.EntryName(list.Top() + list.Cur() - 1), c.name) << c.keys;
    EXPECT_EQ(backend.bells() - clicks, c.clicks) << c.keys;
    EXPECT_LE(list.Cur(), list.VisibleSlots()) << c.keys;
    // With whole-column moves the top entry is 1 plus a multiple of the row count, such as 1, 13
    // or 25 with 12 rows.
    EXPECT_EQ((list.Top() - 1) % list.Rows(), 0) << c.keys << ": the page moved by columns";
  }
}

// Keys typed more than a second apart start a new search.
TEST_F(TagListTest, APauseStartsANewSearch) {
  MakeFilesDir();
  MakeFile("FILES/GO.ZIP");
  // After 900 ms the "o" extends "g" to "go" and finds GO.ZIP. After 1100 ms it is a search of its
  // own that matches no entry, so the highlight stays on GAMES.
  struct TestCase {
    int pause_ms;
    std::string name;
  } cases[] = {{900, "GO.ZIP"}, {1100, "GAMES"}};
  for (const TestCase& c : cases) {
    int step = 0;
    WhenIdle([&] {
      // The first idle call comes once "g" has been used up. Later calls must do nothing, or the
      // clock would advance and the keys be queued again.
      if (++step != 1) return;
      clock.Advance(c.pause_ms);
      Keys("o" + key::kEsc);
    });
    Run("C:\\FILES", "g", false);
    // The callback refers to this pass's step and c, so it is removed before they go out of scope.
    WhenIdle(nullptr);
    EXPECT_EQ(list.EntryName(list.Top() + list.Cur() - 1), c.name) << c.pause_ms;
  }
}

TEST_F(TagListTest, MouseClicksWheelAndDoubleClick) {
  MakeFilesDir();
  ASSERT_EQ(dos::ChangeDir("C:\\FILES"), 0);
  list.Init();
  list.ReadDirectory("*.*", tagger::kListAttributes);
  list.Sort(kSortName, kAscending);
  Click(14, kInnerTop + 2);  // B.ZIP: highlighted and tagged
  // Column 30 lies in the second column, whose first slot would be entry 13; there are only five.
  Click(30, kInnerTop);      // an empty slot: nothing
  Wheel(40, 12, +1);         // down to GAMES
  int step = 0;
  WhenIdle([&] {
    if (++step == 1) {
      EXPECT_TRUE(list.IsTagged(3));
      EXPECT_EQ(list.Cur(), 4);
      // Moves the clock on so that the next press isn't paired with the earlier clicks. It then
      // stands still between the two presses below, which makes them a double click.
      clock.Advance(1000);
      Press(14, kInnerTop + 1);  // A.EXE twice: a double click ends the list
      Release(14, kInnerTop + 1);
      Press(14, kInnerTop + 1);
    }
  });
  list.Go();
  EXPECT_EQ(list.LastKey(), 523);
  EXPECT_EQ(list.Cur(), 2);
  EXPECT_EQ(list.ListDirectory(), "C:\\FILES\\");
}

TEST_F(TagListTest, ADoubleClickTogglesItsEntryOnceAndEnds) {
  MakeFilesDir();
  MakeFile("FILES/GAMES/DOOM.ZIP");
  // The first press of a double click already acts as a plain click, toggling a file or entering a
  // folder. The second must only end the list; toggling again would undo the first.
  struct TestCase {
    const char* what;
    std::string keys;  // before the double click
    int row;           // the clicked slot's row
    std::string list_directory;
    std::vector<int> tagged;
  } cases[] = {
      {"an untagged file ends tagged", "", 2, "C:\\FILES\\", {2}},
      {"a tagged file ends untagged", key::kDown + " ", 2, "C:\\FILES\\", {}},
      {"a folder: the first press enters it, the second only ends",
       "",
       4,
       "C:\\FILES\\GAMES\\",
       {}},
  };
  for (const TestCase& c : cases) {
    ASSERT_EQ(dos::ChangeDir("C:\\FILES"), 0);
    list.Init();
    list.ReadDirectory("*.*", 61);
    list.Sort(kSortName, kAscending);
    Keys(c.keys);
    WhenIdle([&] {
      WhenIdle(nullptr);
      clock.Advance(1000);
      Press(14, kInnerTop + c.row - 1);
      Release(14, kInnerTop + c.row - 1);
      Press(14, kInnerTop + c.row - 1);
    });
    list.Go();
    EXPECT_EQ(list.LastKey(), 523) << c.what;
    EXPECT_EQ(list.ListDirectory(), c.list_directory) << c.what;
    std::vector<int> tagged;
    // Collects every tagged entry, so a tag on the wrong entry fails as well as a missing one.
    for (int i = 1; i <= list.EntryCount(); ++i)
      if (list.IsTagged(i)) tagged.push_back(i);
    EXPECT_EQ(tagged, c.tagged) << c.what;
    list.Done();
  }
}

TEST_F(TagListTest, AClickOnADirectoryEntersIt) {
  MakeFilesDir();
  Run("C:\\FILES", "");
  // Go has already returned once here. The window and entries remain until Done, so a second Go
  // carries on with them.
  Click(14, kInnerTop + 4);  // UTIL
  Keys(key::kEsc);
  list.Go();
  EXPECT_EQ(list.ListDirectory(), "C:\\FILES\\UTIL\\");
  EXPECT_EQ(list.EntryCount(), 1);
}

TEST_F(TagListTest, WindowControls) {
  const std::string dir = MakeEntries(100);
  // Expected corners, page and ending key for each control, starting from the window at 10,5 to
  // 71,20. Dragging the top frame from 40,5 to 43,8 shifts all corners by 3, while dragging the
  // lower right corner moves only x2 and y2.
  struct TestCase {
    const char* what;
    std::function<void()> input;
    int x1, y1, x2, y2;
    int top, cur, last_key;
  } cases[] = {
      {"close box", [&] { Click(12, 5); }, 10, 5, 71, 20, 1, 1, 600},
      {"zoom box", [&] { Click(69, 5); }, 1, 1, 80, 25, 1, 1, 27},
      {"bar's lower arrow", [&] { Click(71, 19); }, 10, 5, 71, 20, 1, 2, 27},
      {"vertical bar, last place", [&] { Click(71, 18); }, 10, 5, 71, 20, 100, 1, 27},
      {"vertical bar, middle", [&] { Click(71, 12); }, 10, 5, 71, 20, 50, 1, 27},
      {"horizontal bar's right arrow", [&] { Click(70, 20); }, 10, 5, 71, 20, 1, 13, 27},
      {"move by keyboard",
       [&] { Keys("\x1b[15;5~" + key::kRight + key::kRight + key::kDown + key::kEnter); }, 12, 6,
       73, 21, 1, 1, 27},
      {"move by keyboard, cancelled", [&] { Keys("\x1b[15;5~" + key::kRight + key::kEsc); }, 10, 5,
       71, 20, 1, 1, 27},
      {"resize by keyboard",
       [&] { Keys("\x1b[15;3~" + key::kLeft + key::kLeft + key::kLeft + key::kUp + key::kEnter); },
       10, 5, 68, 19, 1, 1, 27},
      {"zoomed, resize cancelled, zoomed back",
       [&] { Keys(key::kF5 + "\x1b[15;3~" + key::kLeft + key::kEsc + key::kF5); }, 10, 5, 71, 20, 1,
       1, 27},
      {"drag the top frame",
       [&] {
         Press(40, 5);
         Keys(MouseReport(32, 43, 8, true));
         Release(43, 8);
       },
       13, 8, 74, 23, 1, 1, 27},
      {"drag the corner",
       [&] {
         Press(71, 20);
         Keys(MouseReport(32, 56, 15, true));
         Release(56, 15);
       },
       10, 5, 56, 15, 1, 1, 27},
  };
  for (const TestCase& c : cases) {
    ASSERT_EQ(dos::ChangeDir(dir), 0);
    list.Init();
    list.ReadDirectory("*.*", tagger::kListAttributes);
    c.input();
    // The close box ends the list itself; the other cases need Esc. A cancelled move or resize
    // uses up its own Esc, so this second one is still required.
    if (c.last_key == 27) Keys(key::kEsc);
    list.Go();
    toolkit::ListWindow* w = list.Window();
    // Compared as vectors so that a failure prints all four coordinates together.
    EXPECT_EQ((std::vector<int>{w->X1(), w->Y1(), w->X2(), w->Y2()}),
              (std::vector<int>{c.x1, c.y1, c.x2, c.y2}))
        << c.what;
    EXPECT_EQ(list.Top(), c.top) << c.what;
    EXPECT_EQ(list.Cur(), c.cur) << c.what;
    EXPECT_EQ(list.LastKey(), c.last_key) << c.what;
    list.Done();
    // Keeps the next case's first press from counting as a double click with this one's.
    clock.Advance(1000);
  }
}

TEST_F(TagListTest, ResizingLaysTheColumnsOutAgain) {
  const std::string dir = MakeEntries(100);
  // Drag the corner 16 columns left: inner width 44, two full columns and one of 14.
  ASSERT_EQ(dos::ChangeDir(dir), 0);
  list.Init();
  list.ReadDirectory("*.*", tagger::kListAttributes);
  Press(71, 20);
  Keys(MouseReport(32, 55, 20, true));
  Release(55, 20);
  Keys(key::kEsc);
  list.Go();
  EXPECT_EQ(list.Columns(), 3);
  EXPECT_EQ(list.LastWidth(), 14);
  EXPECT_FALSE(list.LastFull());
  // The 14-character column is one short of full width, so only the two full columns count: 2 x 12
  // = 24.
  EXPECT_EQ(list.VisibleSlots(), 24);
}

// Zoomed, the sixth column is only 3 characters wide: drawn, but a click there is ignored.
TEST_F(TagListTest, AClickInTheZoomedNarrowColumnIsIgnored) {
  const std::string dir = MakeEntries(200);
  // Zoomed, the inner area is columns 2-79. The fifth column covers 62-76 and its first slot is 4
  // x 21 + 1 = 85; columns 77-79 are the narrow one. With 200 entries there is an entry 106 to
  // show there, so the click is ignored for the width, not for an empty slot.
  struct TestCase {
    int col;        // clicked on the first inner row (screen row 2)
    int32_t entry;  // the entry tagged, 0 for none
  } cases[] = {{76, 85}, {78, 0}, {79, 0}};
  for (const TestCase& c : cases) {
    ASSERT_EQ(dos::ChangeDir(dir), 0);
    list.Init();
    list.SetTagging(true);
    list.ReadDirectory("*.*", tagger::kListAttributes);
    Keys(key::kF5);
    Click(c.col, 2);
    Keys(key::kEsc);
    list.Go();
    int32_t tagged = 0;
    for (int32_t i = 1; i <= list.EntryCount(); ++i)
      if (list.IsTagged(i)) tagged = i;
    EXPECT_EQ(tagged, c.entry) << "click at column " << c.col;
    EXPECT_EQ(list.Cur(), c.entry == 0 ? 1 : c.entry) << "click at column " << c.col;
    list.Done();
  }
}

// A window one column wide (12 rows) over 13 entries: PgDn shows the page with the last one.
TEST_F(TagListTest, PgDnInOneColumnWithOneEntryBelowThePage) {
  ASSERT_EQ(dos::ChangeDir(MakeEntries(13)), 0);
  list.Init();
  list.SetTagging(true);
  list.ReadDirectory("*.*", tagger::kListAttributes);
  // The corner goes to column 24 on the same row, leaving inner columns 11-23 and all 12 rows.
  // PgDn from entry 1 then leads to 13, the only entry on its page.
  Press(71, 20);  // the corner dragged left: inner width 13
  Keys(MouseReport(32, 24, 20, true));
  Release(24, 20);
  Keys(key::kPgDn + key::kEsc);
  list.Go();
  ASSERT_EQ(list.Columns(), 1);
  ASSERT_EQ(list.Rows(), 12);
  EXPECT_EQ(list.Top(), 13);
  EXPECT_EQ(list.Cur(), 1);
}

TEST_F(TagListTest, RemovingTheListRestoresTheScreen) {
  MakeFilesDir();
  // Fills the screen with a pattern first, so that a mere clearing by Done could not pass for
  // restoring it.
  FillBox(1, 1, 80, 25, 15, 1, 1);
  const std::string before = Dump();
  Run("C:\\FILES", key::kF5 + key::kF5);
  EXPECT_NE(Dump(), before);
  list.Done();
  EXPECT_EQ(Dump(), before);
}

TEST_F(TagListTest, OneDownRedrawsOnlyTwoSlotsAndTheDetailsLine) {
  const std::string dir = MakeEntries(100);
  ASSERT_EQ(dos::ChangeDir(dir), 0);
  list.Init();
  list.ReadDirectory("*.*", tagger::kListAttributes);
  int step = 0, before = 0, after = 0;
  // The first idle call comes when the opening page is drawn, the second when Down has been
  // handled, so the difference covers that one key alone.
  WhenIdle([&] {
    ++step;
    if (step == 1) {
      before = backend.cells_written();
      Keys(key::kDown);
    } else if (step == 2) {
      after = backend.cells_written();
      Keys(key::kEsc);
    }
  });
  list.Go();
  EXPECT_GT(after - before, 0);
  // At most the slot left, the slot entered and the 60-character details line: 30 + 60 = 90 cells.
  // Redrawing the page would take far more.
  EXPECT_LE(after - before, 2 * 15 + 60);
}

TEST_F(TagListTest, MonochromeShowsMarkersAroundTheHighlight) {
  Restart(false, false);
  MakeFilesDir();
  Run("C:\\FILES", key::kDown);
  // Without colour the name starts one place further right, making room for the left marker, and
  // the last place is kept for the right one. Both places stay blank on the other rows.
  EXPECT_EQ(SlotText(1, 2), "\x10  A.EXE      \x11");
  EXPECT_EQ(SlotText(1, 3), "   B.ZIP       ");
  EXPECT_EQ(backend.At(kInnerLeft, kInnerTop + 1).attr, 15);
  EXPECT_EQ(backend.At(kInnerLeft, kInnerTop + 2).attr, 112);
  EXPECT_EQ(backend.At(kInnerLeft, kInnerTop + 3).attr, 8);
}

TEST_F(TagListTest, ALongNameIsCutWithAMarkBeforeItsNeighbour) {
  MakeDir("LONG");
  MakeFile("LONG/ABCDEFGH.ZIP");
  MakeFile("LONG/THIRTEEN_CHAR");
  MakeFile("LONG/THE_LONGEST_NAME_OF_ALL.TXT");
  // In colour a name has 12 places, so ABCDEFGH.ZIP just fits and longer ones keep 11 characters
  // and the mark. In monochrome 11 places remain, and even ABCDEFGH.ZIP is cut to 10 and the mark.
  struct TestCase {
    bool colour;
    std::vector<std::string> slots;  // rows 1-4 of the first column
  } cases[] = {
      {true, {Slot(".."), Slot("ABCDEFGH.ZIP"), Slot("THE_LONGEST\xAF"), Slot("THIRTEEN_CH\xAF")}},
      // The right marker stands where the colour display keeps a blank.
      {false,
       {"\x10  ..         \x11", "   ABCDEFGH.Z\xAF ", "   THE_LONGES\xAF ", "   THIRTEEN_C\xAF "}},
  };
  for (const TestCase& c : cases) {
    Restart(false, c.colour);
    Run("C:\\LONG", "");
    for (int row = 1; row <= 4; ++row)
      EXPECT_EQ(SlotText(1, row), c.slots[row - 1]) << (c.colour ? "colour" : "mono") << row;
    list.Done();
  }
  // The details line has room for the whole name.
  Restart(false, true);
  Run("C:\\LONG", key::kDown + key::kDown);
  EXPECT_NE(Text(19).find("THE_LONGEST_NAME_OF_ALL.TXT       0 "), std::string::npos) << Text(19);
}

TEST_F(TagListTest, TheCursorGoesBackAfterTheLoopOnAColourDisplayOnly) {
  MakeFilesDir();
  struct TestCase {
    bool colour;
    int col, row;
  } cases[] = {
      {true, 3, 22}, {false, kInnerLeft, kInnerTop},  // left on the highlight
  };
  for (const TestCase& c : cases) {
    Restart(false, c.colour);
    // A place outside the list's window, so a cursor left on the highlight can't be mistaken for a
    // restored one.
    GotoXY(3, 22);
    Run("C:\\FILES", "");
    EXPECT_EQ(WhereX(), c.col) << (c.colour ? "colour" : "monochrome");
    EXPECT_EQ(WhereY(), c.row) << (c.colour ? "colour" : "monochrome");
    list.Done();
  }
}

TEST_F(TagListTest, GoWithoutAReadListIsFatal) {
  list.Init();
  // The exit is checked in a child process, so the test program itself goes on.
  EXPECT_EXIT(list.Go(), testing::ExitedWithCode(0), "");
}
