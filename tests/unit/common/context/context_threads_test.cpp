#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "context/context_cache.h"
#include "context_machine.h"
#include "description/image_cache.h"
#include "winsub/faults.h"
#include "winsub/host.h"

// Eight threads take and give back contexts of two printers while the clock moves on, so
// that reuse, parking, replacement and expiry all race. The sanitizer build checks the rest.
TEST_F(ContextTest, EightThreadsShareTheCacheSafely) {
  HANDLE printers[2] = {AddPrinter(u"P1"), AddPrinter(u"P2")};
  DestroyPrinterContext(Acquire(printers[0]), kDestroyNowReason);  // the image, once
  const void* image = nullptr;
  {
    PrinterContext* context = Acquire(printers[1]);
    image = context->descImage;
    DestroyPrinterContext(context, kDestroyNowReason);
  }
  long long live = winsub::faults::LiveAllocations();
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 60; ++i) {
        HANDLE printer = printers[(t + i) % 2];
        DWORD mode = (i % 3 == 0) ? 0x1000000 : 0x80000000;
        PrinterContext* context = Acquire(printer, 0, mode);
        if (!context || context->descImage != image || context->printerHandle != printer) {
          ++failures;
          continue;
        }
        context->currentPageId = static_cast<UINT_PTR>(t);  // one thread at a time owns it
        if (t == 0 && i % 10 == 0) winsub::host::AdvanceClock(300);
        DestroyPrinterContext(context, mode == 0x1000000 ? kReleaseCapabilityReason : kReleaseReason);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(CachedImageCount(), 1);
  FlushContextCache(1);
  EXPECT_EQ(winsub::faults::LiveAllocations(), live);
}
