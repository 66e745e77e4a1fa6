// The interface DLL's layer over the job-credential plug-in: the session wrappers, the values
// emptied before a DEVMODE leaves, the values kept in printer data by setting name, the
// language hand-over, the lock probe, the exchange at document start and the merge's read.
#include "ui64/printer/job_credentials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "credential_fixture.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "settings/devmode/devmode_layout.h"
#include "tables/setting_ids.h"
#include "ui64/printer/printer_access.h"

namespace {

using Lines = std::vector<std::string>;

// The tests run the credential layer against a fake plug-in DLL: Script sets how it behaves, Hold
// gives it a value, and Calls returns the calls it received as text lines in order. Results are
// checked on both sides, as settings in the context and as lines in that log, and an empty log
// proves that the plug-in was left alone. A session has to be open before the wrappers reach the
// plug-in, and the binding's pointers must be null again once it is closed.
class JobCredentialsTest : public CredentialContextTest {
 protected:
  // Every text setting of the exchange, the wide password twins included.
  static constexpr WORD kTexts[] = {kSetting_rdmUserCode,
                                    kSetting_rdmOwnerName,
                                    kSetting_rdmJOBPassword,
                                    kSetting_rdmUserID,
                                    kSetting_rdmDocumentName,
                                    kSetting_rdmTelNo,
                                    kSetting_rdmStoredPassword,
                                    kSetting_wdmAuthenticationUserName,
                                    kSetting_wdmAuthenticationPassword,
                                    kSetting_wdmAuthenticationNetworkKey,
                                    kSetting_wdmJOBPassword,
                                    kSetting_wdmStoredPassword};
  // Every text gets the same nonempty value and the telephone line a nonzero one, so a setting
  // that was emptied stands out from one that was not.
  void FillEverything() {
    for (WORD id : kTexts) SetText(id, "12");
    SetItemValue(context_, kSetting_rdmTelLine, 3);
    SetText(kSetting_wdmDriverVersion, "9.9");
  }
  // The fake logs the name it was opened with, so the expected open line is built from the same
  // source. A null name becomes an empty string.
  std::string PrinterName() {
    WCHAR* name = CsrPrinterName(context_);
    return winsub::Utf16ToUtf8(name ? name : u"");
  }
};

TEST_F(JobCredentialsTest, ClearingEmptiesTheMaskedSettingsOnly) {
  struct Case {
    DWORD mask;
    std::vector<WORD> emptied;
    bool telLine;
  };
  // The mask that leaves the driver: user code, names and passwords, not the telephone number.
  const std::vector<WORD> secrets = {kSetting_rdmUserCode,
                                     kSetting_rdmOwnerName,
                                     kSetting_rdmJOBPassword,
                                     kSetting_rdmUserID,
                                     kSetting_rdmDocumentName,
                                     kSetting_rdmStoredPassword,
                                     kSetting_wdmAuthenticationUserName,
                                     kSetting_wdmAuthenticationPassword,
                                     kSetting_wdmAuthenticationNetworkKey,
                                     kSetting_wdmJOBPassword,
                                     kSetting_wdmStoredPassword};
  // One mask bit covers a password and its wide twin: 0x4 empties both job passwords and 0x80 both
  // stored ones. The telephone number and line go together under 0x60, and 0x700 matches no
  // setting that can be emptied.
  const Case cases[] = {
      {kJobCredentialSettingsMask, secrets, false},
      {0x4, {kSetting_rdmJOBPassword, kSetting_wdmJOBPassword}, false},
      {0x80, {kSetting_rdmStoredPassword, kSetting_wdmStoredPassword}, false},
      {0x60, {kSetting_rdmTelNo}, true},
      {0x700, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    // Each case empties some settings, so all are filled again before the next.
    FillEverything();
    INT_PTR language = GetItemValue(context_, kSetting_rdmLanguageID);
    EXPECT_EQ(ClearJobCredentialItems(context_, c.mask), 0u);
    for (WORD id : kTexts) {
      bool emptied = std::find(c.emptied.begin(), c.emptied.end(), id) != c.emptied.end();
      EXPECT_EQ(Text(id), emptied ? "" : "12") << id;
    }
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmTelLine), c.telLine ? 0 : 3);
    // The driver identification values have no setting to empty.
    EXPECT_EQ(Text(kSetting_wdmDriverVersion), "9.9");
    EXPECT_EQ(GetItemValue(context_, kSetting_rdmLanguageID), language);
  }
  // Clearing works on the settings alone and never reaches the plug-in.
  EXPECT_TRUE(Log().empty());
}

TEST_F(JobCredentialsTest, WrappersWorkOnlyInsideTheirSession) {
  // The user code lies in the plug-in while the two names lie in the settings, so the read and the
  // write below move data in opposite directions.
  Hold(kJcUserCode, "4711");
  SetText(kSetting_rdmOwnerName, "Ann");
  SetText(kSetting_rdmDocumentName, "Report");
  ASSERT_EQ(OpenJobCredentialSessionIfEnabled(context_), 0u);
  EXPECT_EQ(WriteJobCredentialItemsGuarded(context_, 0x2), 0u);
  EXPECT_EQ(ReadJobCredentialItemGuarded(context_, 0x1), 0u);
  EXPECT_EQ(JobCredentialOp400Guarded(context_, 0x10), 0u);
  EXPECT_EQ(DeleteJobCredentialValue(context_, kJcAuthenticationUserName), 0u);
  EXPECT_EQ(CloseJobCredentialSessionIfEnabled(context_), 0u);
  // Mask bit 0x2 goes out as type 2 and bit 0x10 as type 5. The read calls get twice, first with
  // size 0 and then with 10, the bytes that "4711" and its terminator take as wide characters. The
  // operation with 0x10 sends an empty text.
  EXPECT_EQ(Calls(), (Lines{"open " + PrinterName(), "set 2 1 34 Ann", "query 1", "get 1 1 0", "get 1 1 10",
                            "set 5 1 34 ", "delete 9", "close"}));
  EXPECT_EQ(Text(kSetting_rdmUserCode), "4711");
  // That operation also empties the setting itself, not just the value in the plug-in.
  EXPECT_EQ(Text(kSetting_rdmDocumentName), "");
  EXPECT_EQ(Binding().module, nullptr);
  EXPECT_EQ(Binding().store, nullptr);

  // Without a session each is silent.
  ClearLog();
  // The name is set again so that the last check can show it survives: inside a session the
  // operation with 0x10 would have emptied it.
  SetText(kSetting_rdmDocumentName, "Report");
  EXPECT_EQ(WriteJobCredentialItemsGuarded(context_, 0x2), 0u);
  EXPECT_EQ(ReadJobCredentialItemGuarded(context_, 0x1), 0u);
  EXPECT_EQ(JobCredentialOp400Guarded(context_, 0x10), 0u);
  EXPECT_EQ(DeleteJobCredentialValue(context_, kJcAuthenticationUserName), 0u);
  EXPECT_EQ(SendLanguageIfEnabled(context_), 0u);
  EXPECT_EQ(CloseJobCredentialSessionIfEnabled(context_), 0u);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Text(kSetting_rdmDocumentName), "Report");
}

TEST_F(JobCredentialsTest, NotifyClearsTheUserCodeFlagsWithoutCallingThePlugIn) {
  // Both flags start at 1, so the zeros below come from the notification.
  SetUserCodeGet(context_, 1);
  SetUserCodeDll(context_, 1);
  EXPECT_EQ(NotifyJobCredentialIfEnabled(context_), 0u);
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmUserCodeGet), 0);
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmUserCodeDLL), 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(JobCredentialsTest, TheLanguageGoesOverAsAnEightByteRecord) {
  struct Case {
    INT_PTR language;
    const char* record;  // size, primary language, sublanguage
    const char* failure;
    DWORD answer;
  };
  // The setting's own number is translated before it is sent: 16 becomes primary 4 with
  // sublanguage 2, and 6 becomes primary 12 with 0. In the last case the plug-in fails with 31,
  // and that code is handed back unchanged.
  const Case cases[] = {{16, "8 4 2", "0", 0}, {6, "8 12 0", "0", 0}, {1, "8 9 0", "31", 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    Script("fail.data", c.failure);
    SetItemValue(context_, kSetting_rdmLanguageID, c.language);
    ASSERT_EQ(OpenJobCredentialSessionIfEnabled(context_), 0u);
    // The open line is dropped here, which leaves the data record and the close as the whole
    // expected log.
    ClearLog();
    EXPECT_EQ(SendLanguageIfEnabled(context_), c.answer);
    CloseJobCredentialSessionIfEnabled(context_);
    EXPECT_EQ(Calls(), (Lines{std::string("data 1 ") + c.record, "close"}));
  }
}

TEST_F(JobCredentialsTest, ModesAndPropertiesNeedAnInterfaceAbove516) {
  Script("lock_flags", "256");
  DWORD value = 0;
  // Before a session is open both calls answer 0 and stay silent, so a caller cannot tell from the
  // return value whether the plug-in was reached.
  EXPECT_EQ(SetJobCredentialModeInSession(context_, 4, 0), 0u);
  EXPECT_EQ(GetJobCredentialPropertyInSession(context_, 9, &value), 0u);
  EXPECT_TRUE(Log().empty());
  ASSERT_EQ(OpenJobCredentialSessionIfEnabled(context_), 0u);
  ClearLog();
  EXPECT_EQ(SetJobCredentialModeInSession(context_, 4, 0), 0u);
  EXPECT_EQ(GetJobCredentialPropertyInSession(context_, 9, &value), 0u);
  EXPECT_EQ(value, 256u);
  EXPECT_EQ(Calls(), (Lines{"mode 4 0", "property 9"}));
  // An interface of an earlier version has neither.
  ClearLog();
  // Lowering the version in the live binding leaves the session open, so the version check is the
  // one thing that can hold the calls back.
  Binding().version = 516;
  // The value is reset because the earlier read left 256 in it; a 0 afterwards shows that nothing
  // was fetched.
  value = 0;
  EXPECT_EQ(SetJobCredentialModeInSession(context_, 4, 0), 0u);
  EXPECT_EQ(GetJobCredentialPropertyInSession(context_, 9, &value), 0u);
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(Log().empty());
  CloseJobCredentialSessionIfEnabled(context_);
}

TEST_F(JobCredentialsTest, TheLockProbeAsksPropertyNineInItsOwnSession) {
  struct Case {
    const char* name;
    const char* lockFlags;
    const char* failSlot;
    const char* versions;
    bool removed;
    int answer;
    bool probed;
  };
  // The lock is the bit of value 256: 255 sets all the lower bits and still answers 0. A property
  // that fails also counts as unlocked, though the session was opened and the probe ran. With
  // version 516 or no DLL the plug-in receives no call.
  const Case cases[] = {
      {"locked", "256", "", "517", false, 1, true},
      {"other flags", "255", "", "517", false, 0, true},
      {"failed property", "256", "property", "517", false, 0, true},
      {"version 516", "256", "", "516", false, 0, false},
      {"no DLL", "256", "", "517", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLog();
    Script("lock_flags", c.lockFlags);
    // Scripted failures last until they are changed, so the failure of an earlier case is taken
    // back before this case may set its own.
    Script("fail.property", "0");
    if (c.failSlot[0]) Script(std::string("fail.") + c.failSlot, "5");
    Script("versions", c.versions);
    if (c.removed) RemoveFake();
    EXPECT_EQ(IsAuthWriteLocked(context_), c.answer);
    // The mode set by "2 0" is taken back by "0 2" before the close. The same five lines are
    // expected when the property fails, so an error must not skip the clean-up.
    Lines probe = {"open " + PrinterName(), "mode 2 0", "property 9", "mode 0 2", "close"};
    EXPECT_EQ(Calls(), c.probed ? probe : Lines{});
    EXPECT_EQ(Binding().module, nullptr);
    EXPECT_EQ(Binding().store, nullptr);
    if (c.removed) InstallFake();
  }
}

TEST_F(JobCredentialsTest, CanOpenASessionLeavesNoneOpen) {
  struct Case {
    const char* name;
    const char* failOpen;
    const char* versions;
    bool removed;
    int answer;
  };
  const Case cases[] = {{"opens", "0", "517", false, 1},
                        {"open fails", "5", "517", false, 0},
                        {"version 516", "0", "516", false, 0},
                        {"no DLL", "0", "517", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script("fail.open", c.failOpen);
    Script("versions", c.versions);
    if (c.removed) RemoveFake();
    EXPECT_EQ(CanOpenJobCredentialSession(context_), c.answer);
    // The counters add up over the cases, so they are compared with each other instead of with a
    // fixed number.
    EXPECT_EQ(winsub::machine::GetSettingInt("fake.jc.opened", 0),
              winsub::machine::GetSettingInt("fake.jc.closed", 0));
    EXPECT_EQ(Binding().module, nullptr);
    if (c.removed) InstallFake();
  }
  // A session the caller holds stays open and usable.
  Script("fail.open", "0");
  Script("versions", "517");
  // From here the caller owns a session. The question must then be answered without opening a
  // second one or closing this one.
  ASSERT_EQ(OpenJobCredentialSessionIfEnabled(context_), 0u);
  ClearLog();
  EXPECT_EQ(CanOpenJobCredentialSession(context_), 1);
  EXPECT_TRUE(Log().empty());
  // The delete reaches the plug-in, which proves that the held session still works after the
  // question.
  EXPECT_EQ(DeleteJobCredentialValue(context_, kJcOwnerName), 0u);
  EXPECT_EQ(Calls(), Lines{"delete 2"});
  CloseJobCredentialSessionIfEnabled(context_);
}

TEST_F(JobCredentialsTest, ValuesGoToPrinterDataUnderTheirSettingNames) {
  // The name under which a setting is saved comes from its item's side record; a missing item,
  // record or name gives an empty string.
  auto settingName = [this](WORD id) {
    OptionItem* item = FindItemById(context_, id);
    return item && item->side && item->side->settingName ? std::u16string(item->side->settingName) : u"";
  };
  // The read passes a size of 0, so it fails even for a value that exists, but with another error
  // than for an absent one. Anything except "file not found" therefore means stored.
  auto stored = [this](const std::u16string& name) {
    DWORD type = 0, needed = 0;
    BYTE probe[4];
    return GetPrinterDataW(printer_, const_cast<LPWSTR>(name.c_str()), &type, probe, 0, &needed) !=
           ERROR_FILE_NOT_FOUND;
  };
  // Without a real name the checks below would ask the printer about an empty one, so the test
  // stops here.
  ASSERT_NE(settingName(kSetting_rdmUserCode), u"");
  SetText(kSetting_rdmUserCode, "4711");
  SetText(kSetting_rdmOwnerName, "Ann");
  SetText(kSetting_wdmDriverVersion, "9.9");
  // The driver identification values have no setting and count as done.
  EXPECT_EQ(SaveJobCredentialItems(context_, 0x3 | 0x200), 1);
  EXPECT_TRUE(stored(settingName(kSetting_rdmUserCode)));
  EXPECT_TRUE(stored(settingName(kSetting_rdmOwnerName)));
  // The document name lies outside the mask 0x3 and must not be written along with the other two.
  EXPECT_FALSE(stored(settingName(kSetting_rdmDocumentName)));
  EXPECT_FALSE(stored(settingName(kSetting_wdmDriverVersion)));
  EXPECT_EQ(SaveJobCredentialItem(context_, kJcDriverVersion), 1);
  EXPECT_FALSE(stored(settingName(kSetting_wdmDriverVersion)));

  // Both settings are emptied first, so a text that reappears can only come from the printer data.
  ClearJobCredentialItems(context_, 0x3);
  EXPECT_EQ(LoadJobCredentialItem(context_, kJcOwnerName), 1);
  EXPECT_EQ(Text(kSetting_rdmOwnerName), "Ann");
  // Loading one type leaves its neighbour alone: the user code stays empty until the mask 0x1
  // brings it back.
  EXPECT_EQ(Text(kSetting_rdmUserCode), "");
  EXPECT_EQ(LoadJobCredentialItems(context_, 0x1), 1);
  EXPECT_EQ(Text(kSetting_rdmUserCode), "4711");
  // An unknown type is no value.
  EXPECT_EQ(LoadJobCredentialItem(context_, 99), 0);
  // Saving and loading go between the settings and the printer data without a single call to the
  // plug-in.
  EXPECT_TRUE(Log().empty());
}

TEST_F(JobCredentialsTest, TheMergeSlotReadsTheMaskInAWholeCycle) {
  // The merge calls through this slot of the library variant, so the test checks the function
  // behind it and then calls it the same way.
  ASSERT_EQ(InterfaceLibraryVariant()->readJobCredentials, &ReadJobCredentialCycle);
  Hold(kJcUserCode, "4711");
  Hold(kJcOwnerName, "Ann");
  InterfaceLibraryVariant()->readJobCredentials(context_, 0x1);
  EXPECT_EQ(Text(kSetting_rdmUserCode), "4711");
  // The plug-in holds an owner name too, but mask 0x1 does not ask for it.
  EXPECT_EQ(Text(kSetting_rdmOwnerName), "");
  EXPECT_EQ(Binding().module, nullptr);
  // One open and one close make the whole cycle; the caller needs no session of its own.
  EXPECT_EQ(winsub::machine::GetSettingInt("fake.jc.opened", 0), 1);
  EXPECT_EQ(winsub::machine::GetSettingInt("fake.jc.closed", 0), 1);
}

TEST_F(JobCredentialsTest, DriverInfoIsWrittenToThePlugIn) {
  SetText(kSetting_wdmDriverVersion, "9.9");
  SetUserCodeGet(context_, 1);
  SyncJobCredentialDriverInfo(context_);
  Lines sets;
  // Each line is cut at the space after the type, searched from position 4, just behind "set ".
  // The type remains, and the version text and sizes do not matter to the test.
  for (const std::string& line : Calls())
    if (line.rfind("set ", 0) == 0) sets.push_back(line.substr(0, line.find(' ', 4)));
  EXPECT_EQ(sets, (Lines{"set 256", "set 257", "set 258"}));
  // A session could be opened: the user-code state stays.
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmUserCodeGet), 1);
  EXPECT_EQ(Binding().module, nullptr);

  // Without the plug-in the provider state is cleared and nothing else happens.
  RemoveFake();
  // The log is cleared so that the calls of the first half do not count against the silent second
  // half.
  ClearLog();
  SyncJobCredentialDriverInfo(context_);
  EXPECT_EQ(GetEnvironmentByte(context_, kSetting_rdmUserCodeGet), 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(JobCredentialsTest, TheServersUserCodeGoesIntoTheSettingAndThePlugIn) {
  // A failed ASSERT in here leaves the lambda and is recorded, but the test goes on with the next
  // line.
  auto setBinary = [this](const char16_t* name, const std::string& bytes) {
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_BINARY,
                              reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                              static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  };
  struct Case {
    char use;
    const char* code;
    const char* userCode;
    Lines sets;
  };
  // With the use flag at 0 the server's code is ignored and "77" stays. An empty code with the
  // flag on still empties the setting, but nothing is sent to the plug-in.
  const Case cases[] = {
      {1, "1234", "1234", {"set 1 1 18 1234"}},
      {0, "1234", "77", {}},
      {1, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    setBinary(u"ServerUse", std::string(1, 1));
    setBinary(u"UserCodeUse", std::string(1, c.use));
    std::string code(c.code);
    // The code is padded with zeros to 9 bytes, so even the empty code is stored as a value of
    // full length and not as an absent one.
    code.resize(9, 0);
    setBinary(u"UserCode", code);
    // A known local code shows whether the setting was replaced, emptied or left alone.
    SetText(kSetting_rdmUserCode, "77");
    ClearLog();
    EXPECT_EQ(TakeServerLogCode(context_), 1);
    EXPECT_EQ(Text(kSetting_rdmUserCode), c.userCode);
    Lines sets;
    for (const std::string& line : Calls())
      if (line.rfind("set ", 0) == 0) sets.push_back(line);
    EXPECT_EQ(sets, c.sets);
  }
}

TEST_F(JobCredentialsTest, TheStartDocumentExchangeNeedsTheAuthenticationLock) {
  struct Case {
    const char* name;
    const char* lockFlags;
    const char* versions;
    const char* failOpen;
    bool removed;
    Lines calls;
  };
  std::string open = "open " + PrinterName();
  // Unlike the separate lock probe, this one has no close at its end, because the exchange goes on
  // in the same session.
  const Lines probe = {open, "mode 2 0", "property 9", "mode 0 2"};
  // The first list is taken by value, so the shared probe lines stay unchanged for the other
  // cases.
  auto with = [](Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  // 511 is 256 + 255, so the lock is tested as a bit and not as an equal value. When locked, the
  // user name, type 9, is asked for between setting mode 3 and taking it back. When unlocked, the
  // session closes right after the probe. An open that fails is logged but has no close to match.
  const Case cases[] = {
      {"locked", "256", "517", "0", false, with(probe, {"mode 3 0", "get 9 1 0", "mode 0 3", "close"})},
      {"more flags", "511", "517", "0", false, with(probe, {"mode 3 0", "get 9 1 0", "mode 0 3", "close"})},
      {"unlocked", "255", "517", "0", false, with(probe, {"close"})},
      {"version 516", "256", "516", "0", false, {}},
      {"open fails", "256", "517", "5", false, {open}},
      {"no DLL", "256", "517", "0", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearLog();
    Script("lock_flags", c.lockFlags);
    Script("versions", c.versions);
    Script("fail.open", c.failOpen);
    if (c.removed) RemoveFake();
    CallJobCredentialAtStartDoc(printer_);
    EXPECT_EQ(Calls(), c.calls);
    // The DLL was freed as often as it was loaded.
    EXPECT_EQ(winsub::machine::GetSettingInt("fake.jc.attached", 0),
              winsub::machine::GetSettingInt("fake.jc.detached", 0));
    // The fake goes back in for the cases that follow.
    if (c.removed) InstallFake();
  }
}

TEST_F(JobCredentialsTest, AMissingDllExportOrVersionIsSilentAndChangesNoSetting) {
  // A held user code, the lock flag and authentication switched on give the calls something to do,
  // so the silence below comes from the unusable plug-in.
  Hold(kJcUserCode, "4711");
  Script("lock_flags", "256");
  SetText(kSetting_rdmUserCode, "12");
  SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationMode, 1);
  enum Missing { kDll, kExport, kVersion };
  for (Missing missing : {kDll, kExport, kVersion}) {
    SCOPED_TRACE(missing);
    // Each pass starts without a DLL. The first stays that way, the second installs a module that
    // lacks the export, and the third the usual fake with version 516.
    RemoveFake();
    if (missing == kExport) InstallFake(EXPORTLESS_MODULE_PATH);
    if (missing == kVersion) {
      InstallFake();
      Script("versions", "516");
    }
    ClearLog();
    // The whole settings image is copied, so a change to any setting shows, not just one to the
    // user code.
    std::vector<BYTE> before(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
    // Opening is the one call here that reports the failure. The guarded wrappers after it answer
    // 0 as if done, so a caller who needs to know must look at this result.
    EXPECT_NE(OpenJobCredentialSessionIfEnabled(context_), 0u);
    EXPECT_EQ(ReadJobCredentialItemGuarded(context_, kJobCredentialSettingsMask), 0u);
    EXPECT_EQ(WriteJobCredentialItemsGuarded(context_, kJobCredentialSettingsMask), 0u);
    EXPECT_EQ(SendLanguageIfEnabled(context_), 0u);
    EXPECT_EQ(CloseJobCredentialSessionIfEnabled(context_), 0u);
    EXPECT_EQ(IsAuthWriteLocked(context_), 0);
    EXPECT_EQ(CanOpenJobCredentialSession(context_), 0);
    ReadJobCredentialCycle(context_, kJobCredentialSettingsMask);
    CallJobCredentialAtStartDoc(printer_);
    EXPECT_EQ(Calls(), Lines{});
    EXPECT_EQ(std::vector<BYTE>(context_->settingsImage, context_->settingsImage + kSettingsImageBytes),
              before);
    EXPECT_EQ(Binding().module, nullptr);
  }
}

TEST_F(JobCredentialsTest, AuthenticationFieldsCountOnlyWithAuthenticationOn) {
  struct Case {
    INT_PTR mode, secure;
    const char *user, *password, *key;
    DWORD mask, present;
  };
  // The answer has bit 1 for the user name, 2 for the password and 4 for the network key. With
  // authentication off nothing counts; without secure mode the key drops out, so 7 becomes 3. An
  // empty text loses its bit, 7 - 1 = 6 for the user name, and the mask limits the rest, so mask 2
  // gives 2.
  const Case cases[] = {
      {0, 1, "u", "p", "k", 7, 0}, {1, 0, "u", "p", "k", 7, 3}, {1, 1, "u", "p", "k", 7, 7},
      {1, 1, "", "p", "k", 7, 6},  {1, 1, "u", "", "", 7, 1},   {1, 1, "u", "p", "k", 2, 2},
      {1, 1, "u", "p", "k", 4, 4}, {1, 1, "u", "p", "", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + std::to_string(c.secure) + c.user + c.password + c.key);
    SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationMode, c.mode);
    SetItemValue(context_, kSetting_rdmPrnFuncAuthenticationSecureMode, c.secure);
    SetText(kSetting_wdmAuthenticationUserName, c.user);
    SetText(kSetting_wdmAuthenticationPassword, c.password);
    SetText(kSetting_wdmAuthenticationNetworkKey, c.key);
    EXPECT_EQ(AuthenticationFieldsPresent(context_, c.mask), c.present);
  }
}

}  // namespace
