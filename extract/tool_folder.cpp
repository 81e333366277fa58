/*
 * Runs a host tool in a freshly made folder, collects what it left there and deletes the folder.
 * The lone file has to be read before the removal, so its bytes travel in the outcome. Exit status
 * and file are reported separately, leaving the caller to weigh them.
 */
#include "extract/tool_folder.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/dos/host_tool.h"

namespace extract {

namespace fs = std::filesystem;

namespace {

// A folder of a name no one else has, made anew (an existing one is never reused).
bool MakePrivateFolder(const std::string& parent, fs::path* folder) {
  std::random_device random;
  for (int attempt = 0; attempt < 20; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, ".zv-extract.%08x", unsigned(random()));
    std::error_code error;
    *folder = fs::path(parent) / name;
    if (fs::create_directory(*folder, error)) {
      fs::permissions(*folder, fs::perms::owner_all, error);
      return true;
    }
    // An existing folder gives false with no error set, so the loop tries another name, as it does
    // for file_exists; other errors, such as a missing parent, would recur.
    if (error && error != std::errc::file_exists) return false;
  }
  return false;
}

// The one entry that is not a folder, anywhere inside `folder`, when there is exactly one and
// it is a plain file.
bool OnePlainFile(const fs::path& folder, fs::path* file) {
  std::error_code error;
  int found = 0;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // symlink_status looks at a link itself, so a link to a plain file is not taken for one.
    const fs::file_status status = it->symlink_status(error);
    if (error || fs::is_directory(status)) continue;
    if (++found > 1 || !fs::is_regular_file(status)) return false;
    *file = it->path();
  }
  return !error && found == 1;
}

}  // namespace

ToolOutcome UnpackWithTool(const Job& job, const std::vector<std::string>& argv) {
  ToolOutcome outcome;
  fs::path folder;
  // Without a folder nothing runs and status stays -1, which ToolSucceeds reports as false.
  if (!MakePrivateFolder(job.target, &folder)) return outcome;
  const dos::HostToolResult run =
      dos::RunHostTool({argv, folder.string(), kDescriptionCap, job.deadline});
  outcome.status = run.status;
  outcome.output = run.output;
  fs::path file;
  if (OnePlainFile(folder, &file)) {
    std::ifstream in(file, std::ios::binary);
    outcome.bytes.resize(kDescriptionCap);
    in.read(outcome.bytes.data(), std::streamsize(kDescriptionCap));
    // A file shorter than the cap ends the read early; gcount gives the true length.
    outcome.bytes.resize(size_t(in.gcount()));
    std::error_code error;
    outcome.size = fs::file_size(file, error);
    outcome.one_file = !error && in.gcount() >= 0;
  }
  std::error_code error;
  fs::remove_all(folder, error);
  return outcome;
}

bool ToolSucceeds(const Job& job, const std::vector<std::string>& argv) {
  return UnpackWithTool(job, argv).status == 0;
}

}  // namespace extract
