// The job stream the graphics DLL sends to the printer: blocks of an 8-byte header and a
// payload, and inside the data blocks of a page the display-list records. Everything is
// little-endian; the record structs below are copied in and out with memcpy, never reached
// by casting a pointer into the stream (a record may start anywhere in a joined page).
// Also the driver-string row that the user-interface DLL sends the graphics DLL.
#pragma once
#include <cstddef>
#include <cstdint>

// Block header: the type (bytes 1 to 3 zero) and the payload length without the header.
struct StreamBlockHeader {
  uint32_t type;
  uint32_t length;
};
static_assert(sizeof(StreamBlockHeader) == 8);

constexpr uint32_t kBlockEmpty = 0xF0;
constexpr uint32_t kBlockPageEnd = 0xF1;
constexpr uint32_t kBlockJobStart = 0xF3;
constexpr uint32_t kBlockPageStart = 0xF4;
constexpr uint32_t kBlockData = 0xF5;
constexpr uint32_t kBlockJobDevmode = 0xF7;

// Record opcodes, byte 0 of every record.
constexpr uint8_t kRecordRectangle = 0x10;
constexpr uint8_t kRecordCurvePath = 0x11;  // a path with at least one Bézier element
constexpr uint8_t kRecordLinePath = 0x12;
constexpr uint8_t kRecordSpans = 0x13;
constexpr uint8_t kRecordImage = 0x20;
constexpr uint8_t kRecordColors = 0x30;
constexpr uint8_t kRecordRop = 0x31;
constexpr uint8_t kRecordBackgroundMode = 0x32;
constexpr uint8_t kRecordLine = 0x33;
constexpr uint8_t kRecordDashOffset = 0x34;
constexpr uint8_t kRecordCap = 0x35;
constexpr uint8_t kRecordJoin = 0x36;
constexpr uint8_t kRecordClipReset = 0x37;
constexpr uint8_t kRecordPattern = 0x40;
constexpr uint8_t kRecordFont = 0x50;
constexpr uint8_t kRecordCharacter = 0x51;
constexpr uint8_t kRecordCharacterRun = 0x52;
constexpr uint8_t kRecordCachedGlyph = 0x53;
constexpr uint8_t kRecordGlyphDownload = 0x54;
constexpr uint8_t kRecordGlyphRun = 0x55;
constexpr uint8_t kRecordDownloadedFont = 0x56;
constexpr uint8_t kRecordUncachedGlyph = 0x57;
constexpr uint8_t kRecordPageBegin = 0x60;
constexpr uint8_t kRecordPageEnd = 0x61;

// Records of one fixed size.
constexpr uint32_t kSmallRecordSize = 4;  // 0x31, 0x32, 0x34, 0x35, 0x37, 0x61
constexpr uint32_t kLineRecordSize = 8;
constexpr uint32_t kJoinRecordSize = 8;
constexpr uint32_t kPageBeginRecordSize = 16;
constexpr uint32_t kClipRectangleRecordSize = 24;  // operations 5 and 6
constexpr uint32_t kRectangleRecordSize = 40;      // every other operation: two rectangles
constexpr uint32_t kCharacterRecordSize = 36;

struct JobRect {
  int32_t left, top, right, bottom;
};
static_assert(sizeof(JobRect) == 16);

// 0x60 page begin.
struct PageBeginRecord {
  uint8_t opcode, reserved[3];
  uint32_t width, length;  // printable area in dots
  uint16_t xResolution, yResolution;
};
static_assert(sizeof(PageBeginRecord) == kPageBeginRecordSize);

// 0x30 colours: this header, then 3 bytes (red, green, blue) per colour present.
struct ColorRecordHeader {
  uint8_t opcode, size, flags, reserved;
};
constexpr uint8_t kColorAlways = 0x01;
constexpr uint8_t kColorBackground = 0x08;  // background mode 2: the background colour follows
constexpr uint8_t kColorStroke = 0x10;
constexpr uint8_t kColorText = 0x40;  // operation kind 2
constexpr uint8_t kColorHostIcm = 0x80;

// 0x33 line.
struct LineRecord {
  uint8_t opcode, dashUnit;
  uint16_t width;
  uint32_t dash;  // 0xFFFFFFFF: solid
};
static_assert(sizeof(LineRecord) == kLineRecordSize);

// 0x36 line join.
struct JoinRecord {
  uint8_t opcode, join, reserved[2];
  uint32_t miterLimit;  // x 256
};
static_assert(sizeof(JoinRecord) == kJoinRecordSize);

// 0x40 pattern: this header, then the cell bytes, zero padding up to a multiple of 4.
struct PatternRecordHeader {
  uint8_t opcode, flags, cellSize, one;
  uint16_t dataLength, reserved;
};
static_assert(sizeof(PatternRecordHeader) == 8);
constexpr uint8_t kPatternColor24 = 0x01;
constexpr uint8_t kPatternHostIcm = 0x40;
constexpr uint8_t kPatternBrush = 0x80;

// 0x10 rectangle: 24 bytes for operations 5 and 6, else 40 with the second rectangle.
struct RectangleRecord {
  uint8_t opcode, reserved1, operation, reserved3;
  uint32_t size;
  JobRect rect, rect2;
};
static_assert(sizeof(RectangleRecord) == kRectangleRecordSize);
static_assert(offsetof(RectangleRecord, rect2) == kClipRectangleRecordSize);
constexpr uint8_t kOperationFill = 1;
constexpr uint8_t kOperationClip = 5;

// 0x11 / 0x12 path: this header, then per subpath {u32 element count, i32 x, i32 y} and its
// elements, a line {u32 0, x, y} or a Bézier {u32 1, three points}; points in 28.4 dots.
struct PathRecordHeader {
  uint8_t opcode, reserved1, operation, reserved3;
  uint32_t size;
  JobRect bounds;    // dots
  int32_t estimate;  // 3 x lines + 7 x Béziers + 3 x subpaths (+1 with two or more)
};
static_assert(sizeof(PathRecordHeader) == 28);
constexpr uint8_t kPathClosed = 0x08;
constexpr uint8_t kPathMultiple = 0x10;
constexpr uint32_t kPathElementLine = 0;
constexpr uint32_t kPathElementBezier = 1;

// 0x13 span list: this header, then {y, x0, x1} as three i16 or (flag 0x10) three i32.
struct SpanRecordHeader {
  uint8_t opcode, reserved1, flags, reserved3;
  uint32_t size;
  JobRect bounds;
};
static_assert(sizeof(SpanRecordHeader) == 24);
constexpr uint8_t kSpansFirst = 0x02;
constexpr uint8_t kSpansFollowing = 0x04;
constexpr uint8_t kSpansLast = 0x08;
constexpr uint8_t kSpansWide = 0x10;

// 0x20 image: this header, the palette (3 bytes an entry) when one is sent, then the rows,
// each padded to a multiple of 4 bytes.
struct ImageRecordHeader {
  uint8_t opcode;
  uint8_t format[3];  // bits 16-23, 0-7 and 8-15 of the sender's format word, with flags
  uint32_t size;
  JobRect dest;  // x, y, x + width, y + height
  int32_t sourceX, sourceY;
  uint32_t pixelsPerRow, rows;
  int32_t x, y, width, height;
};
static_assert(sizeof(ImageRecordHeader) == 56);
constexpr uint8_t kImageGray = 0x10;       // in format[1]
constexpr uint8_t kImageNoPalette = 0x20;  // in format[1]
constexpr uint8_t kImageBanded = 0x04;     // in format[2]

// 0x50 font: this header, then the face name at 24. 0x56 downloaded font: the same fields
// with the character set and pitch one byte earlier, 8 zero bytes at 24 and the face at 32.
struct FontRecordHeader {
  uint8_t opcode, byte1, byte2, byte3;
  uint16_t flags, weight;
  int16_t escapement, emWidth, emHeight;
  uint16_t size;
  uint32_t reserved;
  int16_t leading;
  uint16_t defaultChar;
};
static_assert(sizeof(FontRecordHeader) == 24);
static_assert(offsetof(FontRecordHeader, size) == 14);
constexpr uint32_t kDownloadedFontFaceAt = 32;
constexpr uint16_t kFontItalic = 0x0001;
constexpr uint16_t kFontBold = 0x0002;
constexpr uint16_t kFontKind1 = 0x0004;
constexpr uint16_t kFontKind2 = 0x0008;
constexpr uint16_t kFontKind3 = 0x0010;  // also glyph-index text
constexpr uint16_t kFontBold2 = 0x0020;
constexpr uint16_t kFontVertical = 0x0080;
constexpr uint16_t kFontKind4 = 0x0200;
constexpr uint16_t kFontNotCharacter = 0x2000;  // any kind but 2

// 0x51 character (36 bytes; with outline data [2] = 1 and the data from 36) and 0x52
// character run (then the deltas, i16 each, and the codes, u16 each): one header.
struct CharacterRecordHeader {
  uint8_t opcode, reserved1, flags, reserved3;
  uint32_t size;
  JobRect rect;
  int32_t x, y;
  uint16_t code;  // the character count of a run
  uint16_t reserved;
};
static_assert(sizeof(CharacterRecordHeader) == kCharacterRecordSize);
constexpr uint8_t kCharacterOutline = 0x01;
constexpr uint8_t kRunDeltaPerChar = 0x80;

// 0x53 cached and 0x57 uncached glyph: this header, then the bitmap and zero padding.
struct GlyphRecordHeader {
  uint8_t opcode, reserved1, flags, reserved3;
  uint32_t size;
  JobRect cell;
  int32_t x, y;           // cell point
  uint32_t bitmapOffset;  // 64 when bitmap bytes follow, else 0
  int32_t cornerX, cornerY;
  uint32_t width, height;
  uint32_t bitmapLength;
  uint32_t reserved56;
  uint16_t code;
  uint8_t compression, reserved63;
};
static_assert(sizeof(GlyphRecordHeader) == 64);
constexpr uint8_t kGlyphRaw = 0;
constexpr uint8_t kGlyphCompressed = 2;
constexpr uint8_t kGlyphCachedMark = 0x40;

// 0x54 glyph download: this header, then the bitmap and zero padding.
struct GlyphDownloadRecordHeader {
  uint8_t opcode, reserved1, flags, reserved3;
  uint32_t size;
  uint32_t bitmapLength;
  uint32_t width, height;
  uint32_t reserved20;
  uint16_t code;
  uint8_t compression, reserved27;
};
static_assert(sizeof(GlyphDownloadRecordHeader) == 28);

// 0x55 glyph run: this header, then the entries, each relative to the previous glyph.
struct GlyphRunRecordHeader {
  uint8_t opcode, reserved1, flags, reserved3;
  uint32_t size;
  JobRect rect;
  int32_t x, y;
  uint16_t count, reserved;
};
static_assert(sizeof(GlyphRunRecordHeader) == 36);
struct GlyphRunEntry {
  int16_t dx, dy;
  uint16_t code;
};
static_assert(sizeof(GlyphRunEntry) == 6);

// The graphics DLL's private escape through which the user-interface DLL sends the driver
// strings.
constexpr uint32_t kEscapeDriverStrings = 122;
// One row of the driver-string table sent with kEscapeDriverStrings: the command value code it
// stands for (0 ends the table), its string id and its text.
constexpr size_t kDriverStringChars = 260;
struct DriverStringRecord {
  uint16_t key;
  uint16_t stringId;
  char16_t text[kDriverStringChars + 1];
};
static_assert(sizeof(DriverStringRecord) == 526);
static_assert(offsetof(DriverStringRecord, text) == 4);
