// The machine store opened by several processes at once: each keeps the locks by which
// SQLite's other users know it is there, so a process opening the store never takes itself
// for the only one and resets the shared-memory index under the others (they died of
// SIGBUS when a descriptor of ours was closed and dropped those locks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "worker_client.h"

namespace {
using StoreProcessTest = MachineTest;

TEST_F(StoreProcessTest, ProcessesOpeningTheStoreTogetherAllLive) {
  ASSERT_TRUE(test_machine::InstallDriver(u"KOLT Driver", "x"));
  ASSERT_TRUE(test_machine::AddPrinter(u"KOLT Printer", u"KOLT Driver"));
  winsub::host::SetSetting("user.admin", "1");
  ASSERT_EQ(RunWorker("write-printer-data", root_, {"KOLT Printer", "Value", "16", "A"}), "ok");
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::vector<WorkerProcess> workers;
    for (int i = 0; i < 6; ++i)
      workers.push_back(StartWorker("read-printer-data", root_, {"KOLT Printer", "Value"}));
    for (WorkerProcess& worker : workers) {
      EXPECT_EQ(ReadWorkerLine(worker), "16 A");
      EXPECT_EQ(WaitWorker(worker), 0) << "a worker died reading the store";
    }
  }
}
}  // namespace
