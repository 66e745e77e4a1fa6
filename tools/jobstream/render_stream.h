// The pages of a job file drawn as the file is read. A banded page is a hundred megabytes of
// band images at its device's resolution: the reader walks the blocks once for where each
// page's data lies, then reads a page's data a piece at a time and draws each record as it
// is complete, so that neither the file nor a page is ever held whole.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "job_decoder.h"
#include "job_renderer.h"

namespace jobstream {

class JobFileReader {
 public:
  JobFileReader() = default;
  ~JobFileReader();
  JobFileReader(const JobFileReader&) = delete;
  JobFileReader& operator=(const JobFileReader&) = delete;

  // Walks the file's blocks; false when it cannot be read.
  bool Open(const std::string& path);
  size_t Pages() const { return pages_.size(); }
  // What is wrong with the blocks, as DecodeJob says it.
  const std::vector<Error>& BlockErrors() const { return blockErrors_; }
  // Draws page `index` (from 0) as RenderPage does; what is wrong with its records is added
  // to recordErrors, with offsets in the file.
  bool RenderPage(size_t index, const RenderOptions& options, Picture* picture, std::string* error,
                  std::vector<std::string>* notes, std::vector<Error>* recordErrors);

 private:
  // A data block's payload: where it lies in the file and in its page's joined data.
  struct Segment {
    uint64_t fileAt, joinedAt, length;
  };
  struct PageData {
    int index = 0;
    std::vector<Segment> segments;
  };
  bool Peek(uint64_t at, uint8_t* out, size_t n);
  bool ValidHeaderAt(uint64_t at);
  void WalkBlocks();
  uint64_t FileOffset(const PageData& page, uint64_t joined) const;

  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  std::vector<uint8_t> buffer_;  // the file's bytes from bufferAt_
  uint64_t bufferAt_ = 0;
  std::vector<PageData> pages_;
  std::vector<Error> blockErrors_;
};

}  // namespace jobstream
