#include "faults.h"

#include <gtest/gtest.h>

#include "winsub/faults.h"

namespace {
// No operation of this system makes more allocations or writes than this; reaching it
// means the loop would not end.
constexpr unsigned long long kMostRuns = 200000;
}  // namespace

FaultLoopResult FailEachAllocation(const std::function<bool()>& op, const std::function<void()>& check,
                                   FaultLoopOptions options) {
  FaultLoopResult result = {0, 0, false};
  const long long live = winsub::faults::LiveAllocations();
  for (unsigned long long n = 1; n < kMostRuns; n += options.stride) {
    SCOPED_TRACE(testing::Message() << "failing allocation " << n);
    result.runs = n;
    unsigned long long before = winsub::faults::AllocationCalls();
    winsub::faults::FailAllocationAt(n);
    bool done = op();
    winsub::faults::FailAllocationAt(0);
    bool reached = winsub::faults::AllocationCalls() - before >= n;
    if (!done) ++result.failures;
    // A leak stops the loop: every later run would report it again.
    if (winsub::faults::LiveAllocations() != live) {
      ADD_FAILURE() << winsub::faults::LiveAllocations() - live << " blocks left allocated";
      return result;
    }
    if (check) check();
    if (testing::Test::HasFatalFailure()) return result;
    if (!reached) {
      // Nothing failed in this run, so the operation had every chance.
      EXPECT_TRUE(done) << "the operation fails without any fault";
      result.succeeded = done;
      return result;
    }
    if (done && !options.throughEveryAllocation) {
      result.succeeded = true;
      return result;
    }
  }
  ADD_FAILURE() << "the fault loop did not end";
  return result;
}

FaultLoopResult FailEachWrite(const std::function<bool()>& op, const std::function<void()>& check) {
  FaultLoopResult result = {0, 0, false};
  const long long live = winsub::faults::LiveAllocations();
  for (unsigned long long n = 1; n < kMostRuns; ++n) {
    SCOPED_TRACE(testing::Message() << "failing write " << n);
    result.runs = n;
    winsub::faults::FailWriteAt(n);
    bool done = op();
    winsub::faults::FailWriteAt(0);
    if (!done) ++result.failures;
    // A leak stops the loop: every later run would report it again.
    if (winsub::faults::LiveAllocations() != live) {
      ADD_FAILURE() << winsub::faults::LiveAllocations() - live << " blocks left allocated";
      return result;
    }
    if (check) check();
    if (testing::Test::HasFatalFailure()) return result;
    if (done) {
      result.succeeded = true;
      return result;
    }
  }
  ADD_FAILURE() << "the fault loop did not end";
  return result;
}
