#include "foundation/locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "services_machine.h"
#include "test_context.h"
#include "winsub/faults.h"
#include "worker_client.h"

namespace locks_test {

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

// A step run on another thread. The test asks whether it finishes while this thread holds
// what the step may wait for, and the thread is joined once the test has let go.
class OtherThread {
 public:
  explicit OtherThread(std::function<void()> step)
      : thread_([this, step] {
          step();
          done_ = true;
        }) {}
  ~OtherThread() { thread_.join(); }
  bool FinishesWithin(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done_ && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done_;
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

void TakeEverySection() {
  EnterLock(1);
  LeaveLock(1);
  EnterLock(2);
  LeaveLock(2);
  LockGuard guard(kLockImageList);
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
  const std::string name = "Global\\KoltMutexTse";
  // While another process holds the mutex, this one cannot have it.
  WorkerProcess holder = StartWorker("hold-mutex", root_, {name, "300"});
  ASSERT_EQ(ReadWorkerLine(holder), "acquired");
  EXPECT_FALSE(OtherThreadCanTake());
  WaitGlobalMutex(nullptr);  // waits for the holder's release
  EXPECT_EQ(ReadWorkerLine(holder), "released");
  EXPECT_EQ(WaitWorker(holder), 0);
  // While this process holds it, another process cannot have it.
  EXPECT_EQ(RunWorker("try-mutex", root_, {name, "0"}), std::to_string(WAIT_TIMEOUT));
  ReleaseGlobalMutex(nullptr);
  EXPECT_EQ(RunWorker("try-mutex", root_, {name, "0"}), std::to_string(WAIT_OBJECT_0));
}

TEST_F(LocksTest, OtherNumbersTakeNothing) {
  const int others[] = {0, 3, 4, -1};
  for (int n : others) EnterLock(n);
  {
    OtherThread other(TakeEverySection);
    EXPECT_TRUE(other.FinishesWithin(5000));
    for (int n : others) LeaveLock(n);
  }
  // Nor do they leave a section this thread holds.
  EnterLock(1);
  for (int n : others) LeaveLock(n);
  OtherThread other([] {
    EnterLock(1);
    LeaveLock(1);
  });
  EXPECT_FALSE(other.FinishesWithin(50));
  LeaveLock(1);
  EXPECT_TRUE(other.FinishesWithin(5000));
}

TEST_F(LocksTest, TheImageListHasASectionOfItsOwn) {
  std::optional<OtherThread> other;
  {
    LockGuard guard(kLockImageList);
    // The public sections stay free while the image list is held.
    EXPECT_TRUE(OtherThread([] {
                  EnterLock(1);
                  LeaveLock(1);
                  EnterLock(2);
                  LeaveLock(2);
                }).FinishesWithin(5000));
    other.emplace([] { LockGuard inner(kLockImageList); });
    EXPECT_FALSE(other->FinishesWithin(50));
  }
  EXPECT_TRUE(other->FinishesWithin(5000));
}

TEST_F(LocksTest, CriticalSections) {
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

TEST_F(LocksTest, ASectionThatFailedAtAttachIsCreatedOnFirstUse) {
  TermLibraryLocks();
  winsub::faults::FailCriticalSectionInitAt(1);  // section 1 fails at attach
  InitLibraryLocks();
  std::atomic<bool> entered{false};
  EnterLock(1);  // created now, then entered
  std::thread other([&] {
    EnterLock(1);
    entered = true;
    LeaveLock(1);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(entered.load());  // the other thread waits for the section
  LeaveLock(1);
  other.join();
  EXPECT_TRUE(entered.load());

  // When creation fails again, the call goes on without the lock.
  TermLibraryLocks();
  winsub::faults::FailCriticalSectionInitAt(1);
  InitLibraryLocks();
  winsub::faults::FailCriticalSectionInitAt(1);
  EnterLock(1);
  LeaveLock(1);
  winsub::faults::FailCriticalSectionInitAt(0);
}

TEST_F(LocksTest, AGuardWhoseSectionCannotBeMadeRunsUnlockedAndLeavesNothing) {
  TermLibraryLocks();
  winsub::faults::FailCriticalSectionInitAt(3);  // the image list's section fails at attach
  InitLibraryLocks();
  {
    winsub::faults::FailCriticalSectionInitAt(1);  // and again on first use
    LockGuard unlocked(kLockImageList);
    // The section is made on another thread's first use, and this guard's end must not
    // leave it for that thread.
    OtherThread other([] { LockGuard guard(kLockImageList); });
    EXPECT_TRUE(other.FinishesWithin(5000));
  }
  OtherThread later([] { LockGuard guard(kLockImageList); });
  EXPECT_TRUE(later.FinishesWithin(5000));
  winsub::faults::FailCriticalSectionInitAt(0);
}

}  // namespace locks_test
