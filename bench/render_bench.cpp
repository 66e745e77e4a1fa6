// job render of one banded page: an A4 page at 600 dpi sent as 24-bit band images, as the
// sample printer's image print sends builtin:shapes (4760 x 6815 dots, 13 bands of 544 rows,
// each a record of 7.8 MB, in data blocks of 1,042,440 bytes: 101 MB), drawn at 100 dpi from
// the file. The peak is that of a process doing only the render (forked from this one).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "job_renderer.h"
#include "kolt/job_stream.h"
#include "render_stream.h"

namespace {
constexpr uint32_t kWidth = 4760, kLength = 6815, kBandRows = 544, kBlockBytes = 1042440;

void Put(std::FILE* f, const void* p, size_t n) { std::fwrite(p, 1, n, f); }

// The page's data goes out in data blocks of the driver's size, records cut where they fall.
class BlockWriter {
 public:
  explicit BlockWriter(std::FILE* f) : f_(f) {}
  void Add(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    while (n) {
      const size_t take = std::min(n, size_t{kBlockBytes} - pending_.size());
      pending_.insert(pending_.end(), b, b + take);
      b += take;
      n -= take;
      if (pending_.size() == kBlockBytes) Finish();
    }
  }
  void Finish() {
    if (pending_.empty()) return;
    const StreamBlockHeader h{kBlockData, static_cast<uint32_t>(pending_.size())};
    Put(f_, &h, sizeof h);
    Put(f_, pending_.data(), pending_.size());
    pending_.clear();
  }

 private:
  std::FILE* f_;
  std::vector<uint8_t> pending_;
};

// White paper with one-dot lines every 100 dots across and down, and a dark box.
void BandRow(uint32_t y, std::vector<uint8_t>* row) {
  row->assign(size_t{kWidth} * 3, 255);
  for (uint32_t x = 0; x < kWidth; ++x) {
    const bool line = y % 100 == 0 || x % 100 == 0;
    const bool box = x >= 400 && x < 1600 && y >= 400 && y < 1200;
    if (line || box) std::memset(row->data() + size_t{x} * 3, box ? 0x40 : 0, 3);
  }
}

const std::string& BandedPageFile() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("kolt_bench_banded_page_" + std::to_string(getpid()) + ".prn"))
                                 .string();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return std::string();
    const StreamBlockHeader start{kBlockPageStart, 0};
    Put(f, &start, sizeof start);
    BlockWriter data(f);
    const PageBeginRecord begin{kRecordPageBegin, {}, kWidth, kLength, 600, 600};
    data.Add(&begin, sizeof begin);
    const uint8_t rop[4] = {kRecordRop, 0xCC, 0, 0};
    data.Add(rop, sizeof rop);
    std::vector<uint8_t> row;
    for (uint32_t top = 0; top < kLength; top += kBandRows) {
      ImageRecordHeader h{};
      h.opcode = kRecordImage;
      h.format[1] = 3 | kImageNoPalette;
      h.format[2] = kImageBanded;
      h.pixelsPerRow = kWidth;
      h.rows = kBandRows;
      h.size = 56 + kWidth * 3 * kBandRows;
      h.dest = {0, static_cast<int32_t>(top), static_cast<int32_t>(kWidth),
                static_cast<int32_t>(top + kBandRows)};
      h.x = 0;
      h.y = static_cast<int32_t>(top);
      h.width = static_cast<int32_t>(kWidth);
      h.height = static_cast<int32_t>(kBandRows);
      data.Add(&h, sizeof h);
      for (uint32_t y = top; y < top + kBandRows; ++y) {
        BandRow(y, &row);
        data.Add(row.data(), row.size());
      }
    }
    const uint8_t end[4] = {kRecordPageEnd, 0, 0, 0};
    data.Add(end, sizeof end);
    data.Finish();
    const StreamBlockHeader pageEnd{kBlockPageEnd, 0};
    Put(f, &pageEnd, sizeof pageEnd);
    std::fclose(f);
    std::atexit([] { std::remove(BandedPageFile().c_str()); });
    return file;
  }();
  return path;
}

bool RenderAt100Dpi(const std::string& path, jobstream::Picture* picture) {
  jobstream::JobFileReader reader;
  if (!reader.Open(path) || reader.Pages() != 1) return false;
  jobstream::RenderOptions options;
  options.dpi = 100;
  std::string error;
  std::vector<std::string> notes;
  std::vector<jobstream::Error> errors;
  return reader.RenderPage(0, options, picture, &error, &notes, &errors) && errors.empty();
}

// The peak resident size, in MB, of a child process that renders the page.
double RenderPeakMegabytes(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    jobstream::Picture picture;
    _exit(RenderAt100Dpi(path, &picture) ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status))
    return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_RenderBandedPage(benchmark::State& state) {
  const std::string& path = BandedPageFile();
  jobstream::Picture picture;
  if (path.empty() || !RenderAt100Dpi(path, &picture))
    return state.SkipWithError("the banded page does not render");
  for (auto _ : state) {
    RenderAt100Dpi(path, &picture);
    benchmark::DoNotOptimize(picture.rgb.data());
  }
  state.counters["peakMB"] = RenderPeakMegabytes(path);
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long size = 0;
    if (std::fscanf(statm, "%ld %ld", &size, &pages) != 2) pages = 0;
    std::fclose(statm);
  }
  // What the forked child had resident from this program before it began.
  state.counters["benchRssMB"] =
      static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}
BENCHMARK(BM_RenderBandedPage)->Unit(benchmark::kMillisecond);
}  // namespace
