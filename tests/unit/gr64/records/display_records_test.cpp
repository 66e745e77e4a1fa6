// The record encoders: one golden row per opcode and size form, each record decoded back to
// its fields by the job-stream decoder (which also refuses a wrong size or a non-zero pad),
// and the image encoders' batching, gray conversion and failures.
#include "records/display_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/test_pdev.h"
#include "job_decoder.h"
#include "pdev/drawing_colors.h"
#include "pdev/font_description.h"
#include "pdev/pdev.h"
#include "pdev/realized_brush.h"
#include "winsub/faults.h"

namespace {
// A record as the dumps show it, without its offset.
std::string Line(const jobstream::Record& r) {
  // Gives, for example, "rop size 4 rop3=204": name, size, then each field in the decoder's order.
  // The golden rows compare this whole text, so a renamed or reordered field in the decoder shows
  // up there too.
  std::string out = r.name + " size " + std::to_string(r.size);
  for (const jobstream::Field& f : r.fields) out += " " + f.name + "=" + jobstream::ValueJson(f.value);
  return out;
}

class DisplayRecordsTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Taken before the PDEV exists, so that its heap is part of what must be gone again in
    // TearDown.
    baseline_ = winsub::faults::LiveAllocations();
    pdev_ = CreateTestPdev(&bytes_);
    ASSERT_NE(pdev_, nullptr);
    // Kept apart from the PDEV because TearDown needs the heap after the test and releases
    // everything through it.
    heap_ = pdev_->heap;
    // A colour job by default; the tests of gray conversion set color to 1.
    pdev_->colorMachine = 1;
    pdev_->color = 2;
  }
  void TearDown() override {
    // Switches off any allocation failure a test left armed, for instance when an assertion ended
    // it before its own reset.
    winsub::faults::FailAllocationAt(0);
    DestroyPrivateHeap(heap_);
    // Compared only after the heap is destroyed: any chunk the encoders took outside it and did
    // not give back would keep the count above the baseline.
    EXPECT_EQ(winsub::faults::LiveAllocations(), baseline_);
  }
  RecordStream* stream() { return &pdev_->stream; }
  // Flushes what was encoded and decodes it: the records of the one data page.
  std::vector<jobstream::Record> Decoded(bool bits = false) {
    return FirstPageRecords(FlushAndDecode(pdev_, &bytes_, {.bits = bits}));
  }

  long long baseline_ = 0;
  PrivateHeap* heap_ = nullptr;
  Pdev* pdev_ = nullptr;
  std::vector<BYTE> bytes_;
};

// Left, top, right, bottom. All four differ, so swapped coordinates cannot go unnoticed.
const RECTL kRect = {10, 20, 110, 220};

// The three colours are background, foreground and stroke, each with red in the low byte:
// 0x00CCBBAA decodes as fg "#aabbcc" and 0x00332211 as bg "#112233". Mode 1 sends no background
// and mode 2 does; a non-zero stroke adds the third colour.
DrawingColors Colors(uint16_t mode, int16_t stroke, int16_t kind, uint32_t icm) {
  return DrawingColors{13, mode, 0x00332211, 0x00CCBBAA, 0x00665544, stroke, kind, icm};
}

RealizedBrush Brush(uint16_t kind, uint16_t bpp, uint16_t cell) {
  RealizedBrush b = {};
  b.kind = kind;
  b.bitsPerPixel = bpp;
  b.cellSize = cell;
  // Steps of 7 wrap at 256 (index 36 gives 252, index 37 gives 3), so neighbouring bytes differ
  // and a shifted or cut cell changes the checksum.
  for (size_t i = 0; i < sizeof b.cell; ++i) b.cell[i] = static_cast<uint8_t>(i * 7);
  return b;
}

// The numeric fields hold mostly different values, so that two of them exchanged in the record
// would change the golden line. The face must fit its field with the terminator, since it is
// copied with strcpy.
FontDescription Font(const char* face) {
  FontDescription f = {};
  f.kind = 2;
  f.charSet = 128;
  f.pitchAndFamily = 0x31;
  f.glyphIndexKind = 2;
  f.weight = 700;
  f.escapement = 90;
  f.emHeight = 50;
  f.emWidth = 25;
  f.leading = 4;
  f.defaultChar = 0x20;
  std::strcpy(f.faceName, face);
  return f;
}

TEST_F(DisplayRecordsTest, GoldenRowPerOpcodeAndSize) {
  // These inputs are static so that the lambdas in the table can name them without capturing
  // anything.
  static const DrawingColors kFg = Colors(1, 0, 0, 0), kFgBg = Colors(2, 0, 2, 0), kAll = Colors(2, 1, 3, 1);
  static const RealizedBrush kSolid = Brush(kBrushSolid, 24, 32), kMono16 = Brush(kBrushMonochrome, 1, 16);
  static const RealizedBrush kColor32 = Brush(kBrushColor, 24, 32);
  // 70000 does not fit in 16 bits, so kWide goes with the 32-bit form. Both span records still
  // come to 36 bytes: 24 before the spans, then two spans of three 2-byte values or one span of
  // three 4-byte values, 12 bytes either way.
  static const int32_t kNarrow[] = {5, 1, 9, 6, 2, 8}, kWide[] = {70000, 1, 9};
  static const FontDescription kArial = Font("Arial"), kAria = Font("Aria");
  static const uint16_t kCodes[] = {0x41, 0x42, 0x43};
  // One delta or one per character are the two accepted counts. Going from one to three adds two
  // 16-bit values, hence 44 and 48 bytes in the rows below.
  static const int16_t kDeltas[] = {12, -3, 0};
  // These 28 bytes are what lifts the character record from 36 to 64.
  static const BYTE kOutline[] = {13, 0, 0, 0, 1, 0, 0,  0, 16, 0, 0,  0, 32, 0,
                                  0,  0, 0, 0, 0, 0, 48, 0, 0,  0, 64, 0, 0,  0};
  static const BYTE kBits[] = {0xF0, 0x0F, 0xFF};
  // The last two numbers before the kind are the room and the used length. A 12-pixel row needs
  // two bytes, so the third byte of kBits must not be sent.
  static const GlyphBitmap kRaw = {12, 1, kBits, 4, 2, kGlyphRaw}, kNone = {12, 1, nullptr, 0, 0, kGlyphRaw};
  // One 72-pixel row, 00 00 FF FF FF FF 3C 00 81, as its code.
  static const BYTE kCode[] = {0x92, 0xFF, 0x00, 0x3C, 0x08, 0x81};
  // Six bytes of code for a row that is nine bytes when expanded (72 / 8). The record's length
  // field gives the six.
  static const GlyphBitmap kCompressed = {72, 1, kCode, 8, 6, kGlyphCompressed};
  // Each entry is an x step, a y step and a code. The -1 checks that a negative step keeps its
  // sign.
  static const GlyphRunEntry kEntries[] = {{0, 0, 0x41}, {9, 0, 0x42}, {9, -1, 0x41}};
  struct Row {
    const char* name;
    // Wraps each encoder, whatever its own parameters, as a call that takes only the stream and
    // returns the new record, or null when there is none.
    std::function<BYTE*(RecordStream*)> encode;
    const char* line;
  };
  // The sizes follow from the contents. A colour record is 4 bytes plus 4 for each colour sent: 8,
  // 12, 16. A pattern is 8 bytes plus its cell: 16 rows of 2 bytes give 40, and 32 x 32 pixels of
  // 3 bytes give 3080. A rectangle record is 8 bytes plus 16 for each rectangle, so only the fill,
  // with two of them, reaches 40.
  const Row kRows[] = {
      {"page begin", [](RecordStream* s) { return WritePageBeginRecord(s, 4960, 7016, 600, 300); },
       "page-begin size 16 width=4960 length=7016 xdpi=600 ydpi=300"},
      {"page end", [](RecordStream* s) { return WritePageEndRecord(s); }, "page-end size 4"},
      {"one colour", [](RecordStream* s) { return WriteColorRecord(s, &kFg); },
       "colors size 8 flags=1 fg=\"#aabbcc\" bg=null stroke=null"},
      {"two colours, text", [](RecordStream* s) { return WriteColorRecord(s, &kFgBg); },
       "colors size 12 flags=73 fg=\"#aabbcc\" bg=\"#112233\" stroke=null"},
      {"three colours, host ICM", [](RecordStream* s) { return WriteColorRecord(s, &kAll); },
       "colors size 16 flags=153 fg=\"#aabbcc\" bg=\"#112233\" stroke=\"#445566\""},
      {"ROP 0xF0 as 0xCC", [](RecordStream* s) { return WriteRopRecord(s, 0xF0); }, "rop size 4 rop3=204"},
      {"ROP 0xF1 unchanged", [](RecordStream* s) { return WriteRopRecord(s, 0xF1); }, "rop size 4 rop3=241"},
      {"background mode", [](RecordStream* s) { return WriteBackgroundModeRecord(s, 2); },
       "bkmode size 4 mode=2"},
      {"line", [](RecordStream* s) { return WriteLineRecord(s, 3, 0xF0F0F0F0, 2); },
       "line size 8 dashUnit=2 width=3 dash=4042322160"},
      {"dash offset, low byte", [](RecordStream* s) { return WriteDashOffsetRecord(s, 0x1234); },
       "dash-offset size 4 dashOffset=52"},
      {"cap", [](RecordStream* s) { return WriteCapRecord(s, 2); }, "cap size 4 cap=2"},
      {"join", [](RecordStream* s) { return WriteJoinRecord(s, 2, 2560); }, "join size 8 join=2 miter=2560"},
      {"clip reset", [](RecordStream* s) { return WriteClipResetRecord(s); }, "clip-reset size 4"},
      {"solid pattern", [](RecordStream* s) { return WritePatternRecord(s, &kSolid); },
       "pattern size 8 flags=0 cell=32 dataLength=0 crc32=\"00000000\""},
      {"16 x 16 monochrome pattern", [](RecordStream* s) { return WritePatternRecord(s, &kMono16); },
       "pattern size 40 flags=128 cell=16 dataLength=32 crc32=\"e8433d3f\""},
      {"32 x 32 colour pattern", [](RecordStream* s) { return WritePatternRecord(s, &kColor32); },
       "pattern size 3080 flags=129 cell=32 dataLength=3072 crc32=\"60467543\""},
      {"fill rectangle",
       [](RecordStream* s) { return WriteRectangleRecord(s, &kRect, &kRect, kOperationFill); },
       "rect size 40 operation=1 rect=[10,20,110,220] rect2=[10,20,110,220]"},
      {"clip rectangle", [](RecordStream* s) { return WriteClipRectRecord(s, &kRect); },
       "rect size 24 operation=5 rect=[10,20,110,220] rect2=null"},
      {"operation 6", [](RecordStream* s) { return WriteRectangleRecord(s, &kRect, &kRect, 6); },
       "rect size 24 operation=6 rect=[10,20,110,220] rect2=null"},
      {"16-bit spans", [](RecordStream* s) { return WriteSpanRecord(s, 10, &kRect, kNarrow, 2); },
       "spans size 36 flags=10 wide=false bounds=[10,20,110,220] spans=[[5,1,9],[6,2,8]]"},
      {"32-bit spans", [](RecordStream* s) { return WriteSpanRecord(s, 26, &kRect, kWide, 1); },
       "spans size 36 flags=26 wide=true bounds=[10,20,110,220] spans=[[70000,1,9]]"},
      {"font, five-character face", [](RecordStream* s) { return WriteFontRecord(s, &kArial); },
       "font size 32 charset=128 pitchFamily=49 flags=8 weight=700 escapement=90 emWidth=25 emHeight=50 "
       "leading=4 defaultChar=32 face=\"Arial\""},
      {"downloaded font, even face", [](RecordStream* s) { return WriteDownloadedFontRecord(s, &kAria); },
       "downloaded-font size 40 charset=128 pitchFamily=49 flags=8 weight=700 escapement=90 emWidth=25 "
       "emHeight=50 leading=4 defaultChar=32 face=\"Aria\""},
      {"character", [](RecordStream* s) { return WriteCharacterRecord(s, &kRect, 10, 70, 0x8140); },
       "char size 36 outline=false cell=[10,20,110,220] origin=[10,70] code=33088"},
      {"character with outline",
       [](RecordStream* s) {
         return WriteOutlineCharacterRecord(s, &kRect, 10, 70, 0x41, kOutline, sizeof kOutline);
       },
       "char size 64 outline=true cell=[10,20,110,220] origin=[10,70] code=65 estimate=13 "
       "subpaths=[{\"start\":[16,32],\"elements\":[[48,64]]}]"},
      {"character run, one delta",
       [](RecordStream* s) { return WriteCharacterRunRecord(s, &kRect, 10, 20, kCodes, 3, kDeltas, 1); },
       "char-run size 44 perChar=false rect=[10,20,110,220] start=[10,20] codes=[65,66,67] deltas=[12]"},
      {"character run, a delta per character",
       [](RecordStream* s) { return WriteCharacterRunRecord(s, &kRect, 10, 20, kCodes, 3, kDeltas, 3); },
       "char-run size 48 perChar=true rect=[10,20,110,220] start=[10,20] codes=[65,66,67] deltas=[12,-3,0]"},
      {"cached glyph, no bits",
       [](RecordStream* s) {
         // The second argument chooses the opcode: 1 gives "glyph" and 0 "uncached-glyph". With no
         // bits, the record is its fixed 64 bytes.
         return WriteGlyphRecord(s, 1, &kRect, 0x48, 0x41, {1, 2}, {3, 4}, &kNone);
       },
       "glyph size 64 flags=72 cell=[10,20,110,220] point=[1,2] corner=[3,4] width=12 height=1 length=0 "
       "compression=0 code=65 crc32=\"00000000\""},
      {"uncached glyph with bits",
       [](RecordStream* s) {
         // Two bytes of bits make the record 68 bytes, not 66, because records are padded to a
         // multiple of four.
         return WriteGlyphRecord(s, 0, &kRect, 8, 0x41, {1, 2}, {3, 4}, &kRaw);
       },
       "uncached-glyph size 68 flags=8 cell=[10,20,110,220] point=[1,2] corner=[3,4] width=12 height=1 "
       "length=2 compression=0 code=65 crc32=\"c5daeed3\""},
      {"glyph download", [](RecordStream* s) { return WriteGlyphDownloadRecord(s, 8, 0x41, &kRaw); },
       "glyph-download size 32 flags=8 length=2 width=12 height=1 code=65 compression=0 crc32=\"c5daeed3\""},
      {"glyph download, compressed: the checksum covers the expanded row",
       [](RecordStream* s) { return WriteGlyphDownloadRecord(s, 8, 0x41, &kCompressed); },
       "glyph-download size 36 flags=8 length=6 width=72 height=1 code=65 compression=2 crc32=\"33549b6d\""},
      {"glyph run of three",
       [](RecordStream* s) {
         return WriteGlyphRunRecord(s, &kRect, 8, {5, 6}, kEntries, 3);
       },
       "glyph-run size 56 flags=8 rect=[10,20,110,220] start=[5,6] entries=[[0,0,65],[9,0,66],[9,-1,65]]"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.encode(stream()), nullptr);
    // Decoding flushes the stream, so every row starts with nothing buffered and must yield
    // exactly its own record.
    std::vector<jobstream::Record> records = Decoded();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Line(records[0]), row.line);
  }
}

TEST_F(DisplayRecordsTest, InputsThatGiveNoRecord) {
  static const RealizedBrush kEightBit = Brush(kBrushColor, 8, 32), kHatch6 = Brush(6, 1, 32);
  static const BYTE kBits[] = {1, 2, 3, 4};
  static const GlyphBitmap kNoLength = {8, 4, kBits, 4, 0, 0}, kNoBits = {8, 4, nullptr, 4, 4, 0};
  static const GlyphBitmap kLongerThanRoom = {8, 4, kBits, 4, 8, 0};
  static const uint16_t kCodes[] = {1, 2, 3};
  static const int16_t kDeltas[] = {1, 2};
  // In order: a colour brush of 8 bits, a brush kind that has no pattern form, a glyph of length
  // 0, a glyph with a length but no bits, a length of 8 in a room of 4, and two deltas for three
  // codes, which is neither one nor one for each.
  const std::function<BYTE*(RecordStream*)> kCases[] = {
      [](RecordStream* s) { return WritePatternRecord(s, &kEightBit); },
      [](RecordStream* s) { return WritePatternRecord(s, &kHatch6); },
      [](RecordStream* s) { return WriteGlyphDownloadRecord(s, 0, 1, &kNoLength); },
      [](RecordStream* s) { return WriteGlyphDownloadRecord(s, 0, 1, &kNoBits); },
      [](RecordStream* s) {
        return WriteGlyphRecord(s, 1, &kRect, 0, 1, {0, 0}, {0, 0}, &kLongerThanRoom);
      },
      [](RecordStream* s) { return WriteCharacterRunRecord(s, &kRect, 0, 0, kCodes, 3, kDeltas, 2); },
  };
  for (const auto& encode : kCases) EXPECT_EQ(encode(stream()), nullptr);
  // A destination edge beyond 32 bits.
  std::vector<BYTE> row(4);
  // The left edge is 2147483646 and the width 2, so the right edge would be 2147483648, one more
  // than an int32_t can hold.
  const ImageRecordSource image = {INT32_MAX - 1, 0, 2, 1, 0, 0, 1, 1, 2, row.data(), nullptr, 0};
  EXPECT_EQ(WriteImageRecord(stream(), &image), nullptr);
  EXPECT_EQ(WriteImageRecordByRows(stream(), &image), nullptr);
  // A refused input must not leave a reserved but unfilled record behind, so nothing may be
  // buffered after all these calls.
  EXPECT_EQ(stream()->buffered, 0u);
}

TEST_F(DisplayRecordsTest, FaceNameFillingItsFieldStaysWithinIt) {
  FontDescription font = Font("");
  std::memset(font.faceName, 'x', sizeof font.faceName);  // no terminator at all
  // If the encoder read on past the face name, the decoded text could pick up these y's.
  std::memset(font.familyName, 'y', sizeof font.familyName);
  ASSERT_NE(WriteFontRecord(stream(), &font), nullptr);
  std::vector<jobstream::Record> records = Decoded();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size, 288u);
  // The face is the last field of the record. All 260 characters arrive although no terminator
  // bounds them, so the copy has to stop at the field's size.
  EXPECT_EQ(records[0].fields.back().value.text, std::string(260, 'x'));
}

// An image source of rows filled with a pattern, held by the test.
struct Image {
  std::vector<BYTE> pixels;
  std::vector<BYTE> palette;
  // Points into the two vectors above. Moving an Image keeps these pointers good, since a moved
  // vector hands over its buffer; a copy would still point at the original's pixels.
  ImageRecordSource source{};
};
// The destination starts at (5, 6) and has the same size as the source, so nothing is scaled.
// Callers that want a bottom-up or otherwise unusual source change the returned fields.
Image MakeImage(uint32_t format, uint32_t width, uint32_t rows, uint32_t bits, bool palette) {
  Image image;
  // Rows are padded to whole 32-bit units: 100 pixels of 1 bit take 16 bytes, and 10 pixels of 24
  // bits take 32.
  const uint32_t rowBytes = (width * bits + 31) / 32 * 4;
  image.pixels.resize(size_t{rowBytes} * rows);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<BYTE>(i * 13 + 1);
  // Two entries in blue, green, red order: the second decodes as "#ddeeff".
  if (palette) image.palette = {0x00, 0x00, 0x00, 0xFF, 0xEE, 0xDD};
  image.source = {5,
                  6,
                  static_cast<int32_t>(width),
                  static_cast<int32_t>(rows),
                  0,
                  0,
                  width,
                  rows,
                  format,
                  image.pixels.data(),
                  palette ? image.palette.data() : nullptr,
                  0};
  return image;
}

TEST_F(DisplayRecordsTest, OneBitImageWithPaletteShiftsRowsByTwo) {
  Image image = MakeImage(0, 100, 2, 1, true);
  BYTE* record = WriteImageRecord(stream(), &image.source);
  ASSERT_NE(record, nullptr);
  // 56 bytes of header, 6 of palette and two rows of 16 make 94, padded to 96. The six palette
  // bytes are why the rows start at 62, which is not a multiple of four.
  ASSERT_EQ(stream()->tail->write - record, 96);
  EXPECT_EQ(std::memcmp(record + 62, image.pixels.data(), 32), 0);  // rows from offset 62
  EXPECT_EQ(record[94], 0);
  EXPECT_EQ(record[95], 0);
  // The raw bytes are compared before this call because the record pointer leads into the stream's
  // buffer, which decoding flushes.
  std::vector<jobstream::Record> records = Decoded(true);
  ASSERT_EQ(records.size(), 1u);
  // The line is cut before the checksum, so the test states the layout without a golden value for
  // the pixels.
  EXPECT_EQ(Line(records[0]).substr(0, Line(records[0]).find(" crc32")),
            "image size 96 format=[0,0,0] bpp=1 gray=false banded=false dest=[5,6,105,8] source=[0,0] "
            "pixelsPerRow=100 rows=2 box=[5,6,100,2] palette=[\"#000000\",\"#ddeeff\"] rowBytes=16");
}

TEST_F(DisplayRecordsTest, TwentyFourBitImageOnMonochromeJobBecomesGray) {
  // Both settings are needed for this case: a monochrome job, and the image setting under which
  // the banded mark is expected.
  pdev_->color = 1;
  pdev_->imagePrint = 1;
  Image image = MakeImage(4, 10, 3, 24, false);
  // Rows are 32 bytes apart, so the last of the three begins at byte 64. With backwards set, the
  // encoder steps down in memory from there.
  image.source.firstRow = image.pixels.data() + 2 * 32;  // the last row first, going up
  image.source.backwards = 1;
  BYTE* record = WriteImageRecord(stream(), &image.source);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record[2], 0x32);
  EXPECT_EQ(record[3], kImageBanded);
  const BYTE* source = image.pixels.data() + 2 * 32;
  const BYTE* rows = record + sizeof(ImageRecordHeader);
  // The weights for red, green and blue add up to 1024, so the shift by 10 brings the sum back to
  // 0..255. The first pixel holds blue 65, green 78 and red 91: 7605 + 46878 + 27846 = 82329,
  // which gives 80.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(rows[i], (source[3 * i + 2] * 306 + source[3 * i + 1] * 601 + source[3 * i] * 117) >> 10);
  // Ten gray bytes are padded to a row of 12, and the padding must be zero.
  EXPECT_EQ(rows[10], 0);
  // The second row sent is the middle row in memory, at byte 32, which proves the upward
  // direction.
  EXPECT_EQ(rows[12],
            (image.pixels[32 + 2] * 306 + image.pixels[32 + 1] * 601 + image.pixels[32] * 117) >> 10);
  std::vector<jobstream::Record> records = Decoded();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size, 56u + 3 * 12);
}

// White paper goes eight pixels at a time; a block with one byte off white, and the pixels after
// the last whole block, are converted pixel by pixel.
TEST_F(DisplayRecordsTest, WhiteBlocksOfAGrayRowAreConvertedAsEveryPixel) {
  pdev_->color = 1;
  pdev_->imagePrint = 1;
  // 29 pixels are three blocks of eight and a tail of five, pixels 24 to 28.
  Image image = MakeImage(4, 29, 1, 24, false);
  std::fill(image.pixels.begin(), image.pixels.begin() + 3 * 29, BYTE{0xFF});
  // One step less of green takes 601 from 261120, and 260519 >> 10 is 254. A block test that
  // missed this byte would give 255.
  image.pixels[3 * 9 + 1] = 0xFE;  // green of pixel 9, in the second block
  // Bytes 72 to 77 are pixels 24 and 25, the first two after the last whole block.
  for (size_t i = 3 * 24; i < 3 * 26; ++i) image.pixels[i] = static_cast<BYTE>(i * 7);  // in the tail
  BYTE* record = WriteImageRecord(stream(), &image.source);
  ASSERT_NE(record, nullptr);
  const BYTE* rows = record + sizeof(ImageRecordHeader);
  const BYTE* source = image.pixels.data();
  for (int i = 0; i < 29; ++i)
    EXPECT_EQ(rows[i], (source[3 * i + 2] * 306 + source[3 * i + 1] * 601 + source[3 * i] * 117) >> 10) << i;
  // Pixel 8 shares its block with pixel 9 and is still white, so the fallback must treat each
  // pixel on its own.
  EXPECT_EQ(rows[8], 255);
  EXPECT_EQ(rows[9], 254);
  EXPECT_EQ(rows[29], 0);
}

TEST_F(DisplayRecordsTest, PrintMethodFiveSendsImageWholeUnconverted) {
  pdev_->color = 1;
  // The job is monochrome as in the gray tests, yet the 24-bit rows must go out as they are.
  pdev_->printMethod = 5;
  Image image = MakeImage(4, 10, 2, 24, false);
  BYTE* record = WriteImageRecord(stream(), &image.source);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record[2], 0x24);
  // 64 bytes are both source rows of 32, padding included, directly after the 56-byte header.
  EXPECT_EQ(std::memcmp(record + 56, image.pixels.data(), 64), 0);
  std::vector<jobstream::Record> records = Decoded();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size, 56u + 2 * 32);
}

// With a width of 0 the source has no pixel bytes at all, so the refusal has to come before any
// row is read or room is taken.
TEST_F(DisplayRecordsTest, ZeroPixelsPerRowGivesNoRecord) {
  Image image = MakeImage(2, 0, 4, 8, false);
  EXPECT_EQ(WriteImageRecord(stream(), &image.source), nullptr);
  EXPECT_EQ(stream()->buffered, 0u);
}

TEST_F(DisplayRecordsTest, ByRowsMatchesTheBatchedRecordWithoutBandedMark) {
  pdev_->imagePrint = 1;
  Image image = MakeImage(0x80, 100, 5, 1, true);
  ASSERT_NE(WriteImageRecord(stream(), &image.source), nullptr);
  ASSERT_NE(WriteImageRecordByRows(stream(), &image.source), nullptr);
  // Both encoders wrote into the same page, so this one decode gives the batched record first and
  // the row-by-row one second.
  std::vector<jobstream::Record> records = Decoded();
  ASSERT_EQ(records.size(), 2u);
  std::string batched = Line(records[0]), byRows = Line(records[1]);
  EXPECT_NE(batched.find("format=[0,128,4]"), std::string::npos) << batched;
  EXPECT_NE(byRows.find("format=[0,128,0]"), std::string::npos) << byRows;
  // From "gray" on, the two lines may differ only in the banded mark. It is rewritten in the
  // second line before the comparison; 12 is the length of "banded=false".
  EXPECT_EQ(batched.substr(batched.find("gray")),
            byRows.substr(byRows.find("gray"))
                .replace(byRows.substr(byRows.find("gray")).find("banded=false"), 12, "banded=true"));
}

// A batch that finds no room goes on row by row in the same record; the record decodes whole.
TEST_F(DisplayRecordsTest, FailedBatchContinuesRowByRow) {
  // 262 rows of 4000 bytes are 1,048,000 bytes, just under 1 MiB; one more row would go over it.
  Image image = MakeImage(2, 4000, 600, 8, false);  // 2.4 MB: batches of 262 rows
  winsub::faults::FailAllocationAt(1);              // the first batch's chunk
  ASSERT_NE(WriteImageRecord(stream(), &image.source), nullptr);
  winsub::faults::FailAllocationAt(0);
  // A lost batch alone must not mark the output as failed, since smaller pieces can still find
  // room.
  EXPECT_FALSE(pdev_->flags & kPdevOutputFailed);
  std::vector<jobstream::Record> records = Decoded();
  ASSERT_EQ(records.size(), 1u);
  // The size covers all 600 rows, so those of the failed batch are neither missing nor sent twice.
  EXPECT_EQ(records[0].size, 56u + 600 * 4000);
}

// A row that finds no room: output failed, and the page's buffer is dropped unwritten, the
// records before the image with it.
TEST_F(DisplayRecordsTest, RowWithoutRoomDropsThePageBuffer) {
  // Written first so that the test can see a record from before the image disappear with it.
  ASSERT_NE(WriteRopRecord(stream(), 0xCC), nullptr);
  Image image = MakeImage(2, 12000, 10, 8, false);  // a row does not fit the first chunk
  winsub::faults::FailAllocationAt(1);
  EXPECT_EQ(WriteImageRecordByRows(stream(), &image.source), nullptr);
  // Reset before the checks that follow, so that the last refusal comes from the failed flag and
  // not from another failed allocation.
  winsub::faults::FailAllocationAt(0);
  EXPECT_TRUE(pdev_->flags & kPdevOutputFailed);
  EXPECT_EQ(stream()->buffered, 0u);
  // Flushing the dropped page still succeeds; it simply has nothing to write, and no bytes reach
  // the output.
  EXPECT_TRUE(FlushStream(stream()));
  EXPECT_TRUE(bytes_.empty());
  EXPECT_EQ(WriteImageRecord(stream(), &image.source), nullptr);  // the output has failed
  EXPECT_EQ(stream()->buffered, 0u);
}
}  // namespace
