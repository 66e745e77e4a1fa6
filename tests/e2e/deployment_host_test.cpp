// An administrator deploys a printer of the fuller sample model with a deployment INI, a
// default settings file and its presets, quality set, custom sizes and stamps: the machine
// afterwards is the reviewed dump, a second printer without a section takes the driver
// directory's default file, and the deployed values reach the job-credential plug-in once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "golden_text.h"
#include "host_run.h"
#include "json_value.h"
#include "machine_fixture.h"
#include "prepared_folder.h"
#include "winsub/machine.h"

namespace deployment_host_test {

namespace {

class DeploymentHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/kolt-deploy-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    root = dir + "/machine";
    prepared_folder::FolderSetup setup(dir, dir + "/stderr");
    setup.Step("deployment folders and KOLTEXPD.EXE", [&] {
      // The data folder the deployment names must exist before the printer is installed.
      std::filesystem::create_directories(root + "/drives/c/Windows/data");
      std::filesystem::create_directories(root + "/drives/c/spool");
      // The driver's expand program ships among its files under the name its INI gives.
      std::filesystem::copy_file(FAKE_EXPAND_PATH, dir + "/KOLTEXPD.EXE");
    });
    HostResult r = setup.Run(InstallCommand("Full") + " --deploy " + SourcePath("samples/deploy/KOLT.ini"));
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  std::string InstallCommand(const std::string& printer) {
    std::string command = "install --root " + root + " --printer " + printer + " --model " +
                          SourcePath("samples/KOLTFULL.RPD") + " --ini " +
                          SourcePath("samples/QV48L855.ini") + " --ini " + FULL_MODEL_RESOURCE_MODULE_PATH +
                          " --ini " + FULL_MODEL_SECOND_MODULE_PATH + " --ini " + dir + "/KOLTEXPD.EXE";
    for (const char* file :
         {"deploy/KOLTDEF.rsb", "deploy/KOLTQ01.rsd", "presets/KOLTPR01.rsd", "presets/KOLTPR02.rsd"})
      command += " --ini " + SourcePath(std::string("samples/") + file);
    return command;
  }
  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  std::string Drive(const std::string& relative) { return ReadGoldenText(root + "/drives/c/" + relative); }

  std::string dir, root;
};

TEST_F(DeploymentHost, TheDeployedMachineIsTheReviewedDump) {
  HostResult dump = Run("machine dump --root " + root + " --json");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  EXPECT_EQ(GoldenDifference(dump.out, "tests/golden/deployment/machine_dump.json"), "");
}

TEST_F(DeploymentHost, TheDeploymentIniIsConsumedAndRecorded) {
  std::string ini = Drive("Windows/System32/KOLT.ini");
  for (const char* gone : {"SetUserCode=1234", "SetOwnerID=Accounts", "DefaultRst=KOLTDEF.rsb",
                           "KOLTDirectory=%", "SpoolDirectory=%"})
    EXPECT_EQ(ini.find(gone), std::string::npos) << gone;
  EXPECT_NE(ini.find("DefaultRstName=C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KOLTDEF.rsb"),
            std::string::npos);
  EXPECT_NE(ini.find("BatchInstallDone=1"), std::string::npos);
  // The other printer's section is left byte for byte.
  EXPECT_NE(ini.find("[Other printer]\r\nSetUserCode=5678"), std::string::npos);
  HostResult data = Run("printer-data --root " + root + " --printer Full --json");
  ASSERT_EQ(data.exit, 0) << data.err;
  EXPECT_NE(data.out.find("C:\\\\spool"), std::string::npos);
}

// The deployed user code survives the installation: a fresh context has it in force.
TEST_F(DeploymentHost, TheDeployedUserCodeReachesAFreshContext) {
  HostResult settings =
      Run("settings --root " + root + " --printer Full --show rdmLogCodeUse rdmLogCode --json");
  ASSERT_EQ(settings.exit, 0) << settings.err;
  std::map<std::string, const JsonValue*> shown;
  for (const JsonValue& setting : settings.json["settings"].items)
    shown[setting["name"].text] = &setting["value"];
  ASSERT_EQ(shown.size(), 2u) << settings.out;
  EXPECT_EQ(shown["rdmLogCodeUse"]->number, 1);
  EXPECT_EQ(shown["rdmLogCode"]->text, "1234");
}

TEST_F(DeploymentHost, ASecondPrinterWithoutASectionTakesTheDriverDefaultFile) {
  HostResult r = Run(InstallCommand("Second"));
  ASSERT_EQ(r.exit, 0) << r.err;
  HostResult presets = Run("presets --root " + root + " --printer Second --json");
  ASSERT_EQ(presets.exit, 0) << presets.err;
  EXPECT_NE(presets.out.find("Reduce 71%"), std::string::npos);
  // Nothing is recorded for a printer the deployment does not name.
  std::string ini = Drive("Windows/System32/KOLT.ini");
  EXPECT_EQ(ini.find("DefaultRstName="), ini.rfind("DefaultRstName="));
}

// Every custom size the deployment brings lies within the printer's custom-size range, as the
// spooler's capabilities give it: a slot outside it would print at another size.
TEST_F(DeploymentHost, TheDeployedCustomSizesLieWithinThePrintersRange) {
  HostResult caps = Run("spooler caps --root " + root + " --printer Full DC_MINEXTENT DC_MAXEXTENT --json");
  ASSERT_EQ(caps.exit, 0) << caps.err;
  // Each extent packs the width (low word) and length (high word) in 0.1 mm.
  auto extent = [&](size_t i, int shift) {
    return static_cast<long long>((static_cast<unsigned long long>(caps.json[i]["answer"].number) >> shift) &
                                  0xFFFF);
  };
  const long long minWidth = extent(0, 0), minLength = extent(0, 16);
  const long long maxWidth = extent(1, 0), maxLength = extent(1, 16);
  ASSERT_GT(minWidth, 0);
  std::ifstream ini(root + "/drives/c/Windows/data/_kolt/QV48L856.ini", std::ios::binary);
  std::map<std::string, long long> width, length;
  std::string section;
  for (std::string line; std::getline(ini, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') section = line;
    // 1/1200 inch to 0.1 mm, rounded.
    auto tenths = [&](size_t at) { return (std::stoll(line.substr(at)) * 254 + 600) / 1200; };
    if (line.rfind("wdmFreeSizeWidth=", 0) == 0) width[section] = tenths(17);
    if (line.rfind("wdmFreeSizeLength=", 0) == 0) length[section] = tenths(18);
  }
  ASSERT_EQ(width.size(), 2u);
  for (const auto& [slot, w] : width) {
    SCOPED_TRACE(slot);
    EXPECT_GE(w, minWidth);
    EXPECT_LE(w, maxWidth);
    EXPECT_GE(length[slot], minLength);
    EXPECT_LE(length[slot], maxLength);
  }
}

// A printer deployed with an owner while the job-credential plug-in is in the driver directory:
// the first context after the deployment hands the deployed values (mask 14494: the owner and
// the other job identities, read back from printer data) to the plug-in in one session, once,
// and clears the deployment's DrvInstSet.
TEST_F(DeploymentHost, TheDeployedValuesReachTheJobCredentialPluginOnce) {
  HostResult fake = Run("fake install --root " + root + " --printer Full jc");
  ASSERT_EQ(fake.exit, 0) << fake.err;
  std::ofstream(root + "/drives/c/Windows/System32/KOLT.ini", std::ios::binary | std::ios::app)
      << "[Second]\r\nSetOwnerID=Sales\r\n";
  ASSERT_EQ(Run("machine set " + root + " fake.jc.log=").exit, 0);
  HostResult r = Run(InstallCommand("Second"));
  ASSERT_EQ(r.exit, 0) << r.err;
  ASSERT_TRUE(winsub::machine::Attach(root));
  const std::string log = winsub::machine::GetSetting("fake.jc.log", "");
  winsub::machine::Detach();
  // Each plug-in session as the ids it was given, with the owner's text after id 2.
  std::vector<std::string> sessions;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("open ", 0) == 0) sessions.emplace_back();
    if (line.rfind("set ", 0) != 0 || sessions.empty()) continue;
    std::istringstream words(line.substr(4));
    std::string id, kind, size, text;
    words >> id >> kind >> size >> text;
    sessions.back() += id + (id == "2" ? "=" + text : "") + " ";
  }
  const std::string handOver = "2=Sales 3 4 5 8 9 10 11 ";
  EXPECT_EQ(std::count(sessions.begin(), sessions.end(), handOver), 1) << log;
  std::string ini = Drive("Windows/System32/KOLT.ini");
  EXPECT_NE(ini.find("[Second]\r\nDrvInstSet=0"), std::string::npos) << ini;
}

// A default settings file whose user code is longer than the field, and whose custom size lies
// outside the printer's range: neither is cut or kept to print as something else. The code is
// refused (no code is in force) and the slot keeps the installed size, each with a line in the
// installation's output.
TEST(DeployedFileRefusals, ALongUserCodeAndASizeOutsideThePrinterAreRefusedWithALine) {
  std::string pattern = "/tmp/kolt-deploy-refuse-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern, root = dir + "/machine";
  std::string file = ReadGoldenText(SourcePath("samples/deploy/KOLTDEF.rsb"));
  auto replace = [&](const std::string& from, const std::string& to) {
    size_t at = file.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    file.replace(at, from.size(), to);
  };
  replace("rdmUIModeChange=0", "rdmUIModeChange=0\nrdmUserCode=123456789");
  replace("wdmFreeSizeWidth=10800", "wdmFreeSizeWidth=1200");
  std::ofstream(dir + "/BAD.rsb", std::ios::binary) << file;
  std::ofstream(dir + "/KOLT.ini", std::ios::binary)
      << "[Full]\r\nDefaultRst=BAD.rsb\r\nKOLTDirectory=%SYSTEMROOT%\\data\r\n";
  std::filesystem::create_directories(root + "/drives/c/Windows/data");
  std::string install = "install --root " + root + " --printer Full --model " +
                        SourcePath("samples/KOLTFULL.RPD") + " --ini " + SourcePath("samples/QV48L855.ini") +
                        " --ini " + dir + "/BAD.rsb";
  for (const char* listed : {"deploy/KOLTQ01.rsd", "presets/KOLTPR01.rsd", "presets/KOLTPR02.rsd"})
    install += " --ini " + SourcePath(std::string("samples/") + listed);
  HostResult r = RunKolthost(install + " --deploy " + dir + "/KOLT.ini", dir + "/stderr");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.err.find("rdmUserCode refused: longer than the 8 characters it holds"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("custom size 1 of the default settings file refused"), std::string::npos) << r.err;

  HostResult settings = RunKolthost(
      "settings --root " + root + " --printer Full --show rdmUserCode rdmLogCodeUse rdmLogCode --json",
      dir + "/stderr");
  ASSERT_EQ(settings.exit, 0) << settings.err;
  std::map<std::string, const JsonValue*> shown;
  for (const JsonValue& setting : settings.json["settings"].items)
    shown[setting["name"].text] = &setting["value"];
  ASSERT_EQ(shown.size(), 3u) << settings.out;
  EXPECT_EQ(shown["rdmUserCode"]->text, "");
  EXPECT_EQ(shown["rdmLogCodeUse"]->number, 0);
  EXPECT_EQ(shown["rdmLogCode"]->text, "");

  // The refused slot is not the file's; the slot within the range is.
  const std::string lists = ReadGoldenText(root + "/drives/c/Windows/data/_kolt/QV48L856.ini");
  EXPECT_EQ(lists.find("wdmFreeSizeWidth=1200\r"), std::string::npos) << lists;
  EXPECT_EQ(lists.find("Banner strip"), std::string::npos) << lists;
  EXPECT_NE(lists.find("Photo 8x10"), std::string::npos) << lists;
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace

}  // namespace deployment_host_test
