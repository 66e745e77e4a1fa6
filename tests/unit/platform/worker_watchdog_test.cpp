// The test worker's watchdog: a worker outliving the seconds its test gave it ends by SIGALRM;
// one within them ends by itself.
#include <gtest/gtest.h>
#include <signal.h>

#include "machine_fixture.h"
#include "worker_client.h"

namespace {
using WorkerWatchdogTest = MachineTest;

TEST_F(WorkerWatchdogTest, EndsAWorkerAfterTheGivenSeconds) {
  struct Case {
    const char* holdMs;
    unsigned watchdogSeconds;
    int exitCode;
  } cases[] = {
      {"30000", 1, 128 + SIGALRM}, {"10", 30, 0}, {"10", 0, 0},  // no watchdog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watchdogSeconds);
    WorkerProcess worker = StartWorker("hold-mutex", root_, {"WatchdogTest", c.holdMs}, c.watchdogSeconds);
    EXPECT_EQ(ReadWorkerLine(worker), "acquired");
    EXPECT_EQ(WaitWorker(worker), c.exitCode);
  }
}

// A test polling a worker tells "no line yet" from "no line ever": the second is `ended`.
TEST_F(WorkerWatchdogTest, AWorkerThatDiesWithoutItsLineIsSeenToHaveEnded) {
  WorkerProcess worker = StartWorker("hold-mutex", root_, {"WatchdogTest", "30000"}, 1);
  ASSERT_EQ(ReadWorkerLine(worker), "acquired");
  EXPECT_EQ(ReadWorkerLine(worker, 0), "");
  EXPECT_FALSE(worker.ended);
  EXPECT_EQ(ReadWorkerLine(worker), "");  // the watchdog ends it after a second
  EXPECT_TRUE(worker.ended);
  EXPECT_EQ(WaitWorker(worker), 128 + SIGALRM);
}
}  // namespace
