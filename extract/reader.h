// What every archive reader of the extractors offers: the archive's plain files, and one of
// them unpacked and checked.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace extract {

// An extracted description is cut here; the rest of a longer one is never written.
constexpr uint64_t kDescriptionCap = 64 * 1024;

struct Member {
  std::string name;  // as stored, with "/" (or "\") between folders
  uint64_t size = 0;
  uint32_t check = 0;  // the archive's checksum of the unpacked bytes, where the reader uses it
  int index = 0;       // the member's place in the archive
};

// Where the reader may work and until when.
struct Job {
  std::string archive;  // absolute host path
  std::string target;   // host folder the description goes to
  std::chrono::steady_clock::time_point deadline;
};

class Reader {
 public:
  explicit Reader(Job job) : job_(std::move(job)) {}
  virtual ~Reader() = default;
  // The archive's plain files (no folders, no links) in archive order; false when the reader
  // cannot read the archive at all.
  virtual bool List(std::vector<Member>* members) = 0;
  // The member's first kDescriptionCap bytes; true only when the whole member was unpacked
  // and passed its checksum.
  virtual bool Unpack(const Member& member, std::string* bytes) = 0;

 protected:
  Job job_;
};

}  // namespace extract
