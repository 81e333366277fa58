// DOS error numbers of host failures and the run-time library's fatal error exit.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"

namespace dos {
namespace internal {

int MapErrno(int err, int missing) {
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      return missing;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kWriteFault;
    case EIO:
      return kReadFault;
    case EXDEV:
      return kNotSameDevice;
    default:  // EACCES, EPERM, EROFS, EEXIST, EISDIR, EBUSY, ...
      return kAccessDenied;
  }
}

}  // namespace internal

namespace {

std::function<void()> restore_hook;
bool restored = false;

}  // namespace

void SetRestoreHook(std::function<void()> hook) {
  restore_hook = std::move(hook);
  restored = false;
}

void RestoreTerminal() {
  if (restored || !restore_hook) return;
  restored = true;
  restore_hook();
}

void RuntimeError(int code) {
  RestoreTerminal();
  fflush(stdout);
  char line[40];
  const int n = snprintf(line, sizeof line, "\nRuntime error: %03d\n", code);
  if (n > 0 && write(STDOUT_FILENO, line, size_t(n)) < 0) {
    // Nothing more can be reported when stdout is gone.
  }
  exit(code);
}

}  // namespace dos
