// One archive and the readers that may read it: the format's own first (arj for ARJ, nomarch
// for ARC and PAK, libarchive for ZIP and LZH), unar after it where the first refuses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "extract/reader.h"

namespace extract {

// Whether the file at host path `path` opens for reading.
bool Readable(const std::string& path);

class Extractor {
 public:
  explicit Extractor(Job job);
  ~Extractor();
  // The first whole member of that name (see Candidates), cut at the description cap; false
  // when the archive holds none that unpacks whole and passes its checksum.
  bool Find(const std::string& name, std::string* bytes);
  // The archive's format in one word: ZIP, LZH, ARJ, ARC, PAK (ARC with PAK's own methods),
  // ZOO, RAR, 7Z, CAB; empty when it is none of them.
  std::string FormatName();

 private:
  struct Source {
    std::unique_ptr<Reader> reader;
    bool listed = false;
    bool complete = false;
    std::vector<Member> members;
  };
  void Add(std::unique_ptr<Reader> reader);
  Source& Listed(size_t which);

  Job job_;
  std::string head_;  // the archive's first bytes
  std::vector<Source> sources_;
};

}  // namespace extract
