// kolthost commands, printer-data set and --load-locks over the sample model: the values each
// printer command allows, an administrator's tray lock set through printer data, and the
// locked tray as the only choice.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"
#include "run_command.h"

namespace commands_host_test {

namespace {

using T = JsonValue::Type;

// Each test gets its own temporary directory. SetUp only picks the machine's path under it; the
// printer exists only after a first successful Run, so a test that uses SetData must call Run
// before it.
struct HostCommands : ::testing::Test {
  std::string dir, root;
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kolt-commands-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/machine";
  }
  // gtest calls this even when the assertion in SetUp failed; dir is then still empty and the
  // command names no path to delete.
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  using Result = HostResult;
  Result Exec(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  // Runs a settings command with the common options; the first run installs the sample as P.
  Result Run(const std::string& command, const std::string& options) {
    std::string model = installed_ ? "" : " --model " + SourcePath("samples/KOLTFEND.RPD");
    Result r = Exec(command + " --root " + root + " --printer P" + model + " " + options + " --json");
    // A failed run leaves the flag down, so the next Run passes --model again instead of relying
    // on a printer that may not be there.
    if (r.exit == 0) installed_ = true;
    return r;
  }
  // Passes no --model and so cannot install P itself.
  Result SetData(const std::string& options) {
    return Exec("printer-data set --root " + root + " --printer P " + options);
  }
  bool installed_ = false;
};

// Returns the first element whose name is a string equal to the one asked for, or null. The
// pointer leads into the array passed in, so the Result that owns the JSON must outlive it.
const JsonValue* FindByName(const JsonValue& array, const std::string& name) {
  for (const JsonValue& v : array.items)
    if (v["name"].type == T::kString && v["name"].text == name) return &v;
  return nullptr;
}

// Keeps the array's order, so comparing with a literal list checks the sequence as well as the
// members.
std::vector<long long> Numbers(const JsonValue& array) {
  std::vector<long long> out;
  for (const JsonValue& v : array.items) out.push_back(v.number);
  return out;
}

std::vector<std::string> Texts(const JsonValue& array) {
  std::vector<std::string> out;
  for (const JsonValue& v : array.items) out.push_back(v.text);
  return out;
}

TEST_F(HostCommands, EveryCommandRowWithItsValuesAndNames) {
  Result r = Run("commands", "");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["printer"].text, "P");
  EXPECT_EQ(r.json["as"].text, "exc");
  EXPECT_EQ(r.json["sets"].type, T::kArray);
  // The member appears only when --load-locks was given, and this run leaves it out.
  EXPECT_FALSE(r.json.Has("lockLoad"));
  ASSERT_EQ(r.json["commands"].items.size(), 43u);
  for (const JsonValue& c : r.json["commands"].items) {
    EXPECT_EQ(c["name"].type, T::kString);
    EXPECT_EQ(c["setting"].type, T::kNumber);
    for (const char* member : {"answer", "count"}) EXPECT_EQ(c["values"][member].type, T::kNumber) << member;
    for (const char* member : {"answer", "needed"}) EXPECT_EQ(c["names"][member].type, T::kNumber) << member;
    // The list's length is compared only for rows that answer 0; COPIES, checked below, answers
    // 255 with a count of 0.
    if (c["values"]["answer"].number == 0)
      EXPECT_EQ(c["values"]["values"].items.size(), static_cast<size_t>(c["values"]["count"].number))
          << c["name"].text;
  }
  const JsonValue* collate = FindByName(r.json["commands"], "COLLATE");
  ASSERT_NE(collate, nullptr);
  EXPECT_EQ((*collate)["setting"].number, 119);
  EXPECT_EQ(Numbers((*collate)["values"]["values"]), (std::vector<long long>{1, 6, 0}));
  EXPECT_EQ(Texts((*collate)["names"]["names"]), (std::vector<std::string>{"SORT", "ROTATEALL", "OFF"}));
  // The size covers each name with a terminator and one more at the end: 5 + 10 + 4 + 1 = 20.
  EXPECT_EQ((*collate)["names"]["needed"].number, 20);
  // A description-item row has no value list to answer from.
  const JsonValue* copies = FindByName(r.json["commands"], "COPIES");
  ASSERT_NE(copies, nullptr);
  EXPECT_EQ((*copies)["values"]["answer"].number, 255);
  EXPECT_EQ((*copies)["values"]["count"].number, 0);
}

TEST_F(HostCommands, AFanFoldingUnitMovesTheLowerBin) {
  Result plain = Run("commands", "");
  ASSERT_EQ(plain.exit, 0) << plain.err;
  const JsonValue* outbin = FindByName(plain.json["commands"], "OUTBIN");
  ASSERT_NE(outbin, nullptr);
  EXPECT_EQ(Numbers((*outbin)["values"]["values"]), (std::vector<long long>{7, 6, 0}));

  // The printer is already installed, so the raw setting is the only difference from the run
  // above; just the middle value may change, from 6 to 5.
  Result fan = Run("commands", "--raw rdmOutputOption3TypeFoldingFan=1");
  ASSERT_EQ(fan.exit, 0) << fan.err;
  // Looked up again because the old pointer leads into the first run's report.
  outbin = FindByName(fan.json["commands"], "OUTBIN");
  ASSERT_NE(outbin, nullptr);
  EXPECT_EQ(Numbers((*outbin)["values"]["values"]), (std::vector<long long>{7, 5, 0}));
}

// The administrator locks the tray through printer data: the loaded settings carry the locked
// tray, and the tray command offers it alone.
TEST_F(HostCommands, ALockedTrayIsLoadedAndOfferedAlone) {
  // Run for its side effect: it installs P, without which the printer data below would have no
  // printer to go to.
  ASSERT_EQ(Run("settings", "--show dmDefaultSource").exit, 0);
  Result set = SetData("--value LockTrayData --dword 4");
  ASSERT_EQ(set.exit, 0) << set.err;

  Result r = Run("settings", "--raw rdmLock000InfoBitTray=1 --load-locks --show dmDefaultSource");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["lockLoad"].number, 1);
  // --show narrows the report to the one setting, which is why index 0 is the tray.
  ASSERT_EQ(r.json["settings"].items.size(), 1u);
  const JsonValue& tray = r.json["settings"][0];
  EXPECT_EQ(tray["name"].text, "dmDefaultSource");
  EXPECT_EQ(tray["value"].number, 4);
  EXPECT_EQ(tray["valueName"].text, "IDS_SOURCE_MANUAL");
  EXPECT_EQ(tray["locked"].type, T::kBool);
  EXPECT_TRUE(tray["locked"].boolean);

  // Without the lock bit nothing is read.
  r = Run("settings", "--load-locks --show dmDefaultSource");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["lockLoad"].number, 1);
  // LockTrayData still holds 4 here, so 7 shows that the lock bit decides whether it is applied,
  // and that the raw bit of the previous run was not kept.
  EXPECT_EQ(r.json["settings"][0]["value"].number, 7);
  EXPECT_FALSE(r.json["settings"][0]["locked"].boolean);

  // No --load-locks this time: the lock bit and the locked tray are both given as raw settings, so
  // the narrowing is tested apart from printer data.
  Result commands = Run("commands", "--raw rdmLock000InfoBitTray=1 --raw wdmLock001Info=4");
  ASSERT_EQ(commands.exit, 0) << commands.err;
  const JsonValue* trayCommand = FindByName(commands.json["commands"], "TRAY");
  ASSERT_NE(trayCommand, nullptr);
  EXPECT_EQ(Numbers((*trayCommand)["values"]["values"]), (std::vector<long long>{4}));
  // The keyword list is not narrowed by the lock.
  EXPECT_EQ(Texts((*trayCommand)["names"]["names"]), (std::vector<std::string>{"ALL", "MANUAL"}));
}

// The media lock bit is on but the test stores no printer data for it. The failure shows only in
// lockLoad; the command itself still exits with 0.
TEST_F(HostCommands, MissingLockDataFailsTheLoad) {
  Result r = Run("settings", "--raw rdmLock000InfoBitMedia=1 --load-locks --show rdmMediaType");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["lockLoad"].number, 0);
}

TEST_F(HostCommands, PrinterDataSetWritesEachForm) {
  ASSERT_EQ(Run("commands", "").exit, 0);
  std::string binary = dir + "/value.bin";
  // The temporary stream closes at the end of the statement, so all three bytes are in the file
  // before the host reads it.
  std::ofstream(binary, std::ios::binary) << std::string("\x01\x02\x03", 3);
  // The explicit std::string on the literals gives the braced list one element type, which the
  // loop needs to deduce it.
  for (const std::string& options :
       {std::string("--value LockColorData --dword 0x1"), std::string("--value HelpFileName --sz KOLTUS.HLP"),
        "--value LockDefaultData --binary " + binary}) {
    Result r = SetData(options);
    EXPECT_EQ(r.exit, 0) << options << ": " << r.err;
  }
  Result list = Exec("printer-data --root " + root + " --printer P --json");
  ASSERT_EQ(list.exit, 0) << list.err;
  const JsonValue* color = FindByName(list.json, "LockColorData");
  const JsonValue* help = FindByName(list.json, "HelpFileName");
  const JsonValue* image = FindByName(list.json, "LockDefaultData");
  ASSERT_TRUE(color && help && image) << list.out;
  EXPECT_EQ((*color)["type"].text, "REG_DWORD");
  // Given as 0x1 above, so the hexadecimal form is accepted too.
  EXPECT_EQ((*color)["value"].number, 1);
  EXPECT_EQ((*help)["type"].text, "REG_SZ");
  EXPECT_EQ((*help)["value"].text, "KOLTUS.HLP");
  EXPECT_EQ((*image)["type"].text, "REG_BINARY");
  // Binary data is listed as two hex digits a byte, in file order.
  EXPECT_EQ((*image)["value"].text, "010203");

  // Refused input: no form, two forms, a number out of range, a missing file, a printer
  // that does not exist.
  for (const std::string& options :
       {std::string("--value LockTrayData"), std::string("--value LockTrayData --dword 1 --sz x"),
        std::string("--value LockTrayData --dword 4294967296"),
        std::string("--value LockTrayData --dword -1"),
        std::string("--value LockTrayData --binary ") + dir + "/none.bin"}) {
    // 4294967296 is 2^32, one more than a DWORD can hold. The message prefix is checked too, so
    // that the refusal is known to come from this command.
    Result r = SetData(options);
    EXPECT_EQ(r.exit, 2) << options;
    EXPECT_NE(r.err.find("printer-data set:"), std::string::npos) << options;
  }
  // Goes through Exec because SetData always names P. The value and its form are valid, which
  // leaves the unknown printer as the reason for the refusal.
  Result other = Exec("printer-data set --root " + root + " --printer Q --value LockTrayData --dword 1");
  EXPECT_EQ(other.exit, 2);
}

}  // namespace

}  // namespace commands_host_test
