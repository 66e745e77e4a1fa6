// The drawing state of an instance: pen, pattern, colours, background mode, ROP and clip.
// Every drawing hook states what it needs through these operations before its drawing
// record; each compares with what was last sent in the page and appends an attribute
// record only when something changed. Also the path and span encoders.
#pragma once
#include <cstdint>

#include "pdev/drawing_colors.h"
#include "stream/record_stream.h"
#include "winsub/ddi.h"

struct Pdev;
struct RealizedBrush;

// A pen as the line, dash-offset, cap and join records carry it.
struct PenAttributes {
  int16_t reserved;      // always 0
  uint16_t dashUnit;     // device dots per pattern bit
  int16_t join;          // 0 round, 1 bevel, 2 miter; 0 for cosmetic lines
  int16_t cap;           // 0 round, 1 butt, 2 square; 0 for cosmetic lines
  uint16_t width;        // device dots; 1 for cosmetic lines
  int16_t dashOffset;    // phase in pattern bits
  uint32_t miterLimit;   // x 256
  uint32_t dashPattern;  // first dash in the top bits; 0xFFFFFFFF solid
  uint32_t color;        // the stroke brush's solid colour
};

// The last clip sent in the page, kept in the instance's private heap from enable to disable.
struct ClipCache {
  int32_t valid;
  uint32_t clipId;  // the CLIPOBJ's iUniq
  int32_t result;
  int32_t kind;  // kClipNone, kClipRect or kClipPath
  RECTL rect;
};
constexpr int32_t kClipNone = 0;
constexpr int32_t kClipRect = 1;
constexpr int32_t kClipPath = 3;

// Paths beyond this many curves go to the engine when the instance's limit switch is on.
constexpr uint32_t kPathCurveLimit = 5000;
// Spans a span record holds at most.
constexpr uint32_t kSpansPerRecord = 2000;

// Creates the instance's clip cache in its private heap (invalid); 0 when it cannot be had.
int CreateGraphicsState(Pdev* pdev);
// Frees it; an instance without one is left as it is.
void FreeGraphicsState(Pdev* pdev);
// Forgets everything sent: the next drawing call states its whole state again.
void InvalidateGraphicsState(Pdev* pdev);

// Converts GDI's line attributes for a stroke in colour (xform may be null: identity).
// *geometric gets the LA_GEOMETRIC bit. 1, or 0 when the line cannot be expressed (only
// geometric lines fail: unequal scaling, a styled line wider than 1 dot, a dash unit above
// 255 or a style that does not fit 32 bits).
int ConvertLineAttributes(Pdev* pdev, const LINEATTRS* lineAttrs, uint32_t color, XFORMOBJ* xform,
                          PenAttributes* pen, int* geometric);
// Appends the pen records that differ from the last pen sent (all four when none is cached).
int WritePenAttributes(Pdev* pdev, const PenAttributes* pen);

// The brush of a drawing call: for a solid brush the instance's solid-brush record, else
// the brush's realization; its origin is the low byte of each coordinate of origin (0, 0
// without one) and its host-ICM mark comes from the brush. Null when the brush or its
// realization is missing.
RealizedBrush* GetDrawingBrush(Pdev* pdev, SURFOBJ* surface, BRUSHOBJ* brush, const POINTL* origin);
// Fills the ROP2 and background mode of mix, and the stroke flag; the rest is zeroed. 1.
int DecodeMix(Pdev* pdev, MIX mix, DrawingColors* colors, int16_t strokeFlag);

// Each appends its attribute record when the cache is invalid or holds another value; 0
// when the record could not be appended (the cache then keeps what it held).
int SetBrushPattern(Pdev* pdev, const RealizedBrush* brush);
int SetBackgroundMode(Pdev* pdev, uint16_t mode);
int SetRop(Pdev* pdev, uint8_t rop3);
int SetDrawingColors(Pdev* pdev, const DrawingColors* colors);
// 0x00RRGGBB to red, green, blue in bytes 0 to 2 of each colour (the stroke colour only when
// it is not 0); byte 3 is cleared.
void SwapDrawingColors(DrawingColors* colors);
// Sends the clip of a drawing call (null: none) unless the last one sent is the same.
// -1 on failure, 1 on success. An empty or inverted rectangle clips everything away.
int SelectClip(Pdev* pdev, CLIPOBJ* clip);

// False exactly when the instance's path-limit switch is on and the path has more than
// kPathCurveLimit curves.
bool PathWithinLimit(const Pdev* pdev, const PATHOBJ* path);
// The path record (opcode 0x11 or 0x12) of operation (0 stroke, 1 alternate fill, 2 winding
// fill, 3 and 4 stroke and fill, 5 clip). A closed stroke of several subpaths goes out as one
// record per subpath. Null, with nothing left in the stream, for a path with a run of no
// points or a Bézier run of a count not a multiple of 3, or when no room could be had.
BYTE* EncodePathRecord(Pdev* pdev, PATHOBJ* path, uint8_t operation);
// The subpaths of path as the path record holds them, offsets added to every coordinate,
// at buffer + 4 after the u32 size estimate; *closed gets the closed flag. Bytes written
// rounded up to 4, or 0 for bad input or when capacity bytes do not hold them.
uint32_t EncodePathIntoBuffer(Pdev* pdev, PATHOBJ* path, int* closed, BYTE* buffer, uint32_t capacity,
                              int32_t xOffset, int32_t yOffset);
// A buffer of curveCount x 40 + 16 bytes from the private heap (its size in *size), or null.
BYTE* AllocPathBuffer(Pdev* pdev, uint32_t curveCount, uint32_t* size);
// The clip's rectangles as span records bounded by rect: the last record, or null when
// there is no span or a record could not be appended.
BYTE* WriteClipSpans(RecordStream* stream, CLIPOBJ* clip, const RECTL* rect);
