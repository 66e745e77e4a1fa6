#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/locks.h"
#include "services_machine.h"
#include "test_context.h"

using namespace services_test;

namespace {
class LocksTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    InitLibraryLocks();
  }
  void TearDown() override {
    TermLibraryLocks();
    MachineTest::TearDown();
  }
};

// Whether another thread can take the global mutex right now (and gives it back).
bool OtherThreadCanTake() {
  bool taken = false;
  std::thread other([&] {
    HANDLE mutex = CreateGlobalMutex();
    ASSERT_NE(mutex, nullptr);
    DWORD wait = WaitForSingleObject(mutex, 0);
    taken = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    if (taken) ReleaseMutex(mutex);
    CloseHandle(mutex);
  });
  other.join();
  return taken;
}
}  // namespace

TEST_F(LocksTest, ContextWithoutMutexUseNeitherCreatesNorWaits) {
  auto test = MakeTestContext();
  test->area.mutexUseFlag = 0;
  WaitGlobalMutex(test->get());
  EXPECT_EQ(GlobalMutexHandle(), nullptr);
  EXPECT_TRUE(OtherThreadCanTake());
  ReleaseGlobalMutex(test->get());
  EXPECT_EQ(GlobalMutexHandle(), nullptr);
}

TEST_F(LocksTest, NoContextAlwaysWaits) {
  WaitGlobalMutex(nullptr);
  EXPECT_NE(GlobalMutexHandle(), nullptr);
  EXPECT_FALSE(OtherThreadCanTake());
  ReleaseGlobalMutex(nullptr);
  EXPECT_TRUE(OtherThreadCanTake());
}

TEST_F(LocksTest, AThreadThatWaitsTwiceReleasesTwice) {
  auto test = MakeTestContext();
  WaitGlobalMutex(test->get());
  WaitGlobalMutex(test->get());
  ReleaseGlobalMutex(test->get());
  EXPECT_FALSE(OtherThreadCanTake());
  ReleaseGlobalMutex(test->get());
  EXPECT_TRUE(OtherThreadCanTake());
}

TEST_F(LocksTest, TermLeavesNoDanglingHandle) {
  WaitGlobalMutex(nullptr);
  ReleaseGlobalMutex(nullptr);
  ASSERT_NE(GlobalMutexHandle(), nullptr);
  TermLibraryLocks();
  EXPECT_EQ(GlobalMutexHandle(), nullptr);
  ReleaseGlobalMutex(nullptr);  // nothing to release on a closed handle
  InitLibraryLocks();
  WaitGlobalMutex(nullptr);  // a fresh handle is made on the next wait
  EXPECT_NE(GlobalMutexHandle(), nullptr);
  EXPECT_FALSE(OtherThreadCanTake());
  ReleaseGlobalMutex(nullptr);
}

TEST_F(LocksTest, TwoProcessesRunTheirRegionsOneAfterTheOther) {
  // The worker takes the mutex, holds it, and leaves a mark when it lets go.
  std::u16string mark = u"C:\\mutex-mark.txt";
  int worker = RunWorker("hold-mutex 400 " + HostPath(mark), true);
  ASSERT_GT(worker, 0);
  // Wait until the worker holds the mutex: it writes "held" first.
  for (int i = 0; i < 200 && ReadFileText(mark) != "held"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(ReadFileText(mark), "held");
  WaitGlobalMutex(nullptr);
  EXPECT_EQ(ReadFileText(mark), "released");  // our region began after the worker's ended
  ReleaseGlobalMutex(nullptr);
  EXPECT_EQ(WaitWorker(worker), 0);
}

TEST_F(LocksTest, CriticalSections) {
  EnterLock(3);  // any other number does nothing
  LeaveLock(0);
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  auto work = [&] {
    for (int i = 0; i < 200; ++i) {
      EnterLock(2);
      int now = ++inside;
      if (now > most) most = now;
      --inside;
      LeaveLock(2);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(most.load(), 1);
  // Sections are recursive, as the context cache's table operations expect.
  EnterLock(1);
  EnterLock(1);
  LeaveLock(1);
  LeaveLock(1);
}
