// koltgr's record stream: records of one size reserved and filled, flushed as data blocks
// to a write callback that takes everything (the spool DLL doing no work).
#include <benchmark/benchmark.h>

#include <cstring>

#include "entry/pdev.h"

namespace {
BOOL WINAPI TakeEverything(HANDLE, LPVOID, DWORD size, LPDWORD written) {
  *written = size;
  return TRUE;
}

void BM_RecordFraming(benchmark::State& state) {
  const auto n = static_cast<uint32_t>(state.range(0));
  PrivateHeap* heap = CreatePrivateHeap();
  auto* pdev = static_cast<Pdev*>(PrivateAlloc(heap, sizeof(Pdev)));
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
      break;
    }
    std::memset(record, 0x5A, n);  // an encoder writes every byte of its record
    benchmark::DoNotOptimize(record);
  }
  if (!FlushStream(&stream)) state.SkipWithError("flush failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
  DestroyPrivateHeap(heap);
}
BENCHMARK(BM_RecordFraming)->Arg(24)->Arg(36)->Arg(1024)->Arg(65536);
}  // namespace
