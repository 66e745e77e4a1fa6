#include "foundation/locks.h"

#include "context/context_cache.h"
#include "foundation/context_records.h"

namespace {
constexpr DWORD kSpinCount = 4000;

// Constant-initialised: the deliverables have no global constructors.
HANDLE gMutex = nullptr;
// Sections 1 and 2 guard the context-cache tables, section 3 the description-image list.
constexpr int kSections = 3;
CRITICAL_SECTION gSections[kSections] = {};
LONG gSectionState[kSections] = {0, 0, 0};

bool TakesMutex(const PrinterContext* context) {
  return !context || !context->workArea || context->workArea->mutexUseFlag != 0;
}

int SectionIndex(int section) { return (section >= 1 && section <= kSections) ? section - 1 : -1; }
}  // namespace

void InitLibraryLocks() {
  ResetContextCache();
  for (int i = 0; i < kSections; ++i)
    gSectionState[i] = InitializeCriticalSectionAndSpinCount(&gSections[i], kSpinCount) ? 1 : 0;
  gMutex = nullptr;
}

void TermLibraryLocks() {
  for (int i = 0; i < kSections; ++i) {
    if (gSectionState[i] != 1) continue;
    DeleteCriticalSection(&gSections[i]);
    gSectionState[i] = 0;
  }
  // The handle is cleared with the close, so that nothing waits on a dead handle later.
  if (gMutex) CloseHandle(gMutex);
  gMutex = nullptr;
}

void EnterLock(int section) {
  int i = SectionIndex(section);
  if (i < 0) return;
  if (gSectionState[i] == 0)
    gSectionState[i] = InitializeCriticalSectionAndSpinCount(&gSections[i], kSpinCount) ? 1 : 0;
  if (gSectionState[i] == 1) EnterCriticalSection(&gSections[i]);
}

void LeaveLock(int section) {
  int i = SectionIndex(section);
  if (i >= 0 && gSectionState[i] == 1) LeaveCriticalSection(&gSections[i]);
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
  if (!gMutex) gMutex = CreateGlobalMutex();
  if (gMutex) WaitForSingleObject(gMutex, INFINITE);
}

void ReleaseGlobalMutex(PrinterContext* context) {
  if (TakesMutex(context) && gMutex) ReleaseMutex(gMutex);
}

HANDLE GlobalMutexHandle() { return gMutex; }
