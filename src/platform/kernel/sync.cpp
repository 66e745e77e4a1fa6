#include "winsub/sync.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "kernel/handle_table.h"
#include "kernel/machine_db.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/wtext.h"

// ---- Critical sections ----

namespace {
std::atomic<unsigned long long> gSectionInits{0};
std::atomic<unsigned long long> gFailSectionInitAt{0};

bool InitSection(LPCRITICAL_SECTION section) {
  unsigned long long call = ++gSectionInits;
  *section = CRITICAL_SECTION{};
  if (gFailSectionInitAt.load() != 0 && call == gFailSectionInitAt.load()) return false;
  auto* lock = new pthread_mutex_t;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(lock, &attributes);
  pthread_mutexattr_destroy(&attributes);
  section->DebugInfo = lock;
  section->LockCount = -1;
  return true;
}

pthread_mutex_t* LockOf(LPCRITICAL_SECTION section) {
  return section != nullptr ? static_cast<pthread_mutex_t*>(section->DebugInfo) : nullptr;
}
}  // namespace

namespace winsub::faults {
WINSUB_CXX_API void FailCriticalSectionInitAt(unsigned long long n) {
  gFailSectionInitAt = n == 0 ? 0 : gSectionInits.load() + n;
}
}  // namespace winsub::faults

WINSUB_API void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (section != nullptr) InitSection(section);
}

WINSUB_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  if (section == nullptr || !InitSection(section)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

// A section whose initialisation failed has no lock; entering it does nothing, so that a
// caller that goes on without the lock does not crash.
WINSUB_API void EnterCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_t* lock = LockOf(section);
  if (lock == nullptr) return;
  pthread_mutex_lock(lock);
  section->OwningThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetCurrentThreadId()));
  ++section->RecursionCount;
}

WINSUB_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_t* lock = LockOf(section);
  if (lock == nullptr || pthread_mutex_trylock(lock) != 0) return FALSE;
  section->OwningThread = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetCurrentThreadId()));
  ++section->RecursionCount;
  return TRUE;
}

WINSUB_API void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_t* lock = LockOf(section);
  if (lock == nullptr || section->RecursionCount <= 0) return;
  if (--section->RecursionCount == 0) section->OwningThread = nullptr;
  pthread_mutex_unlock(lock);
}

WINSUB_API void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_t* lock = LockOf(section);
  if (lock == nullptr) return;
  pthread_mutex_destroy(lock);
  delete lock;
  *section = CRITICAL_SECTION{};
}

WINSUB_API DWORD GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }
WINSUB_API DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

// ---- Named mutexes ----
//
// Per name and process, one MutexObject shared by all handles. Two lock files per name:
//   mutex-<name>.lock  flock(LOCK_EX) by the owning process; byte 0 is 1 while owned, so a
//                      process that gets the lock after an owner died without releasing
//                      sees the 1 and answers WAIT_ABANDONED;
//   mutex-<name>.open  flock(LOCK_SH) by every process with a handle open, so that
//                      "already exists" means some process holds it open, as on Windows.
namespace {
struct MutexObject {
  std::string name;
  int ownerFd = -1;
  int openFd = -1;
  int handles = 0;
  bool named = true;  // an unnamed mutex serves this process only and needs no lock files
  std::mutex lock;
  std::condition_variable released;
  DWORD ownerThread = 0;  // thread of this process that owns it or is taking it
  unsigned recursion = 0;
};

std::mutex gMutexesLock;
std::map<std::string, MutexObject*>& Mutexes() {
  static std::map<std::string, MutexObject*> mutexes;
  return mutexes;
}

// Lock-file names: letters and digits stay, every other byte becomes %XX, so that names
// that differ only in case or punctuation stay apart.
std::string LockBase(const std::u16string& name) {
  std::string utf8 = winsub::Utf16ToUtf8(name);
  std::string out = winsub::internal::IpcDir() + "/mutex-";
  for (char ch : utf8) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

void ReleaseObject(MutexObject* object) {
  std::lock_guard<std::mutex> guard(gMutexesLock);
  if (--object->handles > 0) return;
  if (object->named) {
    Mutexes().erase(object->name);
    ::close(object->ownerFd);  // drops the ownership lock if this process still holds it
    ::close(object->openFd);
  }
  delete object;
}

bool Flock(int fd, int operation) {
  for (;;) {
    if (::flock(fd, operation) == 0) return true;
    if (errno != EINTR) return false;
  }
}

DWORD WaitMutex(void* raw, DWORD milliseconds) {
  auto* object = static_cast<MutexObject*>(raw);
  DWORD self = GetCurrentThreadId();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock<std::mutex> guard(object->lock);
  if (object->ownerThread == self && object->recursion > 0) {
    ++object->recursion;
    return WAIT_OBJECT_0;
  }
  // First among the threads of this process...
  while (object->ownerThread != 0) {
    if (milliseconds == INFINITE) {
      object->released.wait(guard);
    } else if (object->released.wait_until(guard, deadline) == std::cv_status::timeout &&
               object->ownerThread != 0) {
      return WAIT_TIMEOUT;
    }
  }
  object->ownerThread = self;
  if (!object->named) {
    object->recursion = 1;
    return WAIT_OBJECT_0;
  }
  guard.unlock();
  // ...then among processes. flock has no time-out, so a timed wait polls.
  for (;;) {
    if (Flock(object->ownerFd, LOCK_EX | LOCK_NB)) break;
    if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) {
      guard.lock();
      object->ownerThread = 0;
      object->released.notify_one();
      return WAIT_TIMEOUT;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  char held = 0;
  bool abandoned = ::pread(object->ownerFd, &held, 1, 0) == 1 && held == 1;
  held = 1;
  (void)!::pwrite(object->ownerFd, &held, 1, 0);
  guard.lock();
  object->recursion = 1;
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

void CloseMutex(void* raw) { ReleaseObject(static_cast<MutexObject*>(raw)); }

const winsub::internal::HandleKind kMutexKind = {"mutex", CloseMutex, WaitMutex, true};

// Finds or makes this process's object for name. created tells whether no process had it
// open before; with mustExist a missing mutex answers null.
MutexObject* ObtainObject(const std::u16string& name, bool mustExist, bool& created) {
  std::lock_guard<std::mutex> guard(gMutexesLock);
  // One object per machine and name: a process that moves to another root gets new ones.
  std::string key = winsub::internal::IpcDir() + "|" + winsub::Utf16ToUtf8(name);
  auto found = Mutexes().find(key);
  created = false;
  if (found != Mutexes().end()) {
    ++found->second->handles;
    return found->second;
  }
  std::string base = LockBase(name);
  if (winsub::internal::IpcDir().empty()) return nullptr;
  int openFd = ::open((base + ".open").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  int ownerFd = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (openFd < 0 || ownerFd < 0) {
    if (openFd >= 0) ::close(openFd);
    if (ownerFd >= 0) ::close(ownerFd);
    return nullptr;
  }
  // Nobody else has it open when an exclusive lock is free.
  created = Flock(openFd, LOCK_EX | LOCK_NB);
  if (created && mustExist) {
    ::close(openFd);
    ::close(ownerFd);
    return nullptr;
  }
  if (created) {
    // A new object starts unowned, whatever a dead process of an earlier life left behind.
    char zero = 0;
    if (Flock(ownerFd, LOCK_EX | LOCK_NB)) {
      (void)!::pwrite(ownerFd, &zero, 1, 0);
      Flock(ownerFd, LOCK_UN);
    }
  }
  Flock(openFd, LOCK_SH);
  auto* object = new MutexObject;
  object->name = key;
  object->ownerFd = ownerFd;
  object->openFd = openFd;
  object->handles = 1;
  Mutexes()[key] = object;
  return object;
}

HANDLE HandleFor(MutexObject* object) {
  HANDLE handle = winsub::internal::AddHandle(&kMutexKind, object);
  if (handle == nullptr) {
    ReleaseObject(object);
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  }
  return handle;
}
}  // namespace

WINSUB_API HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  bool created = true;
  MutexObject* object = nullptr;
  if (name == nullptr || *name == 0) {
    object = new MutexObject;
    object->handles = 1;
    object->named = false;
  } else {
    object = ObtainObject(name, false, created);
  }
  if (object == nullptr) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HANDLE handle = HandleFor(object);
  if (handle == nullptr) return nullptr;
  if (initialOwner) WaitMutex(object, INFINITE);
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return handle;
}

WINSUB_API HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (name == nullptr || *name == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool created = false;
  MutexObject* object = ObtainObject(name, true, created);
  if (object == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return HandleFor(object);
}

WINSUB_API BOOL ReleaseMutex(HANDLE handle) {
  auto* object = static_cast<MutexObject*>(winsub::internal::LookupHandle(handle, &kMutexKind));
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(object->lock);
  if (object->ownerThread != GetCurrentThreadId() || object->recursion == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--object->recursion > 0) return TRUE;
  if (object->named) {
    char zero = 0;
    (void)!::pwrite(object->ownerFd, &zero, 1, 0);
    Flock(object->ownerFd, LOCK_UN);
  }
  object->ownerThread = 0;
  object->released.notify_one();
  return TRUE;
}
