/*
 * Builds folders on a temporary drive and checks what the DOS file search reports for them: which
 * names a pattern matches, which entries the attribute mask lets in, their order and spelling, and
 * the error number when there is nothing to list. Many tests go through Search, which turns a
 * listing or its error into one string, so a single table holds both outcomes. The fixture lays
 * out the same FILES tree for each test, and tests add folders of their own beside it. Checks that
 * depend on permission bits run in a child process under another user.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_drives.h"

namespace {

// Keeps the listing's order, so comparing the string checks the order too. An empty list gives an
// empty string, and a name with blanks in it is not set apart from its neighbours.
std::string Names(const std::vector<dos::SearchRec>& found) {
  std::string names;
  for (const dos::SearchRec& rec : found) names += (names.empty() ? "" : " ") + rec.name;
  return names;
}

// A failure reads as "error N" instead of names, so a search without a match shows up as "error
// 18" and not as an empty string.
std::string Search(const std::string& pattern, uint8_t attrs, int* error = nullptr) {
  std::vector<dos::SearchRec> found;
  const int err = dos::FindFiles(pattern, attrs, &found);
  if (error) *error = err;
  return err ? "error " + std::to_string(err) : Names(found);
}

// A ? takes exactly one character, so ?AME.ZIP refuses AME.ZIP. A pattern ending in .* also takes
// a name without an extension, and one ending in a bare dot takes only such names: "*." matches
// README but not game.zip. The pattern must reach the end of the name, which is why A*B*C refuses
// aXbYcD.
TEST(WildMatch, DosRules) {
  struct TestCase {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "game.zip", true},
      {"*.*", "README", true},
      {"*.*", "x.tar.gz", true},
      {"*.ZIP", "game.zip", true},
      {"*.ZIP", "game.zip.bak", false},
      {"*.zip", "GAME.ZIP", true},
      {"RBBS*.ARJ", "rbbs12.arj", true},
      {"RBBS*.ARJ", "xrbbs.arj", false},
      {"?AME.ZIP", "GAME.ZIP", true},
      {"?AME.ZIP", "AME.ZIP", false},
      {"G??E.*", "game", true},
      {"GAME.*", "GAME", true},
      {"GAME.*", "GAMES", false},
      {"*.", "README", true},
      {"*.", "game.zip", false},
      {"NANO.", "nano", true},
      {"*", "game.zip", true},
      {"", "game", false},
      {"..", "..", true},
      {"*.*", "..", true},
      {"A*B*C", "aXbYc", true},
      {"A*B*C", "aXbYcD", false},
  };
  for (const TestCase& c : cases)
    EXPECT_EQ(dos::WildMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// GoogleTest makes a new fixture object for each test, so what one test adds to the drive is not
// there for the next. The tree mixes letter cases and has a dot file and a dot folder for the
// hidden cases.
class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    drives_.MakeFile("FILES\\b.zip", "12345");
    drives_.MakeFile("FILES\\A.ZIP");
    drives_.MakeFile("FILES\\Long Name With Blanks.Text");
    drives_.MakeFile("FILES\\.hidden");
    drives_.MakeFile("FILES\\readme");
    drives_.MakeDir("FILES\\util");
    drives_.MakeDir("FILES\\.cache");
    drives_.MakeFile("ROOTFILE.TXT");
  }
  TempDrives drives_;
};

// Host name bytes order the listing: "Long..." comes before "b.zip".
TEST_F(SearchTest, AttributesSelectEntries) {
  struct TestCase {
    const char* pattern;
    // The mask adds entries and does not filter plain files out: those come with 0 as well.
    // Folders, with . and .., need kDirectory and dot names need kHidden, so .CACHE, being both,
    // appears only under kAnyFile. Mask 61 has the hidden bit, 2, clear and therefore lists no dot
    // names. kVolumeLabel by itself finds nothing.
    uint8_t attrs;
    // Error 18 means the folder was there but no entry fitted, 3 that the path leads nowhere or
    // through a file, 15 that there is no such drive. The root lists no . and .. entries.
    const char* names;
  } cases[] = {
      {"C:\\FILES\\*.*", 0, "A.ZIP LONG NAME WITH BLANKS.TEXT B.ZIP README"},
      {"C:\\FILES\\*.*", dos::kArchive | dos::kReadOnly,
       "A.ZIP LONG NAME WITH BLANKS.TEXT B.ZIP README"},
      {"C:\\FILES\\*.*", dos::kDirectory,
       ". .. A.ZIP LONG NAME WITH BLANKS.TEXT B.ZIP README UTIL"},
      {"C:\\FILES\\*.*", dos::kHidden, ".HIDDEN A.ZIP LONG NAME WITH BLANKS.TEXT B.ZIP README"},
      {"C:\\FILES\\*.*", dos::kAnyFile,
       ". .. .CACHE .HIDDEN A.ZIP LONG NAME WITH BLANKS.TEXT B.ZIP README UTIL"},
      {"C:\\FILES\\*.*", 61, ". .. A.ZIP LONG NAME WITH BLANKS.TEXT B.ZIP README UTIL"},
      {"C:\\FILES\\*.ZIP", dos::kDirectory, "A.ZIP B.ZIP"},
      {"C:\\FILES\\*.", dos::kDirectory, ". .. README UTIL"},
      {"c:/files/b.ZIP", 0, "B.ZIP"},
      {"C:\\*.*", dos::kAnyFile, "FILES ROOTFILE.TXT"},
      {"\\*.*", dos::kDirectory, "FILES ROOTFILE.TXT"},
      {"C:\\FILES\\UTIL\\*.*", dos::kDirectory, ". .."},
      {"C:\\FILES\\*.*", dos::kVolumeLabel, "error 18"},
      {"C:\\FILES\\*.EXE", dos::kAnyFile, "error 18"},
      {"C:\\FILES\\UTIL\\*.*", 0, "error 18"},
      {"C:\\FILES\\", dos::kAnyFile, "error 18"},
      {"C:\\NONE\\*.*", dos::kAnyFile, "error 3"},
      {"C:\\FILES\\A.ZIP\\*.*", dos::kAnyFile, "error 3"},
      {"X:\\*.*", dos::kAnyFile, "error 15"},
  };
  for (const TestCase& c : cases)
    EXPECT_EQ(Search(c.pattern, c.attrs), c.names) << c.pattern << " attrs " << int(c.attrs);
}

// Host byte order where names share their first 8 bytes, one is a prefix of another, and bytes
// lie above 127.
TEST_F(SearchTest, ListingIsInHostByteOrder) {
  // Created out of order on purpose of the check: the dot, 0x2E, puts abcdefgh.i ahead of
  // abcdefgha, and \xff comes last only if bytes compare as unsigned.
  for (const char* name : {"zz", "abcdefgz", "abcdefghij", "\xff\xfe", "abcdefgha", "abcdefgh",
                           "abcdefghi", "!x", "abcdefgh.i"})
    drives_.MakeFile(std::string("ORDER\\") + name);
  EXPECT_EQ(Search("C:\\ORDER\\*.*", dos::kDirectory),
            ". .. !X ABCDEFGH ABCDEFGH.I ABCDEFGHA ABCDEFGHI ABCDEFGHIJ ABCDEFGZ ZZ \xff\xfe");
}

// Enough random names that each of the first 8 bytes sorts in a pass of its own: they share
// prefixes of up to 8 bytes, and some come in pairs that share exactly 8.
TEST_F(SearchTest, ManyNamesAreInHostByteOrder) {
  // A fixed seed makes the same names on each run, so a failure can be repeated.
  uint32_t seed = 11;
  // A linear congruential generator whose state wraps at 32 bits. The result is below n and comes
  // from the upper half, because the low bits of such a generator repeat in short cycles.
  auto next = [&seed](size_t n) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 16) % n;
  };
  // No lower-case letters, so the reported names equal the host names and no two differ in case
  // alone; no dot either, so none is hidden. The expected listing can then be joined straight from
  // the set.
  const std::string chars = "!-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_~";
  auto random_text = [&](size_t length) {
    std::string text;
    while (text.size() < length) text += chars[next(chars.size())];
    return text;
  };
  const std::string shared = "SHARED_8";
  std::set<std::string> names;  // in byte order
  // Counts distinct names, since the set drops repeats. A pair added at 399 can end the loop at
  // 401.
  while (names.size() < 400) {
    if (next(8) == 0) {
      const std::string eight = random_text(8);
      // Both names start with the same eight bytes, so only their tails of one to three characters
      // can order them.
      names.insert(eight + random_text(1 + next(3)));
      names.insert(eight + random_text(1 + next(3)));
    } else {
      // Takes 0 to 8 bytes of the shared text, then 1 to 10 random characters.
      names.insert(shared.substr(0, next(shared.size() + 1)) + random_text(1 + next(10)));
    }
  }
  std::string expected = ". ..";
  for (const std::string& name : names) {
    drives_.MakeFile("MANY\\" + name);
    expected += " " + name;
  }
  EXPECT_EQ(Search("C:\\MANY\\*.*", dos::kDirectory), expected);
}

// Names in DOS form: code page 437 for UTF-8 names that have one, raw bytes otherwise; twins
// in letter case keep the host's spelling, so each one is found again.
TEST_F(SearchTest, NamesAreSeenInTheirDosForm) {
  drives_.MakeDir("N\\Games");
  // The sizes 1 to 4 tell the files apart: the lookups below recognise by its size which twin a
  // path reached.
  drives_.MakeFile("N\\games", "4444");
  drives_.MakeFile("N\\upper.zip", "1");
  drives_.MakeFile("N\\UPPER.ZIP", "22");
  drives_.MakeFile("N\\caf\xC3\xA9.zip", "333");
  drives_.MakeFile("N\\Mixed.Txt");
  drives_.MakeFile("N\\\xE6\x97\xA5.txt");  // a character code page 437 lacks
  drives_.MakeFile("N\\bad\xFF.txt");       // not UTF-8
  struct TestCase {
    const char* pattern;
    uint8_t attrs;
    // Games and games would both fold to GAMES, so they keep their host spelling, while Mixed.Txt
    // has no twin and is shown in capitals. The order still follows the host bytes, with M and U
    // ahead of b. In a pattern é is the one byte 0x82; its two UTF-8 bytes find nothing.
    const char* names;
  } cases[] = {
      {"C:\\N\\*.*", 0,
       "MIXED.TXT UPPER.ZIP BAD\xFF.TXT CAF\x82.ZIP games upper.zip \xE6\x97\xA5.TXT"},
      {"C:\\N\\*.*", dos::kDirectory,
       ". .. Games MIXED.TXT UPPER.ZIP BAD\xFF.TXT CAF\x82.ZIP games upper.zip \xE6\x97\xA5.TXT"},
      {"C:\\N\\caf\x82.*", 0, "CAF\x82.ZIP"},
      {"C:\\N\\*\x82*", 0, "CAF\x82.ZIP"},
      {"C:\\N\\*\xC3\xA9*", 0, "error 18"},
  };
  for (const TestCase& c : cases)
    EXPECT_EQ(Search(c.pattern, c.attrs), c.names) << c.pattern << " attrs " << int(c.attrs);

  struct Found {
    const char* path;
    int32_t size;  // -1: a directory
  } found[] = {
      {"C:\\N\\upper.zip", 1},   {"C:\\N\\UPPER.ZIP", 2},
      {"C:\\N\\CAF\x82.ZIP", 3}, {"c:\\n\\caf\x82.zip", 3},
      {"C:\\N\\games", 4},       {"C:\\N\\Games", -1},
      {"C:\\N\\BAD\xFF.TXT", 0}, {"C:\\N\\\xE6\x97\xA5.TXT", 0},
  };
  // Each path is a name as the listing gave it, or the same in another case where no twin makes
  // the case matter.
  for (const Found& f : found) {
    int32_t size = 0;
    uint8_t attr = 0;
    ASSERT_EQ(dos::GetFileAttr(f.path, &attr), 0) << f.path;
    if (f.size < 0) {
      EXPECT_TRUE(attr & dos::kDirectory) << f.path;
    } else {
      EXPECT_EQ(dos::GetFileSize(f.path, &size), 0) << f.path;
      EXPECT_EQ(size, f.size) << f.path;
    }
  }
  // The current directory must keep the exact spelling too: as GAMES it would no longer tell the
  // folder Games from the file games.
  drives_.ChangeDir("C:\\N\\Games");
  EXPECT_EQ(dos::CurrentDir(), "C:\\N\\Games");
  EXPECT_EQ(dos::FullPath("X.ZIP"), "C:\\N\\Games\\X.ZIP");
}

TEST_F(SearchTest, AFolderReadOnceFindsItsEntriesByTheirReportedNames) {
  drives_.MakeDir("N\\Games");
  drives_.MakeDir("N\\.cache");
  drives_.MakeFile("N\\games");
  drives_.MakeFile("N\\caf\xC3\xA9.zip");
  drives_.MakeFile("N\\gone.zip");
  ASSERT_EQ(symlink("Games", drives_.Host("N\\to-games").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", drives_.Host("N\\broken").c_str()), 0);
  dos::Folder folder;
  // The lookups below answer from the listing read here, without their own search of the host
  // folder for a name.
  ASSERT_EQ(folder.Open("C:\\N\\"), 0);
  std::filesystem::remove(drives_.Host("N\\gone.zip"));  // read, then gone: still listed
  struct TestCase {
    const char* name;
    int error;
    // True for a folder that is not hidden, a link to one included: TO-GAMES counts, .CACHE does
    // not. GAMES, spelled like neither twin, finds the folder. A broken link gives error 2, just
    // as an unknown name does.
    bool plain;
  } cases[] = {
      {"..", 0, true},        {"Games", 0, true},        {"games", 0, false},
      {"GAMES", 0, true},     {"CAF\x82.ZIP", 0, false}, {".CACHE", 0, false},
      {"TO-GAMES", 0, true},  {"BROKEN", 2, false},      {"NONE.ZIP", 2, false},
      {"GONE.ZIP", 0, false},
  };
  for (const TestCase& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves it untouched fails.
    // This holds for the error cases as well, where false must be written.
    bool plain = !c.plain;
    EXPECT_EQ(folder.PlainDirectory(c.name, &plain), c.error) << c.name;
    EXPECT_EQ(plain, c.plain) << c.name;
  }
  dos::Folder missing;
  EXPECT_EQ(missing.Open("C:\\NONE\\"), 3);
}

TEST_F(SearchTest, RelativePatternsUseTheDrivesDirectory) {
  drives_.ChangeDir("C:\\FILES");
  EXPECT_EQ(Search("*.ZIP", 0), "A.ZIP B.ZIP");
  // Without a backslash after the colon the pattern starts from the drive's current directory, not
  // from its root.
  EXPECT_EQ(Search("C:*.ZIP", 0), "A.ZIP B.ZIP");
  EXPECT_EQ(Search("..\\*.TXT", 0), "ROOTFILE.TXT");
}

TEST_F(SearchTest, ReportsAttributesTimeAndSize) {
  drives_.MakeFile("T\\OLD.TXT", "x", 0644, TempDrives::LocalTime(1975, 6, 1, 12));
  // DOS counts years from 1980 and stores seconds in steps of two, so 2023 becomes 43 and 27
  // seconds become 13.
  drives_.MakeFile("T\\NEW.TXT", "hello", 0644, TempDrives::LocalTime(2023, 3, 14, 15, 9, 27));
  drives_.MakeDir("T\\SUB");
  std::vector<dos::SearchRec> found;
  ASSERT_EQ(dos::FindFiles("C:\\T\\*.*", dos::kDirectory, &found), 0);
  // The numbers below index this order, from 0 for . to 4 for SUB, so a listing of another length
  // must stop the test here.
  ASSERT_EQ(Names(found), ". .. NEW.TXT OLD.TXT SUB");
  EXPECT_EQ(found[0].attr, dos::kDirectory);
  EXPECT_EQ(found[2].attr, dos::kArchive);
  EXPECT_EQ(found[2].size, 5);
  // 2023-03-14 15:09:27: date (43 << 9 | 3 << 5 | 14), time (15 << 11 | 9 << 5 | 13).
  EXPECT_EQ(found[2].time, uint32_t((43 << 9 | 3 << 5 | 14) << 16 | (15 << 11 | 9 << 5 | 13)));
  // The upper word 0x0021 is year 0, month 1 << 5 and day 1; the year field has no room for
  // anything earlier.
  EXPECT_EQ(found[3].time, 0x00210000u);  // before 1980: 1 Jan 1980 0:00
  EXPECT_EQ(found[4].attr, dos::kDirectory);
  EXPECT_EQ(found[4].size, 0);
}

TEST_F(SearchTest, LinksAreFollowedBrokenOnesAndLoopsSkipped) {
  const std::string dir = drives_.Host("LINKS");
  drives_.MakeDir("LINKS");
  ASSERT_EQ(symlink(drives_.Host("FILES\\A.ZIP").c_str(), (dir + "/good.zip").c_str()), 0);
  ASSERT_EQ(symlink(drives_.Host("FILES").c_str(), (dir + "/dirlink").c_str()), 0);
  ASSERT_EQ(symlink((dir + "/nowhere").c_str(), (dir + "/broken.zip").c_str()), 0);
  // The two links point at each other, so following either never reaches a file.
  ASSERT_EQ(symlink((dir + "/loop2").c_str(), (dir + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink((dir + "/loop1").c_str(), (dir + "/loop2").c_str()), 0);
  // Even the widest mask leaves out links without a target. The others are listed under the link's
  // own name, not the target's.
  EXPECT_EQ(Search("C:\\LINKS\\*.*", dos::kAnyFile), ". .. DIRLINK GOOD.ZIP");
  EXPECT_EQ(Search("C:\\LINKS\\DIRLINK\\*.ZIP", 0), "A.ZIP B.ZIP");
  EXPECT_EQ(Search("C:\\LINKS\\LOOP1\\*.*", dos::kAnyFile), "error 3");
  // The long name stands where a pattern would, yet gives 3 and not the 18 of a pattern without a
  // match. At 300 bytes it exceeds the 255 that Linux allows for a name.
  EXPECT_EQ(Search("C:\\LINKS\\" + std::string(300, 'A'), dos::kAnyFile), "error 3");
}

TEST_F(SearchTest, ForEachFileGivesTheSameListing) {
  std::vector<std::string> seen;
  // The entries arrive one by one through the callback; their names are joined as Names does it,
  // so both calls compare as one string.
  EXPECT_EQ(dos::ForEachFile("C:\\FILES\\*.*", dos::kAnyFile,
                             [&](const dos::SearchRec& rec) { seen.push_back(rec.name); }),
            0);
  std::string names;
  for (const std::string& name : seen) names += (names.empty() ? "" : " ") + name;
  EXPECT_EQ(names, Search("C:\\FILES\\*.*", dos::kAnyFile));
}

// Patterns count as existing once something matches, and folders, hidden entries and the bare root
// count too. An empty name, a missing folder or an unknown drive gives plain false.
TEST_F(SearchTest, Exists) {
  drives_.ChangeDir("C:\\FILES");
  struct TestCase {
    const char* name;
    bool exists;
  } cases[] = {
      {"A.ZIP", true},  {"a.zip", true},       {"UTIL", true},     {".HIDDEN", true},
      {"*.ZIP", true},  {"*.EXE", false},      {"MISSING", false}, {"", false},
      {"C:\\", true},   {"C:\\FILES\\", true}, {"..", true},       {"C:\\NONE\\X", false},
      {"Q:\\X", false},
  };
  for (const TestCase& c : cases) EXPECT_EQ(dos::Exists(c.name), c.exists) << c.name;
}

// Runs `check` in a child process as an ordinary user; the permission bits mean nothing to
// the super-user.
bool AsOrdinaryUser(const std::function<bool()>& check) {
  // The child can hand back only its exit status, 0 for a check that held. An EXPECT failing
  // inside it would not reach this process, so the checks return a bool.
  return AsNobody([&] { return check() ? 0 : 1; }) == 0;
}

TEST_F(SearchTest, ReadOnlyAndUnreadableFolders) {
  drives_.MakeFile("RO\\LOCKED.TXT", "", 0444);
  drives_.MakeFile("RO\\OPEN.TXT", "", 0666);
  drives_.MakeDir("RO\\SHUT", 0000);
  // The inner folder comes first: once FIXED is 0555, an ordinary user could create nothing in it.
  drives_.MakeDir("RO\\FIXED\\IN", 0555);
  drives_.MakeDir("RO\\FIXED", 0555);
  EXPECT_TRUE(AsOrdinaryUser([] {
    std::vector<dos::SearchRec> found;
    // The pattern leaves the folders out, and LOCKED sorts before OPEN, so found[0] is the
    // read-only file. The size is checked before the entries are used.
    if (dos::FindFiles("C:\\RO\\*.TXT", 0, &found) != 0 || found.size() != 2) return false;
    uint8_t attr = 0;
    // SHUT exists but cannot be read, which must come back as access denied and not as an empty
    // folder or a missing path.
    return found[0].attr == (dos::kArchive | dos::kReadOnly) && found[1].attr == dos::kArchive &&
           dos::GetFileAttr("C:\\RO\\LOCKED.TXT", &attr) == 0 &&
           attr == (dos::kArchive | dos::kReadOnly) &&
           dos::FindFiles("C:\\RO\\SHUT\\*.*", dos::kAnyFile, &found) == dos::kAccessDenied;
  }));
  // A folder the user may not write carries no read-only bit: 16 it is, ".." too.
  EXPECT_TRUE(AsOrdinaryUser([] {
    std::vector<dos::SearchRec> found;
    uint8_t attr = 0;
    // IN is empty, so its two entries are . and .., and F* matches FIXED alone. The size checks
    // come before the indexing, and && stops at the first that fails.
    return dos::FindFiles("C:\\RO\\FIXED\\IN\\*.*", dos::kDirectory, &found) == 0 &&
           found.size() == 2 && found[0].attr == dos::kDirectory &&
           found[1].attr == dos::kDirectory &&
           dos::FindFiles("C:\\RO\\F*", dos::kDirectory, &found) == 0 && found.size() == 1 &&
           found[0].attr == dos::kDirectory && dos::GetFileAttr("C:\\RO\\FIXED", &attr) == 0 &&
           attr == dos::kDirectory && dos::GetFileAttr("C:\\RO\\FIXED\\IN\\..", &attr) == 0 &&
           attr == dos::kDirectory;
  }));
}

}  // namespace
