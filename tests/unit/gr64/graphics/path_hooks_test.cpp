// The path hooks: the records each appends and their order, what the caches suppress, what
// is left to GDI or to the engine, and input no path record can carry.
#include <gtest/gtest.h>

#include "graphics/reset_page_drawing_state.h"
#include "graphics_fixture.h"
#include "pdev/hooks.h"
#include "pdev/realized_brush.h"
#include "winsub/errors.h"
#include "winsub/host/gdi_host.h"

namespace {
// Corners in whole pixels. Polygon stores them in the path as 28.4 fixed point, so 10 becomes 160.
// The {0, 0, 300, 300} clip used below holds the whole triangle.
const std::vector<POINTL> kTriangle = {{10, 10}, {200, 10}, {100, 150}};

// Wraps the three hooks so that a test names only the arguments it varies. Brush origins are
// passed as null; the one test that needs an origin calls DrvFillPath directly.
class PathHooksTest : public GraphicsTest {
 public:
  // The hook wants a pointer to the line attributes, so la is taken by value and each call hands
  // over its own copy. Mix 0x0D0D is R2_COPYPEN in both the foreground and the background byte.
  BOOL Stroke(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, LINEATTRS la, XFORMOBJ* xform = nullptr,
              MIX mix = 0x0D0D) {
    return DrvStrokePath(so_, path, clip, xform, brush, nullptr, &la, mix);
  }
  BOOL Fill(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, FLONG options = FP_ALTERNATEMODE,
            MIX mix = 0x0D0D) {
    return DrvFillPath(so_, path, clip, brush, nullptr, mix, options);
  }
  // The stroke brush comes before the fill brush, as in the hook itself. Both are BRUSHOBJ
  // pointers, so swapping them would still compile and only the colours would show it.
  BOOL StrokeAndFill(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* stroke, BRUSHOBJ* fill, LINEATTRS la,
                     FLONG options = FP_ALTERNATEMODE) {
    return DrvStrokeAndFillPath(so_, path, clip, nullptr, stroke, &la, fill, nullptr, 0x0D0D, options);
  }
};

TEST_F(PathHooksTest, RecordOrderOfEachHook) {
  struct Case {
    const char* name;
    int hook;  // 0 stroke, 1 fill, 2 stroke and fill
    FLONG options;
    // Expected opcodes in the order written. Strokes put the line state 33 to 36 first and the
    // colours (30) just before the path. A plain fill has no line state and sends 30 right after
    // 40. The path record 12 ends every list.
    const char* ops;
    const char* operation;
  } cases[] = {
      {"stroke", 0, 0, "33 34 35 36 40 32 31 10 30 12", "0"},
      {"alternate fill", 1, FP_ALTERNATEMODE, "40 30 32 31 10 12", "1"},
      {"winding fill", 1, FP_WINDINGMODE, "40 30 32 31 10 12", "2"},
      {"stroke and alternate fill", 2, FP_ALTERNATEMODE, "33 34 35 36 40 32 31 10 30 12", "3"},
      {"stroke and winding fill", 2, FP_WINDINGMODE, "33 34 35 36 40 32 31 10 30 12", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets what earlier cases sent. Without it the caches would suppress equal state and each
    // case after the first would give a shorter list.
    InvalidateGraphicsState(pdev_);
    PATHOBJ* path = Polygon(kTriangle, false);
    CLIPOBJ* clip = Clip({{0, 0, 300, 300}});
    BOOL ok = c.hook == 0 ? Stroke(path, clip, Solid(0x112233), Cosmetic())
              : c.hook == 1
                  ? Fill(path, clip, Solid(0x112233), c.options)
                  : StrokeAndFill(path, clip, Solid(0x445566), Solid(0x112233), Cosmetic(), c.options);
    EXPECT_EQ(ok, TRUE);
    std::vector<jobstream::Record> records = Records();
    EXPECT_EQ(OpsOf(records), c.ops);
    ASSERT_FALSE(records.empty());
    // The path record is the last one, and its operation tells the hooks and fill modes apart: 0
    // for a stroke, 1 and 2 for alternate and winding fills, 3 and 4 for the same fills with a
    // stroke.
    EXPECT_EQ(Field(records.back(), "operation"), c.operation);
  }
}

TEST_F(PathHooksTest, ColoursGoOutAsRedGreenBlue) {
  EXPECT_EQ(StrokeAndFill(Polygon(kTriangle, false), nullptr, Solid(0x445566), Solid(0x112233), Cosmetic()),
            TRUE);
  std::vector<jobstream::Record> records = Records();
  const jobstream::Record* colors = nullptr;
  // Keeps the last colour record, the one in force when the path is drawn.
  for (const jobstream::Record& r : records)
    if (r.op == kRecordColors) colors = &r;
  ASSERT_NE(colors, nullptr);
  // The fill brush ends up as fg and the stroke brush as stroke, though the hook is given them in
  // the opposite order. The background is white with two solid brushes.
  EXPECT_EQ(Field(*colors, "fg"), "\"#112233\"");
  EXPECT_EQ(Field(*colors, "bg"), "\"#ffffff\"");
  EXPECT_EQ(Field(*colors, "stroke"), "\"#445566\"");
}

// Ops() returns only what was added since the last read, so each expectation below covers just the
// strokes made after the one before it.
TEST_F(PathHooksTest, EqualStrokesSendTheirStateOnceAndEachPageAgain) {
  CLIPOBJ* clip = Clip({{0, 0, 300, 300}});
  BRUSHOBJ* pen = Solid(0x00FF00);
  EXPECT_EQ(Stroke(Polygon(kTriangle, false), clip, pen, Cosmetic()), TRUE);
  EXPECT_EQ(Stroke(Polygon(kTriangle, false), clip, pen, Cosmetic()), TRUE);
  // The second stroke adds nothing but its path: ten opcodes for the first, then a lone 12.
  EXPECT_EQ(Ops(), "33 34 35 36 40 32 31 10 30 12 12");
  // Another pen width and colour: only the line and colour records change.
  BRUSHOBJ* red = Solid(0xFF0000);
  EXPECT_EQ(Stroke(Polygon(kTriangle, false), clip, red, Geometric(3)), TRUE);
  EXPECT_EQ(Ops(), "33 35 36 30 12");
  // Starting a page drops the cached state. The same pen, clip and path now give the full list
  // again, where a repeat within the page would give only 12.
  ResetPageDrawingState(pdev_);
  EXPECT_EQ(Stroke(Polygon(kTriangle, false), clip, red, Geometric(3)), TRUE);
  EXPECT_EQ(Ops(), "33 34 35 36 40 32 31 10 30 12");
}

TEST_F(PathHooksTest, PatternBrushesAreSentWithEveryFill) {
  RealizedBrush cell{};
  cell.kind = kBrushMonochrome;
  cell.bitsPerPixel = 1;
  cell.cellSize = 32;
  cell.foregroundColor = 0x000000;
  cell.backgroundColor = 0xFFFFFF;
  BRUSHOBJ* pattern = Solid(0);
  // 0xFFFFFFFF marks the brush as not solid, so the hook has to take the realized cell from
  // pvRbrush.
  pattern->iSolidColor = 0xFFFFFFFF;
  pattern->pvRbrush = &cell;
  POINTL origin = {0x1234, 0x56};
  EXPECT_EQ(DrvFillPath(so_, Polygon(kTriangle, true), nullptr, pattern, &origin, 0x0D0D, FP_ALTERNATEMODE),
            TRUE);
  // Only the low byte of the origin is kept in the cell: 0x1234 becomes 0x34, while 0x56 already
  // fits.
  EXPECT_EQ(cell.originX, 0x34);
  EXPECT_EQ(cell.originY, 0x56);
  EXPECT_EQ(Fill(Polygon(kTriangle, true), nullptr, pattern), TRUE);
  // The second fill repeats 40 and the path but not 30, 32 or 31, which are unchanged. No 10
  // appears because these fills have no clip.
  EXPECT_EQ(Ops(), "40 30 32 31 12 40 12");
  // A pattern pen is GDI's to draw: nothing is sent.
  EXPECT_EQ(Stroke(Polygon(kTriangle, false), nullptr, pattern, Cosmetic()), FALSE);
  EXPECT_EQ(Ops(), "");
}

TEST_F(PathHooksTest, LinesThatCannotBeExpressedAreLeftToGdi) {
  LINEATTRS styled = Geometric(3);
  // Every copy of styled points at this array, so it has to outlive the loop over the cases.
  FLOAT_LONG style[2];
  style[0].e = 4;
  style[1].e = 4;
  styled.pstyle = style;
  styled.cstyle = 2;
  struct Case {
    const char* name;
    LINEATTRS la;
    XFORMOBJ* xform;
  } cases[] = {
      {"geometric pen under unequal scaling", Geometric(2), Xform(2.0f, 3.0f)},
      {"styled pen wider than a dot", styled, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // FALSE hands the stroke back to GDI. Nothing may have been written by then, or the job would
    // hold state for a line that GDI draws in its own way.
    EXPECT_EQ(Stroke(Polygon(kTriangle, false), nullptr, Solid(0), c.la, c.xform), FALSE);
    EXPECT_EQ(Ops(), "");
  }
  // The same pen under equal scaling is drawn, twice as wide.
  EXPECT_EQ(Stroke(Polygon(kTriangle, false), nullptr, Solid(0), Geometric(2), Xform(2.0f, 2.0f)), TRUE);
  std::vector<jobstream::Record> records = Records();
  ASSERT_FALSE(records.empty());
  // The line record comes first and carries one width, here 2 * 2 = 4. One number is enough under
  // equal scaling but cannot describe a pen stretched by 2 one way and 3 the other.
  EXPECT_EQ(Field(records.front(), "width"), "4");
}

// The coordinates are 28.4 fixed point, 16 units to the pixel. The path holds an open run of two
// lines, then a closed figure of one Bézier.
TEST_F(PathHooksTest, ClosedStrokeOfTwoSubpathsGivesARecordEach) {
  PATHOBJ* path = Keep(EngCreatePath());
  POINTFIX open[] = {{160, 0}, {160, 160}};
  PATHOBJ_bMoveTo(path, POINTFIX{0, 0});
  PATHOBJ_bPolyLineTo(path, open, 2);
  POINTFIX curve[] = {{400, 0}, {400, 160}, {320, 160}};
  PATHOBJ_bMoveTo(path, POINTFIX{320, 0});
  PATHOBJ_bPolyBezierTo(path, curve, 3);
  PATHOBJ_bCloseFigure(path);
  EXPECT_EQ(Stroke(path, nullptr, Solid(0), Cosmetic()), TRUE);
  std::vector<jobstream::Record> records = Records();
  // State records come before the paths, so the two path records are picked from the end.
  ASSERT_GE(records.size(), 2u);
  const jobstream::Record& first = records[records.size() - 2];
  const jobstream::Record& second = records.back();
  EXPECT_EQ(first.op, kRecordLinePath);
  EXPECT_EQ(Field(first, "operation"), "0");
  // The estimate counts 3 for a start, 3 for a line and 7 for a curve: 3 + 2 * 3 = 9 here, and 3 +
  // 7 = 10 for the second subpath.
  EXPECT_EQ(Field(first, "estimate"), "9");
  EXPECT_EQ(Field(first, "bounds"), "[0,0,10,10]");
  EXPECT_EQ(second.op, kRecordCurvePath);
  // Closing the figure adds 8 to the stroke's operation 0. The open subpath before it stays at 0,
  // so the flag is set for each subpath on its own.
  EXPECT_EQ(Field(second, "operation"), "8");
  EXPECT_EQ(Field(second, "estimate"), "10");
  EXPECT_EQ(Field(second, "bounds"), "[20,0,25,10]");
  // A fill of the same path is one record of both subpaths.
  EXPECT_EQ(Fill(path, nullptr, Solid(0)), TRUE);
  records = Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().op, kRecordCurvePath);
  // In a record of the whole path, one closed subpath is enough for kPathClosed and one curve is
  // enough for the curve opcode.
  EXPECT_EQ(Field(records.back(), "operation"), std::to_string(1 | kPathClosed | kPathMultiple));
  // Two starts, one curve and two lines, plus 1 that the records of single subpaths do not have: 6
  // + 7 + 6 + 1 = 20.
  EXPECT_EQ(Field(records.back(), "estimate"), std::to_string(3 * 2 + 7 + 3 * 2 + 1));
}

// The order of the subpaths matters. In the test above the lines come first and keep the line
// opcode; here they follow a curve and take the curve opcode, although they hold no curve
// themselves.
TEST_F(PathHooksTest, SubpathRecordsKeepTheCurveOpcodeOnceACurveWasMet) {
  PATHOBJ* path = Keep(EngCreatePath());
  POINTFIX curve[] = {{80, 0}, {80, 160}, {0, 160}};
  PATHOBJ_bMoveTo(path, POINTFIX{0, 0});
  PATHOBJ_bPolyBezierTo(path, curve, 3);
  PATHOBJ_bCloseFigure(path);
  POINTFIX line[] = {{480, 0}};
  PATHOBJ_bMoveTo(path, POINTFIX{320, 0});
  PATHOBJ_bPolyLineTo(path, line, 1);
  EXPECT_EQ(Stroke(path, nullptr, Solid(0), Cosmetic()), TRUE);
  std::vector<jobstream::Record> records = Records();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[records.size() - 2].op, kRecordCurvePath);
  EXPECT_EQ(Field(records[records.size() - 2], "operation"), "8");
  EXPECT_EQ(records.back().op, kRecordCurvePath);
  EXPECT_EQ(Field(records.back(), "operation"), "0");
  // One start and one line: 3 + 3 = 6. Only the opcode carries over from the curve, not its cost.
  EXPECT_EQ(Field(records.back(), "estimate"), "6");
}

TEST_F(PathHooksTest, PathsBeyondTheLimitEndInTheEngine) {
  std::vector<POINTL> many;
  for (int i = 0; i < 5002; ++i) many.push_back(POINTL{i % 100, i / 100});
  PATHOBJ* path = Polygon(many, false);
  // A polyline of 5002 points has 5001 segments, and cCurves counts segments. The cases below
  // depend on this number being over the limit.
  ASSERT_EQ(path->cCurves, 5001u);
  struct Case {
    const char* name;
    uint32_t limit;
    int hook;
    LINEATTRS la;
    // The exact engine calls expected. Where a cosmetic pen strokes and fills, the work is split:
    // the engine fills, while the stroke still goes out as a path record.
    std::vector<std::string> engine;
    bool pathRecord;
  } cases[] = {
      {"fill, limit off", 0, 1, Cosmetic(), {}, true},
      {"fill", 1, 1, Cosmetic(), {"EngFillPath"}, false},
      {"geometric stroke", 1, 0, Geometric(1), {"EngStrokePath"}, false},
      {"cosmetic stroke", 1, 0, Cosmetic(), {}, true},
      {"geometric stroke and fill", 1, 2, Geometric(1), {"EngStrokeAndFillPath"}, false},
      {"cosmetic stroke and fill", 1, 2, Cosmetic(), {"EngFillPath"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pdev_->clipPathLimit = c.limit;
    // Empties the call log so that EngineCalls() lists this case's calls alone.
    winsub::ddi::ClearCallLog(hdev_);
    BOOL ok = c.hook == 0   ? Stroke(path, nullptr, Solid(0), c.la)
              : c.hook == 1 ? Fill(path, nullptr, Solid(0))
                            : StrokeAndFill(path, nullptr, Solid(0), Solid(0xFF), c.la);
    // TRUE holds in both outcomes, since a path passed to the engine has been drawn too. Only the
    // call log and the records tell the two apart.
    EXPECT_EQ(ok, TRUE);
    EXPECT_EQ(EngineCalls(), c.engine);
    bool sawPath = false;
    for (const jobstream::Record& r : Records()) sawPath = sawPath || r.op == kRecordLinePath;
    EXPECT_EQ(sawPath, c.pathRecord);
  }
}

TEST_F(PathHooksTest, InstanceStatesComeFirst) {
  PATHOBJ* path = Polygon(kTriangle, false);
  SURFOBJ stranger{};
  SetLastError(0);
  // A zeroed surface belongs to no pdev. DDI_ERROR is all ones, which a plain truth test would
  // take for success, so the result is compared as a ULONG.
  EXPECT_EQ(static_cast<ULONG>(DrvFillPath(&stranger, path, nullptr, Solid(0), nullptr, 0x0D0D, 0)),
            DDI_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // With dropDrawing set the hook reports success and writes nothing. It is cleared again before
  // the output failure is set, so that the FALSE further down comes from the failure alone.
  pdev_->dropDrawing = 1;
  EXPECT_EQ(Stroke(path, nullptr, Solid(0), Cosmetic()), TRUE);
  pdev_->dropDrawing = 0;
  pdev_->flags |= kPdevOutputFailed;
  EXPECT_EQ(StrokeAndFill(path, nullptr, Solid(0), Solid(0), Cosmetic()), FALSE);
  EXPECT_EQ(Ops(), "");
}

TEST_F(PathHooksTest, RunsNoRecordCanCarryFailWithNothingWritten) {
  // One point array serves all the runs; a run's count decides how much of it is used. A run that
  // begins a subpath spends its first point on the start, so three points leave two for Béziers,
  // which need three each.
  POINTFIX points[] = {{0, 0}, {16, 16}, {32, 0}, {48, 16}};
  struct Case {
    const char* name;
    std::vector<PATHDATA> runs;
  } cases[] = {
      {"no run", {}},
      {"a step of no points", {{PD_BEGINSUBPATH, 2, points}, {PD_ENDSUBPATH, 0, points}}},
      {"Béziers of two points", {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS, 3, points}}},
      {"Béziers of four points", {{PD_BEGINSUBPATH, 1, points}, {PD_ENDSUBPATH | PD_BEZIERS, 4, points}}},
      {"points before any subpath", {{PD_ENDSUBPATH, 2, points}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PATHOBJ* path = Keep(winsub::ddi::CreatePathOfRuns(c.runs.data(), static_cast<ULONG>(c.runs.size())));
    EXPECT_EQ(EncodePathRecord(pdev_, path, 1), nullptr);
    EXPECT_EQ(Ops(), "");
    EXPECT_EQ(Fill(path, nullptr, Solid(0)), FALSE);
    // A refused fill may still have sent its state records, so only path records are ruled out
    // here.
    for (const jobstream::Record& r : Records())
      EXPECT_TRUE(r.op != kRecordLinePath && r.op != kRecordCurvePath);
    BYTE buffer[256];
    int closed = 0;
    // 256 bytes would hold any of these short paths, so the 0 is due to the runs and not to a lack
    // of room.
    EXPECT_EQ(EncodePathIntoBuffer(pdev_, path, &closed, buffer, sizeof buffer, 0, 0), 0u);
  }
}

TEST_F(PathHooksTest, SubpathsWithoutCurvesStayInsideTheirRecord) {
  // Start-only subpaths take room the curve count does not foresee.
  PATHOBJ* path = Keep(EngCreatePath());
  for (int i = 0; i < 50; ++i) PATHOBJ_bMoveTo(path, POINTFIX{i * 16, i * 16});
  ASSERT_EQ(path->cCurves, 0u);
  BYTE* record = EncodePathRecord(pdev_, path, 1);
  ASSERT_NE(record, nullptr);
  std::vector<jobstream::Record> records = Records();
  ASSERT_EQ(records.size(), 1u);
  // A 28-byte header and 12 bytes for each start: 628 bytes, although cCurves is 0.
  EXPECT_EQ(records[0].size, 28u + 50 * 12);
  EXPECT_EQ(Field(records[0], "estimate"), std::to_string(3 * 50 + 1));
  EXPECT_EQ(Field(records[0], "bounds"), "[0,0,49,49]");
}

TEST_F(PathHooksTest, OutlineBufferHoldsOffsetSubpaths) {
  uint32_t size = 0;
  BYTE* buffer = AllocPathBuffer(pdev_, 2, &size);
  ASSERT_NE(buffer, nullptr);
  // Room is reckoned as 40 bytes a curve plus 16, so 96 bytes for two curves.
  EXPECT_EQ(size, 2u * 40 + 16);
  PATHOBJ* path = Polygon({{1, 2}, {3, 4}, {5, 6}}, true);
  int closed = 0;
  // One word for the estimate, then three words for the start and three for each of the two lines:
  // 4 + 12 + 24 = 40 bytes. Closing the figure takes no room and shows only in closed.
  EXPECT_EQ(EncodePathIntoBuffer(pdev_, path, &closed, buffer, size, 100, -100), 4u + 12 + 2 * 12);
  EXPECT_EQ(closed, 1);
  int32_t words[10];
  std::memcpy(words, buffer, sizeof words);
  // The offsets are added in 28.4 units, after the conversion: x = 1 becomes 16 + 100 = 116. Each
  // point follows its own leading word, 2 for the start and 0 for a line.
  const int32_t expected[10] = {3 * 2 + 3, 2,        16 + 100, 32 - 100, 0,
                                48 + 100,  64 - 100, 0,        80 + 100, 96 - 100};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(words[i], expected[i]) << i;
  // Too little room gives 0 and writes nothing past it.
  EXPECT_EQ(EncodePathIntoBuffer(pdev_, path, &closed, buffer, 20, 0, 0), 0u);
  // The test owns the buffer from AllocPathBuffer and gives it back to the same heap.
  PrivateFree(heap_, buffer);
}

TEST_F(PathHooksTest, ACurveCountBeyondAnyRecordIsCountedFirst) {
  PATHOBJ* path = Polygon(kTriangle, true);
  // At 12 bytes a line this count would need far more than 32 bits can hold. The record still
  // comes out right because its size follows the two lines really present: 28 + 12 + 24 = 64
  // bytes.
  path->cCurves = 0x7FFFFFFF;
  ASSERT_NE(EncodePathRecord(pdev_, path, 1), nullptr);
  std::vector<jobstream::Record> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size, 28u + 12 + 2 * 12);
}
}  // namespace
