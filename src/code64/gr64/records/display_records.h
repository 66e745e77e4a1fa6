// The encoders of the display-list records. Each reserves its record in the record stream,
// fills every byte of it and returns it, or null when no room could be reserved or when its
// input gives no record (ERROR_INVALID_PARAMETER for input no record can carry).
#pragma once
#include <cstdint>

#include "kolt/job_stream.h"
#include "stream/record_stream.h"
#include "winsub/geometry.h"

struct DrawingColors;
struct RealizedBrush;
struct FontDescription;

BYTE* WritePageBeginRecord(RecordStream* stream, uint32_t width, uint32_t length, uint16_t xResolution,
                           uint16_t yResolution);
BYTE* WritePageEndRecord(RecordStream* stream);

// The colours of a drawing call (swapped to red, green, blue in bytes 0 to 2).
BYTE* WriteColorRecord(RecordStream* stream, const DrawingColors* colors);
// A ROP3 of 0xF0 goes out as 0xCC.
BYTE* WriteRopRecord(RecordStream* stream, uint8_t rop3);
BYTE* WriteBackgroundModeRecord(RecordStream* stream, uint8_t mode);
BYTE* WriteLineRecord(RecordStream* stream, uint16_t width, uint32_t dash, uint8_t dashUnit);
// The low byte of the offset.
BYTE* WriteDashOffsetRecord(RecordStream* stream, int32_t offset);
BYTE* WriteCapRecord(RecordStream* stream, uint8_t cap);
BYTE* WriteJoinRecord(RecordStream* stream, uint8_t join, uint32_t miterLimit);
BYTE* WriteClipResetRecord(RecordStream* stream);
// The brush's cell: none for a solid brush; no record for a brush of another kind or depth.
BYTE* WritePatternRecord(RecordStream* stream, const RealizedBrush* brush);

// 24 bytes for operations 5 and 6, else 40 with rect2.
BYTE* WriteRectangleRecord(RecordStream* stream, const RECTL* rect, const RECTL* rect2, uint8_t operation);
BYTE* WriteClipRectRecord(RecordStream* stream, const RECTL* rect);
// count spans {y, x0, x1}; 16-bit values unless flags has kSpansWide.
BYTE* WriteSpanRecord(RecordStream* stream, uint8_t flags, const RECTL* bounds, const int32_t* spans,
                      uint32_t count);

// What the raster hooks hand the image encoders.
struct ImageRecordSource {
  int32_t x, y, width, height;  // destination
  int32_t sourceX, sourceY;
  uint32_t pixelsPerRow, rows;
  uint32_t format;       // low four bits: 0 1-bit, 1 4-bit, 2 8-bit, else 24-bit; flags above
  const BYTE* firstRow;  // rows are the format's padded row bytes apart
  const BYTE* palette;   // 3 bytes an entry, or null
  int backwards;         // the next source row is the one before
};
// The image of a raster hook, its rows in batches of up to 1 MiB (gray rows for a
// monochrome job), or whole in one reservation when the job asks so. A batch that finds no
// room goes on row by row in the same record; a row that finds none marks the output failed
// and drops the page's buffer, so that no record with a false size reaches the spool DLL.
BYTE* WriteImageRecord(RecordStream* stream, const ImageRecordSource* image);
// The same record with every row reserved alone, without gray conversion or the banded mark.
BYTE* WriteImageRecordByRows(RecordStream* stream, const ImageRecordSource* image);

BYTE* WriteFontRecord(RecordStream* stream, const FontDescription* font);
BYTE* WriteDownloadedFontRecord(RecordStream* stream, const FontDescription* font);
BYTE* WriteCharacterRecord(RecordStream* stream, const RECTL* rect, int32_t x, int32_t y, uint16_t code);
// outline: the path encoder's bytes (size estimate, subpaths), length a multiple of 4.
BYTE* WriteOutlineCharacterRecord(RecordStream* stream, const RECTL* rect, int32_t x, int32_t y,
                                  uint16_t code, const BYTE* outline, uint32_t length);
// deltaCount is 1 or count.
BYTE* WriteCharacterRunRecord(RecordStream* stream, const RECTL* rect, int32_t x, int32_t y,
                              const uint16_t* codes, uint32_t count, const int16_t* deltas,
                              uint32_t deltaCount);

struct GlyphBitmap {
  uint32_t width, height;  // pixels
  const BYTE* bits;        // null: a cached glyph, no bits follow
  uint32_t paddedLength;   // room the bits take in the record
  uint32_t length;         // bytes of bits
  uint8_t compression;     // kGlyphRaw or kGlyphCompressed
};
// 0x53 when cached, else 0x57.
BYTE* WriteGlyphRecord(RecordStream* stream, int cached, const RECTL* cell, uint8_t flags, uint16_t code,
                       POINTL cellPoint, POINTL corner, const GlyphBitmap* bitmap);
// No record when the bits, their length or their padded length are missing.
BYTE* WriteGlyphDownloadRecord(RecordStream* stream, uint8_t flags, uint16_t code, const GlyphBitmap* bitmap);
BYTE* WriteGlyphRunRecord(RecordStream* stream, const RECTL* rect, uint8_t flags, POINTL start,
                          const GlyphRunEntry* entries, uint32_t count);
