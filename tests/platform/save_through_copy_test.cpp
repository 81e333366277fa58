/*
 * Checks that saving a file through a writer callback either puts the whole new text in place or
 * leaves the old file alone, with no extra file in the folder either way. Each case lays out host
 * files under temporary drives, saves under a DOS path, then looks at the host side again:
 * content, names in the folder and, for old files, mode, owner and links. Failures come from a
 * file-size limit or from the error the writer returns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_drives.h"

namespace {

class SaveThroughCopyTest : public ::testing::Test {
 protected:
  SaveThroughCopyTest() { drives_.MakeDir("BBS"); }

  // The names in a host folder, links included.
  std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drives_.Host(dir)))
      names.push_back(e.path().filename().string());
    // The directory iterator gives no fixed order; sorted names can be compared with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  static int WriteText(dos::TextFile& file, const std::string& text) { return file.Write(text); }

  TempDrives drives_;
};

// Whatever lies about under the name an older program used for its copy stays as it was, and
// the save goes through.
TEST_F(SaveThroughCopyTest, NothingBesideTheFileIsUsedOrTouched) {
  struct TestCase {
    const char* name;
    std::function<void(TempDrives&)> arrange;
  };
  const TestCase cases[] = {
      {"a file", [](TempDrives& d) { d.MakeFile("BBS/HSLINK.$$$", "mine"); }},
      {"a folder", [](TempDrives& d) { d.MakeDir("BBS/HSLINK.$$$"); }},
      {"a link to another file",
       [](TempDrives& d) {
         std::filesystem::create_symlink(d.Host("VICTIM.TXT"), d.Host("BBS/HSLINK.$$$"));
       }},
      {"a link to nowhere",
       [](TempDrives& d) {
         std::filesystem::create_symlink(d.Host("NOWHERE"), d.Host("BBS/HSLINK.$$$"));
       }},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the folder, since create_symlink throws when the name is still
    // there from the case before.
    std::filesystem::remove_all(drives_.Host("BBS"));
    drives_.MakeFile("BBS/HSLINK.CFG", "old\r\n");
    drives_.MakeFile("VICTIM.TXT", "precious");
    c.arrange(drives_);
    EXPECT_EQ(dos::SaveThroughCopy("C:\\BBS\\HSLINK.CFG",
                                   [](dos::TextFile& f) { return WriteText(f, "new\r\n"); }),
              dos::kOk);
    EXPECT_EQ(drives_.Read("BBS/HSLINK.CFG"), "new\r\n");
    // In the third case a write through the link would have changed this text.
    EXPECT_EQ(drives_.Read("VICTIM.TXT"), "precious");
    EXPECT_EQ(Names("BBS"), (std::vector<std::string>{"HSLINK.$$$", "HSLINK.CFG"}));
  }
}

// A save that fails leaves the file byte for byte and nothing beside it.
TEST_F(SaveThroughCopyTest, FailureLeavesTheOldFileAndNoCopy) {
  const std::string old(5000, 'o');
  struct TestCase {
    const char* name;
    // Both limits used are below the 6000 bytes the writer sends, so neither save can be
    // completed.
    size_t room;  // bytes a file may have (0: no limit)
    int writer_error;
  };
  const TestCase cases[] = {
      {"disk full at the start", 1, dos::kOk},
      {"disk full midway", 3000, dos::kOk},
      {"the writer fails", 0, dos::kReadFault},
  };
  for (const TestCase& c : cases) {
    SCOPED_TRACE(c.name);
    drives_.MakeFile("BBS/SEND.LST", old);
    int err;
    {
      // The limit object ends with this block, before the next case writes its 5000 bytes of old
      // content.
      std::unique_ptr<FileSizeLimit> limit;
      if (c.room) limit = std::make_unique<FileSizeLimit>(c.room);
      err = dos::SaveThroughCopy("C:\\BBS\\SEND.LST", [&](dos::TextFile& f) {
        const int write_err = WriteText(f, std::string(6000, 'n'));
        // The third case writes all its text and still returns an error: a complete copy must not
        // replace the file when the writer reports failure.
        return c.writer_error ? c.writer_error : write_err;
      });
    }
    // Running out of room is reported as kWriteFault; without a limit the writer's own error comes
    // back unchanged.
    EXPECT_EQ(err, c.room ? dos::kWriteFault : c.writer_error);
    EXPECT_EQ(drives_.Read("BBS/SEND.LST"), old);
    EXPECT_EQ(Names("BBS"), std::vector<std::string>{"SEND.LST"});
  }
}

// A new name becomes the file; an old one keeps its mode (and owner, seen as root); a link
// stays a link to the file that was replaced.
TEST_F(SaveThroughCopyTest, NewOldAndLinkedFiles) {
  auto save = [](const std::string& name, const std::string& text) {
    return dos::SaveThroughCopy(name, [&](dos::TextFile& f) { return WriteText(f, text); });
  };
  EXPECT_EQ(save("C:\\BBS\\NEW.CFG", "first"), dos::kOk);
  EXPECT_EQ(drives_.Read("BBS/NEW.CFG"), "first");

  drives_.MakeFile("BBS/MINE.LST", "old", 0640);
  // Giving a file to another owner needs root, so an ordinary user's run checks the mode alone.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(drives_.Host("BBS/MINE.LST").c_str(), 65534, 65534), 0);
  }
  // Asked for in small letters, the save must still replace MINE.LST and not make a second file
  // beside it.
  EXPECT_EQ(save("c:\\bbs\\mine.lst", "second"), dos::kOk);
  struct stat st {};
  ASSERT_EQ(stat(drives_.Host("BBS/MINE.LST").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
  }
  EXPECT_EQ(drives_.Read("BBS/MINE.LST"), "second");

  drives_.MakeFile("LISTS/REAL.LST", "old");
  std::filesystem::create_symlink(drives_.Host("LISTS/REAL.LST"), drives_.Host("BBS/LINK.LST"));
  EXPECT_EQ(save("C:\\BBS\\LINK.LST", "third"), dos::kOk);
  EXPECT_TRUE(std::filesystem::is_symlink(drives_.Host("BBS/LINK.LST")));
  EXPECT_EQ(drives_.Read("LISTS/REAL.LST"), "third");
  // The folder of the link's target must be free of leftovers too, not just the folder the link is
  // in.
  EXPECT_EQ(Names("LISTS"), std::vector<std::string>{"REAL.LST"});

  drives_.MakeDir("BBS/FOLDER.LST");
  EXPECT_EQ(save("C:\\BBS\\FOLDER.LST", "x"), dos::kAccessDenied);
}

}  // namespace
