// The user code: the server's code of a local queue, the user-code provider named in the
// registry and the per-user INI record. The provider and the record are switched off in every
// build; these tests switch them on through the test seam.
#include "ui64/printer/user_code.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "kolt/user_code_provider.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/printer/job_credentials.h"
#include "ui_context_fixture.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {

// Checks where a queue's user code comes from and where it ends up: printer data, a provider DLL
// found through the registry, or a per-user INI. A test plants its sources with the fixture's
// helpers, calls one function of the code under test, then reads back the settings, the
// environment bytes, printer data and the INI. Provider tests steer a fake DLL through "fake.ucp."
// settings and read its call log from there. The switch set by OverrideUserCodeDefaults lies
// outside the context, so TearDown resets it; tests that need the provider or the INI refresh turn
// it on first.
constexpr char16_t kUserCodeProviderPath[] = u"C:\\Program Files\\MELVO\\qevucode\\ucprov.dll";
constexpr char16_t kUserCodeIniName[] = u"QV71N856.ini";

class UserCodeTest : public UiContextTest {
 protected:
  // Only the INI's folder is made, not the file, so a test can tell whether the code under test
  // created the INI. The base SetUp has to run first because IniPath needs context_.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    ASSERT_TRUE(test_machine::MakeDriveDirectory(Folder(IniPath())));
  }
  // The override takes no context, so it does not go away with the fixture.
  // TheSwitchOffLeavesTheProviderAndTheIniAlone never sets it and relies on this reset after tests
  // that pass 1.
  void TearDown() override {
    OverrideUserCodeDefaults(-1);
    UiContextTest::TearDown();
  }
  // Cuts at the last backslash and drops it. A path without one comes back whole, since rfind then
  // gives npos.
  static std::u16string Folder(const std::u16string& path) { return path.substr(0, path.rfind(u'\\')); }
  std::u16string IniPath() {
    WCHAR path[260] = {};
    PathInDataFolder(path, 260, kUserCodeIniName, context_);
    return path;
  }

  // ---- The provider -----------------------------------------------------------------------

  static void InstallProvider(const char* hostPath = FAKE_USER_CODE_PROVIDER_PATH) {
    // A failed ASSERT leaves only this helper, not the calling test. It also needs a function that
    // returns void, which is why the helpers that assert give back nothing.
    ASSERT_TRUE(winsub::host::InstallFile(hostPath, kUserCodeProviderPath));
    NameProvider(REG_SZ, kUserCodeProviderPath);
  }
  static void NameProvider(DWORD type, const std::u16string& path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUserCodeProviderKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueExW(key, kUserCodeProviderValue, 0, type, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(char16_t))),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Values stay until they are overwritten, so a loop over cases must set again whatever an
  // earlier case changed. Script("log", "") empties the log that Log() reads.
  static void Script(const std::string& name, const std::string& value) {
    ASSERT_TRUE(winsub::host::SetSetting("fake.ucp." + name, value));
  }
  // One entry per line of the fake's log. An unset or empty log gives an empty vector, not one
  // empty string.
  static std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(winsub::machine::GetSetting("fake.ucp.log", ""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // ---- Settings and stores ------------------------------------------------------------------

  std::string Text(WORD settingId) {
    WCHAR text[64] = {};
    GetItemTextById(context_, settingId, text, 64);
    return winsub::Utf16ToUtf8(text);
  }
  void SetText(WORD settingId, const char16_t* text) {
    ASSERT_NE(SetItemText(context_, FindItemById(context_, settingId), text), nullptr);
  }
  // The text and the in-use flag are separate settings, so a code can be present and yet not in
  // use, as with "CD" and 0 in SaveUserCodeRecordsTheCode.
  void SetCode(const char16_t* code, INT_PTR inUse) {
    SetText(kSetting_rdmLogCode, code);
    SetItemValue(context_, kSetting_rdmLogCodeUse, inUse);
  }
  BYTE Env(WORD settingId) { return GetEnvironmentByte(context_, settingId); }
  // The spooler call takes a non-const name and data pointer, hence the local copy of the name and
  // the cast. The data goes over as raw bytes, so the caller's count decides whether a terminator
  // is stored.
  void PutPrinterData(const char16_t* name, const void* data, DWORD bytes, DWORD type = REG_BINARY) {
    std::u16string value = name;
    ASSERT_EQ(
        SetPrinterDataW(printer_, value.data(), type, static_cast<LPBYTE>(const_cast<void*>(data)), bytes),
        ERROR_SUCCESS);
  }
  // A one-byte printer-data value, or -1 when it is absent.
  int PrinterByte(const char16_t* name) {
    std::u16string value = name;
    BYTE byte = 0;
    DWORD type = 0;
    DWORD needed = 0;
    // The buffer is one byte, so a longer value fails with "more data" and also reads as -1. A
    // stored 0 stays distinct from -1, which tells "written as off" from "never written".
    if (GetPrinterDataW(printer_, value.data(), &type, &byte, 1, &needed) != ERROR_SUCCESS) return -1;
    return byte;
  }
  std::string Ini(const char16_t* section, const char16_t* key) {
    WCHAR text[128] = {};
    // The default text cannot be mistaken for an empty value: a key stored empty reads as "", a
    // missing key as "<absent>".
    IniGetString(section, key, u"<absent>", text, 128, IniPath().c_str());
    return winsub::Utf16ToUtf8(text);
  }
  std::string Record(const char16_t* key) { return Ini(PrinterNameWithServer(context_), key); }
};

// ---- The server's code -------------------------------------------------------------------------

TEST_F(UserCodeTest, ALocalQueueTakesTheServersCode) {
  BYTE on = 1;
  PutPrinterData(u"ServerUse", &on, 1);
  PutPrinterData(u"UserCodeUse", &on, 1);
  // Four letters, four written zeros and the literal's own terminator make the nine bytes.
  PutPrinterData(u"UserCode", "AB12\0\0\0\0", 9);
  // Starting empty and off means that both expected values can only have come from printer data.
  SetCode(u"", 0);
  EXPECT_EQ(LoadServerUserCode(context_), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLogCodeUse), 1);
  EXPECT_EQ(Text(kSetting_rdmLogCode), "AB12");
}

// Nine bytes without a terminator: the code is what fits in its setting.
TEST_F(UserCodeTest, AServerCodeWithoutTerminatorIsBounded) {
  BYTE on = 1;
  PutPrinterData(u"ServerUse", &on, 1);
  PutPrinterData(u"UserCodeUse", &on, 1);
  PutPrinterData(u"UserCode", "ABCDEFGHI", 9);
  EXPECT_EQ(LoadServerUserCode(context_), 1);
  // The first eight characters are pinned, while a ninth is allowed but not required; the next
  // check sets the upper bound.
  EXPECT_EQ(Text(kSetting_rdmLogCode).substr(0, 8), "ABCDEFGH");
  EXPECT_LE(Text(kSetting_rdmLogCode).size(), 9u);
}

// Without ServerUse the code comes from the user-code INI, which is made when missing.
TEST_F(UserCodeTest, WithoutServerUseTheIniRouteAnswers) {
  BYTE off = 0;
  PutPrinterData(u"ServerUse", &off, 1);
  // A code in use is set beforehand to show that the INI route overwrites it: the new record holds
  // no code, so the text is cleared and the flag drops to 0. The override is not switched on here,
  // so this route does not depend on it.
  SetCode(u"OLD", 1);
  EXPECT_EQ(LoadServerUserCode(context_), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLogCodeUse), 0);
  EXPECT_EQ(Text(kSetting_rdmLogCode), "");
  EXPECT_EQ(Record(u"UserCode"), "0");
}

// A deployed code (the two values in force, no ServerUse) is taken as the server's is, not
// replaced by the INI's empty record.
TEST_F(UserCodeTest, ADeployedCodeInPrinterDataIsTaken) {
  BYTE on = 1;
  PutPrinterData(u"UserCodeUse", &on, 1);
  PutPrinterData(u"UserCode", "1234\0\0\0\0", 9);
  SetCode(u"", 0);
  EXPECT_EQ(LoadServerUserCode(context_), 1);
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmLogCodeUse), 1);
  EXPECT_EQ(Text(kSetting_rdmLogCode), "1234");
}

// With the INI route switched on and holding a code, the server's code still wins.
TEST_F(UserCodeTest, ServerUseWinsOverTheIni) {
  OverrideUserCodeDefaults(1);
  // The INI is given a complete record with a different code, so the result shows which source was
  // taken: "INI1" or "SRV1".
  IniPutString(PrinterNameWithServer(context_), u"UserCode", u"1", IniPath().c_str());
  IniPutString(PrinterNameWithServer(context_), u"UserCodeString", u"INI1", IniPath().c_str());
  BYTE on = 1;
  PutPrinterData(u"ServerUse", &on, 1);
  PutPrinterData(u"UserCodeUse", &on, 1);
  PutPrinterData(u"UserCode", "SRV1\0", 5);
  EXPECT_EQ(LoadServerUserCode(context_), 1);
  EXPECT_EQ(Text(kSetting_rdmLogCode), "SRV1");
}

TEST_F(UserCodeTest, AConnectionQueueTakesNoServerCode) {
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Shared", u"srv", kUiDriver));
  HANDLE connection = Open(u"\\\\srv\\Shared");
  ASSERT_NE(connection, nullptr);
  PrinterContext* context = MakeContext(connection);
  ASSERT_NE(context, nullptr);
  // The answer 0 sets a connection apart from the local queues above, where the same call answers
  // 1.
  EXPECT_EQ(LoadServerUserCode(context), 0);
}

// ---- The provider ------------------------------------------------------------------------------

TEST_F(UserCodeTest, TheProvidersAnswerDecidesTheCode) {
  struct Case {
    const char* name;
    const char* answer;
    const char* code;
    const char* openFailure;
    const char* expectedCode;
    INT_PTR inUse;
    BYTE fixed;
    BYTE fromProvider;
  };
  // Answer 0 with a text takes the code and fixes it. Answer 232 and an empty text both clear the
  // code, the flag and the fix byte, yet still count as the provider's answer, so fromProvider is
  // 1. Answer 5 or a failed open leaves "KEEP", in use and fixed, and only fromProvider goes to 0.
  const Case cases[] = {
      {"a code", "0", "U123", "0", "U123", 1, 1, 1},
      {"no code (232)", "232", "U123", "0", "", 0, 0, 1},
      {"an empty code", "0", "", "0", "", 0, 0, 1},
      {"another answer", "5", "U123", "0", "KEEP", 1, 1, 0},
      {"a failed open", "0", "U123", "7", "KEEP", 1, 1, 0},
  };
  OverrideUserCodeDefaults(1);
  InstallProvider();
  for (const Case& c : cases) {
    Script("answer", c.answer);
    Script("code", c.code);
    Script("fail.open", c.openFailure);
    // Code, flag and fix byte are set again for each row, because the row before may have cleared
    // them and the last two rows expect them untouched.
    SetCode(u"KEEP", 1);
    SetUserCodeFix(context_, 1);
    RefreshProviderUserCode(context_);
    EXPECT_EQ(Text(kSetting_rdmLogCode), c.expectedCode) << c.name;
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmLogCodeUse), c.inUse) << c.name;
    EXPECT_EQ(Env(kSetting_rdmUserCodeFIX), c.fixed) << c.name;
    EXPECT_EQ(Env(kSetting_rdmUserCodeGet), c.fromProvider) << c.name;
    EXPECT_EQ(Env(kSetting_rdmUserCodeDLL), c.fromProvider) << c.name;
    EXPECT_EQ(GetProviderUserCode(context_), c.fromProvider) << c.name;
    EXPECT_EQ(PrinterByte(u"DllUserCodeUse"), c.fromProvider) << c.name;
    if (c.fromProvider) {
      EXPECT_EQ(Text(kSetting_rdmDllLogCode), c.expectedCode) << c.name;
    }
  }
  // Every query loaded the provider and let it go again.
  EXPECT_EQ(winsub::machine::GetSettingInt("fake.ucp.attached", 0), 5);
  // Five is the number of rows in cases, so adding a row means raising both counts. The row with
  // the failed open is included: the DLL is released on that path too.
  EXPECT_EQ(winsub::machine::GetSettingInt("fake.ucp.detached", 0), 5);
}

TEST_F(UserCodeTest, TheProviderIsCalledInItsOrder) {
  OverrideUserCodeDefaults(1);
  InstallProvider();
  Script("code", "U1");
  RefreshProviderUserCode(context_);
  EXPECT_EQ(Log(), (std::vector<std::string>{"open 0 1", "get 32", "close"}));
  // The log is emptied so that the second query is seen alone. After a failed open neither "get"
  // nor "close" may follow, as there is nothing to close.
  Script("log", "");
  Script("fail.open", "7");
  RefreshProviderUserCode(context_);
  EXPECT_EQ(Log(), (std::vector<std::string>{"open 0 1"}));
}

// 32 bytes without a terminator: the code is cut, nothing is read past the provider's buffer.
TEST_F(UserCodeTest, AnUnterminatedAnswerIsBounded) {
  OverrideUserCodeDefaults(1);
  InstallProvider();
  // Ten letters are more than the setting holds. Only the first eight are compared, in both the
  // user's code and the provider's copy of it.
  Script("code", "ABCDEFGHIJ");
  Script("unterminated", "1");
  RefreshProviderUserCode(context_);
  EXPECT_EQ(Env(kSetting_rdmUserCodeGet), 1);
  EXPECT_EQ(Text(kSetting_rdmLogCode).substr(0, 8), "ABCDEFGH");
  EXPECT_EQ(Text(kSetting_rdmDllLogCode).substr(0, 8), "ABCDEFGH");
}

TEST_F(UserCodeTest, AMissingProviderChangesNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; they can call the
    // fixture's helpers without an object since those are static.
    void (*prepare)();
  };
  // The order matters: nothing removes the registry value between rows, so the row without one
  // must come first. Each later row overwrites what the row before left.
  const Case cases[] = {
      {"no registry value", [] {}},
      {"a value of another type", [] { NameProvider(REG_EXPAND_SZ, kUserCodeProviderPath); }},
      {"no such file", [] { NameProvider(REG_SZ, u"C:\\nowhere\\ucprov.dll"); }},
      {"a DLL without the exports", [] { InstallProvider(FIXTURE_MODULE_PATH); }},
  };
  OverrideUserCodeDefaults(1);
  for (const Case& c : cases) {
    c.prepare();
    SetCode(u"KEEP", 1);
    // The flag starts at 1 as if an earlier query had succeeded. A missing provider must take it
    // back to 0 while the code itself stays.
    SetUserCodeGet(context_, 1);
    RefreshProviderUserCode(context_);
    EXPECT_EQ(Text(kSetting_rdmLogCode), "KEEP") << c.name;
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmLogCodeUse), 1) << c.name;
    EXPECT_EQ(Env(kSetting_rdmUserCodeGet), 0) << c.name;
    // The expected value is 0, not -1: with the switch on, the result is written to printer data
    // even when no provider could be asked.
    EXPECT_EQ(PrinterByte(u"DllUserCodeUse"), 0) << c.name;
  }
}

// The interface DLL's merge asks the provider after the incoming settings are taken.
TEST_F(UserCodeTest, TheInterfaceMergeAsksTheProvider) {
  OverrideUserCodeDefaults(1);
  InstallProvider();
  Script("code", "M1");
  // The incoming settings are a copy of the context's own, so the merge brings no new code and
  // "M1" can only come from the provider.
  std::vector<BYTE> incoming(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  ASSERT_EQ(MergeDevmode(context_, incoming.data(), kMergeSettings), 1);
  // Must stop the test here if the log is empty, because front() on an empty vector is undefined.
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front(), "open 0 1");
  EXPECT_EQ(Env(kSetting_rdmUserCodeGet), 1);
  EXPECT_EQ(Text(kSetting_rdmLogCode), "M1");
}

TEST_F(UserCodeTest, TheSwitchOffLeavesTheProviderAndTheIniAlone) {
  // The provider is installed and scripted, so an empty log shows that the switch held it back and
  // not that it was missing.
  InstallProvider();
  Script("code", "U1");
  SetCode(u"KEEP", 1);
  RefreshProviderUserCode(context_);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Text(kSetting_rdmLogCode), "KEEP");
  EXPECT_EQ(PrinterByte(u"DllUserCodeUse"), -1);
  EXPECT_EQ(RefreshUserCodeIni(context_), 0);
  // Switched off, this call still answers 1, while RefreshUserCodeIni answers 0; neither may
  // create the INI.
  EXPECT_EQ(LoadUserCodeDefaultsUiIfEnabled(context_, 0), 1);
  EXPECT_FALSE(test_machine::DriveFileExists(IniPath()));
}

// ---- The INI record ----------------------------------------------------------------------------

TEST_F(UserCodeTest, SaveUserCodeRecordsTheCode) {
  struct Case {
    const char16_t* code;
    INT_PTR inUse;
    const char* fix;
  };
  // The third row separates the two flags: "CD" with in-use 0 is recorded as UserCode 0 but
  // UserCodeFIX 1. In these rows the fix value follows whether there is a text, not whether it is
  // in use.
  const Case cases[] = {{u"AB", 1, "1"}, {u"", 0, "0"}, {u"CD", 0, "1"}};
  for (const Case& c : cases) {
    SetCode(c.code, c.inUse);
    EXPECT_EQ(SaveUserCode(context_), 1);
    std::string code = winsub::Utf16ToUtf8(c.code);
    EXPECT_EQ(Record(u"UserCode"), std::to_string(c.inUse)) << code;
    EXPECT_EQ(Record(u"UserCodeString"), code);
    EXPECT_EQ(Record(u"UserCodeFIX"), c.fix) << code;
    EXPECT_EQ(Ini(u"MELVO UserCode", u"MRUUserCode"), code);
    EXPECT_EQ(Env(kSetting_rdmUserCodeFIX), c.fix[0] == '1' ? 1 : 0) << code;
  }
}

// The record takes the provider's code; the code the user entered stays in the settings.
TEST_F(UserCodeTest, TheCommitRecordsTheProvidersCode) {
  OverrideUserCodeDefaults(1);
  SetCode(u"USER", 1);
  SetText(kSetting_rdmDllLogCode, u"PRV");
  // This byte alone picks the source. With 1 the record takes "PRV"; after it is set to 0 below,
  // the same call records "USER", although "PRV" was not removed from its setting.
  SetUserCodeGet(context_, 1);
  EXPECT_EQ(RefreshUserCodeIni(context_), 1);
  EXPECT_EQ(Record(u"UserCodeString"), "PRV");
  EXPECT_EQ(Text(kSetting_rdmLogCode), "USER");
  SetUserCodeGet(context_, 0);
  EXPECT_EQ(RefreshUserCodeIni(context_), 1);
  EXPECT_EQ(Record(u"UserCodeString"), "USER");
}

// The installation step over each state of the INI.
TEST_F(UserCodeTest, InstallationBringsTheRecordInLine) {
  OverrideUserCodeDefaults(1);
  const char16_t* section = nullptr;
  struct Case {
    const char* name;
    bool iniExists;
    const char16_t* inUse;   // the record's UserCode, or null
    const char16_t* recent;  // MRUUserCode, or null
    int deploymentApplied;
    const char* expectedCode;  // rdmLogCode after
    INT_PTR expectedInUse;
    const char* recordInUse;
    const char* recordCode;
  };
  // With no INI or nothing recorded, "MINE" stays in use and an empty record is written. A recent
  // code replaces "MINE" but is not switched on. A record without a deployment code takes "MINE"
  // as its text and turns both in-use flags from 1 to 0. With a deployment code nothing is
  // touched: UserCode stays "1", and UserCodeString stays absent because the row never wrote it.
  const Case cases[] = {
      {"no INI", false, nullptr, nullptr, 0, "MINE", 1, "0", ""},
      {"only a recent code", true, nullptr, u"MRU1", 0, "MRU1", 0, "0", "MRU1"},
      {"nothing recorded", true, nullptr, nullptr, 0, "MINE", 1, "0", ""},
      {"a record and no deployment code", true, u"1", nullptr, 0, "MINE", 0, "0", "MINE"},
      {"a record and a deployment code", true, u"1", nullptr, 1, "MINE", 1, "1", "<absent>"},
  };
  for (const Case& c : cases) {
    // Each row builds its own INI from nothing. The result is ignored because the file may not
    // exist yet.
    std::remove(HostPath(IniPath()).c_str());
    section = PrinterNameWithServer(context_);
    if (c.iniExists) {
      // An unrelated key makes the file exist without any user-code entry, which is what separates
      // "nothing recorded" from "no INI".
      IniPutString(u"other", u"x", u"1", IniPath().c_str());
      if (c.inUse) IniPutString(section, u"UserCode", c.inUse, IniPath().c_str());
      if (c.recent) IniPutString(u"MELVO UserCode", u"MRUUserCode", c.recent, IniPath().c_str());
    }
    SetCode(u"MINE", 1);
    EXPECT_EQ(LoadUserCodeDefaultsUi(context_, c.deploymentApplied), 1) << c.name;
    EXPECT_EQ(Text(kSetting_rdmLogCode), c.expectedCode) << c.name;
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmLogCodeUse), c.expectedInUse) << c.name;
    EXPECT_EQ(Record(u"UserCode"), c.recordInUse) << c.name;
    EXPECT_EQ(Record(u"UserCodeString"), c.recordCode) << c.name;
  }
}

// A print log switched on by the deployment records the code as fixed.
TEST_F(UserCodeTest, InstallationWithThePrintLogFixesTheCode) {
  OverrideUserCodeDefaults(1);
  // This byte makes the difference: called with the same 0, the "no INI" row above records "0" and
  // an empty code, while here the code is recorded as in use, fixed and most recent.
  SetEnvironmentByte(context_, kSetting_rdmPrintLog, 1);
  SetCode(u"LOG1", 1);
  EXPECT_EQ(LoadUserCodeDefaultsUi(context_, 0), 1);
  EXPECT_EQ(Record(u"UserCode"), "1");
  EXPECT_EQ(Record(u"UserCodeFIX"), "1");
  EXPECT_EQ(Record(u"UserCodeString"), "LOG1");
  EXPECT_EQ(Ini(u"MELVO UserCode", u"MRUUserCode"), "LOG1");
}

}  // namespace
