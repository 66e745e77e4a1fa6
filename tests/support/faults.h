// Failure paths by loop: fail the 1st, 2nd, ... allocation or write of an operation until
// it succeeds; after each run nothing is left allocated, and the caller's check holds.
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

// The operation answers whether it succeeded and frees whatever it made. check (may be
// empty) runs after each run; failures are reported with the number n of the failed call.
// The loop ends: at a success, when a run never reached its n-th allocation, or at a cap.
FaultLoopResult FailEachAllocation(const std::function<bool()>& op, const std::function<void()>& check = {},
                                   FaultLoopOptions options = {});

// The same for writes: the n-th write from the start of the run writes half its bytes and
// fails. check is where the caller shows that no file was left torn.
FaultLoopResult FailEachWrite(const std::function<bool()>& op, const std::function<void()>& check = {});
