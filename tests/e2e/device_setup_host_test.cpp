// The device-setup copy through kolthost ui on a deployed printer of the fuller model: with the
// machine's SaveDeviceSetup switch on, a device sheet that is applied writes the device items
// (10001 to 10434 and 1495 to 1585) into the driver directory's default settings file, leaving
// out the three log-code items and keeping the file's own keys; with the switch off, or without
// a DefaultRst in the driver INI, the file stays byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host_run.h"
#include "machine_fixture.h"
#include "prepared_folder.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"

namespace {

const char kDriverDirectory[] = "/drives/c/Windows/System32/spool/drivers/x64/3/";

class DeviceSetupHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/kolt-devsetup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    root = dir + "/machine";
    prepared_folder::FolderSetup setup(dir, dir + "/stderr");
    setup.Step("deployment folders and KOLTEXPD.EXE", [&] {
      std::filesystem::create_directories(root + "/drives/c/Windows/data");
      std::filesystem::create_directories(root + "/drives/c/spool");
      std::filesystem::copy_file(FAKE_EXPAND_PATH, dir + "/KOLTEXPD.EXE");
    });
    std::string install = "install --root " + root + " --printer Full --model " +
                          SourcePath("samples/KOLTFULL.RPD") + " --ini " +
                          SourcePath("samples/QV48L855.ini") + " --ini " + FULL_MODEL_RESOURCE_MODULE_PATH +
                          " --ini " + FULL_MODEL_SECOND_MODULE_PATH + " --ini " + dir + "/KOLTEXPD.EXE";
    for (const char* file :
         {"deploy/KOLTDEF.rsb", "deploy/KOLTQ01.rsd", "presets/KOLTPR01.rsd", "presets/KOLTPR02.rsd"})
      install += " --ini " + SourcePath(std::string("samples/") + file);
    HostResult r = setup.Run(install + " --deploy " + SourcePath("samples/deploy/KOLT.ini"));
    ASSERT_EQ(r.exit, 0) << r.err;
    // Device settings are written for an administrator only.
    r = setup.Run("machine set " + root + " user.admin=1");
    ASSERT_EQ(r.exit, 0) << r.err;
    setup.Finish();
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  HostResult Run(const std::string& arguments) { return RunKolthost(arguments, dir + "/stderr"); }
  std::string DriverFile(const std::string& name) {
    std::ifstream file(root + kDriverDirectory + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  void WriteDriverFile(const std::string& name, const std::string& text) {
    std::ofstream(root + kDriverDirectory + name, std::ios::binary) << text;
  }
  void SetSaveDeviceSetup(bool on) {
    ASSERT_TRUE(winsub::host::Attach(root));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MELVO\\KoltDrvCustomSetup", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const BYTE data[2] = {static_cast<BYTE>(on ? 1 : 0), 0};
    EXPECT_EQ(RegSetValueExW(key, u"SaveDeviceSetup", 0, REG_BINARY, data, sizeof data), ERROR_SUCCESS);
    RegCloseKey(key);
    winsub::machine::Detach();
  }
  // The device sheet with the printer's memory changed on the options page, applied, then OK.
  HostResult ApplyDeviceSheet() {
    std::string script = dir + "/script.txt";
    std::ofstream(script) << "open device\npage 1011\nset RPD_IDC_OPTION_CHOICE_TOTALRAM 30134\napply\nok\n";
    return Run("ui --root " + root + " --printer Full --script " + script + " --json");
  }
  // The value of key in the default file's [us] section; "<missing>" when the key is absent.
  static std::string UsValue(const std::string& ini, const std::string& key) {
    size_t at = ini.find("[us]");
    if (at == std::string::npos) return "<missing>";
    size_t end = ini.find("\n[", at + 1);
    std::string section = ini.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t line = section.find("\n" + key + "=");
    if (line == std::string::npos) return "<missing>";
    size_t start = line + key.size() + 2;
    return section.substr(start, section.find_first_of("\r\n", start) - start);
  }

  std::string dir, root;
};

TEST_F(DeviceSetupHost, AnAppliedDeviceSheetWritesTheDeviceItemsIntoTheDefaultFile) {
  ASSERT_NO_FATAL_FAILURE(SetSaveDeviceSetup(true));
  std::string before = DriverFile("KOLTDEF.rsb");
  ASSERT_EQ(UsValue(before, "rdmPrinterMemory"), "<missing>");
  HostResult r = ApplyDeviceSheet();
  ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
  ASSERT_EQ(r.json["result"].number, 1) << r.out.substr(0, 600);
  std::string after = DriverFile("KOLTDEF.rsb");
  // The changed memory, and the first and last item of each range the model names.
  EXPECT_NE(UsValue(after, "rdmPrinterMemory"), "<missing>");
  for (const char* item : {"rdmFontTableNum", "rdmLockDstResolutionBoth", "wdmPrintPostTray1Name"})
    EXPECT_NE(UsValue(after, item), "<missing>") << item;
  // Never the log-code items: a code must not travel to the next installation.
  for (const char* item : {"rdmServerLogCode", "rdmLogCodeUse", "rdmLogCode"})
    EXPECT_EQ(UsValue(after, item), "<missing>") << item;
  // The file's own keys stay beside the items.
  for (const char* key : {"NumDeficonfiles", "Deficonfiles1", "FreeSizeCount", "StampCount"})
    EXPECT_EQ(UsValue(after, key), UsValue(before, key)) << key;
  EXPECT_NE(after.find("[Stamp0us]\r\nrdmWmKind=1"), std::string::npos);
}

TEST_F(DeviceSetupHost, WithoutTheSwitchOrADefaultFileTheFileStaysAsItWas) {
  struct Case {
    const char* what;
    bool switchOn;
    bool namesDefaultFile;
  };
  const Case cases[] = {{"the switch off", false, true}, {"no DefaultRst in the driver INI", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {  // each case on a freshly deployed printer
      TearDown();
      SetUp();
    }
    ASSERT_NO_FATAL_FAILURE(SetSaveDeviceSetup(c.switchOn));
    if (!c.namesDefaultFile) {
      std::string ini = DriverFile("QV48L855.ini");
      size_t line = ini.find("DefaultRst=KOLTDEF.rsb");
      ASSERT_NE(line, std::string::npos);
      ini.erase(line, ini.find('\n', line) + 1 - line);
      WriteDriverFile("QV48L855.ini", ini);
    }
    std::string before = DriverFile("KOLTDEF.rsb");
    HostResult r = ApplyDeviceSheet();
    ASSERT_EQ(r.exit, 0) << r.err << r.out.substr(0, 600);
    ASSERT_EQ(r.json["result"].number, 1) << r.out.substr(0, 600);
    EXPECT_EQ(DriverFile("KOLTDEF.rsb"), before);
  }
}

}  // namespace
