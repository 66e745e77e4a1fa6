// The attribute caches and the clip: what each call sends after what was sent before, and
// clip rectangles as span records.
#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "pdev/realized_brush.h"
#include "records/display_records.h"

namespace {
// Checks which records reach the job stream when the same or changed state is selected repeatedly.
// A test calls a setter such as SelectClip, SetRop or WritePenAttributes, then reads Records() or
// Ops(), which flush and decode what was appended since the last look. The cache in the Pdev
// survives that flush, so an expectation depends on the calls before it and their order matters.
// Other cases inspect returned values directly: span records, decoded mixes, brushes and the path
// limit.
class GraphicsStateTest : public GraphicsTest {};

// The rows form one sequence over a shared cache, so reordering them changes the expected opcodes.
// Rectangles match by their bounds, so a new clip object with equal bounds sends nothing. Regions
// are told apart by identity, and equal rectangles in a new object go out again.
TEST_F(GraphicsStateTest, ClipRows) {
  CLIPOBJ* a = Clip({{0, 0, 100, 100}});
  CLIPOBJ* sameBoundsNewId = Clip({{0, 0, 100, 100}});
  CLIPOBJ* b = Clip({{0, 0, 50, 100}});
  CLIPOBJ* region = Clip({{0, 0, 10, 10}, {20, 20, 30, 30}});
  CLIPOBJ* sameRectsNewId = Clip({{0, 0, 10, 10}, {20, 20, 30, 30}});
  CLIPOBJ* trivial = Clip({});
  struct Row {
    const char* name;
    CLIPOBJ* clip;
    // Opcodes appended by this row's call alone; an empty string means the cache already matched.
    // A null clip after the trivial one sends nothing because the reset has already removed the
    // clip.
    const char* ops;
  } rows[] = {
      {"no clip on a fresh page", nullptr, ""},
      {"rectangle", a, "10"},
      {"same rectangle", a, ""},
      {"same rectangle, new id", sameBoundsNewId, ""},
      {"another rectangle", b, "10"},
      {"region", region, "12"},
      {"same region", region, ""},
      {"same rectangles, new id", sameRectsNewId, "12"},
      {"trivial", trivial, "37"},
      {"trivial again", trivial, ""},
      {"none", nullptr, ""},
      {"rectangle after the reset", a, "10"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SelectClip(pdev_, row.clip), 1);
    EXPECT_EQ(Ops(), row.ops);
  }
  // A clip path is the path record of operation 5 over the region's rectangles.
  InvalidateGraphicsState(pdev_);
  ASSERT_EQ(SelectClip(pdev_, region), 1);
  std::vector<jobstream::Record> records = Records();
  ASSERT_EQ(records.size(), 1u);
  // The operation and the two path flags share one field, so the expected text is the decimal
  // value of all three combined.
  EXPECT_EQ(Field(records[0], "operation"), std::to_string(5 | kPathClosed | kPathMultiple));
  // The bounds enclose both rectangles: 0,0 comes from the first and 30,30 from the second.
  EXPECT_EQ(Field(records[0], "bounds"), "[0,0,30,30]");
}

TEST_F(GraphicsStateTest, ClipsWithoutAreaClipEverything) {
  // Built by hand so that bounds with no area reach SelectClip unaltered. The same object serves
  // all three rows; a new record goes out each time because the bounds differ, not the object.
  CLIPOBJ rect{};
  rect.iDComplexity = DC_RECT;
  struct Row {
    const char* name;
    RECTL bounds;
    const char* sent;
  } rows[] = {
      {"empty", {40, 40, 40, 90}, "[40,40,40,90]"},
      {"inverted", {90, 80, 10, 20}, "[90,80,90,80]"},
      {"inverted across", {10, 80, 90, 20}, "[10,80,90,80]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    rect.rclBounds = row.bounds;
    EXPECT_EQ(SelectClip(pdev_, &rect), 1);
    std::vector<jobstream::Record> records = Records();
    ASSERT_EQ(records.size(), 1u);
    // A right or bottom edge lying before its opposite edge is pulled up to it. For {90, 80, 10,
    // 20}, right 10 becomes 90 and bottom 20 becomes 80. The result still has no area, so nothing
    // can be drawn through it.
    EXPECT_EQ(Field(records[0], "rect"), row.sent);
  }
  // A region whose rectangles are all empty has no area either.
  EXPECT_EQ(SelectClip(pdev_, Clip({{5, 5, 5, 9}, {7, 7, 3, 3}})), 1);
  std::vector<jobstream::Record> records = Records();
  ASSERT_EQ(records.size(), 1u);
  // An empty region must become a rectangle without area. Treating it like the trivial clip would
  // send a reset and open the whole page instead.
  EXPECT_EQ(records[0].op, kRecordRectangle);
  EXPECT_EQ(Field(records[0], "rect"), "[0,0,0,0]");
}

// One span stands for one row of a clip rectangle, and a record takes up to 2000. In the expected
// flags, 2 marks the first record, 4 a following one, 8 is added on the last and 16 when a
// coordinate does not fit 16 signed bits. A single record therefore has 2 + 8 = 10, and 4001 spans
// give 2, 4 and 4 + 8 = 12.
TEST_F(GraphicsStateTest, SpanRecords) {
  struct Row {
    const char* name;
    std::vector<RECTL> clip;
    // Coordinates of this rectangle count towards the 16-bit test as well as those of the clip:
    // 0x8000 here or 0x8010 in the clip is enough to give 26.
    RECTL rect;
    std::vector<std::string> flags;
    std::vector<size_t> counts;
  } rows[] = {
      {"2,000 spans", {{0, 0, 10, 2000}}, {0, 0, 10, 2000}, {"10"}, {2000}},
      {"2,000 spans beyond 0x7FFF", {{0, 0, 10, 2000}}, {0, 0, 0x8000, 2000}, {"26"}, {2000}},
      {"2,000 spans below -0x8000", {{0, 0, 10, 2000}}, {-0x8001, 0, 10, 2000}, {"26"}, {2000}},
      {"a clip reaching beyond 16 bits", {{0x7FF0, 0, 0x8010, 3}}, {0, 0, 10, 3}, {"26"}, {3}},
      {"4,001 spans", {{0, 0, 10, 4001}}, {0, 0, 10, 4001}, {"2", "4", "12"}, {2000, 2000, 1}},
      {"two rectangles", {{0, 0, 10, 2}, {20, 5, 30, 6}}, {0, 0, 30, 6}, {"10"}, {3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CLIPOBJ* clip = Clip(row.clip);
    EXPECT_NE(WriteClipSpans(&pdev_->stream, clip, &row.rect), nullptr);
    std::vector<jobstream::Record> records = Records();
    ASSERT_EQ(records.size(), row.flags.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(Field(records[i], "flags"), row.flags[i]);
      // The spans are the last field of the record, so their number is read from the back.
      EXPECT_EQ(records[i].fields.back().value.items.size(), row.counts[i]);
    }
  }
  // The spans of a rectangle: each row from its left to its right - 1.
  CLIPOBJ* clip = Clip({{3, 7, 9, 9}});
  RECTL rect = {0, 0, 10, 10};
  ASSERT_NE(WriteClipSpans(&pdev_->stream, clip, &rect), nullptr);
  std::vector<jobstream::Record> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Field(records[0], "spans"), "[[7,3,8],[8,3,8]]");
  // The bounds come from the rectangle passed in, not from the smaller clip.
  EXPECT_EQ(Field(records[0], "bounds"), "[0,0,10,10]");
  // No span: no record.
  EXPECT_EQ(WriteClipSpans(&pdev_->stream, Clip({}), &rect), nullptr);
  EXPECT_EQ(Ops(), "");
}

TEST_F(GraphicsStateTest, ColoursAndModesAreSentWhenTheyChange) {
  DrawingColors colors;
  // The low byte of a mix is the foreground operation, the high byte the background one. A high
  // byte of 0x0B is R2_NOP, which leaves the background alone and gives mode 1, transparent; 0x0D
  // gives mode 2, opaque.
  DecodeMix(pdev_, 0x0B0D, &colors, 0);
  EXPECT_EQ(colors.rop2, 0x0D);
  EXPECT_EQ(colors.backgroundMode, 1);
  DecodeMix(pdev_, 0x0D0D, &colors, 1);
  EXPECT_EQ(colors.backgroundMode, 2);
  EXPECT_EQ(colors.strokeFlag, 1);

  colors.foregroundColor = 0x00AABBCC;
  colors.backgroundColor = 0x00112233;
  colors.strokeColor = 0x00445566;
  // Red and blue change places while green stays, so 0xAABBCC becomes 0xCCBBAA.
  SwapDrawingColors(&colors);
  EXPECT_EQ(colors.foregroundColor, 0x00CCBBAAu);
  EXPECT_EQ(colors.backgroundColor, 0x00332211u);
  EXPECT_EQ(colors.strokeColor, 0x00665544u);

  ASSERT_TRUE(SetDrawingColors(pdev_, &colors));
  colors.hostIcm = 1;  // no part of the comparison
  ASSERT_TRUE(SetDrawingColors(pdev_, &colors));
  colors.strokeColor = 1;
  ASSERT_TRUE(SetDrawingColors(pdev_, &colors));
  colors.strokeFlag = 0;
  ASSERT_TRUE(SetDrawingColors(pdev_, &colors));
  colors.strokeColor = 2;  // without the flag the stroke colour does not count
  ASSERT_TRUE(SetDrawingColors(pdev_, &colors));
  // Five calls give three records: the first call, the new stroke colour while the flag is 1, and
  // the cleared flag.
  EXPECT_EQ(Ops(), "30 30 30");

  ASSERT_TRUE(SetRop(pdev_, 0xCC));
  ASSERT_TRUE(SetRop(pdev_, 0xCC));
  ASSERT_TRUE(SetRop(pdev_, 0xF0));
  ASSERT_TRUE(SetBackgroundMode(pdev_, 1));
  ASSERT_TRUE(SetBackgroundMode(pdev_, 1));
  ASSERT_TRUE(SetBackgroundMode(pdev_, 2));
  EXPECT_EQ(Ops(), "31 31 32 32");
}

TEST_F(GraphicsStateTest, AFailedAppendIsSentAgain) {
  // Fill the first chunk so that the next record needs a chunk of its own.
  for (uint32_t i = 0; i < (kChunkPayload - 4) / 4; ++i)
    ASSERT_NE(WriteClipResetRecord(&pdev_->stream), nullptr);
  // Makes the next allocation fail, which is the chunk SetRop needs. The later call with 0 turns
  // the fault off before the retry.
  winsub::faults::FailAllocationAt(1);
  EXPECT_EQ(SetRop(pdev_, 0x66), 0);
  winsub::faults::FailAllocationAt(0);
  // The cache may be marked valid only after the append succeeded. Otherwise the retry with 0x66
  // would look unchanged and the record would be lost.
  EXPECT_EQ(pdev_->stateCache.ropValid, 0);
  EXPECT_EQ(SetRop(pdev_, 0x66), 1);
  std::vector<jobstream::Record> records = Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().op, kRecordRop);
  EXPECT_EQ(Ops(), "");
}

TEST_F(GraphicsStateTest, DrawingBrushes) {
  BRUSHOBJ* solid = Solid(0x123456);
  solid->flColorType = BR_HOST_ICM;
  RealizedBrush* brush = GetDrawingBrush(pdev_, so_, solid, nullptr);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->kind, kBrushSolid);
  EXPECT_EQ(brush->foregroundColor, 0x123456u);
  EXPECT_EQ(brush->backgroundColor, 0xFFFFFFu);
  EXPECT_EQ(brush->hostIcm, 1u);
  // The solid pattern goes once; a pattern brush every time.
  ASSERT_TRUE(SetBrushPattern(pdev_, brush));
  ASSERT_TRUE(SetBrushPattern(pdev_, brush));
  RealizedBrush hatch{};
  hatch.kind = kBrushMonochrome;
  hatch.bitsPerPixel = 1;
  hatch.cellSize = 32;
  ASSERT_TRUE(SetBrushPattern(pdev_, &hatch));
  ASSERT_TRUE(SetBrushPattern(pdev_, &hatch));
  ASSERT_TRUE(SetBrushPattern(pdev_, brush));
  // Of five calls only the second is skipped. The hatch replaces the remembered solid pattern, so
  // the solid brush has to be sent again after it.
  EXPECT_EQ(Ops(), "40 40 40 40");
  // A pattern brush whose realization is missing gives none.
  BRUSHOBJ* unrealized = Solid(0);
  // This value of iSolidColor tells a driver that the brush is not solid and needs a realization.
  unrealized->iSolidColor = 0xFFFFFFFF;
  EXPECT_EQ(GetDrawingBrush(pdev_, so_, unrealized, nullptr), nullptr);
  EXPECT_EQ(GetDrawingBrush(pdev_, so_, nullptr, nullptr), nullptr);
}

TEST_F(GraphicsStateTest, PenRecordsFollowChanges) {
  PenAttributes pen{};
  pen.width = 1;
  pen.dashUnit = 1;
  pen.dashPattern = 0xFFFFFFFF;
  // Miter limits are held in 256ths, so this is 10.0 and the 512 below is 2.0.
  pen.miterLimit = 2560;
  ASSERT_TRUE(WritePenAttributes(pdev_, &pen));
  ASSERT_TRUE(WritePenAttributes(pdev_, &pen));
  EXPECT_EQ(Ops(), "33 34 35 36");
  struct Change {
    const char* name;
    void (*apply)(PenAttributes&);
    const char* ops;
  } changes[] = {
      {"dash", [](PenAttributes& p) { p.dashPattern = 0xF0F0F0F0; }, "33"},
      {"offset", [](PenAttributes& p) { p.dashOffset = 3; }, "34"},
      {"cap", [](PenAttributes& p) { p.cap = 2; }, "35"},
      {"miter limit", [](PenAttributes& p) { p.miterLimit = 512; }, "36"},
      {"offset beyond a byte goes each time", [](PenAttributes& p) { p.dashOffset = 300; }, "34"},
      {"and again", [](PenAttributes&) {}, "34"},
  };
  // Changes pile up in the same pen, so a row's opcode shows that the fields changed earlier are
  // not sent again. The offset of 300 exceeds 255 and goes out even when the last row changes
  // nothing.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply(pen);
    ASSERT_TRUE(WritePenAttributes(pdev_, &pen));
    EXPECT_EQ(Ops(), c.ops);
  }
}

// A path one curve over the limit passes until clipPathLimit is set. After that the limit itself
// is still allowed and one more is refused.
TEST_F(GraphicsStateTest, PathLimit) {
  PATHOBJ path{0, kPathCurveLimit + 1};
  EXPECT_TRUE(PathWithinLimit(pdev_, &path));
  pdev_->clipPathLimit = 1;
  EXPECT_FALSE(PathWithinLimit(pdev_, &path));
  path.cCurves = kPathCurveLimit;
  EXPECT_TRUE(PathWithinLimit(pdev_, &path));
}
}  // namespace
