// kolthost install and kolthost spooler as a person drives them: the driver default kept as
// the printer's DEVMODE with the initialize event logged, and the contracts of the spooler
// family's JSON reports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"
#include "winsub/host.h"
#include "winsub/spooler.h"

namespace {

// Each test gets a new temporary machine with the printer Sample installed on it, then runs
// kolthost against that machine and checks exit codes, messages and JSON. SetUp makes the folder
// and installs; Run and Printer build the later command lines from the paths it leaves in dir_ and
// root_. The first test also attaches to the same root within its own process and reads the
// printer through the spooler API. Two kinds of refusal are kept apart: a bad command line exits
// 2, while a driver's refusal exits 0 and shows in the report's answer.
class SpoolerHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/kolt-spooler-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    root_ = dir_ + "/machine";
    prepared_folder::FolderSetup setup(dir_, dir_ + "/stderr");
    HostResult r = setup.Run("install --root " + root_ + " --printer Sample --model " +
                             SourcePath("samples/KOLTFEND.RPD"));
    // A fatal failure in SetUp keeps the test body from running, so no test works on a machine
    // whose install failed.
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
  }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir_ + "/stderr"); }
  // The leading space lets this follow a command word directly. Arguments added after it need
  // their own leading space.
  std::string Printer() { return " --root " + root_ + " --printer Sample --json"; }
  std::string dir_, root_;
};

TEST_F(SpoolerHostTest, InstallKeepsTheDriverDefaultAndLogsTheInitializeEvent) {
  ASSERT_TRUE(winsub::host::Attach(root_));
  // The log is read before this test opens the printer, so it shows what the install caused. The
  // first conversion answers 0 and reports the size needed, the second answers 1, and the event
  // comes after both.
  std::vector<std::string> log = winsub::spooler::DriverCallLog();
  std::vector<std::string> expected = {"DrvConvertDevMode Sample 4 -> 0, needed 1236",
                                       "DrvConvertDevMode Sample 4 -> 1, needed 1236",
                                       "DrvPrinterEvent Sample 1 -> 1"};
  EXPECT_EQ(log, expected);
  WCHAR name[] = u"Sample";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
  DWORD needed = 0;
  // With no buffer this call cannot succeed; it is made for the size it leaves in needed, which
  // the second call then fills.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, block.data(), needed, &needed));
  // pDevMode points into the same block, so block must outlive every use of info.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
  ASSERT_NE(info->pDevMode, nullptr);
  // The public and private parts add up to the size in the log: 220 + 1016 = 1236.
  EXPECT_EQ(info->pDevMode->dmSize, 220);
  EXPECT_EQ(info->pDevMode->dmDriverExtra, 1016);
  ClosePrinter(printer);
}

TEST_F(SpoolerHostTest, ReportsKeepTheirMembers) {
  // One capability is asked for by name and one by number; the report answers in the order of the
  // arguments.
  HostResult r = Run("spooler caps" + Printer() + " DC_NUP 2");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json.items.size(), 2u) << r.out;
  EXPECT_EQ(r.json[0]["index"].number, 33);
  EXPECT_EQ(r.json[0]["name"].text, "DC_NUP");
  EXPECT_EQ(r.json[0]["answer"].number, 5);
  EXPECT_EQ(r.json[0]["values"].items.size(), 5u);
  EXPECT_EQ(r.json[1]["values"].items.size(), static_cast<size_t>(r.json[1]["answer"].number));

  // Without a mode the call only asks for the size, so there is an answer of 1236 but no DEVMODE.
  // With mode out the answer is 1, which is IDOK, and the file written here is the input of
  // query-print at the end of this test.
  r = Run("spooler docprops" + Printer());
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 1236);
  EXPECT_EQ(r.json["devmode"].type, JsonValue::kNull);
  std::string file = dir_ + "/out.dm";
  r = Run("spooler docprops" + Printer() + " --mode out --out " + file);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 1);
  EXPECT_EQ(r.json["devmode"]["bytes"].number, 1236);

  // The buffer is one byte short, 1203 against the 1204 needed, so the conversion answers 0 with
  // error 122, ERROR_INSUFFICIENT_BUFFER. The command itself still exits 0.
  r = Run("spooler convert" + Printer() + " --mode convert351 --size 1203");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 0);
  EXPECT_EQ(r.json["lastError"].number, 122);
  EXPECT_EQ(r.json["needed"].number, 1204);

  r = Run("spooler event" + Printer() + " initialize");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["event"].text, "initialize");
  EXPECT_EQ(r.json["answer"].number, 1);

  r = Run("spooler query-print" + Printer() + " --in " + file);
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.json["answer"].number, 1);
  EXPECT_TRUE(r.json["devmode"].Has("public")) << r.out;
}

// A file that cannot be opened reads as an empty string, so callers notice a missing file by
// checking the size.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// next kolthost run reads them. An empty string still leaves an empty file.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// An input DEVMODE whose public size is no DEVMODE's (0, 1, 64, an empty or all-zero file)
// answers IDOK only with a whole, sound DEVMODE: the driver's own form with the settings the
// merge kept, never the private part written over the public fields.
TEST_F(SpoolerHostTest, AShortInputDevmodeGetsTheDriversForm) {
  std::string plain = dir_ + "/plain.dm";
  HostResult r = Run("spooler docprops" + Printer() + " --mode out --out " + plain);
  ASSERT_EQ(r.exit, 0) << r.err;
  std::string driver = ReadBytes(plain);
  ASSERT_EQ(driver.size(), 1236u);
  // dmSize is the 16-bit field at byte 68: 64 bytes of device name (32 UTF-16 units), then two
  // 16-bit version fields. Everything else stays as the driver wrote it.
  auto withSize = [&](uint16_t size) {
    std::string bytes = driver;
    std::memcpy(&bytes[68], &size, 2);
    return bytes;
  };
  const std::pair<const char*, std::string> inputs[] = {
      {"dmSize 0", withSize(0)},   {"dmSize 1", withSize(1)},
      {"dmSize 64", withSize(64)}, {"all zero", std::string(1236, '\0')},
      {"empty", std::string()},
  };
  for (const auto& [what, bytes] : inputs) {
    std::string in = dir_ + "/in.dm", out = dir_ + "/out.dm";
    WriteBytes(in, bytes);
    // Without this, the output of the previous round could pass for this round's when nothing is
    // written.
    std::remove(out.c_str());
    r = Run("spooler docprops" + Printer() + " --mode in,out --in " + in + " --out " + out);
    ASSERT_EQ(r.exit, 0) << what << r.err;
    if (r.json["answer"].number != 1) {
      // A refusal is sound too, but then it says so and writes nothing.
      EXPECT_EQ(r.json["answer"].number, -1) << what;
      EXPECT_NE(r.json["lastError"].number, 0) << what;
      continue;
    }
    // A missing file would give size 0 here, so an answer of IDOK without any output fails too.
    std::string written = ReadBytes(out);
    ASSERT_EQ(written.size(), 1236u) << what;
    // Past the device name (which the merge may take from the input) the driver's settings.
    EXPECT_EQ(written.substr(64), driver.substr(64)) << what;
  }
}

// Any index reaches the DLL, as an application may pass any: one it does not offer answers -1.
TEST_F(SpoolerHostTest, AnyCapabilityIndexReachesTheDll) {
  // 34 lies just past DC_NUP, which is 33, and 65535 is the largest index 16 bits can hold. 65536
  // no longer fits and is refused as a bad command line, with exit 2 instead of an answer of -1.
  HostResult r = Run("spooler caps" + Printer() + " 0 34 65535 DC_NUP");
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_EQ(r.json.items.size(), 4u) << r.out;
  const long long indexes[] = {0, 34, 65535, 33};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.json[i]["index"].number, indexes[i]);
    EXPECT_EQ(r.json[i]["name"].type, JsonValue::kNull);
    EXPECT_EQ(r.json[i]["answer"].number, -1) << indexes[i];
  }
  EXPECT_EQ(r.json[3]["answer"].number, 5);
  HostResult big = Run("spooler caps" + Printer() + " 65536");
  EXPECT_EQ(big.exit, 2);
}

// A command group without its command lists the group's commands: on standard output with
// --help, on standard error otherwise.
TEST_F(SpoolerHostTest, AGroupAloneListsItsCommands) {
  struct Case {
    std::string arguments;
    int exit;
    std::string listed;
  };
  const Case cases[] = {{"spooler", 2, "spooler docprops"},
                        {"spooler --help", 0, "spooler query-print"},
                        {"job --help", 0, "job render"},
                        {"job", 2, "job dump"},
                        {"api -h", 0, "api session"}};
  for (const Case& c : cases) {
    HostResult r = Run(c.arguments);
    EXPECT_EQ(r.exit, c.exit) << c.arguments;
    // The exit code tells which stream to look at: 0 means help was asked for, and 2 means the
    // command was missing.
    const std::string& shown = c.exit == 0 ? r.out : r.err;
    // The group name is the text before the first space, so "spooler --help" gives "spooler". With
    // no space, find returns npos and substr keeps the whole string.
    EXPECT_NE(shown.find("usage: kolthost " + c.arguments.substr(0, c.arguments.find(' ')) + " SUBCOMMAND"),
              std::string::npos)
        << c.arguments << ": " << shown;
    EXPECT_NE(shown.find(c.listed), std::string::npos) << c.arguments;
    EXPECT_EQ(shown.find("unknown command"), std::string::npos) << c.arguments;
  }
  HostResult wrong = Run("spooler sideways");
  EXPECT_EQ(wrong.exit, 2);
  // rfind with position 0 can match only at the very start, so this asks that the message be the
  // first line; the group's commands follow it.
  EXPECT_EQ(wrong.err.rfind("kolthost: unknown command 'spooler sideways'\n", 0), 0u) << wrong.err;
  EXPECT_NE(wrong.err.find("spooler caps"), std::string::npos);
}

TEST_F(SpoolerHostTest, RefusedInput) {
  // The first command names no printer and the last gives no input file; the others each carry one
  // unknown word.
  for (const std::string& arguments :
       {std::string("spooler caps --root ") + root_, "spooler caps" + Printer() + " DC_NOTHING",
        "spooler convert" + Printer() + " --mode sideways", "spooler event" + Printer() + " explode",
        "spooler docprops" + Printer() + " --mode sideways", "spooler query-print" + Printer()}) {
    HostResult r = Run(arguments);
    EXPECT_EQ(r.exit, 2) << arguments;
    EXPECT_EQ(r.err.find("kolthost: "), 0u) << arguments;
  }
}

}  // namespace
