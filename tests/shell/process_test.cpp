#include <fstream>
#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"

using namespace shell;

namespace {

class RunnerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    out_ = (root_ / "argv.out").string();
    // Records its arguments (NUL-separated) and where its output goes, ends with 3.
    const std::string rec =
        "#!/bin/sh\n: > '" + out_ + "'\nfor a in \"$@\"; do printf '%s\\0' " + "\"$a\" >> '" +
        out_ + "'; done\nfd1=other\n" +
        "[ /proc/$$/fd/1 -ef /dev/null ] && fd1=/dev/null\necho $fd1 > '" + out_ +
        ".fd1'\nfd2=other\n[ /proc/$$/fd/2 -ef /dev/null ] && " + "fd2=/dev/null\necho $fd2 > '" +
        out_ + ".fd2'\nprintf %s \"$ZORVAN_RESOLVED\" > '" + out_ + ".resolved'\nexit 3\n";
    MakeProgram("rec.bat", rec);
    MakeProgram("rec2", rec);
    runner_real_.SetScreen({.suspend = [this] { ++suspends_; },
                            .resume =
                                [this](const std::string& notice) {
                                  ++resumes_;
                                  notices_.push_back(notice);
                                },
                            .say = [this](const std::string& t) { said_.push_back(t); }});
  }

  std::vector<std::string> Recorded() {
    const std::string all = drives_.Read("argv.out");
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
      args.push_back(all.substr(start, nul - start));
    return args;
  }

  // Where the child's output (fd 1) or error output (fd 2) went: "/dev/null" or "other".
  std::string OutputOfChild(int fd = 1) {
    std::ifstream in(out_ + ".fd" + std::to_string(fd));
    std::string line;
    std::getline(in, line);
    return line;
  }

  std::string out_;
  dos::SystemRunner runner_real_;
  int suspends_ = 0, resumes_ = 0;
  std::vector<std::string> said_;
  std::vector<std::string> notices_;  // one per resume, empty when none was asked for
};

const std::string kNasty = "my file > out.txt | cat & touch pwned ; rm -f x 'q' \"d\" $(id) `id`";

TEST_F(RunnerTest, EveryPieceReachesTheChildAsOneArgument) {
  const char* programs[] = {"REC.BAT", "REC2.EXE"};
  for (const char* program : programs) {
    std::filesystem::remove(out_);
    const int status = runner_real_.Run(dos::MakeCommand(program, {kNasty, "@Send.lst"}));
    EXPECT_EQ(status, 3) << program;
    EXPECT_EQ(Recorded(), (std::vector<std::string>{kNasty, "@Send.lst"})) << program;
    EXPECT_NE(OutputOfChild(), "/dev/null") << program;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "out.txt"));
  EXPECT_EQ(suspends_, 2);
  EXPECT_EQ(resumes_, 2);
  EXPECT_TRUE(said_.empty());
}

// A program without a DOS program's extension is a host program (an editor such as nano): the
// files it is given by their DOS paths reach it as host paths; other pieces stay as they are.
TEST_F(RunnerTest, HostProgramGetsHostPaths) {
  MakeFile("BBS/Send.lst");
  MakeFile("BBS/123.DOZ");
  MakeFile("Here.txt");
  struct TestCase {
    const char* piece;
    std::string host;  // what the host program gets
  };
  const TestCase cases[] = {
      {"C:\\BBS\\123.DOZ", Host("BBS/123.DOZ")},
      {"C:\\bbs\\SEND.LST", Host("BBS/Send.lst")},
      {"BBS\\SEND.LST", Host("BBS/Send.lst")},
      {"HERE.TXT", Host("Here.txt")},
      {"C:\\BBS\\NEW.TXT", Host("BBS/NEW.TXT")},  // to be made by the program
      {"NEW.TXT", "NEW.TXT"},
      {"C:\\NONE\\X.TXT", "C:\\NONE\\X.TXT"},
      {"@Send.lst", "@Send.lst"},
      {"", ""},
      {kNasty.c_str(), kNasty},
  };
  for (const TestCase& c : cases) {
    for (const char* program : {"REC2", "C:\\REC2", "REC2.EXE"}) {
      std::filesystem::remove(out_);
      EXPECT_EQ(runner_real_.Run(dos::MakeCommand(program, {c.piece})), 3) << program;
      const bool host = std::string(program).find('.') == std::string::npos;
      EXPECT_EQ(Recorded(), std::vector<std::string>{host ? c.host : c.piece})
          << program << " given " << c.piece;
    }
  }
}

// A program whose output goes to the null device draws nothing: its error output goes
// there too, and the screen is not handed over for it.
TEST_F(RunnerTest, OutputToTheNullDevice) {
  struct TestCase {
    bool output_to_nul;
    std::string out, err;
    int hand_overs;
  };
  const TestCase cases[] = {{true, "/dev/null", "/dev/null", 0}, {false, "other", "other", 1}};
  for (const TestCase& c : cases) {
    suspends_ = resumes_ = 0;
    dos::Command command = dos::MakeCommand("REC.BAT", {"e"});
    command.output_to_nul = c.output_to_nul;
    EXPECT_EQ(dos::Tail(command), c.output_to_nul ? "/C REC.BAT e >NUL" : "/C REC.BAT e");
    EXPECT_EQ(runner_real_.Run(command), 3);
    EXPECT_EQ(OutputOfChild(1), c.out) << c.output_to_nul;
    EXPECT_EQ(OutputOfChild(2), c.err) << c.output_to_nul;
    EXPECT_EQ(suspends_, c.hand_overs) << c.output_to_nul;
    EXPECT_EQ(resumes_, c.hand_overs) << c.output_to_nul;
  }
}

// A batch file is a /bin/sh script whether or not it starts with "#!" or may be executed.
TEST_F(RunnerTest, BatchFileWithoutShebangOrExecuteBitRunsThroughSh) {
  drives_.MakeFile("plain.bat", "printf '%s' \"$1\" > '" + out_ + "'\nexit 4\n", 0644);
  EXPECT_EQ(runner_real_.Run(dos::MakeCommand("PLAIN.BAT", {"a b"})), 4);
  EXPECT_EQ(drives_.Read("argv.out"), "a b");
}

// A command that asks for it gets a notice under its output when it ends with a non-zero
// status; the program is named as the command names it.
TEST_F(RunnerTest, AFailureIsNoticedWhereTheCommandAsksForIt) {
  MakeProgram("ok.bat", "#!/bin/sh\nexit 0\n");
  const std::string long_name(70, 'L');
  MakeProgram(long_name, "#!/bin/sh\nexit 7\n");
  struct TestCase {
    std::string program;
    bool show_failure;
    std::string notice;
  };
  const std::string rest = " ended with exit status ";
  const TestCase cases[] = {
      {"REC.BAT", true, "REC.BAT" + rest + "3. Press any key to continue..."},
      {"C:\\REC2", true, "REC2" + rest + "3. Press any key to continue..."},
      {"REC.BAT", false, ""},
      {"OK.BAT", true, ""},
      {long_name, true, long_name.substr(0, 24) + rest + "7. Press any key to continue..."},
  };
  for (const TestCase& c : cases) {
    notices_.clear();
    dos::Command command = dos::MakeCommand(c.program);
    command.show_failure = c.show_failure;
    runner_real_.Run(command);
    EXPECT_EQ(notices_, std::vector<std::string>{c.notice}) << c.program;
    EXPECT_LE(notices_.back().size(), 79u) << c.program;
  }
  // Through COMSPEC too, named as the command names it.
  setenv("COMSPEC", "C:\\REC2", 1);
  notices_.clear();
  dos::Command tagger = dos::MakeCommand("ZORPIK.EXE", {"Send.lst"});
  tagger.show_failure = true;
  runner_real_.Run(tagger);
  unsetenv("COMSPEC");
  EXPECT_EQ(notices_,
            std::vector<std::string>{"ZORPIK.EXE" + rest + "3. Press any key to continue..."});
}

// The caller's own search stands: the program it found runs under the name the tail shows.
TEST_F(RunnerTest, ProgramFoundBeforeIsNotSearchedAgain) {
  dos::Command command = dos::MakeCommand("NOSUCH.EXE", {"x"});
  command.found = "C:\\REC.BAT";
  EXPECT_EQ(runner_real_.Run(command), 3);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"x"});
  EXPECT_EQ(dos::Tail(command), "/C NOSUCH.EXE x");
  EXPECT_TRUE(said_.empty());
}

// A child gets the paths resolved for its own command, and none it inherits from elsewhere.
TEST_F(RunnerTest, ResolvedPathsReachOnlyTheirCommand) {
  setenv("ZORVAN_RESOLVED", "C:\\OLD\x1f/old\x1e", 1);
  dos::Command plain = dos::MakeCommand("REC.BAT", {"C:\\UP\\A.ZIP"});
  dos::Command told = plain;
  told.resolved = {{"C:\\UP\\A.ZIP", "/c/up/a.zip"}};
  struct TestCase {
    const dos::Command& command;
    std::string comspec, got;
  };
  const TestCase cases[] = {
      {plain, "", ""},
      {told, "", "C:\\UP\\A.ZIP\x1f/c/up/a.zip\x1e"},
      {told, "C:\\REC2", "C:\\UP\\A.ZIP\x1f/c/up/a.zip\x1e"},
  };
  for (const TestCase& c : cases) {
    if (c.comspec.empty()) {
      unsetenv("COMSPEC");
    } else {
      setenv("COMSPEC", c.comspec.c_str(), 1);
    }
    EXPECT_EQ(runner_real_.Run(c.command), 3);
    EXPECT_EQ(drives_.Read("argv.out.resolved"), c.got) << c.comspec;
  }
  unsetenv("COMSPEC");
  unsetenv("ZORVAN_RESOLVED");
}

TEST_F(RunnerTest, ProgramNotFound) {
  EXPECT_EQ(runner_real_.Run(dos::MakeCommand("NOSUCH.EXE", {"x"})), -1);
  EXPECT_EQ(said_, std::vector<std::string>{"Bad command or file name"});
  EXPECT_TRUE(notices_.empty());
  EXPECT_EQ(suspends_, 0);
  // A command whose failures stay readable keeps the message until a key.
  dos::Command editor = dos::MakeCommand("NOSUCH.EXE", {"x"});
  editor.show_failure = true;
  EXPECT_EQ(runner_real_.Run(editor), -1);
  EXPECT_EQ(notices_, std::vector<std::string>{"Press any key to continue..."});
}

TEST_F(RunnerTest, ComspecGetsTheWholeTailAsOneArgument) {
  setenv("CoMsPeC", "C:\\REC2", 1);
  dos::Command command = dos::MakeCommand("HSCONFIG.EXE");
  command.lead = " /C ";
  EXPECT_EQ(runner_real_.Run(command), 3);
  EXPECT_EQ(Recorded(), std::vector<std::string>{" /C HSCONFIG.EXE"});
  EXPECT_EQ(runner_real_.Run(dos::MakeCommand("ZORPIK.EXE", {kNasty})), 3);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"/C ZORPIK.EXE " + kNasty});
  unsetenv("CoMsPeC");
}

TEST_F(RunnerTest, ComspecThatCannotStart) {
  setenv("COMSPEC", "C:\\NOWHERE\\COMMAND.COM", 1);
  EXPECT_EQ(runner_real_.Run(dos::MakeCommand("REC.BAT")), -1);
  EXPECT_EQ(runner_real_.RunInteractiveShell(), -1);
  EXPECT_TRUE(said_.empty());
}

TEST_F(RunnerTest, InteractiveShellHasNoArguments) {
  ScopedEnv shell("SHELL");
  setenv("SHELL", (root_ / "rec2").c_str(), 1);
  EXPECT_EQ(runner_real_.RunInteractiveShell(), 3);
  EXPECT_TRUE(Recorded().empty());
  std::filesystem::remove(out_);
  setenv("COMSPEC", "C:\\REC.BAT", 1);
  unsetenv("SHELL");
  EXPECT_EQ(runner_real_.RunInteractiveShell(), 3);
  EXPECT_TRUE(std::filesystem::exists(out_));
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(RunnerTest, InterruptGoesToTheChildOnly) {
  MakeProgram("intr.bat", "#!/bin/sh\nkill -INT $PPID\nkill -INT $$\nexit 0\n");
  // With /bin/sh as the .BAT runner the parent of the script is this process.
  EXPECT_EQ(runner_real_.Run(dos::MakeCommand("INTR.BAT")), 128 + SIGINT);
}

TEST(TailTest, PiecesKeepTheirBlanks) {
  dos::Command command = dos::MakeCommand("ARJ.EXE", {"e", "C:\\UP\\TOOLS.ARJ", "FILE_ID.DIZ"});
  command.args.push_back({"DESC.SDI", "  "});
  command.output_to_nul = true;
  EXPECT_EQ(dos::Tail(command), "/C ARJ.EXE e C:\\UP\\TOOLS.ARJ FILE_ID.DIZ  DESC.SDI >NUL");
}

}  // namespace
