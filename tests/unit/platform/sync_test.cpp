/*
 * Checks winsub's critical sections and named mutexes between threads and, for mutexes, between
 * processes. Short-lived threads and worker processes play the rival, because an owner that waits
 * again simply gets in once more. Workers report each step as a line of text, and reading that
 * line is what puts the two processes in a known order. Each successful wait, abandoned ones
 * included, has to be matched by a release on the same thread.
 */
#include "winsub/sync.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "machine_fixture.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "worker_client.h"

namespace {
// The worker tests repeat this name as narrow text, so the two spellings have to change together.
const char16_t kName[] = u"Global\\KoltMutexTse";

// The result of a wait made by another thread of this process.
DWORD WaitOnOtherThread(HANDLE mutex, DWORD ms) {
  DWORD result = 0;
  std::thread([&] {
    result = WaitForSingleObject(mutex, ms);
    // An abandoned wait also grants ownership. Without this release the thread would end while
    // holding the mutex, and the next wait would see it as abandoned.
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ReleaseMutex(mutex);
  }).join();
  return result;
}
}  // namespace

TEST(CriticalSection, RecursiveAndExclusive) {
  CRITICAL_SECTION section;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // the owner may enter again
  EXPECT_EQ(section.RecursionCount, 2);
  bool otherGotIn = true;
  // The attempt needs a thread of its own, since the owner would be let in again.
  std::thread([&] { otherGotIn = TryEnterCriticalSection(&section) != FALSE; }).join();
  EXPECT_FALSE(otherGotIn);
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  std::thread([&] {
    otherGotIn = TryEnterCriticalSection(&section) != FALSE;
    if (otherGotIn) LeaveCriticalSection(&section);
  }).join();
  EXPECT_TRUE(otherGotIn);
  DeleteCriticalSection(&section);
}

TEST(CriticalSection, InitialisationCanBeMadeToFail) {
  CRITICAL_SECTION first, second;
  // Counts initialisations from here: the first succeeds and the second fails.
  winsub::faults::FailCriticalSectionInitAt(2);
  EXPECT_TRUE(InitializeCriticalSectionAndSpinCount(&first, 4000));
  EXPECT_FALSE(InitializeCriticalSectionAndSpinCount(&second, 4000));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EnterCriticalSection(&second);  // a section that never came to be is a no-op, not a crash
  LeaveCriticalSection(&second);
  EXPECT_TRUE(InitializeCriticalSectionAndSpinCount(&second, 4000));  // the switch fired once
  DeleteCriticalSection(&first);
  DeleteCriticalSection(&second);
}

// The worker tests hand root_ to the child process, so that both sides work on the same machine
// and meet at the same mutex.
class MutexTest : public MachineTest {};

TEST_F(MutexTest, RecursiveOnOneThreadExclusiveAgainstAnother) {
  SECURITY_ATTRIBUTES everyone{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  HANDLE mutex = CreateMutexW(&everyone, FALSE, kName);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE again = CreateMutexW(nullptr, FALSE, kName);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\koltmutextse"), nullptr);  // names keep their case
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);  // recursion, through either handle
  EXPECT_EQ(WaitOnOtherThread(mutex, 50), WAIT_TIMEOUT);
  bool releasedByOther = true;
  // Ownership belongs to the thread and not to the handle, so this release fails and the count
  // stays at two.
  std::thread([&] { releasedByOther = ReleaseMutex(mutex) != FALSE; }).join();
  EXPECT_FALSE(releasedByOther);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitOnOtherThread(mutex, 50), WAIT_TIMEOUT);  // still held once
  EXPECT_TRUE(ReleaseMutex(again));
  // Two waits were matched by two releases, so a third finds no owner.
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_EQ(WaitOnOtherThread(mutex, 1000), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(MutexTest, ThreadsTakeTurns) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kName);
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
        // A second thread inside would raise the counter to 2 and be noted as an overlap.
        if (++inside != 1) ++overlaps;
        --inside;
        ReleaseMutex(mutex);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(overlaps.load(), 0);
  CloseHandle(mutex);
}

TEST_F(MutexTest, ExcludesAnotherProcess) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(RunWorker("try-mutex", root_, {"Global\\KoltMutexTse", "100"}), std::to_string(WAIT_TIMEOUT));
  ASSERT_TRUE(ReleaseMutex(mutex));

  WorkerProcess worker = StartWorker("hold-mutex", root_, {"Global\\KoltMutexTse", "300"});
  // Waiting for this line makes sure that the worker owns the mutex before the waits below begin.
  ASSERT_EQ(ReadWorkerLine(worker), "acquired");
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ReadWorkerLine(worker), "released");  // we got in only after the worker let go
  EXPECT_EQ(WaitWorker(worker), 0);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST_F(MutexTest, KilledOwnerLetsTheNextWaiterInAbandoned) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kName);
  // The hold of 60 seconds far outlasts the test's own waits, so only the kill can free the mutex.
  WorkerProcess worker = StartWorker("hold-mutex", root_, {"Global\\KoltMutexTse", "60000"});
  ASSERT_EQ(ReadWorkerLine(worker), "acquired");
  EXPECT_EQ(WaitForSingleObject(mutex, 50), WAIT_TIMEOUT);
  kill(worker.pid, SIGKILL);
  // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
  EXPECT_EQ(WaitWorker(worker), 128 + SIGKILL);
  EXPECT_EQ(WaitForSingleObject(mutex, 5000), WAIT_ABANDONED);
  ASSERT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // a clean release ends the abandonment
  ReleaseMutex(mutex);

  // The same when the owner dies on its own while the next process waits.
  WorkerProcess dying = StartWorker("die-holding-mutex", root_, {"Global\\KoltMutexTse"});
  ASSERT_EQ(ReadWorkerLine(dying), "acquired");
  EXPECT_EQ(WaitForSingleObject(mutex, 5000), WAIT_ABANDONED);
  EXPECT_EQ(WaitWorker(dying), 128 + SIGKILL);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

TEST_F(MutexTest, WaitOnSomethingElseFails) {
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_NE(GetCurrentThreadId(), 0u);
  DWORD other = 0;
  // The calling thread is still alive, so its id cannot have been reused for the new thread.
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, GetCurrentThreadId());
}
