// A renamed queue through kolthost: the spooler renames no queue here, so a queue whose
// published name (printer data KOLTPrinterName) differs from its own is what a rename leaves.
// Its next document sheet carries the settings over to the new name, stamps the installation
// again and republishes the names; an equal name (case ignored) is left alone, and neither a
// connection nor a queue with a ClientName is ever treated. The machine ends as the reviewed dump.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "deployed_model.h"
#include "golden_text.h"
#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"
#include "winsub/files.h"
#include "winsub/host.h"

namespace {

constexpr char kRenameConnection[] = "'\\\\SRV\\P'";

class RenameHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/kolt-rename-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    root = dir + "/machine";
    std::string model = DeployedModelArguments();
    for (const char* printer : {"Full", "Guest"}) {
      HostResult r = Run("install --root " + root + " --printer " + printer + model);
      ASSERT_EQ(r.exit, 0) << r.err;
    }
    HostResult r = Run("install --root " + root + " --printer P" + model + " --connection SRV");
    ASSERT_EQ(r.exit, 0) << r.err;
    ASSERT_EQ(Run("machine set " + root + " clock.mode=manual clock.time=1700000000000").exit, 0);
    ASSERT_EQ(Run("fake install --root " + root + " --printer Full tse").exit, 0);
    ASSERT_EQ(Run("machine set " + root + " fake.tse.answer=1 user.admin=1").exit, 0);
    for (const char* printer : {"Full", "Guest"})
      ASSERT_EQ(Run("spooler event --root " + root + " --printer " + printer + " initialize").exit, 0);
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  void Publish(const std::string& printer, const std::string& value, const std::string& text) {
    HostResult r = Run("printer-data set --root " + root + " --printer " + printer + " --value " + value +
                       " --sz '" + text + "'");
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 400);
  }
  std::string Published(const std::string& printer) {
    HostResult r = Run("printer-data --root " + root + " --printer " + printer + " --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    for (const JsonValue& entry : r.json.items)
      if (entry["name"].text == "KOLTPrinterName") return entry["value"].text;
    return "<none>";
  }
  // An application's document sheet: a handle that may only use the queue.
  void DocumentSheet(const std::string& printer) {
    HostResult r = Run("spooler docprops --root " + root + " --printer " + printer + " --mode out --out " +
                       dir + "/out.dm --json");
    ASSERT_EQ(r.exit, 0) << r.err;
  }
  void SetClock(const std::string& unixMs) {
    ASSERT_EQ(Run("machine set " + root + " clock.time=" + unixMs).exit, 0);
  }
  std::string SharedIni() { return ReadGoldenText(root + "/drives/c/_kolt/QV48L856.ini"); }
  // The printer's section of the shared settings INI.
  std::string SharedSection(const std::string& printer) {
    std::string shared = SharedIni();
    size_t at = shared.find("[" + printer + "]");
    if (at == std::string::npos) return "";
    return shared.substr(at, shared.find("\n[", at + 1) - at);
  }
  bool SetSharedIniAttributes(DWORD attributes) {
    return winsub::host::Attach(root) && SetFileAttributesW(u"C:\\_kolt\\QV48L856.ini", attributes);
  }
  // The chapter list's pages as a new process loads it, after the edit given.
  std::vector<int> Chapters(const std::string& printer, const std::string& edit = "") {
    HostResult r = Run("chapters --root " + root + " --printer " + printer + " " + edit + " --json");
    EXPECT_EQ(r.exit, 0) << r.err;
    std::vector<int> pages;
    for (const JsonValue& e : r.json["entries"].items) pages.push_back(static_cast<int>(e["page"].number));
    return pages;
  }
  std::string dir, root;
};

TEST_F(RenameHost, OnlyALocalQueueWhosePublishedNameDiffersIsCarriedOver) {
  // The queues in use before the rename: each user's first use is behind them.
  SetClock("1700001000000");
  for (const char* printer : {"Full", "Guest", kRenameConnection}) DocumentSheet(printer);
  // "Full" was "Old name", and its shared settings hold a value of the user's own where the
  // deployment has its default.
  Publish("Full", "KOLTPrinterName", "Old name");
  std::string before = SharedIni();
  size_t merge = before.find("\r\nMergeKey=\r\n", before.find("[Full]"));
  ASSERT_NE(merge, std::string::npos) << before;
  before.insert(merge + 11, "before-rename");
  std::ofstream(root + "/drives/c/_kolt/QV48L856.ini", std::ios::binary) << before;
  Publish("Guest", "ClientName", "pc7");
  Publish("Guest", "KOLTPrinterName", "Other");
  Publish(kRenameConnection, "KOLTPrinterName", "Other");

  SetClock("1700005000000");
  for (const char* printer : {"Full", "Guest", kRenameConnection}) DocumentSheet(printer);
  EXPECT_EQ(Published("Full"), "Full");
  EXPECT_EQ(Published("Guest"), "Other");
  EXPECT_EQ(Published(kRenameConnection), "Other");
  std::string shared = SharedIni();
  size_t full = shared.find("[Full]");
  ASSERT_NE(full, std::string::npos) << shared;
  std::string section = shared.substr(full, shared.find("\n[", full + 1) - full);
  for (const char* line : {"DrvFirstInstTime=20231114233640", "DrvInstTime=20231114233640", "MergeKey=\r\n"})
    EXPECT_NE(section.find(line), std::string::npos) << line << "\n" << section;

  // The same name in other capitals is no rename: a later sheet stamps nothing.
  Publish("Full", "KOLTPrinterName", "FULL");
  SetClock("1700009000000");
  DocumentSheet("Full");
  EXPECT_EQ(Published("Full"), "FULL");
  EXPECT_EQ(SharedIni(), shared);

  HostResult dump = Run("machine dump --root " + root + " --json");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(GoldenDifference(dump.out, "tests/golden/first_use/rename_dump.json"), "");
}

// The shared settings INI read-only at the first sheet after a rename: nothing of the carry-over
// is stored, so the old name stays published; the same sheet once the file is writable again
// carries everything over and only then publishes the new name.
TEST_F(RenameHost, ARenameThatCannotBeStoredKeepsTheOldNameUntilAPlainRetry) {
  SetClock("1700001000000");
  DocumentSheet("Full");
  Publish("Full", "KOLTPrinterName", "Old name");
  std::string before = SharedIni();
  ASSERT_TRUE(SetSharedIniAttributes(FILE_ATTRIBUTE_READONLY));
  SetClock("1700005000000");
  Run("spooler docprops --root " + root + " --printer Full --mode out --out " + dir + "/out.dm --json");
  EXPECT_EQ(Published("Full"), "Old name");
  EXPECT_EQ(SharedIni(), before);

  ASSERT_TRUE(SetSharedIniAttributes(FILE_ATTRIBUTE_NORMAL));
  SetClock("1700009000000");
  DocumentSheet("Full");
  EXPECT_EQ(Published("Full"), "Full");
  std::string section = SharedSection("Full");
  for (const char* line : {"DrvFirstInstTime=20231115004320", "DrvInstTime=20231115004320", "MergeKey=\r\n"})
    EXPECT_NE(section.find(line), std::string::npos) << line << "\n" << section;
}

// "Full" is a copy of "Guest" (its published name is Guest's) opened by a standard user, who may
// not publish the new name. The carry-over is done once: the user's own chapter list, made after
// it, stays through the sheets that follow, and an administrator's sheet later only
// publishes the name. The chapter list of the old name is not carried: it stays the old queue's.
TEST_F(RenameHost, AStandardUsersSheetsAfterARenameKeepTheirChapterList) {
  SetClock("1700001000000");
  for (const char* printer : {"Full", "Guest"}) DocumentSheet(printer);
  ASSERT_EQ(Chapters("Guest", "--insert 3"), std::vector<int>{3});
  Publish("Full", "KOLTPrinterName", "Guest");
  ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);

  SetClock("1700005000000");
  DocumentSheet("Full");
  EXPECT_EQ(Published("Full"), "Guest");
  EXPECT_EQ(Chapters("Full"), std::vector<int>{});
  ASSERT_EQ(Chapters("Full", "--insert 9"), std::vector<int>{9});
  std::string carried = SharedSection("Full");
  for (const char* minute : {"1700006000000", "1700007000000"}) {
    SetClock(minute);
    DocumentSheet("Full");
    EXPECT_EQ(Chapters("Full"), std::vector<int>{9});
    EXPECT_EQ(Published("Full"), "Guest");
  }
  EXPECT_EQ(SharedSection("Full"), carried);

  ASSERT_EQ(Run("machine set " + root + " user.admin=1").exit, 0);
  SetClock("1700008000000");
  DocumentSheet("Full");
  EXPECT_EQ(Published("Full"), "Full");
  // Published at last, the name's record goes; nothing was stamped again.
  EXPECT_EQ(SharedSection("Full").find("RenameCarriedFrom"), std::string::npos);
  EXPECT_NE(SharedSection("Full").find("DrvFirstInstTime=20231114233640"), std::string::npos);
  EXPECT_EQ(Chapters("Full"), std::vector<int>{9});
  EXPECT_EQ(Chapters("Guest"), std::vector<int>{3});
}

// The same as a person meets it: after a rename a standard user's sheet opened and cancelled,
// twice, keeps their chapter list and runs no carry-over again.
TEST_F(RenameHost, AStandardUsersSheetOpenedAndCancelledTwiceAfterARenameKeepsTheirChapterList) {
  // A queue installed with the UI resource modules puts them in the driver's directory, which
  // every queue of the driver shares: the sheets then show their pages.
  HostResult sheets =
      Run("install --root " + root + " --printer Sheets" + DeployedModelArguments() + " --ini " +
          FULL_MODEL_RESOURCE_MODULE_PATH + " --ini " + FULL_MODEL_SECOND_MODULE_PATH);
  ASSERT_EQ(sheets.exit, 0) << sheets.err;
  SetClock("1700001000000");
  for (const char* printer : {"Full", "Guest"}) DocumentSheet(printer);
  ASSERT_EQ(Chapters("Guest", "--insert 3"), std::vector<int>{3});
  Publish("Full", "KOLTPrinterName", "Guest");
  ASSERT_EQ(Run("machine set " + root + " user.admin=0").exit, 0);

  SetClock("1700005000000");
  DocumentSheet("Full");
  ASSERT_EQ(Chapters("Full", "--insert 9"), std::vector<int>{9});
  std::string carried = SharedSection("Full");
  std::ofstream(dir + "/cancel.txt") << "open document\ncancel\n";
  for (const char* minute : {"1700006000000", "1700007000000"}) {
    SetClock(minute);
    HostResult cancelled =
        Run("ui --root " + root + " --printer Full --script " + dir + "/cancel.txt --json");
    ASSERT_EQ(cancelled.exit, 0) << cancelled.err;
    EXPECT_EQ(cancelled.json["result"].number, 2) << cancelled.out.substr(0, 400);
    EXPECT_EQ(Chapters("Full"), std::vector<int>{9});
    EXPECT_EQ(Published("Full"), "Guest");
  }
  EXPECT_EQ(SharedSection("Full"), carried);
}

}  // namespace
