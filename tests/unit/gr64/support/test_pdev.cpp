/*
 * Builds a bare instance and captures what its stream writes. CreateTestPdev stores the caller's
 * vector as the spool handle, AppendToSink recovers it on each write, and FlushAndDecode turns the
 * collected bytes into a job. The vector must therefore outlive the last flush.
 */
#include "test_pdev.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pdev/private_heap.h"
#include "stream/record_stream.h"

namespace {

// The stream's handle is the vector its bytes go to.
BOOL WINAPI AppendToSink(HANDLE sink, LPVOID bytes, DWORD size, LPDWORD written) {
  auto* out = static_cast<std::vector<BYTE>*>(sink);
  out->insert(out->end(), static_cast<BYTE*>(bytes), static_cast<BYTE*>(bytes) + size);
  *written = size;
  return TRUE;
}

}  // namespace

Pdev* CreateTestPdev(std::vector<BYTE>* sink) {
  PrivateHeap* heap = CreatePrivateHeap();
  if (!heap) return nullptr;
  auto* pdev = static_cast<Pdev*>(PrivateAlloc(heap, sizeof(Pdev)));
  if (!pdev) {
    DestroyPrivateHeap(heap);
    return nullptr;
  }
  // Has to precede the assignments below, which it would otherwise wipe out.
  std::memset(pdev, 0, sizeof(Pdev));
  pdev->magic = pdev->magicEnd = kPdevMagic;
  pdev->heap = heap;
  pdev->pageCount = 1;
  pdev->stream.owner = pdev;
  // Any non-null module: the stream writes only when an output is loaded.
  pdev->stream.module = reinterpret_cast<HMODULE>(sink);
  pdev->stream.spoolHandle = sink;
  pdev->stream.write = AppendToSink;
  ResetStream(&pdev->stream);
  return pdev;
}

jobstream::Job FlushAndDecode(Pdev* pdev, std::vector<BYTE>* sink, const jobstream::DecodeOptions& options) {
  EXPECT_TRUE(FlushStream(&pdev->stream));
  jobstream::Job job = jobstream::DecodeJob(sink->data(), sink->size(), options);
  for (const jobstream::Error& e : job.errors) ADD_FAILURE() << e.offset << ": " << e.message;
  // Decoding starts at the front of the vector, so bytes left here would be decoded again by the
  // next call.
  sink->clear();
  return job;
}

std::vector<jobstream::Record> FirstPageRecords(const jobstream::Job& job) {
  return job.pages.empty() ? std::vector<jobstream::Record>{} : job.pages[0].records;
}
