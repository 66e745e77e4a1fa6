// The display-list records of one page: each opcode's size rule, fields and padding.
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "job_decoder.h"
#include "kolt/job_stream.h"

namespace jobstream {
namespace {
// Glyph bitmaps larger than this are reported, not expanded.
constexpr uint64_t kMaxGlyphBitmap = 64u << 20;

// Copies instead of casting the pointer, because a field may sit at an address that is not aligned
// for T. The value is read in the byte order of the host, and the caller must have checked that
// sizeof(T) bytes are there.
template <class T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Pads with zeros to at least the given number of digits and never cuts: Hex(0x1F, 8) gives
// 0000001f. The buffer holds the 16 digits of the largest value.
std::string Hex(uint64_t v, int digits) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
  return buf;
}

std::string HexBytes(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(2 * n, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = kDigits[p[i] >> 4];
    out[2 * i + 1] = kDigits[p[i] & 15];
  }
  return out;
}

Value Num(int64_t n) { return Value::Number(n); }
Value Rgb(uint8_t r, uint8_t g, uint8_t b) {
  // Red takes the top byte, so 255, 128, 0 packs to 0xFF8000 and prints as #ff8000; six digits
  // keep the leading zeros of dark colours.
  return Value::Text("#" + Hex(uint64_t{r} << 16 | uint64_t{g} << 8 | b, 6));
}
Value Point(const uint8_t* p) { return Value::List({Num(Load<int32_t>(p)), Num(Load<int32_t>(p + 4))}); }
// Reads 16 bytes as four signed 32-bit numbers and lists them in stored order, without checking
// that they are sorted.
Value Rect(const uint8_t* p) {
  return Value::List({Num(Load<int32_t>(p)), Num(Load<int32_t>(p + 4)), Num(Load<int32_t>(p + 8)),
                      Num(Load<int32_t>(p + 12))});
}

// One record being decoded: its bytes, its fields and what is wrong with it.
struct RecordCursor {
  // Points at the record's opcode byte, so the offsets used by the decoders count from the start
  // of the record, not of the page's data.
  const uint8_t* r;
  uint32_t size;
  uint64_t offset;  // in the joined data
  const DecodeOptions& options;
  std::vector<Error>* errors;
  // Fields are appended in the order of the Add calls, which is also the order in which they are
  // later printed.
  Record* record;

  void Add(const char* name, Value v) { record->fields.push_back(Field{name, std::move(v)}); }
  // Turns a position inside the record into one in the joined data. Reporting doesn't stop the
  // decoding: a decoder that can't go on has to return by itself. The page is stored as 0 because
  // DecodeRecords is not told its number.
  void Fail(uint64_t at, std::string message) {
    errors->push_back(Error{offset + at, 0, std::move(message)});
  }
  // Bytes [from, to) must be 0.
  void Zero(uint32_t from, uint32_t to) {
    // The bound on size lets callers name a range that reaches past the record. Only the first
    // non-zero byte of a range is reported, so a range full of garbage gives one error.
    for (uint32_t i = from; i < to && i < size; ++i)
      if (r[i]) {
        Fail(i, std::string(record->name) + " record: non-zero padding at byte " + std::to_string(i));
        return;
      }
  }
  // The checksum stands in for the data in the output; the bytes themselves are added in hex only
  // when options.bits is set. The caller must have checked that n bytes are there.
  void Crc(const uint8_t* p, size_t n) {
    Add("crc32", Value::Text(Hex(static_cast<uint32_t>(crc32(0L, p, static_cast<uInt>(n))), 8)));
    if (options.bits) Add("bits", Value::Text(HexBytes(p, n)));
  }
  // Decoders return through this before adding fields that depend on the size, so a mismatched
  // record stays in the list with few fields or none.
  void SizeMismatch(uint64_t expected) {
    Fail(4, std::string(record->name) + " record of " + std::to_string(size) + " bytes, its fields take " +
                std::to_string(expected));
  }
};

// The subpaths of a path record or an outline, from at to the end of the record.
Value Subpaths(RecordCursor& c, uint32_t at) {
  // The caller must pass an offset no larger than the record's size, or the unsigned subtractions
  // below would wrap. A subpath with one line and one curve takes 12 + 12 + 28 = 52 bytes.
  std::vector<Value> subpaths;
  while (at < c.size) {
    if (c.size - at < 12) {
      c.Fail(at, "path: subpath header past the end of the record");
      break;
    }
    // The count comes from the record and isn't checked up front; the size test on each element
    // ends the loop when the count is too large.
    const uint32_t count = Load<uint32_t>(c.r + at);
    Value start = Point(c.r + at + 4);
    at += 12;
    std::vector<Value> elements;
    for (uint32_t i = 0; i < count; ++i) {
      // With fewer than 4 bytes left the kind can't be read; 0 then gives a need of 12, which
      // fails the next test, so nothing is read past the end.
      const uint32_t kind = c.size - at >= 4 ? Load<uint32_t>(c.r + at) : 0;
      const uint32_t need = kind == kPathElementBezier ? 28 : 12;
      if (c.size - at < need) {
        c.Fail(at, "path: element past the end of the record");
        // Subpaths completed before the error are kept, and the one being read is dropped. There
        // is no way to find the next header once an element is broken.
        return Value::List(std::move(subpaths));
      }
      if (kind == kPathElementLine) {
        elements.push_back(Point(c.r + at + 4));
      } else if (kind == kPathElementBezier) {
        // A curve is its kind and three points, 4 + 3 x 8 = 28 bytes; a line is its kind and one
        // point, 12 bytes.
        elements.push_back(Value::List({Point(c.r + at + 4), Point(c.r + at + 12), Point(c.r + at + 20)}));
      } else {
        c.Fail(at, "path: unknown element kind " + std::to_string(kind));
        return Value::List(std::move(subpaths));
      }
      at += need;
    }
    subpaths.push_back(
        Value::Object({{"start", std::move(start)}, {"elements", Value::List(std::move(elements))}}));
  }
  return Value::List(std::move(subpaths));
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8. The sum is made in 64 bits and then
// narrowed, so the result must fit in 32.
uint32_t Round4(uint64_t n) { return static_cast<uint32_t>((n + 3) & ~uint64_t{3}); }

void DecodeColors(RecordCursor& c) {
  const uint8_t flags = c.r[2];
  const bool bg = flags & kColorBackground, stroke = flags & kColorStroke;
  const uint32_t count = 1u + (bg ? 1u : 0u) + (stroke ? 1u : 0u);
  // Four header bytes and 3 per colour, rounded up to 4: one colour takes 8 bytes, two take 12 and
  // three take 16. This check must come before the colours are read, since RuleOf guarantees only
  // 8 bytes.
  if (c.size != ((3 * count + 7) & ~3u)) return c.SizeMismatch((3 * count + 7) & ~3u);
  c.Add("flags", Num(flags));
  const uint8_t* at = c.r + 4;
  c.Add("fg", Rgb(at[0], at[1], at[2]));
  at += 3;
  // An absent colour is written as null, so the bg and stroke keys are there in either case.
  c.Add("bg", bg ? Rgb(at[0], at[1], at[2]) : Value::Null());
  // The colours are packed without gaps: stroke starts at byte 10 when a background is present and
  // at byte 7 when it isn't.
  if (bg) at += 3;
  c.Add("stroke", stroke ? Rgb(at[0], at[1], at[2]) : Value::Null());
  c.Zero(3, 4);
  c.Zero(4 + 3 * count, c.size);
}

void DecodePattern(RecordCursor& c) {
  const uint16_t dataLength = Load<uint16_t>(c.r + 4);
  c.Add("flags", Num(c.r[1]));
  c.Add("cell", Num(c.r[2]));
  c.Add("dataLength", Num(dataLength));
  // No size check is needed here, because ClaimedSize worked out the record's size from this same
  // length and DecodeRecords made sure that it fits the data.
  c.Crc(c.r + 8, dataLength);
  if (c.r[3] != 1) c.Fail(3, "pattern record: byte 3 is " + std::to_string(c.r[3]) + ", not 1");
  c.Zero(6, 8);
  c.Zero(8 + dataLength, c.size);
}

void DecodeRectangle(RecordCursor& c) {
  const uint8_t op = c.r[2];
  // Operations 5 and 6 use the shorter record with a single rectangle. The exact size is required,
  // so the test on rect2 below reads the second rectangle only from the longer form.
  const uint32_t expected = op == 5 || op == 6 ? kClipRectangleRecordSize : kRectangleRecordSize;
  if (c.size != expected) return c.SizeMismatch(expected);
  c.Add("operation", Num(op));
  c.Add("rect", Rect(c.r + 8));
  c.Add("rect2", c.size == kRectangleRecordSize ? Rect(c.r + 24) : Value::Null());
  c.Zero(1, 2);
  c.Zero(3, 4);
}

void DecodePath(RecordCursor& c) {
  const uint8_t op = c.r[2];
  c.Add("operation", Num(op));
  c.Add("closed", Value::Bool(op & kPathClosed));
  c.Add("multi", Value::Bool(op & kPathMultiple));
  c.Add("bounds", Rect(c.r + 8));
  c.Add("estimate", Num(Load<int32_t>(c.r + 24)));
  // Subpaths reads to the end of the record, so a path has no padding of its own: leftover bytes
  // are taken as another subpath header.
  c.Add("subpaths", Subpaths(c, sizeof(PathRecordHeader)));
  c.Zero(1, 2);
  c.Zero(3, 4);
}

void DecodeSpans(RecordCursor& c) {
  const uint8_t flags = c.r[2];
  const bool wide = flags & kSpansWide;
  // The record holds no span count, so it follows from the size. A narrow record of 32 bytes has 8
  // after the header: one span of 6, and 2 bytes that must be zero padding.
  const uint32_t unit = wide ? 12 : 6, count = (c.size - 24) / unit;
  c.Add("flags", Num(flags));
  c.Add("wide", Value::Bool(wide));
  c.Add("bounds", Rect(c.r + 8));
  std::vector<Value> spans;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* s = c.r + 24 + size_t{i} * unit;
    if (wide)
      spans.push_back(
          Value::List({Num(Load<int32_t>(s)), Num(Load<int32_t>(s + 4)), Num(Load<int32_t>(s + 8))}));
    else
      spans.push_back(
          Value::List({Num(Load<int16_t>(s)), Num(Load<int16_t>(s + 2)), Num(Load<int16_t>(s + 4))}));
  }
  c.Add("spans", Value::List(std::move(spans)));
  c.Zero(1, 2);
  c.Zero(3, 4);
  c.Zero(24 + count * unit, c.size);
}

void DecodeImage(RecordCursor& c) {
  const uint8_t b1 = c.r[1], b2 = c.r[2], b3 = c.r[3];
  const uint32_t code = b2 & 0x0F;
  // Codes 0, 1 and 2 give 1, 4 and 8 bits; each other value of the low four bits is read as 24.
  const uint32_t bpp = code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24;
  // Three bytes for each possible pixel value: 2 x 3 = 6, 16 x 3 = 48 and 256 x 3 = 768. The flag
  // says that the palette is left out, so a clear flag means one is expected.
  const uint32_t paletteBytes = (b2 & kImageNoPalette) ? 0
                                : code == 0            ? 6
                                : code == 1            ? 48
                                : code == 2            ? 768
                                                       : 0;
  if (!(b2 & kImageNoPalette) && !paletteBytes) {
    c.Fail(2, "image record: a palette is announced for 24-bit pixels");
    return;
  }
  const uint32_t pixels = Load<uint32_t>(c.r + 32), rows = Load<uint32_t>(c.r + 36);
  // Each row is padded to whole 32-bit words: 10 pixels of 24 bits are 240 bits, which take 8
  // words or 32 bytes.
  const uint64_t rowBytes = (uint64_t{pixels} * bpp + 31) / 32 * 4;
  // 59 is the 56 bytes before the palette plus 3 for rounding up. A 6-byte palette and one 4-byte
  // row end at byte 66, so the record takes 68.
  const uint64_t expected = (paletteBytes + rows * rowBytes + 59) & ~uint64_t{3};
  if (expected != c.size) return c.SizeMismatch(expected);
  c.Add("format", Value::List({Num(b1), Num(b2), Num(b3)}));
  c.Add("bpp", Num(bpp));
  c.Add("gray", Value::Bool(b2 & kImageGray));
  c.Add("banded", Value::Bool(b3 & kImageBanded));
  c.Add("dest", Rect(c.r + 8));
  c.Add("source", Point(c.r + 24));
  c.Add("pixelsPerRow", Num(pixels));
  c.Add("rows", Num(rows));
  c.Add("box", Rect(c.r + 40));
  if (paletteBytes) {
    std::vector<Value> palette;
    for (uint32_t i = 0; i < paletteBytes; i += 3) {
      const uint8_t* e = c.r + 56 + i;
      // Palette entries are stored blue first, so the bytes are swapped to give the red-first
      // order that Rgb prints.
      palette.push_back(Rgb(e[2], e[1], e[0]));
    }
    c.Add("palette", Value::List(std::move(palette)));
  } else {
    c.Add("palette", Value::Null());
  }
  c.Add("rowBytes", Num(static_cast<int64_t>(rowBytes)));
  const uint64_t pixelsAt = 56 + paletteBytes;
  // Covers the rows as stored, with the padding at the end of each row, but not the palette.
  c.Crc(c.r + pixelsAt, static_cast<size_t>(rows * rowBytes));
  c.Zero(static_cast<uint32_t>(pixelsAt + rows * rowBytes), c.size);
}

void DecodeFont(RecordCursor& c, bool downloaded) {
  const uint32_t faceAt = downloaded ? kDownloadedFontFaceAt : sizeof(FontRecordHeader);
  // RuleOf asks for only 16 bytes, enough to reach the size field, while the fields read below go
  // up to byte 23. This check also makes room for the terminator of an empty name.
  if (c.size < faceAt + 4) return c.SizeMismatch(faceAt + 4);
  uint32_t units = 0;
  // Counts the two-byte units before the terminator. Both bytes of a unit must be zero to end the
  // name, and the size test comes first so that an unterminated name stops at the end of the
  // record.
  while (faceAt + 2 * units + 2 <= c.size && (c.r[faceAt + 2 * units] || c.r[faceAt + 2 * units + 1]))
    ++units;
  if (faceAt + 2 * units + 2 > c.size) {
    c.Fail(faceAt, std::string(c.record->name) + " record: face name without its terminator");
    return;
  }
  // Adds the two-byte terminator and rounds up; adding 2 more is enough because the lengths are
  // even. With faceAt a multiple of 4, a name of 4 units takes 8 + 2 bytes and 2 of padding, while
  // 5 units take exactly 12.
  const uint32_t expected = (2 * units + faceAt + 4) & ~3u;
  if (expected != c.size) return c.SizeMismatch(expected);
  // The two layouts hold the charset and pitch one byte apart. The padding check below follows the
  // same split, testing byte 3 of a downloaded font and byte 1 of the other.
  c.Add("charset", Num(downloaded ? c.r[1] : c.r[2]));
  c.Add("pitchFamily", Num(downloaded ? c.r[2] : c.r[3]));
  c.Add("flags", Num(Load<uint16_t>(c.r + 4)));
  c.Add("weight", Num(Load<uint16_t>(c.r + 6)));
  c.Add("escapement", Num(Load<int16_t>(c.r + 8)));
  c.Add("emWidth", Num(Load<int16_t>(c.r + 10)));
  c.Add("emHeight", Num(Load<int16_t>(c.r + 12)));
  c.Add("leading", Num(Load<int16_t>(c.r + 20)));
  c.Add("defaultChar", Num(Load<uint16_t>(c.r + 22)));
  const char* face = reinterpret_cast<const char*>(c.r + faceAt);
  c.Add("face", Value::Text(std::string(face, strnlen(face, 2 * size_t{units}))));
  c.Zero(downloaded ? 3 : 1, downloaded ? 4 : 2);
  c.Zero(16, 20);
  if (downloaded) c.Zero(24, 32);
  c.Zero(faceAt + 2 * units, c.size);
}

void DecodeCharacter(RecordCursor& c) {
  const uint8_t outline = c.r[2];
  // An outline byte above 1 is reported but still decoded as an outline, since the code below
  // tests only for non-zero.
  if (outline > 1) c.Fail(2, "char record: outline byte " + std::to_string(outline));
  if (!outline && c.size != kCharacterRecordSize) return c.SizeMismatch(kCharacterRecordSize);
  // The 4 extra bytes hold the estimate. Checking them here also keeps the start offset given to
  // Subpaths within the record.
  if (outline && c.size < kCharacterRecordSize + 4) return c.SizeMismatch(kCharacterRecordSize + 4);
  c.Add("outline", Value::Bool(outline));
  c.Add("cell", Rect(c.r + 8));
  c.Add("origin", Point(c.r + 24));
  c.Add("code", Num(Load<uint16_t>(c.r + 32)));
  if (outline) {
    c.Add("estimate", Num(Load<int32_t>(c.r + 36)));
    c.Add("subpaths", Subpaths(c, kCharacterRecordSize + 4));
  }
  c.Zero(1, 2);
  c.Zero(3, 4);
  c.Zero(34, 36);
}

void DecodeCharacterRun(RecordCursor& c) {
  const bool perChar = c.r[2] & kRunDeltaPerChar;
  // Either each character has its own delta or a single one serves the whole run, even when the
  // count is 0.
  const uint32_t count = Load<uint16_t>(c.r + 32), deltas = perChar ? count : 1;
  // Deltas and codes take 2 bytes each: 2 codes with one shared delta need 6 bytes, rounded to 8,
  // while 3 codes with their own deltas need 12.
  const uint32_t expected = kCharacterRecordSize + Round4(2 * deltas + 2 * count);
  if (expected != c.size) return c.SizeMismatch(expected);
  if (c.r[2] & ~kRunDeltaPerChar) c.Fail(2, "char-run record: unknown flags " + std::to_string(c.r[2]));
  c.Add("perChar", Value::Bool(perChar));
  c.Add("rect", Rect(c.r + 8));
  c.Add("start", Point(c.r + 24));
  std::vector<Value> codes, deltaList;
  // In the record the deltas come before the codes, so the codes start 2 x deltas bytes later. The
  // fields are added the other way round, codes first.
  for (uint32_t i = 0; i < deltas; ++i) deltaList.push_back(Num(Load<int16_t>(c.r + 36 + 2 * size_t{i})));
  for (uint32_t i = 0; i < count; ++i)
    codes.push_back(Num(Load<uint16_t>(c.r + 36 + 2 * size_t{deltas} + 2 * size_t{i})));
  c.Add("codes", Value::List(std::move(codes)));
  c.Add("deltas", Value::List(std::move(deltaList)));
  c.Zero(1, 2);
  c.Zero(3, 4);
  c.Zero(34, 36);
  c.Zero(36 + 2 * deltas + 2 * count, c.size);
}

// The crc32 of a glyph's bits: raw rows as stored, compressed ones expanded to the bitmap.
void GlyphBits(RecordCursor& c, uint32_t at, uint32_t length, uint32_t width, uint32_t height,
               uint8_t compression) {
  // Rows are one bit per pixel and padded to whole bytes, so a 10 x 12 glyph takes 2 x 12 = 24
  // bytes. The product is made in 64 bits because both sides come straight from the record.
  const uint64_t bitmap = (uint64_t{width} + 7) / 8 * height;
  const uint8_t* bits = c.r + at;
  if (compression == kGlyphRaw) {
    // Only overlong rows are reported; a shorter length passes. The checksum covers the stored
    // bytes in both cases.
    if (length > bitmap)
      c.Fail(at, "glyph bits of " + std::to_string(length) + " bytes overrun its " + std::to_string(width) +
                     " x " + std::to_string(height) + " bitmap");
    return c.Crc(bits, length);
  }
  // The size limit is tested before the buffer is allocated, so a record with huge dimensions
  // can't ask for that much memory.
  if (compression != kGlyphCompressed || bitmap > kMaxGlyphBitmap) {
    c.Fail(at, compression != kGlyphCompressed ? "glyph: unknown compression " + std::to_string(compression)
                                               : "glyph bitmap too large to expand");
    return c.Crc(bits, length);
  }
  std::vector<uint8_t> expanded(static_cast<size_t>(bitmap));
  // A negative result means that the code doesn't fit the bitmap. The checksum then falls back to
  // the stored bytes, so the crc32 field is present but isn't that of an expanded glyph.
  const int64_t n = ExpandGlyphBits(bits, length, expanded.data(), expanded.size());
  if (n < 0) {
    c.Fail(at,
           "glyph code overruns its " + std::to_string(width) + " x " + std::to_string(height) + " bitmap");
    return c.Crc(bits, length);
  }
  // Takes in the whole bitmap and not just n bytes; the vector starts out filled with zeros.
  c.Crc(expanded.data(), expanded.size());
}

void DecodeGlyph(RecordCursor& c) {
  const uint32_t offset = Load<uint32_t>(c.r + 32), length = Load<uint32_t>(c.r + 52);
  const uint32_t width = Load<uint32_t>(c.r + 44), height = Load<uint32_t>(c.r + 48);
  // An offset of 0 announces a glyph without bits; otherwise the bits must start right after the
  // header, as GlyphBits is given that position below and not the offset.
  if (offset != 0 && offset != sizeof(GlyphRecordHeader)) {
    c.Fail(32, "glyph record: bitmap offset " + std::to_string(offset));
    return;
  }
  // Can't wrap, because RuleOf demands at least a full header for both glyph opcodes.
  const uint32_t room = c.size - uint32_t{sizeof(GlyphRecordHeader)};
  // Without a bitmap both the length and the space after the header must be 0. With one, the
  // length may be smaller than the space, and the last Zero call checks the bytes left over.
  if (offset == 0 ? (length || room) : length > room) {
    c.Fail(52, "glyph record: bitmap of " + std::to_string(length) + " bytes in " + std::to_string(room) +
                   " bytes");
    return;
  }
  c.Add("flags", Num(c.r[2]));
  c.Add("cell", Rect(c.r + 8));
  c.Add("point", Point(c.r + 24));
  c.Add("corner", Point(c.r + 36));
  c.Add("width", Num(width));
  c.Add("height", Num(height));
  c.Add("length", Num(length));
  c.Add("compression", Num(c.r[62]));
  c.Add("code", Num(Load<uint16_t>(c.r + 60)));
  GlyphBits(c, sizeof(GlyphRecordHeader), length, width, height, c.r[62]);
  c.Zero(1, 2);
  c.Zero(3, 4);
  c.Zero(56, 60);
  c.Zero(63, 64);
  c.Zero(sizeof(GlyphRecordHeader) + length, c.size);
}

void DecodeGlyphDownload(RecordCursor& c) {
  const uint32_t length = Load<uint32_t>(c.r + 8);
  const uint32_t width = Load<uint32_t>(c.r + 12), height = Load<uint32_t>(c.r + 16);
  const uint32_t room = c.size - uint32_t{sizeof(GlyphDownloadRecordHeader)};
  // An empty bitmap is refused here, unlike in DecodeGlyph, where offset 0 stands for a glyph
  // without bits.
  if (length > room || length == 0) {
    c.Fail(8, "glyph-download record: bitmap of " + std::to_string(length) + " bytes in " +
                  std::to_string(room) + " bytes");
    return;
  }
  c.Add("flags", Num(c.r[2]));
  c.Add("length", Num(length));
  c.Add("width", Num(width));
  c.Add("height", Num(height));
  c.Add("code", Num(Load<uint16_t>(c.r + 24)));
  c.Add("compression", Num(c.r[26]));
  GlyphBits(c, sizeof(GlyphDownloadRecordHeader), length, width, height, c.r[26]);
  c.Zero(1, 2);
  c.Zero(3, 4);
  c.Zero(20, 24);
  c.Zero(27, 28);
  c.Zero(sizeof(GlyphDownloadRecordHeader) + length, c.size);
}

void DecodeGlyphRun(RecordCursor& c) {
  const uint32_t count = Load<uint16_t>(c.r + 32);
  // Each entry takes 6 bytes, so 3 entries need 18, rounded to 20, with 2 bytes of padding tested
  // at the end.
  const uint32_t expected = sizeof(GlyphRunRecordHeader) + Round4(6 * uint64_t{count});
  if (expected != c.size) return c.SizeMismatch(expected);
  c.Add("flags", Num(c.r[2]));
  c.Add("rect", Rect(c.r + 8));
  c.Add("start", Point(c.r + 24));
  std::vector<Value> entries;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = c.r + 36 + 6 * size_t{i};
    // Two signed numbers and one unsigned, listed in stored order.
    entries.push_back(
        Value::List({Num(Load<int16_t>(e)), Num(Load<int16_t>(e + 2)), Num(Load<uint16_t>(e + 4))}));
  }
  c.Add("entries", Value::List(std::move(entries)));
  c.Zero(1, 2);
  c.Zero(3, 4);
  c.Zero(34, 36);
  c.Zero(36 + 6 * count, c.size);
}

// The size a record claims and the least it can be; 0 for an unknown opcode.
struct SizeRule {
  uint32_t fixed;    // the size of a fixed-size record, else 0
  uint32_t minimum;  // the bytes the size field needs
};
// The minimum must cover the bytes that ClaimedSize reads and those that a decoder reads before
// its own checks. An opcode added to RecordName needs a rule here too: with a minimum of 0, a
// claimed size of 0 would pass and DecodeRecords would never move on.
SizeRule RuleOf(uint8_t op) {
  switch (op) {
    case kRecordRop:
    case kRecordBackgroundMode:
    case kRecordDashOffset:
    case kRecordCap:
    case kRecordClipReset:
    case kRecordPageEnd:
      return {4, 4};
    case kRecordLine:
    case kRecordJoin:
      return {8, 8};
    case kRecordPageBegin:
      return {16, 16};
    case kRecordColors:
    case kRecordPattern:
      return {0, 8};
    case kRecordFont:
    case kRecordDownloadedFont:
      return {0, 16};
    case kRecordRectangle:
      return {0, kClipRectangleRecordSize};
    case kRecordCurvePath:
    case kRecordLinePath:
      return {0, sizeof(PathRecordHeader)};
    case kRecordSpans:
      return {0, sizeof(SpanRecordHeader)};
    case kRecordImage:
      return {0, sizeof(ImageRecordHeader)};
    case kRecordCharacter:
    case kRecordCharacterRun:
      return {0, kCharacterRecordSize};
    case kRecordCachedGlyph:
    case kRecordUncachedGlyph:
      return {0, sizeof(GlyphRecordHeader)};
    case kRecordGlyphDownload:
      return {0, sizeof(GlyphDownloadRecordHeader)};
    case kRecordGlyphRun:
      return {0, sizeof(GlyphRunRecordHeader)};
    default:
      return {0, 0};
  }
}

// The size a record claims, from the bytes its opcode keeps it in.
uint64_t ClaimedSize(uint8_t op, const uint8_t* r, const SizeRule& rule) {
  if (rule.fixed) return rule.fixed;
  // The size of a colors record is a single byte, next to the opcode.
  if (op == kRecordColors) return r[1];
  // A pattern holds the length of its data and not of the record: 5 bytes of data make a record of
  // 8 + 8 = 16.
  if (op == kRecordPattern) return 8 + Round4(Load<uint16_t>(r + 4));
  if (op == kRecordFont || op == kRecordDownloadedFont) return Load<uint16_t>(r + 14);
  return Load<uint32_t>(r + 4);
}

// Called once the record is known to lie within the data and to have its minimum size, so the
// fixed fields are read without further checks. Records whose length varies are checked again in
// their own decoder.
void DecodeFields(RecordCursor& c) {
  const uint8_t* r = c.r;
  switch (c.record->op) {
    case kRecordPageBegin:
      c.Add("width", Num(Load<uint32_t>(r + 4)));
      c.Add("length", Num(Load<uint32_t>(r + 8)));
      c.Add("xdpi", Num(Load<uint16_t>(r + 12)));
      c.Add("ydpi", Num(Load<uint16_t>(r + 14)));
      return c.Zero(1, 4);
    case kRecordPageEnd:
    case kRecordClipReset:
      return c.Zero(1, 4);
    case kRecordColors:
      return DecodeColors(c);
    case kRecordRop:
      c.Add("rop3", Num(r[1]));
      return c.Zero(2, 4);
    case kRecordBackgroundMode:
      c.Add("mode", Num(r[1]));
      return c.Zero(2, 4);
    case kRecordLine:
      c.Add("dashUnit", Num(r[1]));
      c.Add("width", Num(Load<uint16_t>(r + 2)));
      c.Add("dash", Num(Load<uint32_t>(r + 4)));
      // No padding check, because the fields fill all the bytes after the opcode.
      return;
    case kRecordDashOffset:
      c.Add("dashOffset", Num(r[1]));
      return c.Zero(2, 4);
    case kRecordCap:
      c.Add("cap", Num(r[1]));
      return c.Zero(2, 4);
    case kRecordJoin:
      c.Add("join", Num(r[1]));
      c.Add("miter", Num(Load<uint32_t>(r + 4)));
      return c.Zero(2, 4);
    case kRecordPattern:
      return DecodePattern(c);
    case kRecordRectangle:
      return DecodeRectangle(c);
    case kRecordCurvePath:
    case kRecordLinePath:
      return DecodePath(c);
    case kRecordSpans:
      return DecodeSpans(c);
    case kRecordImage:
      return DecodeImage(c);
    case kRecordFont:
      return DecodeFont(c, false);
    case kRecordDownloadedFont:
      return DecodeFont(c, true);
    case kRecordCharacter:
      return DecodeCharacter(c);
    case kRecordCharacterRun:
      return DecodeCharacterRun(c);
    case kRecordCachedGlyph:
    case kRecordUncachedGlyph:
      return DecodeGlyph(c);
    case kRecordGlyphDownload:
      return DecodeGlyphDownload(c);
    case kRecordGlyphRun:
      return DecodeGlyphRun(c);
    default:
      return;
  }
}
}  // namespace

// Returns null for an unknown opcode, which is how DecodeRecords recognises one. Both path opcodes
// share a name, so only the op number tells them apart in the output.
const char* RecordName(uint8_t op) {
  switch (op) {
    case kRecordRectangle:
      return "rect";
    case kRecordCurvePath:
    case kRecordLinePath:
      return "path";
    case kRecordSpans:
      return "spans";
    case kRecordImage:
      return "image";
    case kRecordColors:
      return "colors";
    case kRecordRop:
      return "rop";
    case kRecordBackgroundMode:
      return "bkmode";
    case kRecordLine:
      return "line";
    case kRecordDashOffset:
      return "dash-offset";
    case kRecordCap:
      return "cap";
    case kRecordJoin:
      return "join";
    case kRecordClipReset:
      return "clip-reset";
    case kRecordPattern:
      return "pattern";
    case kRecordFont:
      return "font";
    case kRecordCharacter:
      return "char";
    case kRecordCharacterRun:
      return "char-run";
    case kRecordCachedGlyph:
      return "glyph";
    case kRecordGlyphDownload:
      return "glyph-download";
    case kRecordGlyphRun:
      return "glyph-run";
    case kRecordDownloadedFont:
      return "downloaded-font";
    case kRecordUncachedGlyph:
      return "uncached-glyph";
    case kRecordPageBegin:
      return "page-begin";
    case kRecordPageEnd:
      return "page-end";
    default:
      return nullptr;
  }
}

// Walks the data from record to record. Errors inside a record's fields let the walk go on, but an
// unknown opcode or a bad size ends it, since the start of the next record is then unknown.
// Records decoded so far are still returned.
std::vector<Record> DecodeRecords(const uint8_t* data, size_t size, const DecodeOptions& options,
                                  std::vector<Error>* errors) {
  std::vector<Record> records;
  for (size_t at = 0; at < size;) {
    const size_t left = size - at;
    const uint8_t op = data[at];
    const char* name = RecordName(op);
    if (!name) {
      errors->push_back(
          Error{at, 0, "unknown opcode 0x" + Hex(op, 2) + "; the rest of the page is not decoded"});
      break;
    }
    const SizeRule rule = RuleOf(op);
    // Must come before ClaimedSize, which reads the size field without a check of its own.
    if (left < rule.minimum) {
      errors->push_back(
          Error{at, 0, std::string(name) + " record cut off: " + std::to_string(left) + " bytes left"});
      break;
    }
    const uint64_t size64 = ClaimedSize(op, data + at, rule);
    // The minimum is at least 4 for each named opcode, so a record that passes moves the walk
    // forward.
    if (size64 % 4 != 0 || size64 < rule.minimum) {
      errors->push_back(
          Error{at, 0,
                std::string(name) + " record claims " + std::to_string(size64) +
                    (size64 % 4 ? " bytes, not a multiple of 4" : " bytes, shorter than its fields")});
      break;
    }
    // Compared in 64 bits before the size is narrowed and before a field decoder sees the record.
    if (size64 > left) {
      errors->push_back(Error{at, 0,
                              std::string(name) + " record of " + std::to_string(size64) +
                                  " bytes runs past the end of the page's data (" + std::to_string(left) +
                                  " left)"});
      break;
    }
    Record record;
    record.offset = at;
    record.op = op;
    record.name = name;
    record.size = static_cast<uint32_t>(size64);
    // The cursor only borrows the record and the data, so the record is moved into the list after
    // decoding, when the cursor is no longer used.
    RecordCursor cursor{data + at, record.size, at, options, errors, &record};
    DecodeFields(cursor);
    records.push_back(std::move(record));
    // Steps by the claimed size and not by what the decoder read, so a record with faulty fields
    // doesn't shift the ones after it.
    at += size64;
  }
  return records;
}

}  // namespace jobstream
