// Handles used from several threads at once: calls on one handle run one after the other, and a
// disable waits for the calls in progress on its handle, so a handle is either answered in
// full or refused as not live. The long form runs under `ctest -L soak` (KOLT_SOAK set).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "api_library.h"
#include "kolt/koltdrv_items.h"
#include "machine_fixture.h"

namespace {

constexpr int kThreads = 8;
constexpr uint32_t kCopiesItem = 9;
constexpr int32_t kSimpleItemBytes = 32;

int CallsPerThread() { return std::getenv("KOLT_SOAK") ? 1000 : 100; }

class ApiThreadsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(library_.Install(SampleApiPrinter(KOLTEXC_PATH)));
    ASSERT_TRUE(library_.Load());
  }
  void TearDown() override {
    library_.Unload();
    MachineTest::TearDown();
  }
  const ApiExports& api() { return library_.api(); }
  uint32_t Enable() {
    uint32_t handle = api().enable(library_.printerName().c_str());
    DrvInitRecord record = {0, 20};
    if (handle) EXPECT_EQ(api().init(handle, &record), 1);
    return handle;
  }
  int32_t SetCopies(uint32_t handle, uint32_t copies) {
    KoltDrvSimpleItem item = {};
    item.version = 1;
    item.value = copies;
    return api().setStatus(handle, kCopiesItem, &item, nullptr, 0);
  }
  // The copies of a handle, or 0 when the get fails.
  uint32_t Copies(uint32_t handle) {
    KoltDrvSimpleItem item = {};
    return api().getStatus(handle, kCopiesItem, &item, 1) == kSimpleItemBytes ? item.value : 0;
  }

  ApiLibrary library_;
};

// Seven threads mix sets and gets on a shared handle and on their own, queries on the shared
// handle and calls on a handle the eighth thread keeps disabling and enabling again.
TEST_F(ApiThreadsTest, SharedOwnAndDisabledHandlesUnderLoad) {
  const uint32_t shared = Enable();
  ASSERT_NE(shared, 0u);
  std::atomic<uint32_t> churned{Enable()};
  ASSERT_NE(churned.load(), 0u);
  std::vector<uint32_t> own(kThreads - 1);
  for (uint32_t& handle : own) {
    handle = Enable();
    ASSERT_NE(handle, 0u);
  }
  const int calls = CallsPerThread();
  std::atomic<int> failedOnLive{0};
  std::atomic<int> wrongValue{0};
  std::atomic<bool> workersDone{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads - 1; ++t) {
    threads.emplace_back([&, t] {
      const uint32_t mine = own[static_cast<size_t>(t)];
      const auto value = static_cast<uint32_t>(t + 2);
      BYTE map[64];
      for (int i = 0; i < calls; ++i) {
        switch (i % 5) {
          case 0:
            if (SetCopies(shared, value) != 0) ++failedOnLive;
            break;
          case 1: {
            uint32_t now = Copies(shared);
            if (now < 1 || now > kThreads + 1) ++wrongValue;
            break;
          }
          case 2:
            if (SetCopies(mine, value) != 0) ++failedOnLive;
            if (Copies(mine) != value) ++wrongValue;
            break;
          case 3: {
            // Either answered in full or refused: the handle may be gone.
            uint32_t handle = churned.load();
            int32_t result = api().getStatus(handle, kCopiesItem, map, 1);
            if (result != kSimpleItemBytes && result != -1) ++wrongValue;
            SetCopies(handle, value);
            break;
          }
          default:
            if (api().getCaps(shared, 0, map) != 64) ++failedOnLive;
            if (api().getLastError(mine) != 0) ++failedOnLive;
            break;
        }
      }
    });
  }
  threads.emplace_back([&] {
    while (!workersDone.load()) {
      uint32_t old = churned.load();
      uint32_t fresh = Enable();
      if (!fresh) ++failedOnLive;
      churned.store(fresh);
      EXPECT_EQ(api().disable(old), 1);
    }
  });
  for (int t = 0; t < kThreads - 1; ++t) threads[static_cast<size_t>(t)].join();
  workersDone.store(true);
  threads.back().join();
  EXPECT_EQ(failedOnLive.load(), 0);
  EXPECT_EQ(wrongValue.load(), 0);
  // The handles still answer, and a disabled one is refused.
  for (uint32_t handle : own) EXPECT_NE(Copies(handle), 0u);
  EXPECT_EQ(api().disable(churned.load()), 1);
  EXPECT_EQ(Copies(churned.load()), 0u);
  for (uint32_t handle : own) EXPECT_EQ(api().disable(handle), 1);
  EXPECT_EQ(api().disable(shared), 1);
}

}  // namespace
