/*
 * Builds a folder tree under /tmp, mounts its subfolders as DOS drives and takes it all down
 * again. Host turns a DOS-like path into a path in that tree, and the methods that make or read
 * files and folders go through it. ChangeDir makes the folder on the host first and then moves the
 * DOS layer there. Failures are reported to the running test and do not throw, except where a
 * filesystem call without an error code is used.
 */
#include "tests/support/temp_drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos/dos.h"

namespace fs = std::filesystem;

namespace {

// Lets the owner into every folder again so that everything can be removed.
void OpenUp(const fs::path& dir) {
  std::error_code ec;
  // The rights come before the listing, since a folder without them cannot be read or entered.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    // Links are not followed: that would change modes outside the temporary tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) OpenUp(it->path());
  }
}

}  // namespace

TempDrives::TempDrives(bool with_drive_d) {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) old_cwd_ = cwd;
  char pattern[] = "/tmp/zv_drives_XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    ADD_FAILURE() << "cannot make a temporary folder";
    // base_ stays empty here, which tells the destructor that there is nothing to remove.
    return;
  }
  // The drive map holds canonical folders; so does every host path made here.
  char canonical[PATH_MAX];
  base_ = realpath(made, canonical) ? canonical : made;
  // mkdtemp makes the folder with mode 0700.
  chmod(base_.c_str(), 0755);  // other users may look in (tests that drop privileges)
  fs::create_directory(base_ + "/c");
  map_ = "C=" + base_ + "/c";
  if (with_drive_d) {
    fs::create_directory(base_ + "/d");
    map_ += ";D=" + base_ + "/d";
  }
  std::string error;
  if (!dos::MountDrives(map_, base_ + "/c", &error)) ADD_FAILURE() << error;
}

TempDrives::~TempDrives() {
  // Leaves the tree before it is removed; when the old folder cannot be entered any more, "/"
  // serves instead.
  if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) chdir("/");
  if (base_.empty()) return;
  OpenUp(base_);
  std::error_code ec;
  fs::remove_all(base_, ec);
}

std::string TempDrives::Host(std::string_view path) const {
  std::string drive = "c";
  if (path.size() >= 2 && path[1] == ':') {
    // The drive folders are lower case: "D:\\UP\\A.ZIP" becomes <base>/d/UP/A.ZIP.
    drive = std::string(1, char(tolower(path[0])));
    path.remove_prefix(2);
  }
  std::string host = base_ + "/" + drive;
  std::string part;
  // The step past the last character acts as a separator and adds the last name. Empty names are
  // dropped, so doubled or leading separators do no harm.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') {
      part += path[i];
    } else if (!part.empty()) {
      host += "/" + part;
      part.clear();
    }
  }
  return host;
}

void TempDrives::MakeFile(std::string_view path, std::string_view content, mode_t mode,
                          time_t mtime) const {
  const std::string host = Host(path);
  fs::create_directories(fs::path(host).parent_path());
  {
    // The inner block closes the stream before the mode and times are set; a later write would
    // change the modification time again.
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << host;
  }
  chmod(host.c_str(), mode);
  if (mtime) {
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, host.c_str(), times, 0);
  }
}

void TempDrives::MakeDir(std::string_view path, mode_t mode) const {
  const std::string host = Host(path);
  std::error_code ec;
  // A folder that exists already is no error, but it still gets the new mode; parents made on the
  // way do not.
  fs::create_directories(host, ec);
  if (ec) ADD_FAILURE() << "cannot make " << host << ": " << ec.message();
  chmod(host.c_str(), mode);
}

void TempDrives::ChangeDir(std::string_view dos_path) const {
  std::string_view rest = dos_path;
  std::string drive;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  // A bare "D:" makes nothing. For a longer path MakeDir sets the last folder's mode to 0755, also
  // when the test had given it another.
  if (!rest.empty()) MakeDir(drive + std::string(rest));
  const int err = dos::ChangeDir(std::string(dos_path));
  if (err) ADD_FAILURE() << "ChangeDir " << dos_path << " gave " << err;
}

std::string TempDrives::Read(std::string_view path) const {
  std::ifstream in(Host(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

time_t TempDrives::LocalTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm tm {};
  // struct tm counts years from 1900 and months from 0, so April 1993 is 93 and 3.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // With -1, mktime works out itself whether summer time applies.
  tm.tm_isdst = -1;
  return mktime(&tm);
}
