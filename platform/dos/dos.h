// DOS services over the host file system: drives, current directories, paths, directory
// search, attributes, text files, error numbers, environment and the program search.
//
// Everything above platform/ sees DOS semantics only: paths like C:\UP\GAME.ZIP, upper-case
// names, attribute bits and DOS error numbers. The drive map (ZORVAN_DRIVES, "C=/;D=/srv")
// ties each drive letter to a host folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// DOS error numbers. 0 means success.
enum Error : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidDrive = 15,
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kReadFault = 100,
  kWriteFault = 101,
  kFileNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
};

// Attribute bits of a directory entry.
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolumeLabel = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
constexpr uint8_t kAnyFile = 0x3F;

// ---- Start-up -----------------------------------------------------------------------------

// Reads ZORVAN_DRIVES (unset: "C=/"), expresses the host working folder on the drive whose
// folder is its longest prefix, and keeps the command-line arguments. Returns false with a
// one-line reason when the working folder lies on no drive.
bool StartUp(int argc, char** argv, std::string* error);

// The same from explicit values; tests mount temporary folders as drives this way.
// `drives` uses the ZORVAN_DRIVES syntax; `host_cwd` is a host folder.
bool MountDrives(const std::string& drives, const std::string& host_cwd, std::string* error);

// Command-line arguments: ParamCount() of them, ParamStr(1) .. ParamStr(ParamCount());
// ParamStr of a missing index is empty.
int ParamCount();
std::string ParamStr(int index);
void SetParams(const std::vector<std::string>& params);

// ---- Drives and current directories -------------------------------------------------------

char CurrentDrive();  // 'C'
// The current directory of the current drive as DOS reports it: "C:\HOME\ANN\BBS", a root as
// "C:\". Never longer than 255 characters' worth of path is expected by callers.
std::string CurrentDir();
// Current directory of `drive` ('C'), same form; empty when the drive is not mapped.
std::string CurrentDirOf(char drive);

// A leading drive letter and colon selects that drive as well as the directory; a name of
// only a drive letter and colon selects the drive; an empty name changes nothing and counts
// as success. On failure nothing changes. Returns a DOS error.
int ChangeDir(const std::string& path);

// ---- Paths --------------------------------------------------------------------------------

// Resolves a DOS path to a host path: drive, "\" or "/" separators, relative to the drive's
// current directory, "." and ".." never above the root, each component matched without
// regard to case (exact match first, else the first in byte order), a trailing dot meaning
// "no extension". Components that do not exist keep their letters as typed. Returns a DOS
// error (15 for an unmapped drive, 3 for a missing directory on the way).
int ResolvePath(const std::string& dos_path, std::string* host_path);

// Full-path expansion: drive letter and colon, the absolute directory (the drive's current
// directory for a relative path), "." and ".." resolved, the whole upper-cased, at most 79
// characters. Works on the text; the file need not exist.
std::string FullPath(const std::string& dos_path);

// A host folder as a DOS path on the drive whose folder is its longest prefix ("C:\USR\BIN");
// empty when no drive holds it.
std::string HostToDos(const std::string& host_path);

// Letters a-z to A-Z, every other character unchanged.
std::string UpCase(std::string text);

// Name part (after the last "\" or ":") and extension (after the last "." of the name part,
// at most 3 characters, without the dot).
std::string NamePart(const std::string& path);
std::string ExtensionPart(const std::string& path);

// ---- Files --------------------------------------------------------------------------------

// DOS errors as DOS gives them: MakeDir of an existing name 5; Erase of a directory or of a
// read-only file 5; RenameFile never over an existing name (5) nor to another drive (17).
int MakeDir(const std::string& path);
int Erase(const std::string& path);
int GetFileAttr(const std::string& path, uint8_t* attr);
int GetFileSize(const std::string& path, int32_t* size);
int RenameFile(const std::string& from, const std::string& to);

class TextFile;
// Writes `name` whole or not at all: `write` fills a new file in the same folder under a name
// of its own (created exclusively: never through a link, never a file that is there), which
// then replaces `name` in one rename, with its mode and owner, or becomes it. A link named
// `name` stays a link: the file it points at is the one replaced. On failure the new file is
// removed and `name` is as it was; *made says whether the new file could be created at all.
int SaveThroughCopy(const std::string& name, const std::function<int(TextFile&)>& write,
                    bool* made = nullptr);
// Rewrites `name` in place through `write`, for where no copy can be made beside it. Its old
// bytes are kept in memory first and written back when the new text cannot be written whole.
int RewriteInPlace(const std::string& name, const std::function<int(TextFile&)>& write);

// One folder read once, for looking up many of its entries by the names its directory search
// reported: F10 over thousands of tagged files reads the folder once instead of resolving
// every path.
class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Reads the folder a DOS path names. Returns a DOS error.
  int Open(const std::string& dos_dir);
  // Whether the entry's attributes are exactly 16, a directory and no other bit. 2 when the
  // folder has no such entry (any more), another DOS error when it cannot be read.
  int PlainDirectory(std::string_view name, bool* plain) const;

 private:
  struct Table;
  std::unique_ptr<Table> table_;
};

// A name exists when a directory search for it with all attributes finds an entry: a
// directory counts, a pattern counts when it matches something.
bool Exists(const std::string& name);

// ---- Directory search ---------------------------------------------------------------------

struct SearchRec {
  // The host name in DOS form (code page 437 where it has one), upper-cased unless another
  // entry of the folder has the same upper-case form; never cut.
  std::string name;
  uint8_t attr = 0;   // attribute bits
  uint32_t time = 0;  // packed DOS date (high word) and time (low word)
  int32_t size = 0;   // bytes, at most 2147483647
};

// DOS wildcard match of one name against one pattern without directory: "?" one character,
// "*" any run, "*.*" every name; without regard to case.
bool WildMatch(std::string_view pattern, std::string_view name);

// Searches `pattern` (optional drive and directory, wildcards in the last component) with the
// attribute set `attrs`. An entry with the hidden, system or directory bit is returned only
// when the search asks for that bit. "." and ".." come in every directory except a drive's
// root. Results in byte order of the host names, "." and ".." first. Entries that cannot be
// read (broken links, loops, names gone since the folder was read) are left out. Returns kOk
// with at least one entry, or a DOS error: 18 when nothing matches, 3 when the directory does
// not exist, 5 when it cannot be read, 15 bad drive.
int FindFiles(const std::string& pattern, uint8_t attrs, std::vector<SearchRec>* out);

// The matches of a search in one compact list: the names one after the other, then a record
// for each match in the order FindFiles gives them. For listings of many thousand names.
struct SearchList {
  struct Item {
    uint32_t name_off;
    uint16_t name_len;
    uint8_t attr;
    uint32_t time;
    int32_t size;
  };
  std::string names;
  std::vector<Item> items;
  std::string_view Name(const Item& item) const {
    return std::string_view(names).substr(item.name_off, item.name_len);
  }
};
int ListFiles(const std::string& pattern, uint8_t attrs, SearchList* out);

// Calls `each` for every match as FindFiles would list it.
int ForEachFile(const std::string& pattern, uint8_t attrs,
                const std::function<void(const SearchRec&)>& each);

// ---- Text files ---------------------------------------------------------------------------

// A DOS text file. Lines end at CR LF, CR or LF when read, and with CR LF when written;
// character 26 ends the file; a string read is at most 255 characters and the rest of a
// longer line is skipped. Reading past the end gives empty strings and 0, no error.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  int OpenRead(const std::string& path);  // Reset
  int OpenStandardInput();                // reads the process's standard input
  int Create(const std::string& path);    // Rewrite: an existing file is emptied
  // A new file only: 5 when anything of that name is there, a link too.
  int CreateNew(const std::string& path);
  // Append: writes over a character 26 at the end, and starts with CR LF when the last line
  // has no line end. When writing fails, the file is cut back to what it held before.
  int Append(const std::string& path);
  int Close();
  bool IsOpen() const { return fd_ >= 0; }

  // ReadLn into a string: the line (at most 255 characters), then past its line end.
  std::string ReadLine();
  // The same with another limit; SIZE_MAX reads a line whole (to copy a file unchanged).
  std::string ReadLine(size_t max);
  // Read of an integer: skip characters up to 32 (line ends too), an optional sign or "$"
  // for hex, digits; the first other character stops it. When the first character after the
  // skipped ones is no digit, the result is 0 and that character is consumed. Then the rest
  // of the line is skipped (ReadLn). A decimal number outside -32768..32767 or a hex one
  // above $FFFF gives 0; $8000..$FFFF wrap to negative numbers.
  int16_t ReadNumberLine();
  bool Eof();
  // Reading ends, as at the end of the file, once `bytes` more bytes have been read from it;
  // a viewer that shows a few lines never reads a huge file whole.
  void LimitRead(size_t bytes) { read_left_ = bytes; }

  int Write(std::string_view text);
  int WriteLine(std::string_view text);  // text + CR LF

  int LastError() const { return error_; }

 private:
  friend int SaveThroughCopy(const std::string&, const std::function<int(TextFile&)>&, bool*);
  // Writes from the start of a file that is open for writing already.
  void Adopt(int fd);
  void Reset(bool writing);
  int Fill();
  int Peek();
  int Get();
  int FlushOut();
  void UndoAppend();

  int fd_ = -1;
  int64_t append_from_ = -1;  // size before Append; -1 when not appending
  bool end_mark_ = false;     // Append went over a character 26 at the end
  bool open_line_ = false;    // the last line has no line end yet
  bool writing_ = false;
  bool eof_ = false;
  int error_ = 0;
  std::string buf_;
  size_t pos_ = 0;
  size_t read_left_ = SIZE_MAX;
};

// ---- Checked operations -------------------------------------------------------------------

// Restores the terminal (through the hook the terminal layer installs), writes
// "Runtime error: NNN" on a new line and ends the program with exit code NNN.
[[noreturn]] void RuntimeError(int code);
void SetRestoreHook(std::function<void()> hook);
// Runs the restore hook once (also used on hang-up and SIGTERM).
void RestoreTerminal();

// ---- Environment and programs -------------------------------------------------------------

// The variable's value, its name matched without regard to case. PATH comes back in DOS
// form: ";"-separated DOS paths of the absolute host folders that lie on a mapped drive.
std::string GetEnv(const std::string& name);

// Program search: a name without drive or directory is looked for in the current directory,
// then in each directory of PATH in order; a name with a directory only where it points.
// Host rule: "NAME.EXE" or "NAME.COM" is also found as an executable host file "name"
// without extension (any case), but only after the exact name was looked for in every
// directory of the search; ".BAT" only by its own name. The result is a DOS path
// (upper-cased) of at most 79 characters, or empty; a match whose path would be longer is
// passed over and the search goes on.
std::string FindProgram(const std::string& name);
// FindProgram for each of `names` in one search: the folders the names share are resolved and
// read once.
std::vector<std::string> FindPrograms(const std::vector<std::string>& names);
// Whether FindProgram finds each of `names`. A name spelled exactly so in a folder of its
// search is known found without reading any folder whole; the others are searched for.
std::vector<bool> ProgramsFound(const std::vector<std::string>& names);

// The host folder of the programs that stand under DOS names for the outside programs
// (HSLINK.EXE, PKUNZIP.EXE, ID.BAT, ...): "dos" beside the running program in the build
// tree, "../lib/zorvan/dos" from an installed one; empty when neither exists.
std::string DosProgramsFolder();
// Appends that folder to the host PATH (once), so the program search and every child find
// these programs after the user's own. Called after StartUp: when no drive holds the folder,
// it is mapped on the last free letter (Z:, else Y:, ...), here and in the ZORVAN_DRIVES the
// children get.
void AddDosProgramsToPath();

// "--help" or "--version" as the only argument: prints the usage or the version on standard
// output and ends the program with exit code 0. Any other command line is left alone.
void HandleInfoOption(int argc, char** argv, const char* usage);

}  // namespace dos
