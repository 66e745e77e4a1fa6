#include "faults.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "winsub/faults.h"

namespace {
// No operation of this system makes more allocations or writes than this; reaching it
// means the loop would not end.
constexpr unsigned long long kMostRuns = 200000;

// One run of the operation with its n-th call failed.
struct FaultRun {
  bool done;     // the operation answered success
  bool reached;  // the run made its n-th call (known for allocations and kills only)
};

struct FaultKindRow {
  FaultKind kind;
  const char* name;
  void (*arm)(unsigned long long n);
};

void ArmKill(unsigned long long n) { winsub::faults::KillBeforeWrite(n); }

constexpr FaultKindRow kFaultKinds[] = {
    {FaultKind::kAllocation, "allocation", winsub::faults::FailAllocationAt},
    {FaultKind::kFileWrite, "write", winsub::faults::FailWriteAt},
    {FaultKind::kPrinterDataWrite, "printer-data write", winsub::faults::FailPrinterDataWrites},
    {FaultKind::kProfileWrite, "profile write", winsub::faults::FailProfileWrites},
    {FaultKind::kKillBeforeWrite, "kill before write", ArmKill},
};

const FaultKindRow& KindRow(FaultKind kind) {
  for (const FaultKindRow& row : kFaultKinds)
    if (row.kind == kind) return row;
  return kFaultKinds[0];
}

FaultRun RunFailing(Fault fault, unsigned long long n, const std::function<bool()>& op) {
  const FaultKindRow& row = KindRow(fault.kind);
  unsigned long long before = winsub::faults::AllocationCalls();
  winsub::faults::FailOnward(fault.span == FaultSpan::kFromThenOn);
  row.arm(n);
  bool done = op();
  row.arm(0);
  winsub::faults::FailOnward(false);
  bool reached = fault.kind != FaultKind::kAllocation || winsub::faults::AllocationCalls() - before >= n;
  return {done, reached};
}

// The kill takes the whole process, so the operation runs in a child; a child that lives to
// its end never reached its n-th write.
FaultRun RunKilled(unsigned long long n, const std::function<bool()>& op) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    winsub::faults::KillBeforeWrite(n);
    _exit(op() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "the operation's process did not run";
    return {false, false};
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return {false, true};
  if (!WIFEXITED(status)) ADD_FAILURE() << "the operation's process ended without an exit";
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, false};
}
}  // namespace

FaultLoopResult FailEach(Fault fault, const std::function<bool()>& op, const std::function<void()>& check,
                         FaultLoopOptions options) {
  FaultLoopResult result = {0, 0, false};
  const long long live = winsub::faults::LiveAllocations();
  const char* name = KindRow(fault.kind).name;
  for (unsigned long long n = 1; n < kMostRuns; n += options.stride) {
    SCOPED_TRACE(testing::Message() << "failing " << name << " " << n
                                    << (fault.span == FaultSpan::kFromThenOn ? " and on" : ""));
    result.runs = n;
    FaultRun run = fault.kind == FaultKind::kKillBeforeWrite ? RunKilled(n, op) : RunFailing(fault, n, op);
    if (!run.done) ++result.failures;
    // A leak stops the loop: every later run would report it again.
    if (winsub::faults::LiveAllocations() != live) {
      ADD_FAILURE() << winsub::faults::LiveAllocations() - live << " blocks left allocated";
      return result;
    }
    if (check) check();
    if (testing::Test::HasFatalFailure()) return result;
    if (!run.reached) {
      // Nothing failed in this run, so the operation had every chance.
      EXPECT_TRUE(run.done) << "the operation fails without any fault";
      result.succeeded = run.done;
      return result;
    }
    if (run.done && !options.throughEveryAllocation) {
      result.succeeded = true;
      return result;
    }
  }
  ADD_FAILURE() << "the fault loop did not end";
  return result;
}

FaultLoopResult FailEachAllocation(const std::function<bool()>& op, const std::function<void()>& check,
                                   FaultLoopOptions options) {
  return FailEach({FaultKind::kAllocation}, op, check, options);
}

FaultLoopResult FailEachWrite(const std::function<bool()>& op, const std::function<void()>& check) {
  return FailEach({FaultKind::kFileWrite}, op, check);
}
