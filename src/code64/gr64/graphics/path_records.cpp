// Paths as the printer takes them: subpaths of line and Bézier elements in 28.4 dots, with
// the curves intact. Every writer here is bounded by the room it was given and counts what
// it would need, so a path never writes past its reservation.
#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/graphics_state.h"
#include "pdev/pdev.h"
#include "records/record_fill.h"
#include "winsub/unaligned.h"

namespace {
// A subpath is its element count and first point (12 bytes), then its elements: a line is a kind
// and a point (12 bytes), a Bézier a kind and three points (28 bytes).
constexpr uint32_t kPathHeaderBytes = sizeof(PathRecordHeader);
constexpr uint32_t kBytesPerCurve = 40;

// Appends u32 values to a buffer of a given capacity; past it, only counts.
struct BoundedOut {
  BYTE* at;
  uint64_t capacity;
  uint64_t used = 0;

  bool Fits(uint64_t n) const { return at && used + n <= capacity; }
  void Put(uint32_t value) {
    if (Fits(4)) winsub::StoreU32(at + used, value);
    used += 4;
  }
  void PutAt(uint64_t offset, uint32_t value) const {
    if (at && offset + 4 <= capacity) winsub::StoreU32(at + offset, value);
  }
  void Skip(uint64_t n) {
    if (Fits(n)) std::memset(at + used, 0, n);
    used += n;
  }
};

// One subpath's tallies and bounds.
struct SubpathTally {
  uint32_t lines = 0, beziers = 0;
  bool closed = false;
  RECTFX box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  void Add(const POINTFIX& p) {
    box.xLeft = std::min(box.xLeft, p.x);
    box.yTop = std::min(box.yTop, p.y);
    box.xRight = std::max(box.xRight, p.x);
    box.yBottom = std::max(box.yBottom, p.y);
  }
};

int32_t Shifted(FIX value, int32_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(offset));
}

// Walks the path run by run and hands the sink its subpaths and elements. False for a run
// without points, a Bézier run whose count is not a multiple of 3, or points before the
// first subpath begins.
template <class Sink>
bool WalkPath(PATHOBJ* path, Sink& sink) {
  PATHOBJ_vEnumStart(path);
  bool open = false;
  for (;;) {
    PATHDATA run{};
    const BOOL more = PATHOBJ_bEnum(path, &run);
    if (run.count == 0 || !run.pptfx) return false;
    uint32_t i = 0;
    if (run.flags & PD_BEGINSUBPATH) {
      if (open) sink.End();
      sink.Begin(run.pptfx[0]);
      open = true;
      i = 1;
    } else if (!open) {
      return false;
    }
    if (run.flags & PD_BEZIERS) {
      if ((run.count - i) % 3 != 0) return false;
      for (; i < run.count; i += 3) sink.Bezier(run.pptfx + i);
    } else {
      for (; i < run.count; ++i) sink.Line(run.pptfx[i]);
    }
    if (run.flags & PD_CLOSEFIGURE) sink.Close();
    if (run.flags & PD_ENDSUBPATH) {
      sink.End();
      open = false;
    }
    if (!more) break;
  }
  if (open) sink.End();
  return true;
}

// The subpaths of a whole path, as the path record and the outline data hold them.
struct BodySink {
  BodySink(BYTE* at, uint64_t capacity, int32_t xOffset = 0, int32_t yOffset = 0)
      : out{at, capacity}, dx(xOffset), dy(yOffset) {}
  BoundedOut out;
  int32_t dx, dy;
  uint32_t subpaths = 0, lines = 0, beziers = 0;
  bool closed = false;
  uint64_t countAt = 0;
  uint32_t elements = 0;
  SubpathTally all;

  void Point(const POINTFIX& p) {
    out.Put(static_cast<uint32_t>(Shifted(p.x, dx)));
    out.Put(static_cast<uint32_t>(Shifted(p.y, dy)));
    all.Add(p);
  }
  void Begin(const POINTFIX& p) {
    ++subpaths;
    elements = 0;
    countAt = out.used;
    out.Put(0);
    Point(p);
  }
  void Line(const POINTFIX& p) {
    ++lines;
    ++elements;
    out.Put(kPathElementLine);
    Point(p);
  }
  void Bezier(const POINTFIX* p) {
    ++beziers;
    ++elements;
    out.Put(kPathElementBezier);
    for (int k = 0; k < 3; ++k) Point(p[k]);
  }
  void Close() { closed = true; }
  void End() { out.PutAt(countAt, elements); }
  int32_t Estimate() const {
    return static_cast<int32_t>(3 * lines + 7 * beziers + 3 * subpaths + (subpaths >= 2 ? 1 : 0));
  }
};

JobRect DotBounds(const RECTFX& box) {
  if (box.xLeft > box.xRight) return JobRect{0, 0, 0, 0};
  return JobRect{box.xLeft >> 4, box.yTop >> 4, box.xRight >> 4, box.yBottom >> 4};
}

void PutHeader(BYTE* record, uint8_t opcode, uint8_t operation, uint32_t size, const RECTFX& box,
               int32_t estimate) {
  PathRecordHeader h = {opcode, 0, operation, 0, size, DotBounds(box), estimate};
  std::memcpy(record, &h, sizeof h);
}

// One record per subpath, written one after another into one reservation.
struct SubpathRecordsSink {
  SubpathRecordsSink(BYTE* at, uint64_t capacity) : out{at, capacity} {}
  BoundedOut out;
  bool sawBezier = false;
  uint64_t recordAt = 0, countAt = 0;
  SubpathTally tally;
  uint64_t lastRecordAt = 0;

  void Point(const POINTFIX& p) {
    out.Put(static_cast<uint32_t>(p.x));
    out.Put(static_cast<uint32_t>(p.y));
    tally.Add(p);
  }
  void Begin(const POINTFIX& p) {
    tally = SubpathTally{};
    recordAt = out.used;
    out.Skip(kPathHeaderBytes);
    countAt = out.used;
    out.Put(0);
    Point(p);
  }
  void Line(const POINTFIX& p) {
    ++tally.lines;
    out.Put(kPathElementLine);
    Point(p);
  }
  void Bezier(const POINTFIX* p) {
    ++tally.beziers;
    sawBezier = true;
    out.Put(kPathElementBezier);
    for (int k = 0; k < 3; ++k) Point(p[k]);
  }
  void Close() { tally.closed = true; }
  void End() {
    out.PutAt(countAt, tally.lines + tally.beziers);
    lastRecordAt = recordAt;
    const uint64_t size = out.used - recordAt;
    if (!out.Fits(0) || recordAt + kPathHeaderBytes > out.capacity) return;
    // Once a record has met a curve, the records after it keep the curve opcode.
    PutHeader(out.at + recordAt, sawBezier ? kRecordCurvePath : kRecordLinePath,
              tally.closed ? kPathClosed : 0, static_cast<uint32_t>(size), tally.box,
              static_cast<int32_t>(3 * tally.lines + 7 * tally.beziers + 3));
  }
};

// Room for n more bytes in the stream, or null when n is beyond what a record may take.
BYTE* Reserve(Pdev* pdev, uint64_t n) {
  if (n == 0 || n > kMaxRecord) return nullptr;
  return AllocRecord(&pdev->stream, static_cast<uint32_t>(n));
}

// A closed stroke of several subpaths: each subpath its own record.
BYTE* EncodeSubpathRecords(Pdev* pdev, PATHOBJ* path, uint64_t bytes) {
  BYTE* start = Reserve(pdev, bytes);
  if (!start) return nullptr;
  SubpathRecordsSink sink(start, bytes);
  if (!WalkPath(path, sink) || sink.out.used != bytes) {
    TrimRecord(&pdev->stream, start);
    return nullptr;
  }
  return start + sink.lastRecordAt;
}
}  // namespace

BYTE* EncodePathRecord(Pdev* pdev, PATHOBJ* path, uint8_t operation) {
  if (!path) return nullptr;
  RecordStream* stream = &pdev->stream;
  uint64_t reserved = uint64_t{path->cCurves} * kBytesPerCurve + kBytesPerCurve;
  if (reserved > kMaxRecord) {
    // A reservation beyond any record: what the path really takes may still fit.
    BodySink count(nullptr, 0);
    if (!WalkPath(path, count)) return nullptr;
    reserved = kPathHeaderBytes + count.out.used;
  }
  BYTE* record = Reserve(pdev, reserved);
  if (!record) return nullptr;
  BodySink body(record + kPathHeaderBytes, reserved - kPathHeaderBytes);
  bool ok = WalkPath(path, body);
  if (ok && body.out.used > body.out.capacity) {
    // Start-only subpaths take room without curves: encode again with the counted size.
    TrimRecord(stream, record);
    reserved = kPathHeaderBytes + body.out.used;
    record = Reserve(pdev, reserved);
    if (!record) return nullptr;
    body = BodySink(record + kPathHeaderBytes, reserved - kPathHeaderBytes);
    ok = WalkPath(path, body) && body.out.used <= body.out.capacity;
  }
  if (!ok) {
    TrimRecord(stream, record);
    return nullptr;
  }
  const uint32_t size = kPathHeaderBytes + static_cast<uint32_t>(body.out.used);
  if (operation == 0 && body.closed && body.subpaths > 1) {
    TrimRecord(stream, record);
    return EncodeSubpathRecords(pdev, path, uint64_t{body.subpaths} * kPathHeaderBytes + body.out.used);
  }
  uint8_t op = operation;
  if (body.closed) op |= kPathClosed;
  if (body.subpaths > 1) op |= kPathMultiple;
  PutHeader(record, body.beziers ? kRecordCurvePath : kRecordLinePath, op, size, body.all.box,
            body.Estimate());
  TrimRecord(stream, record + size);
  return record;
}

uint32_t EncodePathIntoBuffer(Pdev*, PATHOBJ* path, int* closed, BYTE* buffer, uint32_t capacity,
                              int32_t xOffset, int32_t yOffset) {
  if (!path || !buffer || capacity < 4) return 0;
  BodySink body(buffer + 4, capacity - 4u, xOffset, yOffset);
  if (!WalkPath(path, body) || body.out.used > body.out.capacity) return 0;
  winsub::StoreI32(buffer, body.Estimate());
  if (closed) *closed = body.closed ? 1 : 0;
  return RoundUp4(4 + static_cast<uint32_t>(body.out.used));
}

BYTE* AllocPathBuffer(Pdev* pdev, uint32_t curveCount, uint32_t* size) {
  const uint64_t bytes = uint64_t{curveCount} * kBytesPerCurve + 16;
  if (bytes > kMaxRecord) return nullptr;
  auto* buffer = static_cast<BYTE*>(PrivateAlloc(pdev->heap, static_cast<size_t>(bytes)));
  if (buffer && size) *size = static_cast<uint32_t>(bytes);
  return buffer;
}
