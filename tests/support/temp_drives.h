// Temporary folders mounted as DOS drives, so tests can use paths like C:\UP\GAME.ZIP as they
// stand.
//
//   TempDrives drives;                       // fresh folder mounted as C:, current dir C:\ .
//   drives.MakeFile("UP\\GAME.ZIP", "PK");   // host file <C>/UP/GAME.ZIP, folders made too
//   drives.MakeDir("BBS");
//   drives.ChangeDir("C:\\BBS");             // the folder is made when missing
//
// Paths are DOS-ish and relative to a drive's root: an optional "C:" or "D:", then names
// separated by "\" or "/"; they are created with their letters as typed. The destructor
// removes everything (unreadable folders too) and returns the process to the folder it was in.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <string>
#include <string_view>

class TempDrives {
 public:
  // Mounts C: (and D: when asked) on fresh folders; the current directory becomes C:\ .
  explicit TempDrives(bool with_drive_d = false);
  ~TempDrives();
  TempDrives(const TempDrives&) = delete;
  TempDrives& operator=(const TempDrives&) = delete;

  // The host path of a DOS-ish path on its drive ("" gives the drive's folder).
  std::string Host(std::string_view path) const;

  // Creates a file with `content`; `mode` applied after writing; `mtime` (seconds since the
  // epoch, 0: now) as its modification time.
  void MakeFile(std::string_view path, std::string_view content = "", mode_t mode = 0644,
                time_t mtime = 0) const;
  void MakeDir(std::string_view path, mode_t mode = 0755) const;
  // Makes the folder if needed and makes it the current drive and directory (DOS ChangeDir).
  void ChangeDir(std::string_view dos_path) const;

  // The whole content of a host file, or "" when it cannot be read.
  std::string Read(std::string_view path) const;

  // The drive map mounted: "C=<folder>" or "C=<folder>;D=<folder>".
  const std::string& DriveMap() const { return map_; }

  // Seconds since the epoch of a local date and time (for MakeFile's mtime).
  static time_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0);

 private:
  std::string base_;  // the temporary folder holding c/ and d/
  std::string map_;
  std::string old_cwd_;
};
