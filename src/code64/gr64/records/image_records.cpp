#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pdev/pdev.h"
#include "records/display_records.h"
#include "records/record_fill.h"
#include "winsub/errors.h"

namespace {
constexpr uint32_t kBatchBytes = 0x100000;
constexpr uint32_t kHeaderBytes = sizeof(ImageRecordHeader);

struct ImageLayout {
  uint32_t paletteBytes;
  uint64_t rowBytes;        // a row as sent
  uint64_t sourceRowBytes;  // a row of the source
  bool gray;
  uint8_t format[3];
  uint64_t size;         // the whole record
  uint32_t headerBytes;  // header, palette and (after a 6-byte palette) the first 2 row bytes
};

uint32_t BitsOf(uint32_t code) { return code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24; }
uint32_t PaletteBytesOf(uint32_t code) { return code == 0 ? 6 : code == 1 ? 48 : code == 2 ? 768 : 0; }
uint64_t PaddedRow(uint32_t pixels, uint32_t bits) { return (uint64_t{pixels} * bits + 31) / 32 * 4; }

// The job sends each image in one reservation, never converted.
bool WholeImage(const Pdev* pdev) {
  return pdev->printMethod == 5 || pdev->apiUse || pdev->jobDevmodeBlock || pdev->printMethod7;
}

bool FitsI32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// false when the record cannot be laid out: a size its u32 field cannot hold, a destination
// edge beyond 32 bits, or rows wider than any reservation.
bool MakeLayout(const Pdev* pdev, const ImageRecordSource* image, bool byRows, bool gray, ImageLayout* out) {
  const uint32_t code = byRows ? (image->format & 0x7F) : (image->format & 0xF);
  out->gray = gray;
  out->paletteBytes = image->palette && !gray ? PaletteBytesOf(code) : 0;
  out->sourceRowBytes = PaddedRow(image->pixelsPerRow, BitsOf(code));
  out->rowBytes = gray ? PaddedRow(image->pixelsPerRow, 8) : out->sourceRowBytes;
  uint8_t low = static_cast<uint8_t>(image->format);
  if (gray) low = static_cast<uint8_t>((low & 0xF0) | 2 | kImageGray);
  if (!out->paletteBytes) low |= kImageNoPalette;
  uint8_t mid = static_cast<uint8_t>(image->format >> 8);
  if (pdev->imagePrint && !byRows) mid |= kImageBanded;
  out->format[0] = static_cast<uint8_t>(image->format >> 16);
  out->format[1] = low;
  out->format[2] = mid;
  out->size = (out->paletteBytes + uint64_t{image->rows} * out->rowBytes + kHeaderBytes + 3) & ~uint64_t{3};
  out->headerBytes = RoundUp4(kHeaderBytes + out->paletteBytes);
  return out->size <= UINT32_MAX && out->rowBytes <= kMaxRecord &&
         FitsI32(int64_t{image->x} + image->width) && FitsI32(int64_t{image->y} + image->height);
}

const BYTE* SourceRow(const ImageRecordSource* image, const ImageLayout& layout, uint64_t row) {
  const uint64_t step = row * layout.sourceRowBytes;
  return image->backwards ? image->firstRow - step : image->firstRow + step;
}

// 24-bit blue, green, red pixels as 8-bit gray, the rest of the row zero. Most of a band is
// white paper: eight white pixels (24 bytes of 0xFF) are eight bytes of 255 at once.
void GrayRow(const BYTE* source, uint32_t pixels, uint64_t rowBytes, BYTE* out) {
  uint32_t i = 0;
  while (i + 8 <= pixels) {
    uint64_t words[3];
    std::memcpy(words, source, sizeof words);
    if ((words[0] & words[1] & words[2]) == ~uint64_t{0}) {
      std::memset(out + i, 0xFF, 8);
    } else {
      for (size_t k = 0; k < 8; ++k)
        out[i + k] = static_cast<BYTE>(
            (source[3 * k + 2] * 306 + source[3 * k + 1] * 601 + source[3 * k] * 117) >> 10);
    }
    i += 8;
    source += 24;
  }
  for (; i < pixels; ++i, source += 3)
    out[i] = static_cast<BYTE>((source[2] * 306 + source[1] * 601 + source[0] * 117) >> 10);
  std::memset(out + pixels, 0, rowBytes - pixels);
}

// Bytes [from, to) of the rows as sent, one after another; zero past the last row. Gray rows
// are asked for whole (they never follow a 6-byte palette).
void FillRows(const ImageRecordSource* image, const ImageLayout& layout, uint64_t from, uint64_t to,
              BYTE* out) {
  const uint64_t rowBytes = layout.rowBytes;
  while (from < to) {
    const uint64_t row = rowBytes ? from / rowBytes : image->rows;
    if (row >= image->rows) {
      std::memset(out, 0, to - from);
      return;
    }
    const uint64_t offset = from % rowBytes;
    const uint64_t n = std::min(rowBytes - offset, to - from);
    const BYTE* source = SourceRow(image, layout, row);
    if (layout.gray)
      GrayRow(source, image->pixelsPerRow, rowBytes, out);
    else
      std::memcpy(out, source + offset, n);
    out += n;
    from += n;
  }
}

// The header reservation: header, palette and the first row bytes up to a multiple of 4.
BYTE* WriteHeader(RecordStream* stream, const ImageRecordSource* image, const ImageLayout& layout,
                  uint32_t reserve) {
  BYTE* record = AllocRecord(stream, reserve);
  if (!record) return nullptr;
  ImageRecordHeader h = {};
  h.opcode = kRecordImage;
  std::memcpy(h.format, layout.format, 3);
  h.size = static_cast<uint32_t>(layout.size);
  h.dest = JobRect{image->x, image->y, image->x + image->width, image->y + image->height};
  h.sourceX = image->sourceX;
  h.sourceY = image->sourceY;
  h.pixelsPerRow = image->pixelsPerRow;
  h.rows = image->rows;
  h.x = image->x;
  h.y = image->y;
  h.width = image->width;
  h.height = image->height;
  std::memcpy(record, &h, sizeof h);
  if (layout.paletteBytes) std::memcpy(record + kHeaderBytes, image->palette, layout.paletteBytes);
  const uint32_t shift = reserve - kHeaderBytes - layout.paletteBytes;
  FillRows(image, layout, 0, shift, record + kHeaderBytes + layout.paletteBytes);
  return record;
}

// A row that finds no room leaves a record shorter than its size in the buffer: the page's
// buffer is dropped unwritten and the output marked failed.
BYTE* DropPage(RecordStream* stream) {
  stream->owner->flags |= kPdevOutputFailed;
  FreeChunks(stream);
  ResetStream(stream);
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

// Rows [first, image rows) each in a reservation of its own.
bool RowsOneByOne(RecordStream* stream, const ImageRecordSource* image, const ImageLayout& layout,
                  uint32_t first, uint32_t shift) {
  if (!layout.rowBytes) return true;
  const auto rowBytes = static_cast<uint32_t>(layout.rowBytes);
  for (uint64_t row = first; row < image->rows; ++row) {
    BYTE* at = AllocRecord(stream, rowBytes);
    if (!at) return false;
    FillRows(image, layout, row * rowBytes + shift, (row + 1) * rowBytes + shift, at);
  }
  return true;
}

bool OutputFailed(RecordStream* stream) { return stream->owner->flags & kPdevOutputFailed; }
}  // namespace

BYTE* WriteImageRecord(RecordStream* stream, const ImageRecordSource* image) {
  Pdev* pdev = stream->owner;
  ImageLayout layout;
  if (OutputFailed(stream)) return nullptr;
  if (WholeImage(pdev)) {
    if (!MakeLayout(pdev, image, false, false, &layout) || layout.size > kMaxRecord) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return WriteHeader(stream, image, layout, static_cast<uint32_t>(layout.size));
  }
  if (image->pixelsPerRow == 0) return nullptr;  // nothing to draw
  const bool gray = (!pdev->colorMachine || pdev->color == 1) && image->format == 4;
  if (!MakeLayout(pdev, image, false, gray, &layout)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  BYTE* record = WriteHeader(stream, image, layout, layout.headerBytes);
  if (!record) return nullptr;
  const uint32_t shift = layout.headerBytes - kHeaderBytes - layout.paletteBytes;
  const auto rowBytes = static_cast<uint32_t>(layout.rowBytes);
  const uint32_t perBatch = rowBytes > kBatchBytes ? 1 : kBatchBytes / rowBytes;
  for (uint32_t row = 0; row < image->rows;) {
    const uint32_t n = std::min(perBatch, image->rows - row);
    BYTE* at = AllocRecord(stream, n * rowBytes);
    if (!at) return RowsOneByOne(stream, image, layout, row, shift) ? record : DropPage(stream);
    FillRows(image, layout, uint64_t{row} * rowBytes + shift, uint64_t{row + n} * rowBytes + shift, at);
    row += n;
  }
  // A long image may have gone out in a flush by now: the pointer only marks success.
  return record;
}

BYTE* WriteImageRecordByRows(RecordStream* stream, const ImageRecordSource* image) {
  ImageLayout layout;
  if (OutputFailed(stream)) return nullptr;
  if (!MakeLayout(stream->owner, image, true, false, &layout)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  BYTE* record = WriteHeader(stream, image, layout, layout.headerBytes);
  if (!record) return nullptr;
  const uint32_t shift = layout.headerBytes - kHeaderBytes - layout.paletteBytes;
  return RowsOneByOne(stream, image, layout, 0, shift) ? record : DropPage(stream);
}
