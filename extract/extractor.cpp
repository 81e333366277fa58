#include "extract/extractor.h"

#include <cstdio>

#include "extract/arc_reader.h"
#include "extract/arj_reader.h"
#include "extract/candidates.h"
#include "extract/libarchive_reader.h"
#include "extract/unar_reader.h"

namespace extract {

namespace {

constexpr size_t kHeadBytes = 32;
constexpr char kZooTag[] = "\xdc\xa7\xc4\xfd";  // at offset 20 of every ZOO archive
constexpr size_t kZooTagAt = 20;

bool LooksLikeZoo(const std::string& head) {
  return head.size() >= kZooTagAt + 4 && head.compare(kZooTagAt, 4, kZooTag) == 0;
}

// The first bytes of the file at `path`; fewer when it is shorter or cannot be read. C stdio
// rather than a stream: the first stream of a run builds the whole locale, which an archive
// without descriptions otherwise never needs.
std::string Head(const std::string& path) {
  std::string head(kHeadBytes, '\0');
  std::FILE* in = std::fopen(path.c_str(), "rb");
  const size_t got = in ? std::fread(head.data(), 1, head.size(), in) : 0;
  if (in) std::fclose(in);
  head.resize(got);
  return head;
}

}  // namespace

bool Readable(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in) std::fclose(in);
  return in != nullptr;
}

Extractor::Extractor(Job job) : job_(std::move(job)) {
  head_ = Head(job_.archive);
  if (LooksLikeArj(head_)) {
    Add(std::make_unique<ArjReader>(job_));
  } else if (LooksLikeArc(head_)) {
    Add(std::make_unique<ArcReader>(job_));
  } else if (!LooksLikeZoo(head_)) {
    Add(std::make_unique<LibarchiveReader>(job_));
  }
  Add(std::make_unique<UnarReader>(job_));
}

Extractor::~Extractor() = default;

void Extractor::Add(std::unique_ptr<Reader> reader) {
  sources_.emplace_back();
  sources_.back().reader = std::move(reader);
}

Extractor::Source& Extractor::Listed(size_t which) {
  Source& source = sources_[which];
  if (!source.listed) {
    source.complete = source.reader->List(&source.members);
    source.listed = true;
  }
  return source;
}

bool Extractor::Find(const std::string& name, std::string* bytes) {
  for (size_t which = 0; which < sources_.size(); ++which) {
    Source& source = Listed(which);
    bool refused = !source.complete;
    for (const Member& member : Candidates(source.members, name)) {
      if (source.reader->Unpack(member, bytes)) return true;
      refused = true;
    }
    // A name the first reader lists nowhere is not there: unar is asked only after a refusal.
    if (!refused) return false;
  }
  return false;
}

std::string Extractor::FormatName() {
  if (LooksLikeArj(head_)) return Listed(0).complete ? "ARJ" : "";
  if (LooksLikeArc(head_)) {
    if (!Listed(0).complete) return "";
    return static_cast<ArcReader&>(*sources_[0].reader).HasPakMethods() ? "PAK" : "ARC";
  }
  if (LooksLikeZoo(head_)) return Listed(0).complete ? "ZOO" : "";
  return static_cast<LibarchiveReader&>(*sources_[0].reader).FormatName();
}

}  // namespace extract
