// Failure paths by loop: fail the 1st, 2nd, ... allocation or write of an operation until
// it succeeds; after each run nothing is left allocated, and the caller's check holds (no
// stored state torn).
#pragma once
#include <functional>

struct FaultLoopOptions {
  // Fail every stride-th allocation only (1, 1 + stride, ...), for operations too long
  // to fail each one of.
  unsigned long long stride = 1;
  // Go on after a success until a run no longer reaches the failed allocation: for
  // operations that survive a failed allocation and must do so at every one.
  bool throughEveryAllocation = false;
};

struct FaultLoopResult {
  unsigned long long runs;      // the last n failed
  unsigned long long failures;  // runs the operation reported as failed
  bool succeeded;               // the loop ended with a success or ran out of faults
};

// What a loop makes fail.
enum class FaultKind {
  kAllocation,        // GlobalAlloc
  kFileWrite,         // WriteFile, which writes half its bytes and fails
  kPrinterDataWrite,  // SetPrinterData*, DeletePrinterData*: fail without touching the value
  kProfileWrite,      // WritePrivateProfile*: fail with the file untouched
  // The process dies at the n-th printer-data, registry or INI write: the operation runs in a
  // child process, its answer is the child's exit, and check runs in this one.
  kKillBeforeWrite,
};
// How long the fault lasts.
enum class FaultSpan {
  kOnce,        // the n-th call fails, the calls after it do not
  kFromThenOn,  // the n-th call and every later one fail (a kill ends the run at the first)
};
struct Fault {
  FaultKind kind;
  FaultSpan span = FaultSpan::kOnce;
};

// The faults a writer of printer data and INIs is tried under: each kind of write, once and
// from then on. After each run the stored state is the old one or the new one, never a mix.
struct WriterFaultRow {
  const char* what;
  Fault fault;
};
inline constexpr WriterFaultRow kWriterFaultMatrix[] = {
    {"printer-data write, once", {FaultKind::kPrinterDataWrite, FaultSpan::kOnce}},
    {"printer-data write, from then on", {FaultKind::kPrinterDataWrite, FaultSpan::kFromThenOn}},
    {"profile write, once", {FaultKind::kProfileWrite, FaultSpan::kOnce}},
    {"profile write, from then on", {FaultKind::kProfileWrite, FaultSpan::kFromThenOn}},
    {"kill before write, once", {FaultKind::kKillBeforeWrite, FaultSpan::kOnce}},
    {"kill before write, from then on", {FaultKind::kKillBeforeWrite, FaultSpan::kFromThenOn}},
};

// The operation answers whether it succeeded and frees whatever it made. check (may be
// empty) runs after each run; failures are reported with the number n of the failed call.
// The loop ends: at a success, when a run never reached its n-th allocation, or at a cap.
FaultLoopResult FailEach(Fault fault, const std::function<bool()>& op,
                         const std::function<void()>& check = {}, FaultLoopOptions options = {});

// FailEach for allocations, once each.
FaultLoopResult FailEachAllocation(const std::function<bool()>& op, const std::function<void()>& check = {},
                                   FaultLoopOptions options = {});

// FailEach for file writes, once each: the n-th write from the start of the run writes half
// its bytes and fails. check is where the caller shows that no file was left torn.
FaultLoopResult FailEachWrite(const std::function<bool()>& op, const std::function<void()>& check = {});
