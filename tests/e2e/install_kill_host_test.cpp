// An installation that dies: a worker running the initialize event of a printer with a
// deployment is killed before one of its writes, the event then runs again to completion, and
// the machine ends as an uninterrupted installation leaves it (markers come after their work, so
// the second run redoes what was cut and applies nothing twice). The deployment sets a user
// code, a user ID, an owner and a default file; half the kills fall in its import, where the
// identity keys are consumed before the default file is.
//
// The long form runs under `ctest -L soak` (KOLT_SOAK set): a kill before every write.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host_run.h"
#include "loop_counts.h"
#include "machine_fixture.h"
#include "winsub/host.h"
#include "worker_client.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKilledExit = 128 + SIGKILL;
// Kill points are drawn below this; a draw past the event's last write lets it end normally.
constexpr int kKillPointRange = 200;
// The writes of the deployment import: from the identity keys' consumption to the default file's.
constexpr int kImportFirstWrite = 30;
constexpr int kImportLastWrite = 80;

bool Soak() { return std::getenv("KOLT_SOAK") != nullptr; }

const char kDeployment[] =
    "[Full]\r\nSetUserCode=1234\r\nSetUserID=user42\r\nSetOwnerID=Accounts\r\nDefaultRst=KOLTDEF.rsb\r\n"
    "KOLTDirectory=%SYSTEMROOT%\\data\r\nSpoolDirectory=%SYSTEMDRIVE%\\spool\r\n";

std::string CanonicalLines(const JsonValue& lines) {
  std::string text;
  std::vector<std::string> keys;
  auto flush = [&] {
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) text += key + "\n";
    keys.clear();
  };
  for (const JsonValue& line : lines.items) {
    if (!line.text.empty() && line.text[0] == '[') {
      flush();
      text += line.text + "\n";
    } else {
      keys.push_back(line.text);
    }
  }
  flush();
  return text;
}

// A dump's "lines" member with each INI section's keys in name order, every other member as it
// is.
std::string CanonicalMember(const std::string& name, const JsonValue& value) {
  return name == "lines" ? CanonicalLines(value) : JsonText(value, CanonicalMember);
}

// A dump as text with each INI section's keys in name order: a section rewritten by a second
// run may list its keys in another order, which no reader of the file sees.
std::string Canonical(const JsonValue& value) { return JsonText(value, CanonicalMember); }

class InstallKillHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kolt-install-kill-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A machine whose printer is added while its configuration file cannot load, so that no event
  // has run yet; the file and the deployment are then put in place.
  bool MakeUninstalled(const std::string& root) {
    if (!winsub::host::InitMachine(root)) return false;
    std::string standIn = root + "/stand-in.bin";
    FILE* file = std::fopen(standIn.c_str(), "w");
    if (!file) return false;
    std::fputs("not a library", file);
    std::fclose(file);
    winsub::host::DriverSpec driver;
    driver.name = u"KOLT Full";
    driver.driver = {KOLTGR_PATH, u"KOLTGR.DLL"};
    driver.data = {SourcePath("samples/KOLTFULL.RPD"), u"KOLTFULL.RPD"};
    driver.config = {standIn, u"QV48L816.DLL"};
    std::string driverIni = SourcePath("samples/QV48L855.ini");
    if (fs::exists(driverIni)) driver.dependents.push_back({driverIni, {}});
    // The deployment's default file, with the presets and quality set it names.
    for (const char* file :
         {"deploy/KOLTDEF.rsb", "deploy/KOLTQ01.rsd", "presets/KOLTPR01.rsd", "presets/KOLTPR02.rsd"})
      driver.dependents.push_back({SourcePath(std::string("samples/") + file), {}});
    winsub::host::SetSetting("user.admin", "1");
    winsub::host::PrinterSpec printer;
    printer.name = u"Full";
    printer.driver = driver.name;
    bool made = winsub::host::AddDriver(driver) && winsub::host::AddPrinter(printer);
    std::string deployment = root + "/KOLT.ini";
    file = std::fopen(deployment.c_str(), "w");
    if (!file) return false;
    std::fputs(kDeployment, file);
    std::fclose(file);
    return made &&
           winsub::host::InstallFile(KOLTUI_PATH,
                                     u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\QV48L816.DLL") &&
           winsub::host::InstallFile(deployment, u"C:\\Windows\\System32\\KOLT.ini") &&
           winsub::host::InstallFile(standIn, u"C:\\Windows\\data\\keep.txt") &&
           winsub::host::InstallFile(standIn, u"C:\\spool\\keep.txt");
  }
  std::string Copy(const std::string& from, const std::string& name) {
    std::string to = dir_ + "/" + name;
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    return to;
  }
  std::string Dump(const std::string& root) {
    HostResult r = RunKolthost("machine dump --root " + root + " --json", dir_ + "/stderr");
    EXPECT_EQ(r.exit, 0) << r.err;
    return Canonical(r.json);
  }
  // Kills the event before write n, runs it again to completion and answers the machine's dump;
  // *killed tells whether the kill came (n past the event's last write lets it end).
  std::string KilledAndRerun(const std::string& uninstalled, int n, bool* killed) {
    std::string root = Copy(uninstalled, "run");
    WorkerProcess worker = StartWorker("printer-event", root, {"Full", "initialize", std::to_string(n)});
    EXPECT_GT(worker.pid, 0);
    std::string said = ReadWorkerLine(worker);
    *killed = WaitWorker(worker) == kKilledExit;
    if (!*killed) EXPECT_EQ(said, "answer 1") << n;
    EXPECT_EQ(RunWorker("printer-event", root, {"Full", "initialize", "0"}), "answer 1") << n;
    return Dump(root);
  }
  std::string dir_;
};

TEST_F(InstallKillHostTest, AKilledInitializeRunAgainEndsAsAnUninterruptedOne) {
  std::string uninstalled = dir_ + "/uninstalled";
  ASSERT_TRUE(MakeUninstalled(uninstalled));
  std::string whole = Copy(uninstalled, "whole");
  ASSERT_EQ(RunWorker("printer-event", whole, {"Full", "initialize", "0"}), "answer 1");
  const std::string golden = Dump(whole);
  ASSERT_FALSE(golden.empty());

  // The identity the deployment stores, as the uninterrupted run leaves it in printer data.
  for (const char* stored : {"\"rdmOwnerName\",\"type\":\"REG_BINARY\",\"value\":\"4163636f756e7473",
                             "\"rdmUserID\",\"type\":\"REG_BINARY\",\"value\":\"757365723432"})
    ASSERT_NE(golden.find(stored), std::string::npos) << stored;

  std::mt19937 draw(4711);
  std::uniform_int_distribution<int> anyPoint(1, kKillPointRange);
  std::uniform_int_distribution<int> importPoint(kImportFirstWrite, kImportLastWrite);
  int killed = 0;
  const int runs = Soak() ? kKillPointRange : LoopCount(30, 8);
  for (int run = 0; run < runs; ++run) {
    int n = Soak() ? run + 1 : run % 2 ? importPoint(draw) : anyPoint(draw);
    bool cut = false;
    EXPECT_EQ(KilledAndRerun(uninstalled, n, &cut), golden) << "killed before write " << n;
    if (cut) ++killed;
    if (Soak() && !cut) break;
  }
  // The long form walks every write of the event, the import's among them.
  EXPECT_GT(killed, Soak() ? kImportLastWrite : runs / 2);
}

}  // namespace
