// kolthost plugins and credentials over an installed sample printer: registry and INI
// registrations listed in order for an administrator and a standard user alike, and one
// credential cycle through the job-credential fake, or the load error without it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "sample_printer_host.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"
#include "winsub/wtext.h"

namespace {
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

struct PluginCommands : SamplePrinterHost {
  PluginCommands() : SamplePrinterHost("plugins") {}
  void Prepare() override {
    // Ready() ends the cached set-up, so every later Run starts the host tool for real. The cache
    // keys on the command text alone, so the same command run again after a changed setting or
    // registry key would otherwise get its old result back.
    Ready();
    // Attaching puts this process on the machine the tool's --root names, so settings, registry
    // keys and files made here are what the commands see.
    ASSERT_TRUE(winsub::host::Attach(root));
  }
  void TearDown() override {
    // Detach comes first because the base TearDown deletes the folder that holds the machine.
    winsub::machine::Detach();
    SamplePrinterHost::TearDown();
  }
  // Leaves user.admin at 1, so a test that needs a standard user must set it again afterwards.
  static void Register(const std::u16string& id, const std::u16string& path) {
    winsub::host::SetSetting("user.admin", "1");
    HKEY key = nullptr;
    std::u16string name = u"Software\\MELVO\\KoltPlugins\\iKOLTFilter\\" + id;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              0);
    // The size is in bytes and counts the terminating null: the 18 characters of
    // C:\filters\reg.dll give (18 + 1) * 2 = 38.
    ASSERT_EQ(RegSetValueExW(key, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>((path.size() + 1) * 2)),
              0);
    RegCloseKey(key);
  }
  static void WriteDriveFile(const std::u16string& path, const std::string& bytes) {
    std::string host;
    // The path is a Windows one; the stream needs the host file behind it.
    ASSERT_TRUE(winsub::machine::ToHostPath(path, host));
    std::ofstream(host, std::ios::binary) << bytes;
  }
};

TEST_F(PluginCommands, RegistryAndIniRegistrationsInOrderForEveryUser) {
  Register(u"reg.filter", u"C:\\filters\\reg.dll");
  WriteDriveFile(std::u16string(kDriverDir) + u"KOLTPLUG.ini",
                 "[iKOLTFilter]\r\nCount=1\r\nPluginID0=ini.filter\r\n[ini.filter]\r\nName=Ini\r\n"
                 "InstallPath=ini.dll\r\nForceRAW=1\r\n");
  for (const char* admin : {"1", "0"}) {
    SCOPED_TRACE(admin);
    winsub::host::SetSetting("user.admin", admin);
    HostResult r = Run("plugins --root " + root + " --printer P --category iKOLTFilter --json");
    ASSERT_EQ(r.exit, 0);
    const JsonValue& json = r.json;
    ASSERT_EQ(json["plugins"].items.size(), 2u) << r.out;
    EXPECT_EQ(json["category"].text, "iKOLTFilter");
    EXPECT_EQ(json["plugins"][0]["id"].text, "reg.filter");
    EXPECT_EQ(json["plugins"][0]["path"].text, "C:\\filters\\reg.dll");
    // Register writes InstallPath alone, so this entry has no name to report.
    EXPECT_EQ(json["plugins"][0]["name"].type, JsonValue::kNull);
    EXPECT_EQ(json["plugins"][1]["id"].text, "ini.filter");
    // The INI gives a bare ini.dll, which is reported under the driver directory, while the
    // registry's full path above comes back unchanged.
    EXPECT_EQ(json["plugins"][1]["path"].text, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ini.dll");
    EXPECT_EQ(json["plugins"][1]["forceRaw"].number, 1);
    EXPECT_FALSE(json["quarn"]["assigned"].boolean);
    EXPECT_EQ(json["quarn"]["path"].type, JsonValue::kNull);
  }
}

TEST_F(PluginCommands, CredentialsThroughTheFakeOrTheLoadError) {
  // This must run before the fake is installed: 126 is the Windows error for a module that cannot
  // be found.
  HostResult r = Run("credentials --root " + root + " --printer P read 0x2 --json");
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "kolthost: credentials: result 126\n");
  EXPECT_EQ(r.json["result"].number, 126);

  ASSERT_EQ(Run("fake install --root " + root + " --printer P jc").exit, 0);
  // The key ends in the mask bit in decimal: 0x2 reads value.2, and the write of 0x100 below fills
  // value.256.
  winsub::host::SetSetting("fake.jc.value.2", "abc");
  r = Run("credentials --root " + root + " --printer P read 0x2 --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  const JsonValue& json = r.json;
  EXPECT_EQ(json["operation"].number, 0x30040);
  EXPECT_EQ(json["mask"].number, 2);
  EXPECT_EQ(json["result"].number, 0);
  ASSERT_EQ(json["values"].items.size(), 1u);
  EXPECT_EQ(json["values"][0]["id"].number, 2);
  EXPECT_EQ(json["values"][0]["setting"].text, "rdmOwnerName");
  EXPECT_EQ(json["values"][0]["value"].text, "abc");

  // A write sends the product word the fake then holds.
  ASSERT_EQ(Run("credentials --root " + root + " --printer P write 0x100 --json").exit, 0);
  EXPECT_EQ(winsub::machine::GetSetting("fake.jc.value.256", ""), "KOLT");
  // An unknown operation or a negative mask exits with 2, apart from the 1 of a failed load.
  EXPECT_EQ(Run("credentials --root " + root + " --printer P erase 0x1").exit, 2);
  EXPECT_EQ(Run("credentials --root " + root + " --printer P read -1").exit, 2);
}
}  // namespace
