// Blocks, unframed bytes and pages of a job stream.
#include "job_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kolt/job_stream.h"

namespace jobstream {

// Each of these factories sets the kind and the one member that kind uses, leaving the others at
// their defaults.
Value Value::Null() { return Value(); }
Value Value::Bool(bool b) {
  Value v;
  v.kind = kBool;
  v.number = b;
  return v;
}
Value Value::Number(int64_t n) {
  Value v;
  v.kind = kNumber;
  v.number = n;
  return v;
}
Value Value::Text(std::string s) {
  Value v;
  v.kind = kText;
  v.text = std::move(s);
  return v;
}
Value Value::List(std::vector<Value> items) {
  Value v;
  v.kind = kList;
  v.items = std::move(items);
  return v;
}
Value Value::Object(std::vector<Field> members) {
  Value v;
  v.kind = kObject;
  v.members = std::move(members);
  return v;
}

namespace {
// Byte offsets of dmSize and dmDriverExtra in a DEVMODEW, read directly so that the payload need
// not be aligned or complete.
constexpr size_t kDevmodeSizeAt = 68;
constexpr size_t kDevmodeExtraAt = 70;

// Copies instead of casting because blocks can start at any byte of the input; the value is read
// in the host's byte order.
uint32_t U32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t U16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

bool KnownType(uint32_t type) {
  return type == kBlockEmpty || type == kBlockPageEnd || type == kBlockJobStart || type == kBlockPageStart ||
         type == kBlockData || type == kBlockJobDevmode;
}

// A header of a known type whose payload lies within the input.
bool ValidHeaderAt(const uint8_t* data, size_t size, size_t at) {
  // Needs at <= size, or the subtraction wraps. Passing this test also keeps the subtraction in
  // the length check from wrapping.
  if (size - at < sizeof(StreamBlockHeader)) return false;
  const uint32_t type = U32(data + at), length = U32(data + at + 4);
  // Compares with the bytes left instead of adding to the offset, so a huge length cannot
  // overflow: with 20 bytes after the header, 20 passes and 21 fails.
  if (!KnownType(type) || length > size - at - sizeof(StreamBlockHeader)) return false;
  return type != kBlockEmpty || length == 0;
}

std::string Hex8(uint32_t v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

std::string TypeName(uint32_t type) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", type);
  return buf;
}

Value DevmodeOf(const uint8_t* p, size_t n) {
  // Both 16-bit fields must lie in the payload, so fewer than 72 bytes gives null, which DecodeJob
  // reports as an error.
  if (n < kDevmodeExtraAt + 2) return Value::Null();
  const uint16_t dmSize = U16(p + kDevmodeSizeAt);
  Value signature = Value::Null();
  // The signature is the four bytes right after the public part: a dmSize of 220 needs at least
  // 224 bytes, otherwise it stays null.
  if (size_t{dmSize} + 4 <= n)
    signature = Value::Text(std::string(reinterpret_cast<const char*>(p + dmSize), 4));
  const auto crc = static_cast<uint32_t>(crc32(0L, p, static_cast<uInt>(n)));
  return Value::Object({{"dmSize", Value::Number(dmSize)},
                        {"dmDriverExtra", Value::Number(U16(p + kDevmodeExtraAt))},
                        {"signature", signature},
                        {"crc32", Value::Text(Hex8(crc))}});
}

// Where a page's joined data came from, to give record errors offsets in the input.
struct Segment {
  uint64_t joinedAt, inputAt, length;
};

struct PageData {
  int index;
  std::vector<uint8_t> bytes;
  std::vector<Segment> segments;
};

// Maps an offset in the joined data back to the input. With segments {0, 108, 50} and {50, 300,
// 20}, joined offset 60 is 300 + 10 = 310. An offset past the data gives the end of the last
// segment, and a page without segments gives 0.
uint64_t InputOffset(const PageData& page, uint64_t joined) {
  for (const Segment& s : page.segments)
    if (joined >= s.joinedAt && joined < s.joinedAt + s.length) return s.inputAt + (joined - s.joinedAt);
  return page.segments.empty() ? 0 : page.segments.back().inputAt + page.segments.back().length;
}

// Looks only at the last page, which is enough because DecodeJob never lowers its page number. The
// reference is good only until the next page is added.
PageData& PageOf(std::vector<PageData>& pages, int index) {
  if (pages.empty() || pages.back().index != index) pages.push_back(PageData{index, {}, {}});
  return pages.back();
}

void AddError(Job& job, uint64_t offset, int page, std::string message) {
  job.errors.push_back(Error{offset, page, std::move(message)});
}
}  // namespace

// Walks the input once, taking a valid block or a raw run at each step, and decodes records only
// after the walk, when each page's data is complete.
Job DecodeJob(const uint8_t* data, size_t size, const DecodeOptions& options) {
  Job job;
  job.bytes = size;
  std::vector<PageData> pages;
  int page = 0;
  for (size_t at = 0; at < size;) {
    if (ValidHeaderAt(data, size, at)) {
      const uint32_t type = U32(data + at), length = U32(data + at + 4);
      // Creates the page at its start block, so a page without data blocks still appears in the
      // job. Data before the first start block goes to page 0.
      if (type == kBlockPageStart) PageOf(pages, ++page);
      Block block;
      block.offset = at;
      block.type = TypeName(type);
      block.length = length;
      block.page = page;
      const uint8_t* payload = data + at + sizeof(StreamBlockHeader);
      if (type == kBlockPageEnd || type == kBlockJobStart || type == kBlockPageStart) {
        block.hasText = true;
        block.text.assign(reinterpret_cast<const char*>(payload), length);
      } else if (type == kBlockJobDevmode) {
        block.devmode = DevmodeOf(payload, length);
        if (block.devmode.kind == Value::kNull)
          AddError(job, at, page,
                   "job DEVMODE block of " + std::to_string(length) + " bytes holds no DEVMODE header");
      } else if (type == kBlockData) {
        PageData& p = PageOf(pages, page);
        // The segment must be noted before the bytes are appended, since its joined position is
        // the size so far.
        p.segments.push_back(Segment{p.bytes.size(), at + sizeof(StreamBlockHeader), length});
        p.bytes.insert(p.bytes.end(), payload, payload + length);
      }
      job.blocks.push_back(std::move(block));
      at += sizeof(StreamBlockHeader) + length;
      continue;
    }
    // Not a block here: say why when it looks like a header, then take the unframed bytes up
    // to the next valid header.
    const size_t left = size - at;
    // Reads as a little-endian type of 0xF0 to 0xFF: one high byte, then zeros. Near the end of
    // the input only the bytes present are tested.
    bool looksLikeHeader = data[at] >= 0xF0;
    for (size_t i = 1; i < 4 && i < left; ++i) looksLikeHeader = looksLikeHeader && data[at + i] == 0;
    if (looksLikeHeader) {
      const uint32_t type = data[at];
      // This case comes first because later ones read the length field. Once the other cases are
      // ruled out, only an overlong length can have made the header invalid.
      if (left < sizeof(StreamBlockHeader))
        AddError(job, at, page, "block header cut off after " + std::to_string(left) + " bytes");
      else if (!KnownType(type))
        AddError(job, at, page, "unknown block type 0x" + TypeName(type));
      else if (type == kBlockEmpty)
        AddError(job, at, page, "empty block with a length of " + std::to_string(U32(data + at + 4)));
      else
        AddError(job, at, page,
                 "block length " + std::to_string(U32(data + at + 4)) + " runs past the end of the input (" +
                     std::to_string(left - sizeof(StreamBlockHeader)) + " bytes left)");
    }
    // The byte at this offset has already failed as a header, so starting one further on ensures
    // progress.
    size_t next = at + 1;
    while (next < size && !ValidHeaderAt(data, size, next)) ++next;
    Block raw;
    raw.offset = at;
    raw.type = "raw";
    raw.length = next - at;
    raw.page = page;
    raw.hasText = true;
    raw.text.assign(reinterpret_cast<const char*>(data + at), next - at);
    job.blocks.push_back(std::move(raw));
    at = next;
  }
  // Joining comes first so that a record may span several data blocks.
  for (PageData& p : pages) {
    std::vector<Error> errors;
    Page decoded;
    decoded.index = p.index;
    decoded.records = DecodeRecords(p.bytes.data(), p.bytes.size(), options, &errors);
    for (Error& e : errors) AddError(job, InputOffset(p, e.offset), p.index, std::move(e.message));
    // Moves the bytes out, so it has to follow the decoding that reads them.
    if (options.keepData) decoded.data = std::move(p.bytes);
    job.pages.push_back(std::move(decoded));
  }
  // Record errors were added after all the framing errors; sorting merges them by input offset,
  // and stability keeps errors at the same offset in the order found.
  std::stable_sort(job.errors.begin(), job.errors.end(),
                   [](const Error& a, const Error& b) { return a.offset < b.offset; });
  return job;
}

}  // namespace jobstream
