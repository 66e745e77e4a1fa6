// The setting-lock row's interface half on the per-user lists: stamp lock sections saved and
// deleted with the defaults lock, stamps 0 to 4 restored from them, the reload and the print
// method commands, the commands and events handed on to the common lock module, and the lock
// companion keys taken out of an export's copies only.
#include "ui64/features/limitation_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../module_calls/list_files_fixture.h"
#include "context/printer_context.h"
#include "kolt/feature_modules.h"

namespace limitation_hooks_test {

class LimitationListTest : public ListFilesTest {
 protected:
  static std::u16string Number(int value) {
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  }
  std::u16string StampSection(int index) { return u"Stamp" + Number(index) + Language(); }
  std::u16string LockSection(int index) { return StampSection(index) + u"Lock"; }
  std::u16string LockedText(int index) { return Read(IniPath(), LockSection(index), u"wdmWmCharName"); }
  // Stamps named prefix0, prefix1, ... saved in order.
  void MakeStamps(int count, const std::u16string& prefix) {
    for (int i = 0; i < count; ++i) {
      SetText(kSetting_wdmWmCharName, prefix + Number(i));
      ASSERT_NE(SaveStamp(context_, i), 0) << i;
    }
  }
  int Command(WORD command) { return LimitationCommandHook(context_, command, nullptr); }
  int Event(DWORD event, void* params = nullptr) {
    return LimitationEventHook(context_, event, params, nullptr);
  }
};

// With the defaults locked, event 61 keeps every listed stamp (12 here, past the five the
// restore commands reach) in its lock section and leaves the settings as they were; event 62
// deletes the sections and keeps the stamps.
TEST_F(LimitationListTest, LockSectionsAreSavedAndDeletedForEveryStamp) {
  MakeStamps(12, u"s");
  SetText(kSetting_wdmWmCharName, u"current");
  Set(kSetting_rdmWmID, 3);
  EXPECT_EQ(Event(kModuleEventLockedDefaultsStored), 1);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(LockedText(i), u"s" + Number(i)) << i;
  EXPECT_EQ(LockedText(12), u"<missing>");
  EXPECT_EQ(Text(kSetting_wdmWmCharName), u"current");
  EXPECT_EQ(Get(kSetting_rdmWmID), 3);

  EXPECT_EQ(Event(kModuleEventLockedDefaultsKept), 1);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(LockedText(i), u"<missing>") << i;
    EXPECT_EQ(Read(IniPath(), StampSection(i), u"wdmWmCharName"), u"s" + Number(i)) << i;
  }
}

// Commands 318 to 322 load stamps 0 to 4 as they were when the defaults were locked, and
// answer 0 (for a later module) while the defaults are not locked.
TEST_F(LimitationListTest, RestoreCommandsReadTheLockSectionsOnlyWhileTheDefaultsAreLocked) {
  MakeStamps(6, u"locked");
  EXPECT_EQ(Event(kModuleEventLockedDefaultsStored), 1);
  MakeStamps(6, u"edited");
  struct Case {
    WORD command;
    bool locked;
    int answer;
    std::u16string text;
    INT_PTR stamp;
  };
  const Case cases[] = {
      {318, true, 1, u"locked0", 0},  {320, true, 1, u"locked2", 2},  {322, true, 1, u"locked4", 4},
      {320, false, 0, u"current", 9}, {318, false, 0, u"current", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Set(kSetting_rdmLock000InfoBitDefault, c.locked ? 1 : 0);
    SetText(kSetting_wdmWmCharName, u"current");
    Set(kSetting_rdmWmID, 9);
    EXPECT_EQ(Command(c.command), c.answer);
    EXPECT_EQ(Text(kSetting_wdmWmCharName), c.text);
    EXPECT_EQ(Get(kSetting_rdmWmID), c.stamp);
  }
}

// A lock section left behind for a stamp the list no longer holds restores nothing: the
// settings would name a stamp that is not there. Event 62 deletes only the listed stamps'.
TEST_F(LimitationListTest, ALockSectionBeyondTheStampCountIsLeftAlone) {
  MakeStamps(5, u"locked");
  EXPECT_EQ(Event(kModuleEventLockedDefaultsStored), 1);
  ASSERT_EQ(SetStampCount(context_, 2), 1);
  Set(kSetting_rdmLock000InfoBitDefault, 1);
  SetText(kSetting_wdmWmCharName, u"current");
  Set(kSetting_rdmWmID, 1);
  EXPECT_EQ(Command(321), 1);
  EXPECT_EQ(Text(kSetting_wdmWmCharName), u"current");
  EXPECT_EQ(Get(kSetting_rdmWmID), 1);
  EXPECT_EQ(Event(kModuleEventLockedDefaultsKept), 1);
  EXPECT_EQ(LockedText(1), u"<missing>");
  EXPECT_EQ(LockedText(3), u"locked3");
}

// Command 326 remembers the print method unless it holds a job for a later release.
TEST_F(LimitationListTest, ThePrintMethodIsRememberedUnlessItHoldsTheJob) {
  const struct {
    INT_PTR method;
    INT_PTR remembered;
  } cases[] = {{1, 1}, {2, 4}, {3, 3}, {5, 4}, {7, 4}, {8, 8}};
  for (const auto& c : cases) {
    Set(kSetting_rdmLockPrnMethod, 4);
    Set(kSetting_rdmPrnMethod, c.method);
    EXPECT_EQ(Command(326), 1) << c.method;
    EXPECT_EQ(Get(kSetting_rdmLockPrnMethod), c.remembered) << c.method;
  }
}

// Command 323 takes the printer's own DEVMODE again but keeps the two bidi bytes of the sheet.
TEST_F(LimitationListTest, AReloadTakesThePrinterSettingsAndKeepsTheBidiBytes) {
  std::vector<BYTE> devmode(context_->settingsImage, context_->settingsImage + kDevmodeBytes);
  reinterpret_cast<DEVMODEW*>(devmode.data())->dmCopies = 3;
  DWORD needed = 0;
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
  ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));

  Set(kSetting_dmCopies, 8);
  Set(kSetting_rdmBiDirect, 1);
  Set(kSetting_rdmBidiFunc, 0x5A);
  Set(kSetting_rdmPropertyType, 0);
  EXPECT_EQ(Command(323), 1);
  EXPECT_EQ(Get(kSetting_dmCopies), 3);
  EXPECT_EQ(Get(kSetting_rdmBiDirect), 1);
  EXPECT_EQ(Get(kSetting_rdmBidiFunc), 0x5A);
  EXPECT_EQ(Get(kSetting_rdmPropertyType), 1);
}

// The row's other codes are the common lock module's: 312 captures the locked values, 328
// answers only under the header/footer lock; events 59 and 60 are answered there. Codes of
// neither are left to later rows.
TEST_F(LimitationListTest, OtherCodesGoOnToTheCommonLockModule) {
  Set(kSetting_dmDefaultSource, 7);
  Set(kSetting_wdmLock001Info, 0);
  EXPECT_EQ(Command(kModuleCommandCaptureLockedValues), 1);
  EXPECT_EQ(Get(kSetting_wdmLock001Info), 7);
  Set(kSetting_rdmLock001InfoBitHeaderFooter, 0);
  EXPECT_EQ(Command(kModuleCommandApplyLockedHeaderFooterFont), 0);
  Set(kSetting_rdmLock001InfoBitHeaderFooter, 1);
  EXPECT_EQ(Command(kModuleCommandApplyLockedHeaderFooterFont), 1);
  EXPECT_EQ(Command(250), 0);
  EXPECT_EQ(Event(kModuleEventLocksChanged), 1);
  EXPECT_EQ(Event(kModuleEventBeforeLocksChanged), 1);
  EXPECT_EQ(Event(kModuleEventAcquireDeviceConfig), 0);
}

// The export's copies: presets "R<code><i>.rsd", quality sets "R<code + 1><i>.rsq" in a backup
// folder, each with companion keys in the language section.
class LimitationExportTest : public LimitationListTest {
 protected:
  void SetUp() override {
    LimitationListTest::SetUp();
    folder_ = DataFolder() + u"\\kolt\\20200314092653plan";
    ASSERT_TRUE(test_machine::MakeDriveDirectory(folder_));
    language_ = GetLanguageSection(context_);
    ASSERT_FALSE(language_.empty());
  }
  std::u16string Copy(const std::u16string& name) { return folder_ + u"\\" + name; }
  static std::u16string PresetName(WCHAR mark) { return u"RQOO28T" + std::u16string(1, mark) + u".rsd"; }
  static std::u16string QualityName(WCHAR mark) { return u"RQOO28U" + std::u16string(1, mark) + u".rsq"; }
  void WriteKeys(const std::u16string& file, const std::vector<std::u16string>& keys) {
    for (const std::u16string& key : keys) Write(file, language_, key, u"3");
  }
  std::vector<std::u16string> Kept(const std::u16string& file, const std::vector<std::u16string>& keys) {
    std::vector<std::u16string> kept;
    for (const std::u16string& key : keys)
      if (Read(file, language_, key) != u"<missing>") kept.push_back(key);
    return kept;
  }
  void SendExportEvent(DWORD event, const std::u16string& path) {
    SettingsExportEventParams params{path.c_str()};
    EXPECT_EQ(Event(event, &params), 1);
  }

  std::u16string folder_;
  std::u16string language_;
};

const std::vector<std::u16string> kPresetKeys = {
    u"dmDefaultSource",   u"dmDefaultSourceLock", u"rdmMediaTypeLock", u"rdmHFStringLock",
    u"rdmHFFontNameLock", u"rdmHFPagePosiLock",   u"rdmPrnMethodLock", u"rdmDstResolutionBothLock"};

// Event 63 with the tray and header/footer groups locked: the twelve copies (index characters
// 0 to 9, A, B) lose those groups' companions; the other groups', the resolution's (a quality
// setting) and the user's own preset file keep theirs.
TEST_F(LimitationExportTest, PresetCopiesLoseTheLockedGroupsCompanionsOnly) {
  const std::u16string own = DataFile(u"own.rsd");
  WriteKeys(own, kPresetKeys);
  // The user's file is read in the printer's section; its keys there must stay too.
  for (const std::u16string& key : kPresetKeys) Write(own, Printer(), key, u"3");
  PutIni(u"PresetList0", own);
  PutIni(u"Count", u"12");
  const std::u16string marks = u"0123456789AB";
  for (WCHAR mark : marks) WriteKeys(Copy(PresetName(mark)), kPresetKeys);
  Set(kSetting_rdmLock000InfoBitTray, 1);
  Set(kSetting_rdmLock001InfoBitHeaderFooter, 1);
  Set(kSetting_rdmLock000InfoBitMedia, 0);
  Set(kSetting_rdmLock000InfoBitResolution, 1);

  SendExportEvent(kModuleEventBeforeSettingsExport, Copy(PresetName(u'B')));
  const std::vector<std::u16string> left = {u"dmDefaultSource", u"rdmMediaTypeLock", u"rdmHFPagePosiLock",
                                            u"rdmPrnMethodLock", u"rdmDstResolutionBothLock"};
  for (WCHAR mark : marks) EXPECT_EQ(Kept(Copy(PresetName(mark)), kPresetKeys), left) << char(mark);
  EXPECT_EQ(Kept(own, kPresetKeys), kPresetKeys);
  for (const std::u16string& key : kPresetKeys) EXPECT_EQ(Read(own, Printer(), key), u"3");
}

// Event 64 takes the resolution companions out of the quality copies, which carry the code
// after the one the path names, and only while the resolution is locked.
TEST_F(LimitationExportTest, QualityCopiesLoseTheResolutionCompanionsWhileItIsLocked) {
  const std::vector<std::u16string> keys = {u"rdmDstResolutionBothLock", u"rdmDstResolutionWLock",
                                            u"rdmDstResolutionHLock", u"dmDefaultSourceLock"};
  PutIni(u"QualityCount", u"3");
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    for (WCHAR mark : std::u16string(u"012")) WriteKeys(Copy(QualityName(mark)), keys);
    // A preset copy under the path's own code is not a quality copy.
    WriteKeys(Copy(u"RQOO28T0.rsq"), keys);
    Set(kSetting_rdmLock000InfoBitResolution, locked ? 1 : 0);
    Set(kSetting_rdmLock000InfoBitTray, 1);
    SendExportEvent(kModuleEventAfterSettingsExport, Copy(u"RQOO28T2.rsq"));
    std::vector<std::u16string> left = keys;
    if (locked) left = {u"dmDefaultSourceLock"};
    for (WCHAR mark : std::u16string(u"012")) EXPECT_EQ(Kept(Copy(QualityName(mark)), keys), left);
    EXPECT_EQ(Kept(Copy(u"RQOO28T0.rsq"), keys), keys);
  }
}

// A count larger than the copies made (a damaged list) names no new file: a copy that is not
// there is not created, and from the 37th entry on no name is formed at all.
TEST_F(LimitationExportTest, NoCopyIsCreatedForAnEntryTheExportDidNotMake) {
  PutIni(u"Count", u"40");
  WriteKeys(Copy(PresetName(u'0')), kPresetKeys);
  Set(kSetting_rdmLock000InfoBitTray, 1);
  SendExportEvent(kModuleEventBeforeSettingsExport, Copy(PresetName(u'0')));
  EXPECT_EQ(Read(Copy(PresetName(u'0')), language_, u"dmDefaultSourceLock"), u"<missing>");
  for (WCHAR mark : std::u16string(u"19AZ"))
    EXPECT_FALSE(test_machine::DriveFileExists(Copy(PresetName(mark))));
  // A path too short to hold a name code and an index is no export's.
  SendExportEvent(kModuleEventBeforeSettingsExport, u"C:\\a.rsd");
  EXPECT_FALSE(test_machine::DriveFileExists(u"C:\\0.rsd"));
}

}  // namespace limitation_hooks_test
