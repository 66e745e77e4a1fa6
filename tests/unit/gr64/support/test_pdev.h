// An instance made by hand, for tests of hooks and encoders that need no device context: its own
// private heap, page 1 open, and a record stream whose flushed bytes are appended to a vector.
// Fixtures set what else their tests need (colour, resolution, graphics state) themselves.
#pragma once
#include <vector>

#include "job_decoder.h"
#include "pdev/pdev.h"

// The instance lives on its heap; DestroyPrivateHeap(pdev->heap) frees both. Null on failure.
Pdev* CreateTestPdev(std::vector<BYTE>* sink);

// Flushes the stream and decodes every byte flushed to sink so far, then empties sink; each
// decoding error fails the test.
jobstream::Job FlushAndDecode(Pdev* pdev, std::vector<BYTE>* sink,
                              const jobstream::DecodeOptions& options = {});

// The records of the job's first page (none when it has no page).
std::vector<jobstream::Record> FirstPageRecords(const jobstream::Job& job);
