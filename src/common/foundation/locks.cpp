#include "foundation/locks.h"

#include <sched.h>

#include <atomic>

#include "foundation/context_records.h"

namespace {
constexpr DWORD kSpinCount = 4000;
constexpr int kSections = 3;  // one per LibraryLock
constexpr int kPublicSections = 2;

// Section states: not created, created, being created by one thread right now.
constexpr LONG kSectionNone = 0;
constexpr LONG kSectionReady = 1;
constexpr LONG kSectionCreating = 2;

// Constant-initialised: the deliverables have no global constructors. The handle and the
// states are atomics because any thread may be the first to need them.
constinit std::atomic<HANDLE> gMutex{nullptr};
CRITICAL_SECTION gSections[kSections] = {};
constinit std::atomic<LONG> gSectionState[kSections] = {};

bool TakesMutex(const PrinterContext* context) {
  return !context || !context->workArea || context->workArea->mutexUseFlag != 0;
}

// Creates section i unless it exists; one thread creates it while the others wait for the
// outcome. False when it cannot be created, so the caller runs without it.
bool EnsureSection(int i) {
  for (;;) {
    LONG state = gSectionState[i].load(std::memory_order_acquire);
    if (state == kSectionReady) return true;
    if (state == kSectionCreating) {
      sched_yield();
      continue;
    }
    if (!gSectionState[i].compare_exchange_weak(state, kSectionCreating, std::memory_order_acquire)) continue;
    bool created = InitializeCriticalSectionAndSpinCount(&gSections[i], kSpinCount) != 0;
    gSectionState[i].store(created ? kSectionReady : kSectionNone, std::memory_order_release);
    return created;
  }
}

bool EnterSection(int i) {
  if (!EnsureSection(i)) return false;
  EnterCriticalSection(&gSections[i]);
  return true;
}

void LeaveSection(int i) {
  if (gSectionState[i].load(std::memory_order_acquire) == kSectionReady) LeaveCriticalSection(&gSections[i]);
}

int PublicSectionIndex(int section) {
  return (section >= 1 && section <= kPublicSections) ? section - 1 : -1;
}
}  // namespace

LockGuard::LockGuard(LibraryLock lock) : lock_(lock), entered_(EnterSection(lock - 1)) {}

LockGuard::~LockGuard() {
  if (entered_) LeaveCriticalSection(&gSections[lock_ - 1]);
}

void InitLibraryLocks() {
  for (int i = 0; i < kSections; ++i) {
    bool created = InitializeCriticalSectionAndSpinCount(&gSections[i], kSpinCount) != 0;
    gSectionState[i].store(created ? kSectionReady : kSectionNone, std::memory_order_release);
  }
  gMutex.store(nullptr);
}

void TermLibraryLocks() {
  for (int i = 0; i < kSections; ++i) {
    if (gSectionState[i].load() != kSectionReady) continue;
    DeleteCriticalSection(&gSections[i]);
    gSectionState[i].store(kSectionNone);
  }
  // The handle is cleared with the close, so that nothing waits on a dead handle later.
  HANDLE mutex = gMutex.exchange(nullptr);
  if (mutex) CloseHandle(mutex);
}

void EnterLock(int section) {
  int i = PublicSectionIndex(section);
  if (i >= 0) EnterSection(i);
}

void LeaveLock(int section) {
  int i = PublicSectionIndex(section);
  if (i >= 0) LeaveSection(i);
}

HANDLE CreateGlobalMutex() {
  // A null DACL lets every account open the object, whichever account created it.
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) return nullptr;
  if (!SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE)) return nullptr;
  SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), &descriptor, FALSE};
  return CreateMutexW(&attributes, FALSE, u"Global\\KoltMutexTse");
}

void WaitGlobalMutex(PrinterContext* context) {
  if (!TakesMutex(context)) return;
  HANDLE mutex = gMutex.load();
  if (!mutex) {
    // Two first waits may both open the object; one handle is kept, the other closed.
    HANDLE created = CreateGlobalMutex();
    if (created && !gMutex.compare_exchange_strong(mutex, created))
      CloseHandle(created);
    else
      mutex = created;
  }
  if (mutex) WaitForSingleObject(mutex, INFINITE);
}

void ReleaseGlobalMutex(PrinterContext* context) {
  HANDLE mutex = gMutex.load();
  if (TakesMutex(context) && mutex) ReleaseMutex(mutex);
}

HANDLE GlobalMutexHandle() { return gMutex.load(); }
