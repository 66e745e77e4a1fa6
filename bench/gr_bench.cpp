// koltgr's record stream: records of one size reserved and filled, flushed as data blocks
// to a write callback that takes everything (the spool DLL doing no work); the record
// encoders over a mixed page; the job-stream decoder; image blits through the raster hooks;
// text by each of its routes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "glyph/glyph_cache.h"
#include "graphics/graphics_state.h"
#include "job_decoder.h"
#include "pdev/drawing_colors.h"
#include "pdev/font_description.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "records/display_records.h"
#include "winsub/ddi.h"
#include "winsub/host/gdi_host.h"

namespace {
// Sets the written count to the full size, so the stream sees each write as complete; the bytes
// themselves are never read.
BOOL WINAPI TakeEverything(HANDLE, LPVOID, DWORD size, LPDWORD written) {
  *written = size;
  return TRUE;
}

// The timed loop only reserves and fills records. The explicit flush of what is still buffered
// follows the loop and so falls outside the measured time.
void BM_RecordFraming(benchmark::State& state) {
  const auto n = static_cast<uint32_t>(state.range(0));
  PrivateHeap* heap = CreatePrivateHeap();
  auto* pdev = static_cast<Pdev*>(PrivateAlloc(heap, sizeof(Pdev)));
  // Zeroed first, so each field not set below, the stream's included, starts at 0 or null.
  std::memset(pdev, 0, sizeof(Pdev));
  pdev->magic = pdev->magicEnd = kPdevMagic;
  pdev->heap = heap;
  pdev->pageCount = 1;
  RecordStream& stream = pdev->stream;
  stream.owner = pdev;
  stream.module = reinterpret_cast<HMODULE>(pdev);  // any non-null module: writes go to the callback
  stream.write = TakeEverything;
  ResetStream(&stream);
  for (auto _ : state) {
    BYTE* record = AllocRecord(&stream, n);
    if (!record) {
      state.SkipWithError("record refused");
      // SkipWithError does not leave a range-for loop by itself, so the break has to follow it.
      break;
    }
    std::memset(record, 0x5A, n);  // an encoder writes every byte of its record
    benchmark::DoNotOptimize(record);
  }
  if (!FlushStream(&stream)) state.SkipWithError("flush failed");
  // Counts the n bytes asked for per record, not any block framing around them.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
  // Must come last: the Pdev, and the stream inside it, were allocated from this heap.
  DestroyPrivateHeap(heap);
}
BENCHMARK(BM_RecordFraming)->Arg(24)->Arg(36)->Arg(1024)->Arg(65536);
}  // namespace

// A mixed page through the record encoders: rectangles, paths, text runs and downloaded
// glyphs, an image; flushed to a write callback that takes everything.
namespace {
// A plain pair without a destructor: pdev lies in heap, so whoever holds the last copy destroys
// the heap once and must not use pdev afterwards.
struct BenchDevice {
  PrivateHeap* heap;
  Pdev* pdev;
};

// Builds a zeroed Pdev with just the fields these benchmarks need. The stream's owner points at
// the Pdev in the heap, not into the returned struct, so the struct can be copied freely.
BenchDevice MakeDevice(StreamWriteFn write) {
  PrivateHeap* heap = CreatePrivateHeap();
  auto* pdev = static_cast<Pdev*>(PrivateAlloc(heap, sizeof(Pdev)));
  std::memset(pdev, 0, sizeof(Pdev));
  pdev->magic = pdev->magicEnd = kPdevMagic;
  pdev->heap = heap;
  pdev->pageCount = 1;
  pdev->colorMachine = 1;
  pdev->color = 2;
  pdev->stream.owner = pdev;
  pdev->stream.module = reinterpret_cast<HMODULE>(pdev);
  pdev->stream.write = write;
  ResetStream(&pdev->stream);
  return {heap, pdev};
}

// A path record of 10 lines and 10 Béziers as the path encoder lays it out (that encoder
// reads GDI's path objects; here its output is copied in).
std::vector<BYTE> PathRecordBytes() {
  std::vector<BYTE> body;
  // Appends v as four bytes, lowest first: 0x01020304 becomes 04 03 02 01.
  auto put = [&body](uint32_t v) {
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  put(kRecordCurvePath | (2u << 16));
  put(0);  // size, below
  // The last value counts the 32-bit words that follow it: 3 per line, 7 per Bézier, and 3 for the
  // words put just before the loop, 103 in all. It must change with the loop below.
  for (uint32_t v : {100u, 100u, 900u, 700u, 3 * 10 + 7 * 10 + 3u}) put(v);
  // The number of elements, 10 lines plus 10 curves, to be kept in step with the loop.
  put(20);
  put(1600);
  put(1600);
  for (uint32_t i = 0; i < 10; ++i) {
    put(kPathElementLine);
    put(1600 + 160 * i);
    put(1600 + 80 * i);
    put(kPathElementBezier);
    for (uint32_t k = 0; k < 6; ++k) put(1700 + 40 * i + 16 * k);
  }
  const auto size = static_cast<uint32_t>(body.size());
  // Fills in the size left as 0 in the second word, known only now: 7 words up to the count and
  // the 103 it covers make 110 words, or 440 bytes.
  std::memcpy(body.data() + 4, &size, 4);
  return body;
}

// One page; the bytes of its records.
size_t EncodeMixedPage(RecordStream* stream, const std::vector<BYTE>& path, const std::vector<BYTE>& pixels) {
  // The page's size is taken as the growth of buffered from here to the end, so the stream must
  // not be flushed in between; both callers flush after the call.
  const uint32_t before = stream->buffered;
  size_t flushed = 0;
  auto ok = [](const BYTE* record) { return record != nullptr; };
  // From here on good is sticky: after one refused record the && chains skip the remaining
  // encoders and the function returns 0.
  bool good = ok(WritePageBeginRecord(stream, 4800, 6800, 600, 600));
  DrawingColors colors = {13, 1, 0xFFFFFF, 0x102030, 0, 0, 0, 0};
  good = good && ok(WriteColorRecord(stream, &colors)) && ok(WriteRopRecord(stream, 0xCC));
  for (int32_t i = 0; i < 200; ++i) {
    RECTL r = {10 * i, 20, 10 * i + 8, 400};
    good = good && ok(WriteRectangleRecord(stream, &r, &r, kOperationFill));
  }
  // Unlike the encoders, AllocRecord is called here even when good is already false, so the copy
  // is guarded by the record pointer itself.
  for (int i = 0; i < 50; ++i) {
    BYTE* record = AllocRecord(stream, static_cast<uint32_t>(path.size()));
    good = good && record;
    if (record) std::memcpy(record, path.data(), path.size());
  }
  FontDescription font = {};
  font.kind = 2;
  font.glyphIndexKind = 2;
  std::memcpy(font.faceName, "Arial", 6);
  good = good && ok(WriteFontRecord(stream, &font));
  uint16_t codes[40];
  int16_t deltas[40];
  GlyphRunEntry entries[40];
  // Codes run A to Z and then A to N. The advance of 24 is the same in deltas and entries, so both
  // kinds of text run cover the same width.
  for (uint16_t i = 0; i < 40; ++i) {
    codes[i] = static_cast<uint16_t>('A' + i % 26);
    deltas[i] = 24;
    entries[i] = {24, 0, codes[i]};
  }
  static const BYTE kBits[32] = {0x3C, 0x42, 0x81, 0x81, 0xFF, 0x81, 0x81, 0x81};
  const GlyphBitmap glyph = {16, 16, kBits, 32, 32, kGlyphRaw};
  for (int32_t i = 0; i < 100; ++i) {
    // The right edge is 100 + 40 * 24 = 1060, the end of the run. Lines are 60 apart, and the last
    // one ends at 850 + 60 * 99 = 6790, within the 6800 given to the page-begin record.
    RECTL line = {100, 800 + 60 * i, 1060, 850 + 60 * i};
    good = good && ok(WriteCharacterRunRecord(stream, &line, 100, 800 + 60 * i, codes, 40, deltas, 40));
    good = good && ok(WriteGlyphDownloadRecord(stream, 8, codes[i % 40], &glyph));
    good = good && ok(WriteGlyphRunRecord(stream, &line, 8, {100, 800 + 60 * i}, entries, 40));
  }
  const ImageRecordSource image = {1000, 1000, 128, 128, 0, 0, 128, 128, 4, pixels.data(), nullptr, 0};
  good = good && ok(WriteImageRecord(stream, &image)) && ok(WritePageEndRecord(stream));
  flushed = stream->buffered - before;
  return good ? flushed : 0;
}

// Path and pixels are built before the loop, so the time covers encoding and flushing only.
// Flushing once per page also keeps the buffer from growing with the iterations.
void BM_EncodeRecords(benchmark::State& state) {
  BenchDevice device = MakeDevice(TakeEverything);
  const std::vector<BYTE> path = PathRecordBytes();
  const std::vector<BYTE> pixels(128 * 128 * 3, 0x7F);
  size_t bytes = 0;
  for (auto _ : state) {
    const size_t page = EncodeMixedPage(&device.pdev->stream, path, pixels);
    if (!page || !FlushStream(&device.pdev->stream)) {
      state.SkipWithError("encoding failed");
      break;
    }
    bytes += page;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  DestroyPrivateHeap(device.heap);
}
BENCHMARK(BM_EncodeRecords);

// The callback gets no pointer of the benchmark's own, so the destination is passed through this
// global. It must be set before anything is written to a capturing stream.
std::vector<BYTE>* gCapture = nullptr;
BOOL WINAPI CaptureEverything(HANDLE, LPVOID bytes, DWORD size, LPDWORD written) {
  gCapture->insert(gCapture->end(), static_cast<BYTE*>(bytes), static_cast<BYTE*>(bytes) + size);
  *written = size;
  return TRUE;
}

// Encodes a four-page job once, untimed, into a byte vector; the loop then decodes that same
// vector again and again.
void BM_DecodeJob(benchmark::State& state) {
  std::vector<BYTE> job;
  gCapture = &job;
  BenchDevice device = MakeDevice(CaptureEverything);
  const std::vector<BYTE> path = PathRecordBytes();
  const std::vector<BYTE> pixels(128 * 128 * 3, 0x7F);
  for (int page = 0; page < 4; ++page) {
    const StreamBlockHeader start = {kBlockPageStart, 0}, empty = {kBlockEmpty, 0}, end = {kBlockPageEnd, 0};
    WriteRaw(&device.pdev->stream, &start, sizeof start);
    WriteRaw(&device.pdev->stream, &empty, sizeof empty);
    // The flush has to come before the end block is written, so that the page's records lie
    // between its start and end blocks.
    if (!EncodeMixedPage(&device.pdev->stream, path, pixels) || !FlushStream(&device.pdev->stream)) {
      state.SkipWithError("encoding failed");
      return;
    }
    WriteRaw(&device.pdev->stream, &end, sizeof end);
  }
  DestroyPrivateHeap(device.heap);
  gCapture = nullptr;
  for (auto _ : state) {
    jobstream::Job decoded = jobstream::DecodeJob(job.data(), job.size());
    // Checked on every pass, so that a decode that stopped at an error is not reported as a fast
    // one.
    if (!decoded.errors.empty()) {
      state.SkipWithError(decoded.errors[0].message.c_str());
      break;
    }
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * job.size()));
}
BENCHMARK(BM_DecodeJob);
}  // namespace

// Image blits through the raster hooks on a prepared device surface, 1000 x 1000 sources:
// drawn at their own size (DrvBitBlt); on a monochrome job at their own size (DrvStretchBlt,
// whose 24-bit rows the encoder turns to gray; indexed sources with a gray ramp, which is not
// sent); stretched to twice their size (DrvStretchBlt).
namespace {
// The values index kModes in the registration below, so the two must keep the same order.
enum ImageBlitMode { kSameSize = 0, kGray = 1, kStretched = 2 };

void BM_ImageBlit(benchmark::State& state, int bpp, ImageBlitMode mode) {
  constexpr LONG kSide = 1000;
  BenchDevice device = MakeDevice(TakeEverything);
  Pdev* pdev = device.pdev;
  if (!CreateGraphicsState(pdev)) {
    state.SkipWithError("no graphics state");
    return;
  }
  pdev->hdev = winsub::ddi::CreateDevice(nullptr, 0, reinterpret_cast<DHPDEV>(pdev));
  // Overrides the 2 set by MakeDevice, before any blit reads it.
  if (mode == kGray) pdev->color = 1;
  SURFOBJ surface = {};
  surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  surface.iType = STYPE_DEVICE;
  const ULONG format = bpp == 1 ? BMF_1BPP : bpp == 8 ? BMF_8BPP : BMF_24BPP;
  HSURF handle =
      reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kSide, kSide}, 0, format, BMF_TOPDOWN, nullptr));
  SURFOBJ* source = EngLockSurface(handle);
  // 29 is odd, so the low byte runs through all 256 values before it repeats, and an indexed
  // source uses its whole palette.
  for (ULONG i = 0; i < source->cjBits; ++i)
    static_cast<BYTE*>(source->pvBits)[i] = static_cast<BYTE>(i * 29);
  // A colour palette, or the gray ramp that is not sent.
  std::vector<ULONG> entries(bpp == 1 ? 2 : 256);
  const auto n = static_cast<ULONG>(entries.size());
  // i * 255 is formed before the division so that the ramp reaches both ends: two entries give 0
  // and 0xFFFFFF, while with 256 entries number 128 is 0x808080.
  for (ULONG i = 0; i < n; ++i) entries[i] = mode == kGray ? i * 255 / (n - 1) * 0x010101u : i * 0x030507u;
  XLATEOBJ xlate = {1, XO_TABLE, 0, 0, n, entries.data()};
  // 24-bit pixels carry their colour directly, and a null translation object means that none is
  // needed.
  XLATEOBJ* pxlo = bpp == 24 ? nullptr : &xlate;
  RECTL target = {100, 100, 100 + kSide, 100 + kSide};
  RECTL stretched = {100, 100, 100 + 2 * kSide, 100 + 2 * kSide};
  RECTL whole = {0, 0, kSide, kSide};
  POINTL origin = {0, 0};
  for (auto _ : state) {
    // 0xCCCC is a plain source copy. Gray takes the stretch hook with source and target of equal
    // size; only kStretched really scales.
    BOOL ok = mode == kSameSize
                  ? DrvBitBlt(&surface, source, nullptr, nullptr, pxlo, &target, &origin, nullptr, nullptr,
                              nullptr, 0xCCCC)
                  : DrvStretchBlt(&surface, source, nullptr, nullptr, pxlo, nullptr, nullptr,
                                  mode == kGray ? &target : &stretched, &whole, nullptr, COLORONCOLOR);
    if (!ok || !FlushStream(&pdev->stream)) {
      state.SkipWithError("blit failed");
      break;
    }
  }
  // Counts source pixels, one megapixel per blit, so a stretched blit is not credited with the
  // four it covers on the page.
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide / 1e6,
                                              benchmark::Counter::kIsRate);
  EngDeleteSurface(handle);
  // The device handle is read from the Pdev, so this has to precede the destruction of the heap
  // that holds it.
  winsub::ddi::DeleteDevice(pdev->hdev);
  FreeGraphicsState(pdev);
  DestroyPrivateHeap(device.heap);
}

// BM_ImageBlit/{1,8,24}bpp/{same_size,gray,stretched}
const bool kImageBlitsRegistered = [] {
  const char* const kModes[] = {"same_size", "gray", "stretched"};
  for (int bpp : {1, 8, 24})
    for (int mode = kSameSize; mode <= kStretched; ++mode) {
      const std::string name = "BM_ImageBlit/" + std::to_string(bpp) + "bpp/" + kModes[mode];
      benchmark::RegisterBenchmark(name.c_str(), BM_ImageBlit, bpp, static_cast<ImageBlitMode>(mode));
    }
  // The value is of no interest; initialising the constant runs the lambda, which registers the
  // nine combinations before main starts.
  return true;
}();
}  // namespace

// Text per 1,000 glyphs at 10 pt and 600 dpi by each route: ten lines of 100 glyphs of a
// DejaVu Sans realised once, whose bits the engine keeps after their first use.
namespace {
// The values appear in the benchmark names through ArgName, so route:3 is kPerGlyph.
enum TextRoute { kCharacters, kDownloadFirst, kDownloadCached, kPerGlyph, kOutlines };

struct TextBench {
  BenchDevice device;
  SURFOBJ surface{};
  FONTOBJ* font = nullptr;
  BRUSHOBJ* brush = nullptr;
  STROBJ* lines[10] = {};
};

// Prepares ten strings that differ from route to route only in accel. False means that the
// graphics state or the font could not be made.
bool MakeTextBench(TextBench* bench, FLONG accel) {
  bench->device = MakeDevice(TakeEverything);
  Pdev* pdev = bench->device.pdev;
  pdev->osVersion.dwMajorVersion = 10;
  if (!CreateGraphicsState(pdev)) return false;
  bench->surface.dhpdev = reinterpret_cast<DHPDEV>(pdev);
  LOGFONTW lf = {};
  // A negative height asks for the character height rather than the cell height: 10 * 600 / 72 is
  // about 83.
  lf.lfHeight = -83;  // 10 pt at 600 dpi
  std::char_traits<char16_t>::copy(lf.lfFaceName, u"DejaVu Sans", 11);
  bench->font = winsub::ddi::CreateFont(lf, 600);
  bench->brush = winsub::ddi::CreateSolidBrush(0);
  if (!bench->font) return false;
  const char16_t kText[] = u"The quick brown fox jumps over the lazy dog, 0123456789 times. ";
  for (int line = 0; line < 10; ++line) {
    HGLYPH glyphs[100];
    POINTL at[100];
    char16_t codes[100];
    LONG x = 100;
    for (int i = 0; i < 100; ++i) {
      codes[i] = kText[(line * 100 + i) % (sizeof kText / 2 - 1)];
      glyphs[i] = winsub::ddi::GlyphOfChar(bench->font, codes[i]);
      at[i] = POINTL{x, 200 + 100 * line};
      // The shift drops the fraction of an advance kept in sixteenths, so glyphs sit on whole
      // pixels: 840 becomes 52.
      x += winsub::ddi::GlyphAdvance(bench->font, glyphs[i]) >> 4;
    }
    bench->lines[line] = winsub::ddi::CreateString(glyphs, at, 100, true, 0,
                                                   RECTL{100, 130 + 100 * line, x, 220 + 100 * line});
    winsub::ddi::SetStringText(bench->lines[line], codes, 100, accel);
  }
  return true;
}

void FreeTextBench(TextBench* bench) {
  for (STROBJ* s : bench->lines) winsub::ddi::DeleteString(s);
  winsub::ddi::DeleteBrush(bench->brush);
  winsub::ddi::DeleteFont(bench->font);
  // The cache is reached through the Pdev and so is cleared while the heap still exists.
  ClearGlyphCache(bench->device.pdev);
  DestroyPrivateHeap(bench->device.heap);
}

void BM_TextOut(benchmark::State& state) {
  const auto route = static_cast<TextRoute>(state.range(0));
  // Together with textAsBitmap below, these flags steer DrvTextOut to a route.
  // SO_GLYPHINDEX_TEXTOUT marks text given as glyph indices rather than characters.
  const FLONG accel = route == kPerGlyph   ? SO_VERTICAL
                      : route == kOutlines ? SO_HORIZONTAL | SO_GLYPHINDEX_TEXTOUT
                                           : SO_HORIZONTAL;
  TextBench bench;
  if (!MakeTextBench(&bench, accel)) {
    state.SkipWithError("no font");
    return;
  }
  Pdev* pdev = bench.device.pdev;
  pdev->textAsBitmap = route == kCharacters || route == kOutlines ? 0 : 1;
  for (auto _ : state) {
    // Forgetting the glyphs and the selected font makes every pass download again. kDownloadCached
    // skips this, so only its first pass finds an empty cache.
    if (route == kDownloadFirst) {
      ClearGlyphCache(pdev);
      pdev->lastFont.selected = 0;
    }
    for (STROBJ* line : bench.lines) {
      if (!DrvTextOut(&bench.surface, line, bench.font, nullptr, nullptr, nullptr, bench.brush, nullptr,
                      nullptr, 0x0D0D)) {
        state.SkipWithError("text refused");
        break;
      }
    }
  }
  // Ten lines of 100 glyphs per pass.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
  FreeTextBench(&bench);
}
BENCHMARK(BM_TextOut)
    ->ArgName("route")
    ->Arg(kCharacters)
    ->Arg(kDownloadFirst)
    ->Arg(kDownloadCached)
    ->Arg(kPerGlyph)
    ->Arg(kOutlines)
    ->Unit(benchmark::kMicrosecond);
}  // namespace
