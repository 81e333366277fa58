#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/description_pass.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/file_size_limit.h"

using namespace shell;

namespace {

constexpr int kFileIdKind = 1, kDescSdiKind = 0;

// One screen the pass is expected to show: `text` on `row`; then `keys` are typed. `check`
// looks at the screen first.
struct Step {
  int row;
  std::string text;
  std::string keys;
  std::function<void()> check = nullptr;
};

// A send list on C:\BBS, archives on C:\UP, the archivers and ID.BAT on C:\BIN played by the
// fake runner: an extractor writes the members the test gave its archive into the folder it
// was asked to, ID.BAT notes the description it was handed.
class DescriptionTest : public ShellTest {
 protected:
  explicit DescriptionTest(std::string start_dir = "C:\\BBS") : ShellTest(std::move(start_dir)) {}

  void SetUp() override {
    ShellTest::SetUp();
    for (const char* p : {"PKUNZIP.EXE", "ARJ.EXE", "ZOO.EXE", "ID.BAT"})
      MakeProgram("bin/" + std::string(p));
    runner_.on_run = [this](const dos::Command& c) { return PlayArchiver(c); };
  }

  // A file of the start directory by its path below the drive's root.
  std::string InStart(const std::string& name) const {
    return start_dir_.size() > 3 ? start_dir_.substr(3) + "/" + name : name;
  }

  int PlayArchiver(const dos::Command& c) {
    dirs.push_back(dos::CurrentDir());
    if (c.program == "ID.BAT") {
      id_bat_got.push_back(ReadFile(InStart(c.args[1].text)));
      if (id_bat_leaves_folder) {
        std::filesystem::remove(Host(InStart(c.args[1].text)));
        drives_.MakeDir(InStart(c.args[1].text));
      }
      return id_bat_status;
    }
    const bool to_target = c.program == "PKUNZIP.EXE";
    const std::string archive = c.args[to_target ? 0 : 1].text;
    const std::string folder = to_target ? c.args[3].text : dos::CurrentDir();
    for (const auto& [name, content] : members[archive]) {
      std::string host;
      dos::ResolvePath(folder + "\\" + name, &host);
      if (content == "<dir>") {
        std::filesystem::create_directory(host);
      } else {
        std::ofstream(host, std::ios::binary) << content;
      }
    }
    return 0;
  }

  // Runs the pass on the send list `list`, going through `steps`; every step must be seen.
  void Run(int kind, const std::string& list, std::vector<Step> steps) {
    MakeFile(InStart("Send.lst"), list);
    size_t next = 0;
    WhenIdle([&] {
      if (next >= steps.size()) return;  // the pass waits where no step was expected
      const Step& step = steps[next];
      const std::string row = Text(step.row);
      if (row.find(step.text) == std::string::npos) {
        ADD_FAILURE() << "step " << next << ": row " << step.row << " reads [" << row
                      << "], expected [" << step.text << "]";
        next = steps.size();
        return;
      }
      if (step.check) step.check();
      ++next;
      Keys(step.keys);
    });
    EXPECT_NO_THROW(DescriptionCommand(kind)) << "the pass waited after step " << next;
    EXPECT_EQ(next, steps.size()) << "steps not seen";
    WhenIdle(nullptr);
  }

  std::map<std::string, std::map<std::string, std::string>> members;
  std::vector<std::string> dirs;  // the current directory of each run
  std::vector<std::string> id_bat_got;
  int id_bat_status = 0;
  bool id_bat_leaves_folder = false;  // a folder in place of the description: no erase
};

std::string Lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(DescriptionTest, ArchiveHoldingAFileIdDizIsShown) {
  MakeFile("UP/GAME.ZIP", "PK");
  members["C:\\UP\\GAME.ZIP"] = {{"FILE_ID.DIZ", Lines(1, 15)}, {"DESC.SDI", "A game\r\n"}};
  auto viewer = [&] {
    for (int r = 8; r <= 18; ++r)
      EXPECT_EQ(Text(r).substr(16, 8), "Line " + std::to_string(r - 7) + (r < 17 ? "  " : " "));
    EXPECT_EQ(Text(19).find("Line 12"), std::string::npos);
    EXPECT_EQ(backend.At(17, 8).attr, 0x4F);
  };
  Run(kFileIdKind, "C:\\UP\\GAME.ZIP\r\n",
      {{12, "C:\\UP\\GAME.ZIP contains FILE_ID.DIZ.", "y",
        [&] { EXPECT_EQ(Text(12).substr(21, 36), "C:\\UP\\GAME.ZIP contains FILE_ID.DIZ."); }},
       {22, "Press ESC to exit", "x", viewer},
       {22, "Press ESC to exit", key::kEsc}});
  EXPECT_EQ(runner_.tails,
            std::vector<std::string>{
                "/C PKUNZIP.EXE C:\\UP\\GAME.ZIP File_ID.DIZ DESC.SDI C:\\BBS\\ZORVCOMP >NUL"});
  EXPECT_EQ(dirs, std::vector<std::string>{"C:\\BBS"});
  EXPECT_TRUE(MenuStale);

  // The same with S: the DESC.SDI is found; N goes on.
  runner_.tails.clear();
  Run(kDescSdiKind, "C:\\UP\\GAME.ZIP\r\n",
      {{12, "C:\\UP\\GAME.ZIP contains DESC.SDI description.", "n"}});
  EXPECT_EQ(runner_.tails.size(), 1u);
}

TEST_F(DescriptionTest, NewFileIdDizIsWrittenAndHandedToIdBat) {
  MakeFile("UP/TOOLS.ARJ", "arj");
  Run(kFileIdKind, "C:\\UP\\TOOLS.ARJ\r\n",
      {{13, " Add FILE_ID.DIZ to C:\\UP\\TOOLS.ARJ? ", "y",
        [&] { EXPECT_EQ(Text(13).substr(21, 37), " Add FILE_ID.DIZ to C:\\UP\\TOOLS.ARJ? "); }},
       {17, " Writing Description for C:\\UP\\TOOLS.ARJ ", "Line one\rLine two" + key::kF10},
       {19, " Add FILE_ID.DIZ?", key::kEnter}});
  EXPECT_EQ(runner_.tails,
            (std::vector<std::string>{"/C ARJ.EXE e C:\\UP\\TOOLS.ARJ FILE_ID.DIZ  DESC.SDI >NUL",
                                      "/C ID.BAT C:\\UP\\TOOLS.ARJ FILE_ID.DIZ ARJ"}));
  EXPECT_EQ(dirs, (std::vector<std::string>{"C:\\BBS\\ZORVCOMP", "C:\\BBS"}));
  EXPECT_EQ(id_bat_got, std::vector<std::string>{"Line one\r\nLine two\r\n\r\n"});
  EXPECT_FALSE(HostExists("BBS/FILE_ID.DIZ"));
  EXPECT_EQ(dos::CurrentDir(), "C:\\BBS");
  EXPECT_EQ(RunTitle, "Adding FILE_ID.DIZ");
  // A new run starts with none of this run's state.
  ResetShellState(dos::CurrentDir());
  EXPECT_EQ(pass.Entry + pass.EntryExt + pass.WorkDir + pass.DescFileName, "");
}

TEST_F(DescriptionTest, TenBytesAreNotADescriptionElevenAre) {
  MakeFile("UP/TOOLS.ARJ", "arj");
  struct TestCase {
    std::string typed;  // one line: the file holds it, CR LF, and an empty line
    bool handed;
  };
  for (const TestCase& c : {TestCase{"abcdef", false}, TestCase{"abcdefg", true}}) {
    SCOPED_TRACE(c.typed);
    id_bat_got.clear();
    std::vector<Step> steps = {{13, " Add FILE_ID.DIZ", "y"},
                               {17, " Writing Description", c.typed + key::kF10},
                               {19, " Add FILE_ID.DIZ?", "y"}};
    if (!c.handed) steps.push_back({12, "You did not create FILE_ID.DIZ to add to ", "x"});
    Run(kFileIdKind, "C:\\UP\\TOOLS.ARJ\r\n", steps);
    EXPECT_EQ(id_bat_got.size(), c.handed ? 1u : 0u);
    // Too short to be handed on, it is not left to stand in the next one's way either.
    EXPECT_FALSE(HostExists("BBS/FILE_ID.DIZ"));
  }
}

// Which entries each kind asks about: every add screen is answered N.
TEST_F(DescriptionTest, EntriesPassedOverOrAskedAbout) {
  MakeFile("UP/game.zip", "PK");
  MakeFile("UP/GAME.ZIP", "PK");
  MakeFile("UP/SETUP.EXE", "MZ");
  MakeFile("UP/OLD.ZOO", "zoo");
  MakeFile("UP/OLD.PAK", "pak");
  MakeFile("UP/README.TXT", "text");
  struct TestCase {
    const char* name;
    std::string entry;
    int kind;
    bool asked;
    std::string tail = "";
    bool xtract = false;
  };
  const TestCase cases[] = {
      {"lower-case extension, F", "C:\\UP\\game.zip", kFileIdKind, false},
      {"lower-case extension, S", "C:\\UP\\game.zip", kDescSdiKind, true},
      {"DOZ entry, F", "C:\\BBS\\97345.DOZ", kFileIdKind, false},
      {"DOZ entry, S", "C:\\BBS\\97345.DOZ", kDescSdiKind, false},
      {"empty line", "", kDescSdiKind, false},
      {"one character", "X", kDescSdiKind, false},
      {"EXE with XTRACT.BAT", "C:\\UP\\SETUP.EXE", kFileIdKind, true, "", true},
      {"EXE without XTRACT.BAT", "C:\\UP\\SETUP.EXE", kFileIdKind, false},
      {"extractor not found, F", "C:\\UP\\OLD.PAK", kFileIdKind, false},
      {"extractor not found, S", "C:\\UP\\OLD.PAK", kDescSdiKind, true},
      {"ZOO", "C:\\UP\\OLD.ZOO", kFileIdKind, true,
       "/C ZOO.EXE e C:\\UP\\OLD.ZOO FILE_ID.DIZ  DESC.SDI >NUL"},
      {"file missing, F", "C:\\UP\\GONE.ZIP", kFileIdKind, false},
      {"not an archive, S", "C:\\UP\\README.TXT", kDescSdiKind, true},
      {"ZIP, S", "C:\\UP\\GAME.ZIP", kDescSdiKind, true,
       "/C PKUNZIP.EXE C:\\UP\\GAME.ZIP File_ID.DIZ DESC.SDI C:\\BBS\\ZORVCOMP >NUL"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.tails.clear();
    if (c.xtract) MakeProgram("bin/XTRACT.BAT");
    std::vector<Step> steps;
    if (c.asked) steps.push_back({13, " Add ", "n"});
    Run(c.kind, c.entry + "\r\n", steps);
    EXPECT_EQ(runner_.tails,
              c.tail.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tail});
    std::filesystem::remove(Host("bin/XTRACT.BAT"));
  }
}

// The PATH is searched once a run for an extractor, but one that has gone since is looked for
// again: an entry after it is passed over as when none was found.
TEST_F(DescriptionTest, ExtractorGoneDuringThePassIsNotRun) {
  MakeFile("UP/A.ZIP", "PK");
  MakeFile("UP/B.ZIP", "PK");
  MakeFile("UP/C.ZIP", "PK");
  runner_.on_run = [this](const dos::Command& c) {
    if (c.args[0].text == "C:\\UP\\B.ZIP") std::filesystem::remove(Host("bin/PKUNZIP.EXE"));
    return PlayArchiver(c);
  };
  Run(kFileIdKind, "C:\\UP\\A.ZIP\r\nC:\\UP\\B.ZIP\r\nC:\\UP\\C.ZIP\r\n",
      {{13, " Add FILE_ID.DIZ to C:\\UP\\A.ZIP? ", "n"},
       {13, " Add FILE_ID.DIZ to C:\\UP\\B.ZIP? ", "n"}});
  EXPECT_EQ(runner_.tails.size(), 2u);
}

TEST_F(DescriptionTest, KindZeroAsksAboutEveryOtherEntry) {
  MakeFile("UP/GAME.ZIP", "PK");
  // Three entries: a new DESC.SDI for the first; the second is missing (its message twice);
  // the third is not an archive and is declined.
  Run(kDescSdiKind, "C:\\UP\\GAME.ZIP\r\nC:\\UP\\GONE.ZIP\r\nC:\\UP\\NOTES\r\n",
      {{13, " Add DESC.SDI to C:\\UP\\GAME.ZIP? ", "y",
        [&] { EXPECT_EQ(backend.TextAt(25, 18, 29), "Please answer [Y]es or [N]o?:"); }},
       {12, "Please enter your description on the line provided below.", "A fine game\r"},
       {13, " Add DESC.SDI to C:\\UP\\GONE.ZIP? ", "y"},
       {12, "C:\\UP\\GONE.ZIP does not exist! ", "x"},
       {12, "C:\\UP\\GONE.ZIP does not exist! ", "x",
        [&] { EXPECT_EQ(Text(13).substr(2, 14), "C:\\UP\\GONE.ZIP"); }},
       {14, " Press any key to continue...  ", "x"},
       {13, " Add DESC.SDI to C:\\UP\\NOTES? ", "n"}});
  ASSERT_EQ(runner_.tails.size(), 2u);
  EXPECT_EQ(runner_.tails[1], "/C ID.BAT C:\\UP\\GAME.ZIP DESC.SDI ZIP");
  EXPECT_EQ(id_bat_got, std::vector<std::string>{"A fine game\r\n"});
  EXPECT_FALSE(HostExists("BBS/DESC.SDI"));
}

// A description that did not go into its archive is kept in the work directory under a name
// of its own, never over another file, and the user is told where.
TEST_F(DescriptionTest, IdBatMissingOrFailing) {
  MakeFile("UP/TOOLS.ARJ", "arj");
  struct TestCase {
    const char* name;
    bool present;
    int status;
    std::string kept;    // below C:\BBS\ZORVCOMP; empty: erased after ID.BAT
    bool taken = false;  // TOOLS.DIZ is there already
  };
  const TestCase cases[] = {
      {"missing", false, 0, "TOOLS.DIZ"},
      {"fails", true, 1, "TOOLS.DIZ"},
      {"fails, TOOLS.DIZ taken", true, 1, "TOOLS~1.DIZ", true},
      {"succeeds", true, 0, ""},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Host("BBS/ZORVCOMP"));
    if (c.taken) MakeFile("BBS/ZORVCOMP/TOOLS.DIZ", "older");
    if (!c.present) std::filesystem::remove(Host("bin/ID.BAT"));
    id_bat_status = c.status;
    std::vector<Step> steps = {{13, " Add FILE_ID.DIZ", "y"},
                               {17, " Writing Description", "A tool to keep." + key::kF10},
                               {19, " Add FILE_ID.DIZ?", "y"}};
    auto help = [&] {
      EXPECT_EQ(Text(4).substr(22, 35), "ID.BAT failed. Consult documention.");
      EXPECT_EQ(backend.TextAt(18, 12, 15), "C:\\UP\\TOOLS.ARJ");
      EXPECT_EQ(backend.At(18, 12).attr, 0x47);
      EXPECT_EQ(backend.TextAt(15, 13, 27), "2. The file that is being a");
      EXPECT_EQ(backend.TextAt(18, 14, 24), "In this case:FILE_ID.DIZ");
      EXPECT_EQ(backend.TextAt(64, 15, 3), "ARJ");
    };
    if (!c.kept.empty()) {
      steps.push_back({19, "Press any key to continue...", "x", help});
      steps.push_back({12, "Your description is kept in C:\\BBS\\ZORVCOMP\\" + c.kept + ".", "x"});
    }
    Run(kFileIdKind, "C:\\UP\\TOOLS.ARJ\r\n", steps);
    EXPECT_FALSE(HostExists("BBS/FILE_ID.DIZ"));
    if (!c.kept.empty()) {
      EXPECT_EQ(ReadFile("BBS/ZORVCOMP/" + c.kept), "A tool to keep.\r\n\r\n");
    }
    if (c.taken) {
      EXPECT_EQ(ReadFile("BBS/ZORVCOMP/TOOLS.DIZ"), "older");
    }
    MakeProgram("bin/ID.BAT");
  }
}

// Only a description written for the entry at hand goes into its archive: not one kept from
// an earlier entry, and nothing when the editor's question is answered No.
TEST_F(DescriptionTest, NothingOfAnotherEntryGoesIntoTheArchive) {
  MakeFile("UP/FILE_ID.ARJ", "arj");
  MakeFile("UP/TOOLS.ARJ", "arj");
  id_bat_status = 1;
  Run(kFileIdKind, "C:\\UP\\FILE_ID.ARJ\r\nC:\\UP\\TOOLS.ARJ\r\n",
      {{13, " Add FILE_ID.DIZ to C:\\UP\\FILE_ID.ARJ? ", "y"},
       {17, " Writing Description", "Typed for the first." + key::kF10},
       {19, " Add FILE_ID.DIZ?", "y"},
       {19, "Press any key to continue...", "x"},
       // Not under the name the next entry's extractor leaves there.
       {12, "Your description is kept in C:\\BBS\\ZORVCOMP\\FILE_ID~1.DIZ.", "x"},
       {13, " Add FILE_ID.DIZ to C:\\UP\\TOOLS.ARJ? ", "y"},
       {17, " Writing Description", "Never saved." + key::kF10},
       {19, " Add FILE_ID.DIZ?", "n"},
       {12, "You did not create FILE_ID.DIZ to add to ", "x"}});
  EXPECT_EQ(id_bat_got, std::vector<std::string>{"Typed for the first.\r\n\r\n"});
  EXPECT_EQ(ReadFile("BBS/ZORVCOMP/FILE_ID~1.DIZ"), "Typed for the first.\r\n\r\n");
  EXPECT_FALSE(HostExists("BBS/FILE_ID.DIZ"));
}

// A FILE_ID.DIZ or DESC.SDI in the start directory before the pass is the user's: it is
// named, left byte for byte, and the pass ends before its first entry.
TEST_F(DescriptionTest, UsersOwnDescriptionStopsThePass) {
  MakeFile("UP/GAME.ZIP", "PK");
  struct TestCase {
    const char* name;
    int kind;
    std::string file;  // below C:\BBS
    std::string again;
  };
  const TestCase cases[] = {
      {"FILE_ID.DIZ", kFileIdKind, "FILE_ID.DIZ", "press F again."},
      {"in lower case", kFileIdKind, "file_id.diz", "press F again."},
      {"DESC.SDI", kDescSdiKind, "DESC.SDI", "press S again."},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.tails.clear();
    MakeFile("BBS/" + c.file, "My own notes, not for GAME.ZIP.\r\n");
    Run(c.kind, "C:\\UP\\GAME.ZIP\r\n",
        {{12, "C:\\BBS\\" + dos::UpCase(c.file) + " was already there; it is left as it is.", "x",
          [&] { EXPECT_NE(Text(14).find(c.again), std::string::npos) << Text(14); }}});
    EXPECT_TRUE(runner_.tails.empty());
    EXPECT_EQ(ReadFile("BBS/" + c.file), "My own notes, not for GAME.ZIP.\r\n");
    std::filesystem::remove(Host("BBS/" + c.file));
  }
}

// A relative entry lies in the start directory: the extractor, run in the work directory,
// and ID.BAT get it as a full path; the screens show it as the list has it.
TEST_F(DescriptionTest, RelativeEntriesAreHandedAsFullPaths) {
  MakeFile("BBS/TOOLS.ARJ", "arj");
  MakeFile("UP/OLD.ZOO", "zoo");
  MakeFile("BBS/GAME.ZIP", "PK");
  struct TestCase {
    std::string entry;
    std::string tail;
  };
  const TestCase cases[] = {
      {"TOOLS.ARJ", "/C ARJ.EXE e C:\\BBS\\TOOLS.ARJ FILE_ID.DIZ  DESC.SDI >NUL"},
      {"\\UP\\OLD.ZOO", "/C ZOO.EXE e C:\\UP\\OLD.ZOO FILE_ID.DIZ  DESC.SDI >NUL"},
      {"C:GAME.ZIP",
       "/C PKUNZIP.EXE C:\\BBS\\GAME.ZIP File_ID.DIZ DESC.SDI C:\\BBS\\ZORVCOMP >NUL"},
      {"..\\UP\\OLD.ZOO", "/C ZOO.EXE e C:\\BBS\\..\\UP\\OLD.ZOO FILE_ID.DIZ  DESC.SDI >NUL"},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.entry);
    runner_.tails.clear();
    Run(kFileIdKind, c.entry + "\r\n", {{13, " Add FILE_ID.DIZ to " + c.entry + "? ", "n"}});
    EXPECT_EQ(runner_.tails, std::vector<std::string>{c.tail});
  }
  runner_.tails.clear();
  Run(kFileIdKind, "TOOLS.ARJ\r\n",
      {{13, " Add FILE_ID.DIZ to TOOLS.ARJ? ", "y"},
       {17, " Writing Description for TOOLS.ARJ ", "A relative tool." + key::kF10},
       {19, " Add FILE_ID.DIZ?", "y"}});
  ASSERT_EQ(runner_.tails.size(), 2u);
  EXPECT_EQ(runner_.tails[1], "/C ID.BAT C:\\BBS\\TOOLS.ARJ FILE_ID.DIZ ARJ");
}

// S: ESC does not leave the line; a DESC.SDI that cannot be written whole is not left behind.
TEST_F(DescriptionTest, OneLineScreen) {
  MakeFile("UP/GAME.ZIP", "PK");
  Run(kDescSdiKind, "C:\\UP\\GAME.ZIP\r\n",
      {{13, " Add DESC.SDI to C:\\UP\\GAME.ZIP? ", "y"},
       {12, "Please enter your description on the line provided below.", key::kEsc},
       {12, "Please enter your description on the line provided below.", "A fine game\r"}});
  EXPECT_EQ(id_bat_got, std::vector<std::string>{"A fine game\r\n"});

  id_bat_got.clear();
  std::optional<FileSizeLimit> full;
  Run(kDescSdiKind, "C:\\UP\\GAME.ZIP\r\n",
      {{13, " Add DESC.SDI to C:\\UP\\GAME.ZIP? ", "y"},
       {12, "Please enter your description on the line provided below.", "A fine game\r",
        [&] { full.emplace(0); }},
       {12, "You did not create DESC.SDI to add to ", "x"}});
  full.reset();
  EXPECT_TRUE(id_bat_got.empty());
  EXPECT_FALSE(HostExists("BBS/DESC.SDI"));
}

// Started in a root, the work directory is C:\ZORVCOMP and a relative entry C:\NAME.
class RootDescriptionTest : public DescriptionTest {
 protected:
  RootDescriptionTest() : DescriptionTest("C:\\") {}
};

TEST_F(RootDescriptionTest, OneBackslashAfterTheRoot) {
  MakeFile("GAME.ZIP", "PK");
  Run(kFileIdKind, "GAME.ZIP\r\n", {{13, " Add FILE_ID.DIZ to GAME.ZIP? ", "n"}});
  EXPECT_EQ(runner_.tails,
            std::vector<std::string>{
                "/C PKUNZIP.EXE C:\\GAME.ZIP File_ID.DIZ DESC.SDI C:\\ZORVCOMP >NUL"});
  EXPECT_TRUE(HostExists("ZORVCOMP"));
}

TEST_F(DescriptionTest, LeftoversInTheWorkDirectory) {
  MakeFile("UP/GAME.ZIP", "PK");
  MakeFile("UP/TOOLS.ARJ", "arj");
  // Leftovers in any letter case are erased first.
  MakeFile("BBS/ZORVCOMP/file_id.diz", "old");
  MakeFile("BBS/ZORVCOMP/FILE_ID.DIZ", "old");
  MakeFile("BBS/ZORVCOMP/DESC.SDI", "old");
  members["C:\\UP\\GAME.ZIP"] = {{"file_id.diz", "Found in any case.\r\n"}};
  Run(kFileIdKind, "C:\\UP\\GAME.ZIP\r\n", {{12, "C:\\UP\\GAME.ZIP contains FILE_ID.DIZ.", "n"}});

  // One that cannot be erased: every entry is reported and passed over.
  std::filesystem::remove(Host("BBS/ZORVCOMP/file_id.diz"));
  drives_.MakeDir("BBS/ZORVCOMP/File_ID.DIZ");
  runner_.tails.clear();
  Run(kFileIdKind, "C:\\UP\\GAME.ZIP\r\nC:\\UP\\TOOLS.ARJ\r\n",
      {{12, "Failed to erase C:\\BBS\\ZORVCOMP\\File_ID.DIZ", "x"},
       {12, "Failed to erase C:\\BBS\\ZORVCOMP\\File_ID.DIZ", "x"}});
  EXPECT_TRUE(runner_.tails.empty());
}

TEST_F(DescriptionTest, DescriptionThatCannotBeErasedIsReported) {
  MakeFile("UP/TOOLS.ARJ", "arj");
  id_bat_leaves_folder = true;
  Run(kFileIdKind, "C:\\UP\\TOOLS.ARJ\r\n",
      {{13, " Add FILE_ID.DIZ", "y"},
       {17, " Writing Description", "A tool to keep." + key::kF10},
       {19, " Add FILE_ID.DIZ?", "y"},
       {12, "Failed to erase FILE_ID.DIZ", "x"}});
}

// Unpacked anywhere but the work directory, an archive's FILE_ID.DIZ could land on the
// user's own: without a work directory the " e " extractors do not run.
TEST_F(DescriptionTest, NoWorkDirectoryNoExtraction) {
  MakeFile("UP/TOOLS.ARJ", "arj");
  MakeFile("BBS/ZORVCOMP", "a file in the way");
  Run(kFileIdKind, "C:\\UP\\TOOLS.ARJ\r\n", {{13, " Add FILE_ID.DIZ", "n"}});
  EXPECT_TRUE(runner_.tails.empty());
  EXPECT_EQ(ReadFile("BBS/ZORVCOMP"), "a file in the way");
}

TEST_F(DescriptionTest, EmptyListsAndTheWorkDirectory) {
  struct TestCase {
    const char* name;
    std::optional<std::string> list;
    bool notice;
  };
  const TestCase cases[] = {
      {"no list", std::nullopt, true},
      {"0 bytes", "", true},
      {"1 byte", "x", false},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Host("BBS/Send.lst"));
    std::filesystem::remove_all(Host("BBS/ZORVCOMP"));
    NothingTagged = false;
    std::vector<Step> steps;
    if (c.notice) steps.push_back({11, "  You have not tagged any files!  ", "x"});
    if (c.list) {
      Run(kFileIdKind, *c.list, steps);
    } else {
      WhenIdle([&] { Keys("x"); });
      DescriptionCommand(kFileIdKind);
      WhenIdle(nullptr);
    }
    EXPECT_EQ(NothingTagged, c.notice);
    EXPECT_EQ(HostExists("BBS/ZORVCOMP"), c.list.has_value());
  }
}

TEST_F(DescriptionTest, ViewerShowsElevenLinesAndReadsNoMore) {
  struct TestCase {
    const char* name;
    std::string content;            // "<dir>": a folder of that name
    std::vector<std::string> rows;  // rows 8-19 from column 17, trimmed to 20 characters
    bool unable = false;
  };
  const std::string huge(10 * 1024 * 1024, 'A');
  const TestCase cases[] = {
      {"empty file: one empty line", "", {"", "", "", "", "", "", "", "", "", "", "", ""}},
      {"a 10 MB line, then more",
       huge + "\r\nsecond\r\n",
       {std::string(20, 'A'), "", "", "", "", "", "", "", "", "", "", ""}},
      {"a folder", "<dir>", {}, true},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(false);
    std::filesystem::remove_all(Host("BBS/SHOW.DIZ"));
    if (c.content == "<dir>")
      drives_.MakeDir("BBS/SHOW.DIZ");
    else
      MakeFile("BBS/SHOW.DIZ", c.content);
    std::vector<std::string> rows;
    WhenIdle([&] {
      for (int r = 8; r <= 19; ++r) rows.push_back(Text(r).substr(16, 20));
      WhenIdle(nullptr);
      Keys(key::kEsc);
    });
    ViewDescription("C:\\BBS\\SHOW.DIZ");
    WhenIdle(nullptr);
    if (c.unable) {
      EXPECT_EQ(Text(12).substr(21, 37), "Unable to load file: C:\\BBS\\SHOW.DIZ.");
      EXPECT_TRUE(rows.empty());  // no key wait
    } else {
      std::vector<std::string> expected;
      for (const std::string& r : c.rows) expected.push_back(r + std::string(20 - r.size(), ' '));
      EXPECT_EQ(rows, expected);
    }
  }
}

// Entries long or full of characters a shell would act on reach each program as one argument
// and stay inside the screens' rows.
TEST_F(DescriptionTest, OddEntries) {
  const std::string odd = "C:\\UP\\A B;C&D|E<F>G'H\"I.ARJ";
  MakeFile("UP/A B;C&D|E<F>G'H\"I.ARJ", "arj");
  Run(kFileIdKind, odd + "\r\n",
      {{13, "? ", "y"}, {17, " Writing Description", "Odd but real." + key::kF10}, {19, "?", "y"}});
  ASSERT_EQ(runner_.commands.size(), 2u);
  EXPECT_EQ(runner_.commands[0].args[1].text, odd);
  EXPECT_EQ(runner_.commands[1].args[0].text, odd);

  const std::string long_entry = "C:\\UP\\" + std::string(300, 'L') + ".ZIP";
  auto fits = [&] {
    for (int r : {12, 13}) {
      const std::string row = Text(r);
      EXPECT_NE(row.find("..."), std::string::npos) << row;
    }
    EXPECT_EQ(Text(13).substr(76, 2), "? ");  // inside the frame
  };
  Run(kDescSdiKind, long_entry + "\r\n",
      {{13, " Add DESC.SDI to C:\\UP\\", "y", fits},
       {12, " does not exist! ", "x"},
       {12, " does not exist! ", "x"},
       {14, " Press any key", "x"}});
}

}  // namespace
