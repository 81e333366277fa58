// DOS text files: buffered reading with the DOS line and end-of-file rules, buffered writing
// with CR LF line ends.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {

using namespace internal;

namespace {

constexpr int kEndOfFile = 26;  // Ctrl-Z
constexpr size_t kChunk = 64 * 1024;
constexpr size_t kMaxString = 255;

int WriteErrno(int err) {
  return err == ENOSPC || err == EDQUOT || err == EFBIG || err == EIO ? kWriteFault : kAccessDenied;
}

// Opens a host file without ever blocking on a FIFO; only files and devices are accepted.
int OpenHost(const std::string& path, int flags, int* fd) {
  Resolved where;
  if (int err = Resolve(path, &where)) return err;
  *fd = open(where.host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (*fd < 0) return MapErrno(errno, (flags & O_CREAT) ? kPathNotFound : kFileNotFound);
  struct stat st;
  if (fstat(*fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    close(*fd);
    *fd = -1;
    return kAccessDenied;
  }
  fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
  return kOk;
}

}  // namespace

TextFile::~TextFile() {
  if (fd_ >= 0) Close();
}

void TextFile::Reset(bool writing) {
  if (fd_ >= 0) Close();
  buf_.clear();
  pos_ = 0;
  eof_ = writing;  // nothing to read in a file opened for writing
  writing_ = writing;
  append_from_ = -1;
  end_mark_ = false;
  open_line_ = false;
  read_left_ = SIZE_MAX;
}

int TextFile::OpenRead(const std::string& path) {
  Reset(/*writing=*/false);
  error_ = OpenHost(path, O_RDONLY, &fd_);
  return error_;
}

int TextFile::OpenStandardInput() {
  Reset(/*writing=*/false);
  fd_ = dup(STDIN_FILENO);
  error_ = fd_ < 0 ? kAccessDenied : kOk;
  return error_;
}

int TextFile::Create(const std::string& path) {
  Reset(/*writing=*/true);
  error_ = OpenHost(path, O_WRONLY | O_CREAT | O_TRUNC, &fd_);
  return error_;
}

int TextFile::CreateNew(const std::string& path) {
  Reset(/*writing=*/true);
  error_ = OpenHost(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, &fd_);
  return error_;
}

void TextFile::Adopt(int fd) {
  Reset(/*writing=*/true);
  fd_ = fd;
  error_ = fd < 0 ? kAccessDenied : kOk;
}

int TextFile::Append(const std::string& path) {
  Reset(/*writing=*/true);
  error_ = OpenHost(path, O_RDWR, &fd_);
  if (error_) return error_;
  // The first new line goes over a Ctrl-Z at the very end.
  const off_t size = lseek(fd_, 0, SEEK_END);
  append_from_ = size;
  char last = 0;
  if (size > 0 && pread(fd_, &last, 1, size - 1) == 1 && last == kEndOfFile) {
    end_mark_ = true;
    lseek(fd_, size - 1, SEEK_SET);
    if (size < 2 || pread(fd_, &last, 1, size - 2) != 1) last = '\n';
  }
  // A last line without its line end gets one, so the new line is not glued onto it.
  open_line_ = size > 0 && last != '\n' && last != '\r';
  return kOk;
}

// A failed append takes back all it wrote: the file holds exactly its old lines again.
void TextFile::UndoAppend() {
  if (append_from_ < 0) return;
  if (ftruncate(fd_, append_from_) == 0 && end_mark_) {
    const char mark = kEndOfFile;
    [[maybe_unused]] ssize_t n = pwrite(fd_, &mark, 1, append_from_ - 1);
  }
  append_from_ = -1;
}

int TextFile::FlushOut() {
  size_t done = 0;
  while (done < buf_.size() && !error_) {
    const ssize_t n = write(fd_, buf_.data() + done, buf_.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n == 0) {
      error_ = kWriteFault;
    } else if (errno != EINTR) {
      error_ = WriteErrno(errno);
    }
  }
  buf_.clear();
  if (error_) UndoAppend();
  return error_;
}

int TextFile::Close() {
  if (fd_ < 0) return kFileNotOpen;
  int result = kOk;
  if (writing_) {
    FlushOut();
    if (close(fd_) != 0 && !error_) error_ = WriteErrno(errno);
    result = error_;
  } else {
    close(fd_);
  }
  fd_ = -1;
  buf_.clear();
  pos_ = 0;
  return result;
}

int TextFile::Write(std::string_view text) {
  if (fd_ < 0) return kFileNotOpen;
  if (!writing_) return kNotOpenForOutput;
  if (error_) return error_;
  if (open_line_) {
    open_line_ = false;
    buf_.append("\r\n");
  }
  buf_.append(text);
  if (buf_.size() >= kChunk) return FlushOut();
  return kOk;
}

int TextFile::WriteLine(std::string_view text) {
  if (int err = Write(text)) return err;
  return Write("\r\n");
}

int TextFile::Fill() {
  const size_t want = std::min(kChunk, read_left_);
  buf_.resize(want);
  pos_ = 0;
  for (;;) {
    const ssize_t n = want == 0 ? 0 : read(fd_, buf_.data(), want);
    if (n >= 0) {
      buf_.resize(size_t(n));
      read_left_ -= size_t(n);
      return int(n);
    }
    if (errno != EINTR) {
      error_ = kReadFault;
      buf_.clear();
      return 0;
    }
  }
}

int TextFile::Peek() {
  if (fd_ < 0 || writing_ || eof_) return -1;
  if (pos_ >= buf_.size() && Fill() == 0) {
    eof_ = true;
    return -1;
  }
  const int c = static_cast<unsigned char>(buf_[pos_]);
  if (c == kEndOfFile) {
    eof_ = true;
    return -1;
  }
  return c;
}

int TextFile::Get() {
  const int c = Peek();
  if (c >= 0) ++pos_;
  return c;
}

bool TextFile::Eof() {
  return Peek() < 0;
}

std::string TextFile::ReadLine() {
  return ReadLine(kMaxString);
}

std::string TextFile::ReadLine(size_t max) {
  std::string line;
  if (fd_ < 0) {
    error_ = kFileNotOpen;
    return line;
  }
  if (writing_) {
    error_ = kNotOpenForInput;
    return line;
  }
  for (int c = Get(); c >= 0; c = Get()) {
    if (c == '\n') break;
    if (c == '\r') {
      if (Peek() == '\n') Get();
      break;
    }
    // A longer line is cut; the rest of it is skipped.
    if (line.size() < max) line += char(c);
  }
  return line;
}

int16_t TextFile::ReadNumberLine() {
  if (fd_ < 0 || writing_) {
    error_ = fd_ < 0 ? kFileNotOpen : kNotOpenForInput;
    return 0;
  }
  // Characters up to 32 are skipped, line ends too.
  while (Peek() >= 0 && Peek() <= 32) Get();
  const int first = Peek();
  int64_t value = 0;
  bool negative = false, hex = false, digits = false;
  if (first == '+' || first == '-' || first == '$') {
    Get();
    negative = first == '-';
    hex = first == '$';
  }
  for (;;) {
    const int c = Peek();
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    Get();
    digits = true;
    if (value <= 0xFFFFF) value = value * (hex ? 16 : 10) + digit;
  }
  // When the first character after the skipped ones is not a digit, the number is 0 and that
  // character is consumed.
  if (!digits && first >= 0 && first != '+' && first != '-' && first != '$') Get();
  int16_t result = 0;
  if (digits && hex && value <= 0xFFFF) {
    result = int16_t(uint16_t(negative ? -value : value));
  } else if (digits && !hex) {
    const int64_t v = negative ? -value : value;
    if (v >= INT16_MIN && v <= INT16_MAX) result = int16_t(v);
  }
  ReadLine();
  return result;
}

int RewriteInPlace(const std::string& name, const std::function<int(TextFile&)>& write) {
  std::string old;
  int fd = -1;
  const bool had_old = OpenHost(name, O_RDONLY, &fd) == kOk;
  if (had_old) {
    char buf[kChunk];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) old.append(buf, size_t(n));
    const bool read_whole = n == 0;
    close(fd);
    // Without the old bytes nothing could be put back: leave the file alone.
    if (!read_whole) return kReadFault;
  }
  TextFile file;
  if (int err = file.Create(name)) return err;
  int err = write(file);
  if (file.IsOpen()) {
    const int close_err = file.Close();
    if (!err) err = close_err;
  }
  if (err && had_old) {
    TextFile back;
    if (back.Create(name) == kOk) {
      back.Write(old);
      back.Close();
    }
  }
  return err;
}

}  // namespace dos
