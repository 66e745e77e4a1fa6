// First use on a terminal server through kolthost: each user's first document sheet installs the
// printer into that user's own folder, a repeated entry does nothing, and a newer installation
// reaches the user at the next entry. The machine ends as the reviewed dump.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "full_model_host.h"
#include "golden_text.h"
#include "loop_counts.h"
#include "worker_client.h"

namespace first_use_host_test {

namespace {

namespace fs = std::filesystem;

constexpr int kKilledExit = 128 + SIGKILL;
// Kill points are drawn below this; a draw past the entry's last write lets it end normally.
constexpr int kKillPointRange = 80;
// Points every run of the kill test takes besides its draws: the deployment's network key
// overwritten, before its deletion.
constexpr int kFixedKillPoints[] = {16};

// The fuller model installed with the driver directory's default settings file and its presets,
// terminal services on, the manual clock, and the printer initialised once.
// Each INI of a dump with its sections' keys in name order, then the rest of the dump: a
// section rewritten by a later run may list its keys in another order, which no reader sees.
std::string SortedDump(const HostResult& dump) {
  std::string text;
  for (const JsonValue& ini : dump.json["inis"].items) {
    text += ini["path"].text + "\n";
    std::vector<std::string> keys;
    auto flush = [&] {
      std::sort(keys.begin(), keys.end());
      for (const std::string& key : keys) text += key + "\n";
      keys.clear();
    };
    for (const JsonValue& line : ini["lines"].items) {
      if (line.text.empty() || line.text[0] != '[') {
        keys.push_back(line.text);
        continue;
      }
      flush();
      text += line.text + "\n";
    }
    flush();
  }
  for (const char* part : {"registry", "printers", "security", "processes"}) {
    std::string rest = dump.out;
    size_t at = rest.find(std::string("\"") + part + "\"");
    text += at == std::string::npos ? "" : rest.substr(at, rest.find("\n  \"", at + 1) - at);
  }
  return text;
}

class FirstUseHost : public FullModelHost {
 protected:
  FirstUseHost() : FullModelHost("first-use") {}
  // The printer with the deployment's files and the presets, initialised on a terminal server.
  void Install() override {
    std::string install = "install --root " + root + " --printer Full --model " +
                          SourcePath("samples/KOLTFULL.RPD") + " --ini " +
                          SourcePath("samples/QV48L855.ini") + " --ini " + FULL_MODEL_RESOURCE_MODULE_PATH +
                          " --ini " + FULL_MODEL_SECOND_MODULE_PATH;
    for (const char* file :
         {"deploy/KOLTDEF.rsb", "deploy/KOLTQ01.rsd", "presets/KOLTPR01.rsd", "presets/KOLTPR02.rsd"})
      install += " --ini " + SourcePath(std::string("samples/") + file);
    HostResult r = Run(install);
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(Run("machine set " + root + " clock.mode=manual clock.time=1700000000000").exit, 0);
    ASSERT_EQ(Run("fake install --root " + root + " --printer Full tse").exit, 0);
    ASSERT_EQ(Run("machine set " + root + " fake.tse.answer=1").exit, 0);
    r = Run("spooler event --root " + root + " --printer Full initialize");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  // A document sheet's DocumentPropertiesW, as the user.
  HostResult DocumentSheet(const std::string& user) {
    return Run("spooler docprops --user " + user + " --root " + root + " --printer Full --mode out --out " +
               dir + "/out.dm --json");
  }
  void SetClock(const std::string& unixMs) {
    ASSERT_EQ(Run("machine set " + root + " clock.time=" + unixMs).exit, 0);
  }
  std::string Copy(const std::string& from, const std::string& name) {
    std::string to = dir + "/" + name;
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    return to;
  }
  std::string Dump(const std::string& machine) {
    HostResult r = Run("machine dump --root " + machine + " --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    return SortedDump(r);
  }
  std::string UserIni(const std::string& user) {
    return root + "/drives/c/Users/" + user + "/_kolt/QV48L856.ini";
  }
};

// The first entry installs the user; the next one finds the lists already in the user's folder
// and marks them corrected; after that an entry changes nothing.
TEST_F(FirstUseHost, EachUserIsInstalledOnceInTheirOwnFolder) {
  SetClock("1700001000000");
  ASSERT_EQ(DocumentSheet("alice").exit, 0);
  std::string alice = ReadGoldenText(UserIni("alice"));
  ASSERT_FALSE(alice.empty()) << UserIni("alice");
  for (const char* line : {"DrvInstTime=20231114223000", "DrvInstType=1", "DrvInstVersion=9.01", "Count=2",
                           "PresetList0=C:\\Users\\alice\\_kolt\\KOLTPR01.rsr"})
    EXPECT_NE(alice.find(line), std::string::npos) << line << "\n" << alice;
  EXPECT_TRUE(fs::exists(root + "/drives/c/Users/alice/_kolt/KOLTPR01.rsr"));
  SetClock("1700002000000");
  ASSERT_EQ(DocumentSheet("alice").exit, 0);
  alice = ReadGoldenText(UserIni("alice"));
  EXPECT_NE(alice.find("TSIniCorrectDone=1"), std::string::npos) << alice;
  EXPECT_NE(alice.find("DrvInstTime=20231114223000"), std::string::npos) << alice;

  SetClock("1700003000000");
  auto before = fs::last_write_time(UserIni("alice"));
  ASSERT_EQ(DocumentSheet("alice").exit, 0);
  EXPECT_EQ(fs::last_write_time(UserIni("alice")), before);
  EXPECT_EQ(ReadGoldenText(UserIni("alice")), alice);

  ASSERT_EQ(DocumentSheet("bob").exit, 0);
  std::string bob = ReadGoldenText(UserIni("bob"));
  EXPECT_NE(bob.find("PresetList0=C:\\Users\\bob\\_kolt\\KOLTPR01.rsr"), std::string::npos) << bob;
  EXPECT_EQ(bob.find("alice"), std::string::npos) << bob;

  HostResult dump = Run("machine dump --root " + root + " --json");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(GoldenDifference(dump.out, "tests/golden/first_use/terminal_server.json"), "");
}

// Alice's first entry killed before its n-th write, for the fixed points and 30 seeded n (10 under the
// sanitizers): the next entries complete and the machine ends as after two uninterrupted entries (each
// marker follows its work).
TEST_F(FirstUseHost, AKilledFirstEntryIsCompletedByTheNext) {
  std::string whole = Copy(root, "whole");
  for (int pass = 0; pass < 2; ++pass)
    ASSERT_EQ(RunWorker("first-use", whole, {"Full", "alice", "0"}), "answer 1");
  const std::string golden = Dump(whole);
  ASSERT_FALSE(golden.empty());
  std::mt19937 draw(4712);
  std::uniform_int_distribution<int> point(1, kKillPointRange);
  const int runs = LoopCount(30, 10);
  std::vector<int> points(std::begin(kFixedKillPoints), std::end(kFixedKillPoints));
  for (int run = 0; run < runs; ++run) points.push_back(point(draw));
  int killed = 0;
  for (size_t at = 0; at < points.size(); ++at) {
    const int n = points[at];
    std::string machine = Copy(root, "run");
    WorkerProcess worker = StartWorker("first-use", machine, {"Full", "alice", std::to_string(n)});
    ASSERT_GT(worker.pid, 0);
    std::string said = ReadWorkerLine(worker);
    const bool wasKilled = WaitWorker(worker) == kKilledExit;
    killed += wasKilled ? 1 : 0;
    if (!wasKilled) EXPECT_EQ(said, "answer 1") << n;
    // A fixed point past the entry's last write would test nothing.
    if (at < std::size(kFixedKillPoints)) EXPECT_TRUE(wasKilled) << "fixed point " << n;
    for (int pass = 0; pass < 2; ++pass)
      ASSERT_EQ(RunWorker("first-use", machine, {"Full", "alice", "0"}), "answer 1") << n;
    EXPECT_EQ(GoldenLineDifference(Dump(machine), golden), "") << "killed before write " << n;
  }
  // The entry writes each section once now, so about half the points lie past its last write.
  EXPECT_GT(killed, runs / 3);
}

// The gate of an entry point and the initialize event at once on one printer, 50 rounds (15 under
// the sanitizers): the global mutex and the markers make repeated work harmless, so the machine
// ends as after the two run one after the other.
TEST_F(FirstUseHost, TheGateBesideTheInitializeEventEndsAsTheyDoInTurn) {
  const int rounds = LoopCount(50, 15);
  std::string apart = Copy(root, "apart");
  ASSERT_EQ(RunWorker("printer-event", apart, {"Full", "initialize", "0"}), "answer 1");
  for (int pass = 0; pass < 2; ++pass)
    ASSERT_EQ(RunWorker("first-use", apart, {"Full", "alice", "0"}), "answer 1");
  const std::string golden = Dump(apart);
  std::string together = Copy(root, "together");
  for (int round = 0; round < rounds; ++round) {
    WorkerProcess gate = StartWorker("first-use", together, {"Full", "alice", "0"});
    WorkerProcess event = StartWorker("printer-event", together, {"Full", "initialize", "0"});
    ASSERT_GT(gate.pid, 0);
    ASSERT_GT(event.pid, 0);
    EXPECT_EQ(ReadWorkerLine(gate), "answer 1") << round;
    EXPECT_EQ(ReadWorkerLine(event), "answer 1") << round;
    EXPECT_EQ(WaitWorker(gate), 0);
    EXPECT_EQ(WaitWorker(event), 0);
  }
  ASSERT_EQ(RunWorker("first-use", together, {"Full", "alice", "0"}), "answer 1");
  EXPECT_EQ(GoldenLineDifference(Dump(together), golden), "");
}

}  // namespace

}  // namespace first_use_host_test
