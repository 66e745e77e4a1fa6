// First use on a terminal server through kolthost: each user's first document sheet installs the
// printer into that user's own folder, a repeated entry does nothing, and a newer installation
// reaches the user at the next entry. The machine ends as the reviewed dump.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "full_model_host.h"
#include "worker_client.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKilledExit = 128 + SIGKILL;
constexpr int kKillRuns = 30;
// Kill points are drawn below this; a draw past the entry's last write lets it end normally.
constexpr int kKillPointRange = 120;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first differing line of two texts, or empty when they are equal.
std::string FirstDifference(const std::string& got, const std::string& golden) {
  std::istringstream a(got), g(golden);
  std::string la, lg;
  for (int line = 1;; ++line) {
    bool moreA = static_cast<bool>(std::getline(a, la));
    bool moreG = static_cast<bool>(std::getline(g, lg));
    if (!moreA && !moreG) return got == golden ? "" : "the texts differ in their last line's end";
    if (la != lg || moreA != moreG)
      return "line " + std::to_string(line) + ":\n  got    " + la.substr(0, 300) + "\n  golden " +
             lg.substr(0, 300);
  }
}

class FirstUseHost : public FullModelHost {
 protected:
  FirstUseHost() : FullModelHost("first-use") {}
  void Prepare() override {
    ASSERT_EQ(Run("machine set " + root + " clock.mode=manual clock.time=1700000000000").exit, 0);
    ASSERT_EQ(Run("fake install --root " + root + " --printer Full tse").exit, 0);
    ASSERT_EQ(Run("machine set " + root + " fake.tse.answer=1").exit, 0);
    HostResult r = Run("spooler event --root " + root + " --printer Full initialize");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  HostResult DocumentSheet(const std::string& user) {
    return Run("spooler docprops --user " + user + " --root " + root + " --printer Full --json");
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
    return r.out;
  }
  std::string UserIni(const std::string& user) {
    return root + "/drives/c/Users/" + user + "/_kolt/QV48L856.ini";
  }
};

TEST_F(FirstUseHost, EachUserIsInstalledOnceInTheirOwnFolder) {
  ASSERT_EQ(DocumentSheet("alice").exit, 0);
  std::string alice = ReadText(UserIni("alice"));
  ASSERT_FALSE(alice.empty()) << UserIni("alice");
  EXPECT_NE(alice.find("DrvInstTime=20231114221320"), std::string::npos) << alice;
  EXPECT_NE(alice.find("DrvInstType=1"), std::string::npos) << alice;
  EXPECT_NE(alice.find("TSIniCorrectDone=1"), std::string::npos) << alice;
  ASSERT_EQ(DocumentSheet("bob").exit, 0);
  EXPECT_NE(ReadText(UserIni("bob")).find("DrvInstTime="), std::string::npos);

  // A second entry of alice leaves her files as they were.
  ASSERT_EQ(Run("machine set " + root + " clock.time=1700000100000").exit, 0);
  auto before = fs::last_write_time(UserIni("alice"));
  ASSERT_EQ(DocumentSheet("alice").exit, 0);
  EXPECT_EQ(fs::last_write_time(UserIni("alice")), before);
  EXPECT_EQ(ReadText(UserIni("alice")), alice);

  HostResult dump = Run("machine dump --root " + root + " --json");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  const std::string golden = SourcePath("tests/golden/first_use/terminal_server.json");
  if (const char* update = std::getenv("KOLT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    fs::create_directories(fs::path(golden).parent_path());
    std::ofstream(golden, std::ios::binary) << dump.out;
  }
  EXPECT_EQ(FirstDifference(dump.out, ReadText(golden)), "")
      << "after an intended change regenerate it with KOLT_UPDATE_GOLDEN=1 and review it";
}

TEST_F(FirstUseHost, ALaterInitializeReachesTheUserAtTheNextEntry) {
  ASSERT_EQ(DocumentSheet("alice").exit, 0);
  ASSERT_EQ(DocumentSheet("alice").exit, 0);
  ASSERT_EQ(Run("machine set " + root + " clock.time=1700086400000").exit, 0);
  ASSERT_EQ(Run("spooler event --root " + root + " --printer Full initialize").exit, 0);
  ASSERT_EQ(DocumentSheet("alice").exit, 0);
  EXPECT_NE(ReadText(UserIni("alice")).find("DrvInstTime=20231115221320"), std::string::npos)
      << ReadText(UserIni("alice"));
}

// Alice's first entry killed before its n-th write, for 30 seeded n: the next entries complete
// and the machine ends as after two uninterrupted entries (each marker follows its work).
TEST_F(FirstUseHost, AKilledFirstEntryIsCompletedByTheNext) {
  std::string whole = Copy(root, "whole");
  for (int pass = 0; pass < 2; ++pass)
    ASSERT_EQ(RunWorker("first-use", whole, {"Full", "alice", "0"}), "answer 1");
  const std::string golden = Dump(whole);
  ASSERT_FALSE(golden.empty());
  std::mt19937 draw(4712);
  std::uniform_int_distribution<int> point(1, kKillPointRange);
  int killed = 0;
  for (int run = 0; run < kKillRuns; ++run) {
    int n = point(draw);
    std::string machine = Copy(root, "run");
    WorkerProcess worker = StartWorker("first-use", machine, {"Full", "alice", std::to_string(n)});
    ASSERT_GT(worker.pid, 0);
    std::string said = ReadWorkerLine(worker);
    if (WaitWorker(worker) == kKilledExit)
      ++killed;
    else
      EXPECT_EQ(said, "answer 1") << n;
    for (int pass = 0; pass < 2; ++pass)
      ASSERT_EQ(RunWorker("first-use", machine, {"Full", "alice", "0"}), "answer 1") << n;
    EXPECT_EQ(FirstDifference(Dump(machine), golden), "") << "killed before write " << n;
  }
  EXPECT_GT(killed, kKillRuns / 2);
}

}  // namespace
