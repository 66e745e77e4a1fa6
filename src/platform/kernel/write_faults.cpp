/*
 * Holds the counters and targets that make a chosen write, read or bitmap creation fail, or kill
 * the process at a chosen write. The winsub::faults functions arm a target relative to the calls
 * counted so far, and the winsub::internal checks count each call and compare it. Profile writes
 * can also be recorded in a list under its own lock, while the switches are atomics and take no
 * lock.
 */
#include "kernel/write_faults.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "winsub/faults.h"

namespace {
// One switch: calls of its kind counted since the start, and the call that fails (0 none).
struct CallSwitch {
  std::atomic<unsigned long long> calls{0};
  std::atomic<unsigned long long> failAt{0};
  // Turns "the nth call from now" into an absolute number: after 5 counted calls, Arm(2) stores 7.
  // Zero and kEveryCall are special values and must be stored unshifted.
  void Arm(unsigned long long n) {
    failAt = n == 0 || n == winsub::faults::kEveryCall ? n : calls.load() + n;
  }
  // Counts even while nothing is armed, since Arm builds on the current count.
  bool Hit() {
    unsigned long long call = ++calls;
    unsigned long long target = failAt.load();
    return target == winsub::faults::kEveryCall || winsub::internal::FailsAt(call, target);
  }
};

// Shared by all four CallSwitch objects, so turning it on extends each armed target to the calls
// after it.
std::atomic<bool> gOnward{false};
std::atomic<int> gWriteErrno{0};

CallSwitch gDataWrites;
CallSwitch gDataReads;
CallSwitch gProfileWrites;
CallSwitch gBitmapCreations;

std::atomic<unsigned long long> gWrites{0};
std::atomic<unsigned long long> gKillAt{0};
std::atomic<bool> gKillAtRename{false};
// The number of the write in progress when it was chosen for the rename point.
std::atomic<unsigned long long> gRenameArmed{0};

std::mutex gRecordLock;
bool gRecording = false;
std::vector<winsub::faults::ProfileWrite> gRecorded;

[[noreturn]] void KillNow() {
  ::kill(::getpid(), SIGKILL);
  // Keeps the function from returning, as [[noreturn]] promises, should the signal not take effect
  // at once.
  for (;;) ::pause();
}
}  // namespace

namespace winsub::internal {
bool FailsAt(unsigned long long call, unsigned long long target) {
  return target != 0 && (call == target || (gOnward.load() && call > target));
}
bool FailThisPrinterDataWrite() { return gDataWrites.Hit(); }
bool FailThisPrinterDataRead() { return gDataReads.Hit(); }
bool FailThisProfileWrite() { return gProfileWrites.Hit(); }
bool FailThisBitmapCreation() { return gBitmapCreations.Hit(); }
int InjectedWriteErrno() { return gWriteErrno.load(); }

void BeforeStoreWrite(bool iniWrite) {
  unsigned long long write = ++gWrites;
  unsigned long long target = gKillAt.load();
  if (target == 0 || write != target) return;
  // Printer-data and registry writes have no rename point: they die before the write.
  if (!iniWrite || !gKillAtRename.load()) KillNow();
  gRenameArmed = write;
}

void RecordProfileWrite(LPCWSTR file, const std::u16string& section) {
  std::lock_guard<std::mutex> guard(gRecordLock);
  if (gRecording) gRecorded.push_back({file ? std::u16string(file) : std::u16string(), section});
}

void BeforeIniRename() {
  unsigned long long armed = gRenameArmed.load();
  // If the chosen write never reached its rename, a later write has raised gWrites, the numbers
  // differ and that later rename goes ahead.
  if (armed != 0 && armed == gWrites.load()) KillNow();
}
}  // namespace winsub::internal

namespace winsub::faults {
WINSUB_CXX_API void FailOnward(bool on) { gOnward = on; }
WINSUB_CXX_API void FailWritesWithErrno(int error) { gWriteErrno = error; }
WINSUB_CXX_API void FailPrinterDataWrites(unsigned long long n) { gDataWrites.Arm(n); }
WINSUB_CXX_API void FailBitmapCreationAt(unsigned long long n) { gBitmapCreations.Arm(n); }
WINSUB_CXX_API void FailPrinterDataReads(unsigned long long n) { gDataReads.Arm(n); }
WINSUB_CXX_API void FailProfileWrites(unsigned long long n) { gProfileWrites.Arm(n); }
WINSUB_CXX_API void KillBeforeWrite(unsigned long long n, KillPoint at) {
  // The target is stored last, so a write that sees the new target also sees the kill point that
  // goes with it.
  gRenameArmed = 0;
  gKillAtRename = at == KillPoint::kBeforeIniRename;
  gKillAt = n == 0 ? 0 : gWrites.load() + n;
}
}  // namespace winsub::faults

namespace winsub::faults {
WINSUB_CXX_API void RecordProfileWrites(bool on) {
  std::lock_guard<std::mutex> guard(gRecordLock);
  gRecording = on;
  // Switching on starts an empty list; switching off keeps the entries so that they can still be
  // read.
  if (on) gRecorded.clear();
}
WINSUB_CXX_API std::vector<ProfileWrite> RecordedProfileWrites() {
  std::lock_guard<std::mutex> guard(gRecordLock);
  return gRecorded;
}
}  // namespace winsub::faults
