// TERM or a hang-up during a long pass ends the program at once, as at the menu, with the
// send list whole.
#include <string>

#include "tests/shell/shell_fixture.h"

using namespace shell;

namespace {

// A clock that lets the terminal go once the program has paused `pauses` times.
class GoneAfterPauses : public dos::FakeClock {
 public:
  GoneAfterPauses(term::MemoryBackend* backend, int pauses) : backend_(backend), left_(pauses) {}
  void Sleep(int ms) override {
    if (--left_ == 0) backend_->PushGone();
    FakeClock::Sleep(ms);
  }

 private:
  term::MemoryBackend* backend_;
  int left_;
};

class EndingSignalTest : public BbsTest {
 protected:
  void SetUp() override {
    BbsTest::SetUp();
    MakeProgram("bin/Q.EXE");
    config.EditorPath = "C:\\BIN\\Q.EXE";
  }
};

TEST_F(EndingSignalTest, OEndsDuringItsPausesWithTheListWhole) {
  std::string list;
  for (int i = 0; i < 50; ++i) list += "C:\\UP\\FILE" + std::to_string(i) + ".ZIP\r\n";
  MakeFile("BBS/Send.lst", list);
  GoneAfterPauses pausing(&backend, 3);
  pausing.SetTime(9, 7, 3, 45);
  dos::SetClock(&pausing);
  InitScreen(&backend, &pausing);
  EXPECT_EXIT(
      {
        DozCommand();
        std::exit(2);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadFile("BBS/Send.lst"), "C:\\BBS\\97345.DOZ\r\n" + list);
  const std::string doz = ReadFile("BBS/97345.DOZ");
  size_t entries = 0;
  for (size_t at = doz.find("{FI "); at != std::string::npos; at = doz.find("{FI ", at + 1))
    ++entries;
  EXPECT_LE(entries, 3u) << doz;
  dos::SetClock(&clock);
}

TEST_F(EndingSignalTest, DescriptionPassEndsBetweenEntries) {
  std::string list;
  for (int i = 0; i < 50; ++i) list += "C:\\UP\\GONE" + std::to_string(i) + ".ZIP\r\n";
  MakeFile("BBS/Send.lst", list);
  backend.PushGone();
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    EXPECT_EXIT(
        {
          DescriptionCommand(kind);
          std::exit(2);
        },
        testing::ExitedWithCode(1), "");
  }
  EXPECT_EQ(ReadFile("BBS/Send.lst"), list);
}

}  // namespace
