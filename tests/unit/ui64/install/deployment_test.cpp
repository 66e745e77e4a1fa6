// The deployment INI applied to a printer: each key's effect for its "not set" value, an
// empty value, a valid and an invalid one, and each key consumed either way.
#include "ui64/install/deployment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui64/install/install_data.h"
#include "ui_context_fixture.h"
#include "winsub/faults.h"
#include "winsub/machine.h"
#include "winsub/registry.h"
#include "winsub/wtext.h"

namespace {

constexpr char16_t kDeployIniPath[] = u"C:\\Windows\\System32\\KOLT.ini";
constexpr char16_t kDeployDriverKey[] = u"SOFTWARE\\MELVO\\KoltDrv";
constexpr char16_t kDeployAbsent[] = u"<absent>";

class DeploymentTest : public UiContextTest {
 protected:
  DeploymentTest() : UiContextTest(kByTest) {}
  void PrepareMachine() override {
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\Windows\\data"));
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\spool"));
  }
  void OpenContext() {
    context_ = InterfaceContext(printer_);
    ASSERT_NE(context_, nullptr);
  }
  // The deployment's steps in the installation worker's order.
  void RunDeployment() {
    ApplyDeploymentDirectories(printer_, kUiPrinter, nullptr);
    bool imported = ImportDeploymentDefaults(context_) != 0;
    if (!imported || !ImportDeploymentIni(0, context_, 0))
      ApplyDriverIniDefaultRst(0, kInstallInitialize, context_);
    if (imported) ConsumeDeploymentDefaultRst(context_);
  }
  void PutKey(const std::u16string& key, const std::u16string& value) {
    ASSERT_TRUE(IniPutString(kUiPrinter, key.c_str(), value.c_str(), kDeployIniPath));
  }
  static std::u16string IniText(const std::u16string& file, const std::u16string& section,
                                const std::u16string& key) {
    WCHAR text[600] = {};
    IniGetString(section.c_str(), key.c_str(), kDeployAbsent, text, 600, file.c_str());
    return text;
  }
  std::u16string Text(WORD id) {
    WCHAR text[600] = {};
    GetItemTextById(context_, id, text, 600);
    return text;
  }
  std::u16string Value(WORD id) {
    return std::u16string(1, static_cast<char16_t>(u'0' + GetItemValue(context_, id)));
  }
  static std::u16string Registry(const std::u16string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDeployDriverKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return kDeployAbsent;
    WCHAR text[300] = {};
    DWORD bytes = sizeof text - sizeof(WCHAR);
    LONG result =
        RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &bytes);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::u16string(text) : std::u16string(kDeployAbsent);
  }
  std::u16string PrinterData(const std::u16string& name) {
    WCHAR text[300] = {};
    DWORD needed = 0;
    DWORD result = GetPrinterDataW(printer_, const_cast<LPWSTR>(name.c_str()), nullptr,
                                   reinterpret_cast<LPBYTE>(text), sizeof text - sizeof(WCHAR), &needed);
    return result == ERROR_SUCCESS ? std::u16string(text) : std::u16string(kDeployAbsent);
  }

  // Printer data "BatchInstallDone" as a number.
  std::u16string BatchDone() {
    DWORD value = 0;
    DWORD needed = 0;
    if (GetPrinterDataW(printer_, const_cast<LPWSTR>(u"BatchInstallDone"), nullptr,
                        reinterpret_cast<LPBYTE>(&value), sizeof value, &needed) != ERROR_SUCCESS)
      return kDeployAbsent;
    return std::u16string(1, static_cast<char16_t>(u'0' + value));
  }
};

// What a row looks at after the deployment ran.
enum class DeploySeen { kText, kValue, kRegistry, kPrinterData, kBatchDone };
struct DeployKeyCase {
  const char16_t* key;
  const char16_t* value;
  DeploySeen seen;
  WORD setting;              // kText, kValue
  const char16_t* name;      // kRegistry, kPrinterData, kDeployIniPath
  const char16_t* expected;  // null: as before the deployment
  bool consumed;             // the key is gone afterwards
  const char16_t* companionKey = nullptr;
  const char16_t* companionValue = nullptr;
};

const DeployKeyCase kDeployKeyCases[] = {
    // DefaultRst: any name, usable or not, is recorded as applied in printer data.
    {u"DefaultRst", u"*", DeploySeen::kBatchDone, 0, nullptr, u"1", true},
    {u"DefaultRst", u"", DeploySeen::kBatchDone, 0, nullptr, kDeployAbsent, false},
    {u"DefaultRst", u"C:\\defaults\\missing.rsb", DeploySeen::kBatchDone, 0, nullptr, u"1", true},
    {u"DefaultRst", u"C:\\defaults\\long.rsbx", DeploySeen::kBatchDone, 0, nullptr, u"1", true},
    {u"SetUserCode", u"*", DeploySeen::kText, kSetting_rdmLogCode, nullptr, nullptr, true},
    {u"SetUserCode", u"", DeploySeen::kText, kSetting_rdmLogCode, nullptr, u"", true},
    {u"SetUserCode", u"1234", DeploySeen::kText, kSetting_rdmLogCode, nullptr, u"1234", true},
    {u"SetUserCode", u"12a4", DeploySeen::kText, kSetting_rdmLogCode, nullptr, nullptr, true},
    {u"SetUserCode", u"12345678", DeploySeen::kText, kSetting_rdmLogCode, nullptr, u"12345678", true},
    // More digits than the field holds: refused whole, never cut to another person's code.
    {u"SetUserCode", u"123456789", DeploySeen::kText, kSetting_rdmLogCode, nullptr, nullptr, true},
    {u"SetUserID", u"*", DeploySeen::kText, kSetting_rdmUserID, nullptr, nullptr, true},
    {u"SetUserID", u"", DeploySeen::kText, kSetting_rdmUserID, nullptr, nullptr, true},
    {u"SetUserID", u"user42", DeploySeen::kText, kSetting_rdmUserID, nullptr, u"user42", true},
    {u"SetUserID", u"user-42", DeploySeen::kText, kSetting_rdmUserID, nullptr, nullptr, true},
    {u"SetOwnerID", u"*", DeploySeen::kText, kSetting_rdmOwnerName, nullptr, u"*", true},
    {u"SetOwnerID", u"", DeploySeen::kText, kSetting_rdmOwnerName, nullptr, nullptr, true},
    {u"SetOwnerID", u"Owner of sixteen", DeploySeen::kText, kSetting_rdmOwnerName, nullptr,
     u"Owner of sixteen", true},
    {u"SetOwnerID", u"Owner of seventeen", DeploySeen::kText, kSetting_rdmOwnerName, nullptr, nullptr, true},
    {u"SetAuthenticationMode", u"*", DeploySeen::kValue, kSetting_rdmPrnFuncAuthenticationMode, nullptr,
     nullptr, true},
    {u"SetAuthenticationMode", u"", DeploySeen::kValue, kSetting_rdmPrnFuncAuthenticationMode, nullptr, u"0",
     true},
    {u"SetAuthenticationMode", u"1", DeploySeen::kValue, kSetting_rdmPrnFuncAuthenticationMode, nullptr, u"1",
     true},
    {u"SetAuthenticationMode", u"2", DeploySeen::kValue, kSetting_rdmPrnFuncAuthenticationMode, nullptr,
     nullptr, true},
    {u"SetAuthenticationSecureMode", u"*", DeploySeen::kValue, kSetting_rdmPrnFuncAuthenticationSecureMode,
     nullptr, nullptr, true},
    {u"SetAuthenticationSecureMode", u"", DeploySeen::kValue, kSetting_rdmPrnFuncAuthenticationSecureMode,
     nullptr, u"0", true},
    {u"SetAuthenticationSecureMode", u"1", DeploySeen::kValue, kSetting_rdmPrnFuncAuthenticationSecureMode,
     nullptr, u"1", true},
    {u"SetAuthenticationSecureMode", u"on", DeploySeen::kValue, kSetting_rdmPrnFuncAuthenticationSecureMode,
     nullptr, nullptr, true},
    {u"SetAuthenticationNetworkKey", u"*", DeploySeen::kText, kSetting_wdmAuthenticationNetworkKey, nullptr,
     nullptr, true},
    {u"SetAuthenticationNetworkKey", u"", DeploySeen::kText, kSetting_wdmAuthenticationNetworkKey, nullptr,
     u"", true},
    {u"SetAuthenticationNetworkKey", u"Key123", DeploySeen::kText, kSetting_wdmAuthenticationNetworkKey,
     nullptr, u"Key123", true},
    {u"SetAuthenticationNetworkKey", u"Key 123", DeploySeen::kText, kSetting_wdmAuthenticationNetworkKey,
     nullptr, nullptr, true},
    {u"SetAuthenticationUserName", u"*", DeploySeen::kText, kSetting_wdmAuthenticationUserName, nullptr,
     nullptr, true},
    {u"SetAuthenticationUserName", u"", DeploySeen::kText, kSetting_wdmAuthenticationUserName, nullptr, u"",
     true},
    {u"SetAuthenticationUserName", u"alice", DeploySeen::kText, kSetting_wdmAuthenticationUserName, nullptr,
     u"alice", true},
    {u"SetAuthenticationUserName", u"alice@home", DeploySeen::kText, kSetting_wdmAuthenticationUserName,
     nullptr, nullptr, true},
    {u"KOLTDirectory", u"*", DeploySeen::kRegistry, 0, u"_KOLTDirectory", kDeployAbsent, true},
    {u"KOLTDirectory", u"", DeploySeen::kRegistry, 0, u"_KOLTDirectory", u"", true},
    {u"KOLTDirectory", u"%SYSTEMROOT%\\data", DeploySeen::kRegistry, 0, u"_KOLTDirectory",
     u"C:\\Windows\\data\\_kolt", true},
    {u"KOLTDirectory", u"C:\\nowhere", DeploySeen::kRegistry, 0, u"_KOLTDirectory", kDeployAbsent, true},
    {u"KOLTDirectoryClient", u"*", DeploySeen::kPrinterData, 0, u"_KOLTDirectoryClient", kDeployAbsent, true},
    {u"KOLTDirectoryClient", u"", DeploySeen::kPrinterData, 0, u"_KOLTDirectoryClient", kDeployAbsent, true},
    {u"KOLTDirectoryClient", u"%SYSTEMROOT%\\data", DeploySeen::kPrinterData, 0, u"_KOLTDirectoryClient",
     u"%SYSTEMROOT%\\data", true},
    {u"KOLTDirectoryClient", u"Q:\\nowhere", DeploySeen::kPrinterData, 0, u"_KOLTDirectoryClient",
     u"Q:\\nowhere", true},
    {u"SpoolDirectory", u"*", DeploySeen::kPrinterData, 0, u"SpoolDirectory", kDeployAbsent, true},
    {u"SpoolDirectory", u"", DeploySeen::kPrinterData, 0, u"SpoolDirectory", kDeployAbsent, true},
    {u"SpoolDirectory", u"%SYSTEMDRIVE%\\spool", DeploySeen::kPrinterData, 0, u"SpoolDirectory", u"C:\\spool",
     true},
    {u"SpoolDirectory", u"C:\\nowhere", DeploySeen::kPrinterData, 0, u"SpoolDirectory", kDeployAbsent, true},
    {u"SpoolDirectoryAll", u"*", DeploySeen::kRegistry, 0, u"SpoolDirectory", kDeployAbsent, true,
     u"SpoolDirectory", u"C:\\spool"},
    {u"SpoolDirectoryAll", u"", DeploySeen::kRegistry, 0, u"SpoolDirectory", kDeployAbsent, true,
     u"SpoolDirectory", u"C:\\spool"},
    {u"SpoolDirectoryAll", u"ON", DeploySeen::kRegistry, 0, u"SpoolDirectory", u"C:\\spool", true,
     u"SpoolDirectory", u"C:\\spool"},
    {u"SpoolDirectoryAll", u"on", DeploySeen::kRegistry, 0, u"SpoolDirectory", kDeployAbsent, true,
     u"SpoolDirectory", u"C:\\spool"},
};

std::string DescribeDeployKey(const DeployKeyCase& row) {
  std::string text;
  for (const char16_t* c = row.key; *c; ++c) text += static_cast<char>(*c);
  text += "=\"";
  for (const char16_t* c = row.value; *c; ++c) text += static_cast<char>(*c);
  return text + "\"";
}

TEST_F(DeploymentTest, EachKeyHasItsEffectAndIsConsumed) {
  for (const DeployKeyCase& row : kDeployKeyCases) {
    SCOPED_TRACE(DescribeDeployKey(row));
    test_machine::WriteDriveFile(kDeployIniPath, "");
    PutKey(row.key, row.value);
    if (row.companionKey) PutKey(row.companionKey, row.companionValue);
    OpenContext();
    std::u16string before;
    auto observe = [&] {
      switch (row.seen) {
        case DeploySeen::kText:
          return Text(row.setting);
        case DeploySeen::kValue:
          return Value(row.setting);
        case DeploySeen::kRegistry:
          return Registry(row.name);
        case DeploySeen::kPrinterData:
          return PrinterData(row.name);
        case DeploySeen::kBatchDone:
          return BatchDone();
      }
      return std::u16string();
    };
    before = observe();
    RunDeployment();
    std::u16string expected = row.expected ? row.expected : before;
    EXPECT_EQ(observe(), expected);
    EXPECT_EQ(IniText(kDeployIniPath, kUiPrinter, row.key) == kDeployAbsent, row.consumed);
    DestroyContext();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDeployDriverKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, u"_KOLTDirectory");
      RegDeleteValueW(key, u"SpoolDirectory");
      RegCloseKey(key);
    }
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"_KOLTDirectoryClient"));
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"SpoolDirectory"));
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BatchInstallDone"));
  }
}

// An empty code clears the code; the digits test must not see it first and switch the code on.
TEST_F(DeploymentTest, EmptyUserCodeClearsTheCodeAndTheInstallerRecord) {
  PutKey(u"SetUserCode", u"");
  OpenContext();
  WCHAR installer[MAX_PATH] = {};
  PathInDataFolder(installer, MAX_PATH, u"QV71N856.ini", context_);
  std::u16string folder(installer);
  ASSERT_TRUE(test_machine::MakeDriveDirectory(folder.substr(0, folder.rfind(u'\\'))));
  SetItemValue(context_, kSetting_rdmLogCodeUse, 1);
  int changed = 0;
  ASSERT_EQ(ApplyDeploymentUserCode(kDeployIniPath, kUiPrinter, &changed, context_), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLogCodeUse), 0);
  EXPECT_EQ(Text(kSetting_rdmLogCode), u"");
  EXPECT_EQ(IniText(installer, kUiPrinter, u"UserCode"), u"0");
  EXPECT_EQ(IniText(installer, kUiPrinter, u"UserCodeFIX"), u"0");
}

// A code longer than the field is refused whole: no code is in force, the key is consumed, and
// the installation says why in one line of its error output.
TEST_F(DeploymentTest, TooLongUserCodeIsRefusedWithALine) {
  PutKey(u"SetUserCode", u"123456789");
  OpenContext();
  int changed = 0;
  testing::internal::CaptureStderr();
  ASSERT_EQ(ApplyDeploymentUserCode(kDeployIniPath, kUiPrinter, &changed, context_), 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLogCodeUse), 0);
  EXPECT_EQ(Text(kSetting_rdmLogCode), u"");
  EXPECT_EQ(Text(kSetting_rdmUserCode), u"");
  EXPECT_EQ(IniText(kDeployIniPath, kUiPrinter, u"SetUserCode"), kDeployAbsent);
  EXPECT_NE(said.find("SetUserCode of 9 digits refused, a user code has at most 8"), std::string::npos)
      << said;
}

// Owner names count bytes of the ANSI form: 16 single-byte characters fit, 9 double-byte do not.
TEST_F(DeploymentTest, OwnerNameCountsAnsiBytes) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  struct {
    const char16_t* owner;
    bool taken;
  } const cases[] = {{u"ABCDEFGHIJKLMNOP", true},
                     {u"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c", true},
                     {u"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e", false}};
  for (const auto& row : cases) {
    PutKey(u"SetOwnerID", row.owner);
    OpenContext();
    ApplyDeploymentIdentity(kDeployIniPath, kUiPrinter, context_);
    EXPECT_EQ(Text(kSetting_rdmOwnerName) == row.owner, row.taken);
    DestroyContext();
  }
}

// The network key is overwritten before it goes, even when the section never had it; a
// missing deployment INI is created empty by the deletes.
TEST_F(DeploymentTest, DeletesCreateAMissingDeploymentIni) {
  ASSERT_FALSE(test_machine::DriveFileExists(kDeployIniPath));
  OpenContext();
  EXPECT_EQ(ApplyDeploymentIdentity(kDeployIniPath, kUiPrinter, context_), 0);
  EXPECT_TRUE(test_machine::DriveFileExists(kDeployIniPath));
  EXPECT_EQ(IniText(kDeployIniPath, kUiPrinter, u"SetAuthenticationNetworkKey"), kDeployAbsent);
}

// The identity keys' run cut at each profile write in turn (the writes after it fail too, as
// after a kill), then a whole run and the next context, whose hand-over takes what the runs
// marked: the deployment INI and the identity a context reads end as after a run never cut.
// The network key's overwrite before its deletion must leave nothing the next run takes for a
// key to clear.
TEST_F(DeploymentTest, AnIdentityRunCutAtAnyWriteIsCompletedByTheNext) {
  // The deployment section's network key and mark once the next context has taken the mark.
  auto run = [&](const std::u16string& key, int cutAt) {
    DeleteFileW(kDeployIniPath);
    if (!key.empty()) PutKey(u"SetAuthenticationNetworkKey", key);
    OpenContext();
    winsub::faults::FailOnward(true);
    winsub::faults::FailProfileWrites(static_cast<unsigned long long>(cutAt));
    ApplyDeploymentIdentity(kDeployIniPath, kUiPrinter, context_);
    winsub::faults::FailProfileWrites(0);
    winsub::faults::FailOnward(false);
    DestroyContext();
    OpenContext();
    ApplyDeploymentIdentity(kDeployIniPath, kUiPrinter, context_);
    DestroyContext();
    OpenContext();
    std::u16string outcome = IniText(kDeployIniPath, kUiPrinter, u"SetAuthenticationNetworkKey") + u", " +
                             IniText(kDeployIniPath, kUiPrinter, u"DrvInstSet");
    DestroyContext();
    return winsub::Utf16ToUtf8(outcome);
  };
  for (const std::u16string key : {u"", u"Secret42"}) {
    const std::string whole = run(key, 0);
    for (int cutAt = 1; cutAt <= 6; ++cutAt)
      EXPECT_EQ(run(key, cutAt), whole) << winsub::Utf16ToUtf8(key) << " cut at profile write " << cutAt;
  }
}

// The spool keys alone leave the section empty, yet the folder is applied.
TEST_F(DeploymentTest, SpoolFolderAloneIsAppliedWithoutCountingAsSettings) {
  PutKey(u"SpoolDirectory", u"%SYSTEMDRIVE%\\spool");
  EXPECT_EQ(IsDeploymentSectionEmpty(kDeployIniPath, kUiPrinter), 1);
  EXPECT_EQ(HasDeploymentSettings(kUiPrinter), 0);
  OpenContext();
  RunDeployment();
  EXPECT_EQ(PrinterData(u"SpoolDirectory"), u"C:\\spool");
}

// The deployment's mark hands the imported values over once, at the next context.
TEST_F(DeploymentTest, DrvInstSetIsClearedByTheNextContext) {
  PutKey(u"DrvInstSet", u"1");
  EXPECT_EQ(IsDrvInstSet(kDeployIniPath, kUiPrinter), 1);
  OpenContext();
  EXPECT_EQ(IsDrvInstSet(kDeployIniPath, kUiPrinter), 0);
  EXPECT_EQ(IniText(kDeployIniPath, kUiPrinter, u"DrvInstSet"), u"0");
}

}  // namespace

// The installations after a deployment fall back to the driver directory's default file; the
// record of the deployed file survives them, a bare mark without a file does not.
TEST_F(DeploymentTest, TheFallbackKeepsTheRecordOfADeployedFile) {
  struct {
    const char16_t* appliedFile;
    const char16_t* markAfter;
  } const cases[] = {{u"C:\\defaults\\KOLTDEF.rsb", u"1"}, {nullptr, kDeployAbsent}};
  for (const auto& row : cases) {
    test_machine::WriteDriveFile(kDeployIniPath, "");
    PutKey(u"BatchInstallDone", u"1");
    if (row.appliedFile) PutKey(u"DefaultRstName", row.appliedFile);
    OpenContext();
    EXPECT_EQ(ApplyDriverIniDefaultRst(0, kInstallInitialize, context_), 1);
    EXPECT_EQ(IniText(kDeployIniPath, kUiPrinter, u"BatchInstallDone"), row.markAfter);
    DestroyContext();
  }
}

// A damaged deployment INI: each key of the printer's section still gets its answer and goes,
// and the other sections stay byte for byte.
TEST_F(DeploymentTest, ADamagedDeploymentIniLosesOnlyThePrintersKeys) {
  const std::string other = "[Other]\r\nSetUserCode=5678\r\n\x01\x02\xff binary\r\nno equals sign\r\n";
  std::string text = other + "[Broken header\r\n[Sample]\r\n";
  for (const DeploymentKey& key : kDeploymentKeys) {
    std::string name(key.name, key.name + std::char_traits<char16_t>::length(key.name));
    text += name + "=" + (name == "SetAuthenticationUserName" ? std::string(5000, 'a') : "x") + "\r\n";
  }
  text += "[Sample]\r\nSetUserID=dup\r\n";
  ASSERT_TRUE(test_machine::WriteDriveFile(kDeployIniPath, text));
  OpenContext();
  RunDeployment();
  for (const DeploymentKey& key : kDeploymentKeys) {
    EXPECT_EQ(IniText(kDeployIniPath, kUiPrinter, key.name), kDeployAbsent) << static_cast<int>(key.name[0]);
  }
  EXPECT_EQ(test_machine::ReadDriveFile(kDeployIniPath).substr(0, other.size()), other);
  EXPECT_EQ(Text(kSetting_wdmAuthenticationUserName), u"");
}
