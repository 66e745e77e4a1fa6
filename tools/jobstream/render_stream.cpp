// The job file walked a block at a time, its pages drawn a piece of data at a time.
#include "render_stream.h"

#include <algorithm>
#include <cstring>

#include "kolt/job_stream.h"

namespace jobstream {
namespace {
// The file is read through a window of this many bytes while the blocks are walked, and a
// page's data in pieces of this many bytes while it is drawn.
constexpr size_t kWindowBytes = 1 << 16;
constexpr size_t kPieceBytes = 1 << 20;
// A DEVMODE block shorter than the DEVMODE's dmDriverExtra field holds no DEVMODE header.
constexpr uint64_t kDevmodeMinimum = 72;

uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool KnownType(uint32_t type) {
  return type == kBlockEmpty || type == kBlockPageEnd || type == kBlockJobStart || type == kBlockPageStart ||
         type == kBlockData || type == kBlockJobDevmode;
}

std::string TypeName(uint32_t type) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[type >> 4 & 15], kDigits[type & 15]};
}
}  // namespace

JobFileReader::~JobFileReader() {
  if (file_) std::fclose(file_);
}

bool JobFileReader::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_ || fseeko(file_, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(file_);
  if (end < 0) return false;
  size_ = static_cast<uint64_t>(end);
  WalkBlocks();
  return !std::ferror(file_);
}

bool JobFileReader::Peek(uint64_t at, uint8_t* out, size_t n) {
  if (at < bufferAt_ || at + n > bufferAt_ + buffer_.size()) {
    buffer_.resize(static_cast<size_t>(std::min<uint64_t>(kWindowBytes, size_ - at)));
    bufferAt_ = at;
    if (fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0 ||
        std::fread(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      buffer_.clear();
      return false;
    }
    if (n > buffer_.size()) return false;
  }
  std::memcpy(out, buffer_.data() + (at - bufferAt_), n);
  return true;
}

// As DecodeJob takes a block: a header of a known type whose payload lies within the file.
bool JobFileReader::ValidHeaderAt(uint64_t at) {
  uint8_t h[sizeof(StreamBlockHeader)];
  if (size_ - at < sizeof h || !Peek(at, h, sizeof h)) return false;
  const uint32_t type = U32(h), length = U32(h + 4);
  if (!KnownType(type) || length > size_ - at - sizeof h) return false;
  return type != kBlockEmpty || length == 0;
}

void JobFileReader::WalkBlocks() {
  int page = 0;
  auto pageOf = [this](int index) -> PageData& {
    if (pages_.empty() || pages_.back().index != index) pages_.push_back(PageData{index, {}});
    return pages_.back();
  };
  auto fail = [&](uint64_t at, std::string message) {
    blockErrors_.push_back(Error{at, page, std::move(message)});
  };
  for (uint64_t at = 0; at < size_;) {
    uint8_t h[sizeof(StreamBlockHeader)] = {};
    if (ValidHeaderAt(at) && Peek(at, h, sizeof h)) {
      const uint32_t type = U32(h), length = U32(h + 4);
      if (type == kBlockPageStart) pageOf(++page);
      if (type == kBlockJobDevmode && length < kDevmodeMinimum)
        fail(at, "job DEVMODE block of " + std::to_string(length) + " bytes holds no DEVMODE header");
      if (type == kBlockData) {
        PageData& p = pageOf(page);
        const uint64_t joined =
            p.segments.empty() ? 0 : p.segments.back().joinedAt + p.segments.back().length;
        p.segments.push_back(Segment{at + sizeof h, joined, length});
      }
      at += sizeof h + length;
      continue;
    }
    // Unframed bytes up to the next valid header; said why when they look like a header.
    const uint64_t left = size_ - at;
    const size_t seen = static_cast<size_t>(std::min<uint64_t>(left, sizeof h));
    Peek(at, h, seen);
    bool looksLikeHeader = h[0] >= 0xF0;
    for (size_t i = 1; i < 4 && i < left; ++i) looksLikeHeader = looksLikeHeader && h[i] == 0;
    if (looksLikeHeader) {
      const uint32_t type = h[0];
      if (left < sizeof h)
        fail(at, "block header cut off after " + std::to_string(left) + " bytes");
      else if (!KnownType(type))
        fail(at, "unknown block type 0x" + TypeName(type));
      else if (type == kBlockEmpty)
        fail(at, "empty block with a length of " + std::to_string(U32(h + 4)));
      else
        fail(at, "block length " + std::to_string(U32(h + 4)) + " runs past the end of the input (" +
                     std::to_string(left - sizeof h) + " bytes left)");
    }
    uint64_t next = at + 1;
    while (next < size_ && !ValidHeaderAt(next)) ++next;
    at = next;
  }
}

uint64_t JobFileReader::FileOffset(const PageData& page, uint64_t joined) const {
  for (const Segment& s : page.segments)
    if (joined >= s.joinedAt && joined < s.joinedAt + s.length) return s.fileAt + (joined - s.joinedAt);
  return page.segments.empty() ? 0 : page.segments.back().fileAt + page.segments.back().length;
}

bool JobFileReader::RenderPage(size_t index, const RenderOptions& options, Picture* picture,
                               std::string* error, std::vector<std::string>* notes,
                               std::vector<Error>* recordErrors) {
  const PageData& page = pages_.at(index);
  PageRenderer renderer(options, picture, notes);
  std::vector<uint8_t> pending;  // joined data not drawn yet: a record's first bytes
  uint64_t pendingAt = 0;        // where it starts in the joined data
  bool refused = false, stopped = false;
  // Draws the complete records of `pending`; errors past the last of them wait for more data
  // unless this is the page's end.
  auto draw = [&](bool last) {
    std::vector<Error> found;
    const std::vector<Record> records = DecodeRecords(pending.data(), pending.size(), {}, &found);
    size_t used = 0;
    for (const Record& r : records) {
      if (!refused && !renderer.Draw(r.op, pending.data() + r.offset, r.size, error)) refused = true;
      used = static_cast<size_t>(r.offset + r.size);
    }
    for (Error& e : found)
      if (last || e.offset < used)
        recordErrors->push_back(
            Error{FileOffset(page, pendingAt + e.offset), page.index, std::move(e.message)});
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    pendingAt += used;
    // An unknown opcode ends the page's records whatever follows.
    if (!pending.empty() && !RecordName(pending[0])) stopped = true;
  };
  for (const Segment& s : page.segments) {
    for (uint64_t done = 0; done < s.length && !refused && !stopped;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(kPieceBytes, s.length - done));
      const size_t at = pending.size();
      pending.resize(at + piece);
      if (fseeko(file_, static_cast<off_t>(s.fileAt + done), SEEK_SET) != 0 ||
          std::fread(pending.data() + at, 1, piece, file_) != piece) {
        *error = "the file could not be read";
        return false;
      }
      done += piece;
      draw(false);
    }
  }
  if (refused) return false;
  draw(true);
  if (refused) return false;
  return renderer.Finish(error);
}

}  // namespace jobstream
