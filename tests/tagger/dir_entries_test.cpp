/*
 * Tests how a folder listing is read, sorted, tagged and formatted, using real files on temporary
 * DOS drives. The formatting test needs no files and calls FormatEntry directly. The others build
 * a folder, let EntriesTest::Read make it the current directory and fill an EntryList, and compare
 * the names in order. Entry positions count from 1, and \"..\" takes the first one where it is
 * listed.
 */
#include "tagger/dir_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "tagger/tagger_main.h"
#include "tests/support/as_nobody.h"
#include "tests/tagger/tagger_fixture.h"

namespace {

// Packs as DOS does: the date in the high 16 bits (year from 1980, month, day), the time in the
// low 16 (hour, minute, seconds left 0). April 9, 1993, 17:07 gives the date 13 * 512 + 4 * 32 + 9
// = 6793 and the time 17 * 2048 + 7 * 32 = 35040. Nothing is checked, so the tests can pack an
// hour of 25 or a minute of 61, which still fit their bits.
uint32_t PackTime(int year, int month, int day, int hour, int minute) {
  const uint32_t date = ((year - 1980) << 9) | (month << 5) | day;
  return (date << 16) | (hour << 11) | (minute << 5);
}

std::vector<std::string> Names(const EntryList& list) {
  std::vector<std::string> names;
  for (int32_t i = 1; i <= list.EntryCount(); ++i) names.push_back(list.EntryName(i));
  return names;
}

using Names_ = std::vector<std::string>;

}  // namespace

// The rows also pin down the odd cases. Hours 13 to 23 lose 12 and get a "p"; 12 itself stays "12"
// with an "a", as do 0, 24 and 25 with their own digits. The size is cut to its first eight
// characters, so 123456789 shows as 12345678 and the minus sign takes one of the eight. A folder
// shows <DIR> in place of its size.
TEST(FormatEntryTest, DetailsLines) {
  struct TestCase {
    const char* name;
    uint8_t attr;
    uint32_t time;
    int32_t size;
    const char* expected;
    // Everything but the name takes 32 characters. A width of 44 thus leaves 12 for the name, and
    // 58 leaves 26: 25 letters and the cut mark. At 60 there is room for 28, but a name of 18 is
    // not padded to that, and its line is 50 long.
    int width = kDetailsWidth;
  } cases[] = {
      {"GAME.ZIP", 0x20, PackTime(1993, 4, 9, 17, 7), 123456,
       "GAME.ZIP      123456 Apr 09,1993  5:07p    A"},
      {"NOON.TXT", 0x21, PackTime(2001, 12, 31, 12, 30), 0,
       "NOON.TXT           0 Dec 31,2001 12:30a R  A"},
      {"NIGHT", 0x06, PackTime(1980, 1, 1, 0, 15), 7,
       "NIGHT              7 Jan 01,1980  0:15a  HS "},
      {"BIG.ARJ", 0x20, PackTime(1994, 6, 5, 23, 59), 123456789,
       "BIG.ARJ     12345678 Jun 05,1994 11:59p    A"},
      {"GAMES", 0x10, PackTime(1995, 2, 28, 13, 0), 0,
       "GAMES          <DIR> Feb 28,1995  1:00p     "},
      // A month outside 1-12 shows no month name at all.
      {"ODD", 0x00, 0, 0, "ODD                0 00,1980  0:00a     "},
      // Fields past their range keep every digit; a negative size its sign.
      {"LATE", 0x01, PackTime(2107, 11, 30, 25, 61), -5,
       "LATE              -5 Nov 30,2107 25:61a R   "},
      {"MINUS", 0x00, PackTime(1999, 9, 9, 24, 0), -1234567890,
       "MINUS       -1234567 Sep 09,1999 24:00a     "},
      // A longer name takes the room the line has, cut with "»" where it does not fit.
      {"LONGER_THAN_12.TXT", 0x20, PackTime(2020, 3, 1, 9, 5), 1,
       "LONGER_THAN\xAF       1 Mar 01,2020  9:05a    A"},
      {"LONGER_THAN_12.TXT", 0x20, PackTime(2020, 3, 1, 9, 5), 1,
       "LONGER_THAN_12.TXT       1 Mar 01,2020  9:05a    A", 60},
      {"A_NAME_OF_THIRTY_CHARACTERS.TX", 0x20, PackTime(2020, 3, 1, 9, 5), 1,
       "A_NAME_OF_THIRTY_CHARACTE\xAF       1 Mar 01,2020  9:05a    A", 58},
  };
  for (const TestCase& c : cases) {
    EXPECT_EQ(FormatEntry(c.name, c.attr, c.time, c.size, c.width), c.expected)
        << c.name << " in " << c.width;
  }
  // Called without a width, the function must use the default one, which makes a line of 44.
  EXPECT_EQ(FormatEntry("GAME.ZIP", 0x20, PackTime(1993, 4, 9, 17, 7), 123456).size(), 44u);
}

class EntriesTest : public TaggerTest {
 protected:
  // Changes the current directory of the DOS layer, as ReadEntries takes no folder; masks without
  // a directory are then looked up there. A failed change is reported, but the read still goes
  // ahead.
  EntryList Read(const std::string& dir, const std::string& mask,
                 uint16_t attrs = tagger::kListAttributes) {
    EXPECT_EQ(dos::ChangeDir(dir), 0) << dir;
    EntryList list;
    list.SetMask(mask);
    list.SetAttributes(attrs);
    list.ReadEntries();
    return list;
  }
};

TEST_F(EntriesTest, NaturalOrderPutsDirectoriesFirstAndNameSortMixesThem) {
  MakeFilesDir();
  EntryList list = Read("C:\\FILES", "*.*");
  EXPECT_EQ(Names(list), (Names_{"..", "GAMES", "UTIL", "A.EXE", "B.ZIP"}));
  // Entry 2 is the folder GAMES and entry 4 the file A.EXE.
  EXPECT_EQ(list.At(2).status, kDirectoryStatus);
  EXPECT_EQ(list.At(4).status, 0);
  list.Sort(kSortName, kAscending);
  EXPECT_EQ(Names(list), (Names_{"..", "A.EXE", "B.ZIP", "GAMES", "UTIL"}));
  // Reading again forgets the order: the next sort on the same key must sort again.
  list.ReadEntries();
  EXPECT_EQ(Names(list), (Names_{"..", "GAMES", "UTIL", "A.EXE", "B.ZIP"}));
  list.Sort(kSortName, kAscending);
  EXPECT_EQ(Names(list), (Names_{"..", "A.EXE", "B.ZIP", "GAMES", "UTIL"}));
}

TEST_F(EntriesTest, MaskWordsAreSearchedInTurn) {
  MakeDir("DL/SUB");
  for (const char* name : {"A.ZIP", "B.ARJ", "C.ZIP", "D.TXT"}) MakeFile(std::string("DL/") + name);
  // Folders are listed once and whatever the mask says, even when no file matches. Files come word
  // by word, so a file that matches two words appears twice, as A.ZIP does in the third case. Case
  // and extra blanks in the mask do not matter, and an empty mask lists everything.
  struct TestCase {
    const char* mask;
    Names_ expected;
  } cases[] = {
      {"*.ZIP", {"..", "SUB", "A.ZIP", "C.ZIP"}},
      {"*.ZIP *.ARJ", {"..", "SUB", "A.ZIP", "C.ZIP", "B.ARJ"}},
      {"  *.zip   a*.* ", {"..", "SUB", "A.ZIP", "C.ZIP", "A.ZIP"}},
      {"", {"..", "SUB", "A.ZIP", "B.ARJ", "C.ZIP", "D.TXT"}},
      {"NONE.*", {"..", "SUB"}},
  };
  for (const TestCase& c : cases) {
    EXPECT_EQ(Names(Read("C:\\DL", c.mask)), c.expected) << "mask \"" << c.mask << "\"";
  }
}

TEST_F(EntriesTest, AttributeSetsDecideWhatIsListed) {
  MakeDir("MIX/OPEN");
  MakeDir("MIX/.HIDDEN_DIR");
  MakeFile("MIX/.HIDDEN");
  MakeFile("MIX/PLAIN.TXT");
  MakeFile("MIX/RO.TXT");
  chmod(Host("MIX/RO.TXT").c_str(), 0444);
  ASSERT_EQ(mkfifo(Host("MIX/PIPE").c_str(), 0644), 0);  // neither file nor folder: system
  // A leading dot makes a name hidden: .HIDDEN appears only under kAnyFile, and .HIDDEN_DIR in
  // none of these lists. The second case has folders alone, the third only files, without the
  // pipe.
  struct TestCase {
    uint16_t attrs;
    Names_ expected;
  } cases[] = {
      {tagger::kListAttributes, {"..", "OPEN", "PIPE", "PLAIN.TXT", "RO.TXT"}},
      {dos::kDirectory, {"..", "OPEN"}},
      {dos::kReadOnly | dos::kArchive, {"PLAIN.TXT", "RO.TXT"}},
      {dos::kAnyFile, {"..", "OPEN", ".HIDDEN", "PIPE", "PLAIN.TXT", "RO.TXT"}},
  };
  for (const TestCase& c : cases) {
    EXPECT_EQ(Names(Read("C:\\MIX", "*.*", c.attrs)), c.expected) << "attributes " << c.attrs;
  }
}

// Folders an ordinary user (uid 65534) may enter are listed, also when the user may not write
// them; one that cannot be read still lists "..", so the list is no dead end.
TEST_F(EntriesTest, FoldersTheUserMayNotWriteOrReadStillLeadOn) {
  MakeDir("MIX/OPEN");
  MakeDir("MIX/LOCKED");
  // INSIDE must not turn up in the results: its parent can be entered but gives no listing.
  MakeDir("MIX/NOREAD/INSIDE");
  chmod(Host("MIX/LOCKED").c_str(), 0555);
  chmod(Host("MIX/NOREAD").c_str(), 0311);  // may be entered, not read
  // The lambda's answer is one number, with a bit for each listing that came out wrong: 5 would
  // mean the first and the third. The checks below take the bits apart again.
  const int failures = AsNobody([&] {
    int failures = 0;
    if (Names(Read("C:\\MIX", "*.*")) != Names_{"..", "LOCKED", "NOREAD", "OPEN"}) failures |= 1;
    if (Names(Read("C:\\MIX\\NOREAD", "*.*")) != Names_{".."}) failures |= 2;
    if (Names(Read("C:\\MIX\\NOREAD", "*.ZIP", dos::kDirectory)) != Names_{".."}) failures |= 4;
    return failures;
  });
  ASSERT_GE(failures, 0);
  EXPECT_EQ(failures & 1, 0) << "a folder the user may not write is listed";
  EXPECT_EQ(failures & 2, 0) << "an unreadable folder lists \"..\"";
  EXPECT_EQ(failures & 4, 0) << "also in a directory pass alone";
  EXPECT_NE(failures, kCannotBecomeNobody) << "cannot become an ordinary user";
}

TEST_F(EntriesTest, AnEmptyRootListsThePlaceholder) {
  MakeFile("BBS/OTHER.TXT");
  // 37 is 32 + 4 + 1 (archive, system, read-only) without the directory bit 16, so the BBS folder
  // is left out. A root has no ".." either, which leaves nothing but the placeholder.
  EntryList list = Read("C:\\", "*.ZIP", 37);
  // Stops the test here on a wrong count, since the lines below read entry 1.
  ASSERT_EQ(list.EntryCount(), 1);
  EXPECT_TRUE(list.IsPlaceholder(1));
  EXPECT_EQ(list.EntryName(1), "No Files");
  EXPECT_EQ(list.FormatEntry(1), "No matching files found");
}

TEST_F(EntriesTest, SortKeysAndOrders) {
  MakeDir("S");
  struct File {
    const char* name;
    int size;
    int day;
  } files[] = {{"B.ZIP", 30, 3}, {"A.TXT", 10, 2}, {"C.ARJ", 20, 1}, {"AB.ARJ", 40, 4}};
  // Sizes and days all differ, so the size and time cases have no ties. The times lie whole days
  // apart, far more than the two-second steps of a DOS time.
  for (const File& f : files) {
    MakeFile(std::string("S/") + f.name, std::string(f.size, 'x'));
    struct timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = 800000000 + f.day * 86400;
    utimensat(AT_FDCWD, Host(std::string("S/") + f.name).c_str(), times, 0);
  }
  struct TestCase {
    int key, order;
    Names_ expected;
  } cases[] = {
      {kSortName, kAscending, {"A.TXT", "AB.ARJ", "B.ZIP", "C.ARJ"}},
      {kSortName, kDescending, {"C.ARJ", "B.ZIP", "AB.ARJ", "A.TXT"}},
      {kSortExtension, kAscending, {"AB.ARJ", "C.ARJ", "A.TXT", "B.ZIP"}},
      {kSortSize, kDescending, {"AB.ARJ", "B.ZIP", "C.ARJ", "A.TXT"}},
      {kSortTime, kAscending, {"C.ARJ", "A.TXT", "B.ZIP", "AB.ARJ"}},
      {kSortTime, kDescending, {"AB.ARJ", "B.ZIP", "A.TXT", "C.ARJ"}},
      {kSortNatural, kAscending, {"A.TXT", "AB.ARJ", "B.ZIP", "C.ARJ"}},
  };
  // 33 is 32 + 1, archive and read-only: files alone, with no ".." among them.
  EntryList list = Read("C:\\S", "*.*", 33);
  // One list goes through all the cases, so each sort starts from the order the previous one left.
  // The last case shows that the natural key finds the reading order again after a sort by time.
  for (const TestCase& c : cases) {
    list.Sort(c.key, c.order);
    EXPECT_EQ(Names(list), c.expected) << "key " << c.key << " order " << c.order;
  }
}

// The packed date and time compare as a signed number: from 2044 on a date sorts as the
// earliest.
TEST_F(EntriesTest, TimeSortComparesPackedTimesAsSigned) {
  MakeDir("Y");
  struct File {
    const char* name;
    // The times are the starts of 2050, 1990 and 2040 in UTC. The packed year begins at bit 9 of
    // the date: 2050 gives 70 * 512 = 35840, past 32767, so the whole value is negative; 2040
    // gives 60 * 512 = 30720 and stays positive. A shift of a day by the local time zone does not
    // change this.
    time_t when;
  } files[] = {{"Y2050.TXT", 2524608000}, {"Y1990.TXT", 631152000}, {"Y2040.TXT", 2208988800}};
  for (const File& f : files) {
    MakeFile(std::string("Y/") + f.name);
    struct timespec times[2] = {};
    times[0].tv_sec = times[1].tv_sec = f.when;
    utimensat(AT_FDCWD, Host(std::string("Y/") + f.name).c_str(), times, 0);
  }
  EntryList list = Read("C:\\Y", "*.*", 33);
  list.Sort(kSortTime, kAscending);
  EXPECT_EQ(Names(list), (Names_{"Y2050.TXT", "Y1990.TXT", "Y2040.TXT"}));
  list.Sort(kSortTime, kDescending);
  EXPECT_EQ(Names(list), (Names_{"Y2040.TXT", "Y1990.TXT", "Y2050.TXT"}));
}

// Ties: the name key goes on to the extension, the extension key to the name; the name part
// ends at the first dot, so FOO.TAR.GZ has the name FOO and the extension TAR.GZ.
TEST_F(EntriesTest, SortTieBreaks) {
  for (const char* name : {"GAME.ZIP", "GAME.ARJ", "FOO.ZIP", "FOO.TAR.GZ", "FOO", "FOOBAR.A"})
    MakeFile(std::string("T/") + name);
  // FOO has an empty extension and so comes first by either key when ascending. FOO.ZIP and
  // GAME.ZIP tie on the extension, and the name decides.
  struct TestCase {
    int key, order;
    Names_ expected;
  } cases[] = {
      {kSortName, kAscending, {"FOO", "FOO.TAR.GZ", "FOO.ZIP", "FOOBAR.A", "GAME.ARJ", "GAME.ZIP"}},
      {kSortName,
       kDescending,
       {"GAME.ZIP", "GAME.ARJ", "FOOBAR.A", "FOO.ZIP", "FOO.TAR.GZ", "FOO"}},
      {kSortExtension,
       kAscending,
       {"FOO", "FOOBAR.A", "GAME.ARJ", "FOO.TAR.GZ", "FOO.ZIP", "GAME.ZIP"}},
      {kSortExtension,
       kDescending,
       {"GAME.ZIP", "FOO.ZIP", "FOO.TAR.GZ", "GAME.ARJ", "FOOBAR.A", "FOO"}},
  };
  for (const TestCase& c : cases) {
    // Reads the folder afresh, so each case starts from the reading order.
    EntryList list = Read("C:\\T", "*.*", 33);
    list.Sort(c.key, c.order);
    EXPECT_EQ(Names(list), c.expected) << "key " << c.key << " order " << c.order;
  }
}

// The name keys compare the first characters of a part as numbers and longer parts whole,
// and a repeated walk compares only where the last one exchanged; the order, equal keys
// included, is the one the plain walks and exchanges give. Two letters make equal keys
// abound; the larger folder has many stretches for the repeated walks to pass over.
TEST_F(EntriesTest, NameSortsKeepTheirWalksAndExchanges) {
  struct Folder {
    const char* name;
    int files;
    uint32_t letters;
  } folders[] = {{.name = "K", .files = 150, .letters = 2},
                 {.name = "L", .files = 1200, .letters = 5}};
  for (const Folder& f : folders) {
    MakeDir(f.name);
    // A fixed seed makes the same names in every run, so a failure can be repeated.
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1103515245 + 12345;
      // Takes the upper bits, as the low bits of such a generator repeat after a few steps.
      return (seed >> 16) % n;
    };
    for (int i = 0; i < f.files; ++i) {
      // Up to 11 letters, and for about two names in three a dot and up to 10 more.
      std::string name(next(12), 'A');
      for (char& c : name) c = static_cast<char>('A' + next(f.letters));
      if (next(3) != 0) {
        name += '.';
        for (uint32_t k = next(11); k > 0; --k) name += static_cast<char>('A' + next(f.letters));
      }
      // Leaves out empty names and those ending in a dot. Names can also repeat, and a repeated
      // one just writes the same file again, so fewer than f.files may exist.
      if (!name.empty() && name != "." && name.back() != '.')
        MakeFile(std::string(f.name) + "/" + name);
    }
    // Two words: every file is listed twice, so equal keys abound.
    const std::string dir = std::string("C:\\") + f.name;
    EntryList list = Read(dir, "*.* *.*");
    struct Row {
      std::string stem, ext;
      uint32_t index;
    };
    // The index identifies an entry where the name cannot, as both listings of a file carry the
    // same name.
    std::vector<Row> natural;
    for (int32_t i = 1; i <= list.EntryCount(); ++i) {
      const std::string name = list.EntryName(i);
      // Without a dot, find gives npos and min turns that into the length: the stem is the whole
      // name and the extension is empty. ".." splits into an empty stem and the extension ".".
      const size_t dot = std::min(name.find('.'), name.size());
      natural.push_back(
          {name.substr(0, dot), dot < name.size() ? name.substr(dot + 1) : "", list.At(i).index});
    }
    // Guards against a folder too thin to test much: 150 names must give more than 200 rows, and
    // at two rows a file that takes at least 100 files.
    ASSERT_GT(natural.size(), size_t(f.files) * 4 / 3) << f.name;
    struct TestCase {
      int key, order;
    } cases[] = {{kSortName, kAscending},
                 {kSortName, kDescending},
                 {kSortExtension, kAscending},
                 {kSortExtension, kDescending}};
    for (const TestCase& c : cases) {
      std::vector<Row> expected = natural;
      // The comparison is strict: rows with equal keys are never "above" each other. If they were,
      // the walks below would exchange them for ever and not end.
      auto above = [&c](const Row& a, const Row& b) {
        const std::string& a1 = c.key == kSortName ? a.stem : a.ext;
        const std::string& b1 = c.key == kSortName ? b.stem : b.ext;
        const std::string& a2 = c.key == kSortName ? a.ext : a.stem;
        const std::string& b2 = c.key == kSortName ? b.ext : b.stem;
        return a1 != b1 ? a1 > b1 : a2 > b2;
      };
      // Works out the expected order the slow way: full walks at one distance until nothing is
      // exchanged, then half the distance. 201 rows give the distances 100, 50, 25, 12, 6, 3 and
      // 1. Such a sort does not keep equal keys in their first order, so a library sort could not
      // stand in for it.
      for (size_t gap = expected.size() / 2; gap > 0; gap /= 2) {
        bool exchanged;
        do {
          exchanged = false;
          for (size_t a = 0, b = gap; b < expected.size(); ++a, ++b) {
            // Descending swaps the two arguments and does not negate the result, so equal rows
            // stay put in both directions.
            if (c.order == kAscending ? above(expected[a], expected[b])
                                      : above(expected[b], expected[a])) {
              std::swap(expected[a], expected[b]);
              exchanged = true;
            }
          }
        } while (exchanged);
      }
      // Starts from a fresh reading, as expected does: where equal keys end up depends on the
      // order before the sort.
      EntryList sorted = Read(dir, "*.* *.*");
      sorted.Sort(c.key, c.order);
      for (int32_t i = 1; i <= sorted.EntryCount(); ++i)
        ASSERT_EQ(sorted.At(i).index, expected[i - 1].index)
            << f.name << " key " << c.key << " order " << c.order << " at " << i << ": "
            << sorted.EntryName(i);
    }
  }
}

TEST_F(EntriesTest, TagsTravelWithTheirEntries) {
  MakeFilesDir();
  EntryList list = Read("C:\\FILES", "*.*");
  // Tags are set by position in the reading order: "..", GAMES, UTIL, A.EXE, B.ZIP.
  list.ToggleTag(4);  // A.EXE
  list.ToggleTag(3);  // UTIL
  list.Sort(kSortName, kDescending);
  std::vector<std::string> tagged;
  for (int32_t i = 1; i <= list.EntryCount(); ++i)
    if (list.IsTagged(i)) tagged.push_back(list.EntryName(i));
  // Descending gives UTIL, GAMES, B.ZIP, A.EXE, "..". Tags that stayed at positions 3 and 4 would
  // now mark B.ZIP and A.EXE.
  EXPECT_EQ(tagged, (Names_{"UTIL", "A.EXE"}));
}

TEST_F(EntriesTest, OddNamesAreKeptWhole) {
  MakeDir("ODD");
  MakeFile("ODD/my file.zip");
  MakeFile("ODD/caf\xC3\xA9.txt");
  MakeFile("ODD/a_rather_long_name.tar.gz");
  EntryList list = Read("C:\\ODD", "*.*");
  list.Sort(kSortName, kAscending);
  // Letters come out in upper case, and the UTF-8 pair C3 A9 becomes the single code page 437 byte
  // 82. The blank and the second dot stay, and nothing is shortened to 8.3.
  EXPECT_EQ(Names(list), (Names_{"..", "A_RATHER_LONG_NAME.TAR.GZ", "CAF\x82.TXT", "MY FILE.ZIP"}));
  EXPECT_EQ(list.EntryPath(4), "C:\\ODD\\MY FILE.ZIP");
}

TEST_F(EntriesTest, AWordWithItsOwnDirectoryKeepsThatDirectoryForThePath) {
  MakeDir("FILES/SUB");
  MakeFile("UP/GAME.ZIP");
  MakeFile("UP/NOTE.TXT");
  MakeFile("FILES/HERE.ZIP");
  EntryList list = Read("C:\\FILES", "C:\\UP\\*.ZIP *.ZIP");
  // The first word searches UP and the second the current directory, in that order. The folder
  // entries come from FILES alone, and NOTE.TXT fits neither word.
  EXPECT_EQ(Names(list), (Names_{"..", "SUB", "GAME.ZIP", "HERE.ZIP"}));
  // The path must use the directory its word named, not the current one.
  EXPECT_EQ(list.EntryPath(3), "C:\\UP\\GAME.ZIP");
  EXPECT_EQ(list.EntryPath(4), "C:\\FILES\\HERE.ZIP");
}
