// The installer and model INIs: the installer's values applied once, the locale's defaults
// otherwise, the deployment keys copied into the settings INI by mode, damaged lists rebuilt,
// the model registered, the expand programs run hidden one after the other, and the default
// custom sizes copied without touching the driver INI's time.
#include "ui64/install/installer_inis.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "../module_calls/list_files_fixture.h"
#include "context/printer_context.h"
#include "description/desc_queries.h"
#include "foundation/languages.h"
#include "foundation/os_env.h"
#include "persistence/settings_file.h"
#include "settings/devmode/devmode_layout.h"
#include "ui64/install/data_folder.h"
#include "ui64/install/install_data.h"
#include "ui64/install/installer_defaults.h"
#include "ui64/install/user_list_refresh.h"
#include "ui64/session/context_services.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/process_log.h"
#include "winsub/wtext.h"

namespace {

// Tests the code that moves settings between the installer INI, the driver INI, the user's
// settings INI and the model database. Most tests write the source files, make one call and read
// back the target file or the item store; repairs are also judged by the driver INI loads recorded
// in loads_. Files and machine settings outlive a table row, so loops reset whatever the previous
// row could have left. This helper turns a number into the text an INI value is compared with.
std::u16string InstallerNumber(long long value) {
  std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

class InstallerInisTest : public ListFilesTest {
 protected:
  std::u16string InstallerIni() { return DataFile(u"QV71N856.ini"); }
  // A key that does not exist reads as "<missing>" and an empty value as an empty string. Many
  // expectations below depend on that difference.
  std::u16string Installer(const std::u16string& key) { return Read(InstallerIni(), Printer(), key); }
  void PutInstaller(const std::u16string& key, const std::u16string& value) {
    Write(InstallerIni(), Printer(), key, value);
  }
  std::u16string LanguageSection() { return GetLanguageSectionCached(context_); }
  std::u16string DriverDir() { return DriverDirectory(context_); }
  std::u16string SystemDir() {
    WCHAR dir[MAX_PATH] = {};
    GetSystemDir(dir, MAX_PATH, context_);
    return dir;
  }
  // The system directory comes without a trailing backslash, so one is added here. DriverDir()
  // already ends in one, and file names are appended to it directly.
  std::u16string ModelDatabase() { return SystemDir() + u"\\qevdb.ini"; }
  void SetLocale(LCID lcid) { winsub::machine::SetSetting("locale.lcid", std::to_string(lcid)); }
  // The driver again, now with a help file of that name.
  void ReinstallWithHelpFile(const std::u16string& help) {
    std::string standIn = winsub::machine::Root() + "/driver-file.bin";
    winsub::host::DriverSpec spec;
    spec.name = kUiDriver;
    spec.driver = {standIn, u"KOLTGR.DLL"};
    spec.data = {SourcePath("samples/KOLTFEND.RPD"), u"KOLTFEND.RPD"};
    spec.config = {standIn, u"KOLTUI.DLL"};
    std::string helpFile = winsub::machine::Root() + "/help-file.bin";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // AddDriver gets its path.
    std::ofstream(helpFile) << "help";
    spec.help = {helpFile, help};
    ASSERT_TRUE(winsub::host::AddDriver(spec));
  }
};

// ---- Installer defaults -----------------------------------------------------------------------

TEST_F(InstallerInisTest, WaitingInstallerValuesAreAppliedOnceWithTheUserCode) {
  // A done flag of 0 marks the values as waiting. DispLang must be there too, as the "waiting
  // without a language" row further down shows.
  PutInstaller(u"KoltInstDone", u"0");
  PutInstaller(u"DispLang", u"1");
  PutInstaller(u"DefPaper", u"1");
  PutInstaller(u"DefUnit", u"1");
  // 257 is 0x101, so its low byte is 1 and the log code use becomes 1.
  PutInstaller(u"UserCode", u"257");  // only the low byte counts
  PutInstaller(u"UserCodeFIX", u"1");
  PutInstaller(u"UserCodeString", u"12345678");
  ApplyInstallerDefaults(nullptr, context_);
  EXPECT_EQ(Get(kSetting_rdmLogCodeUse), 1);
  EXPECT_EQ(Text(kSetting_rdmLogCode), u"12345678");
  // The flag goes from 0 to 1 once the values are in the context, which is what stops a second
  // application.
  EXPECT_EQ(Installer(u"KoltInstDone"), u"1");
  EXPECT_EQ(Get(kSetting_rdmLanguageID), 1);
  EXPECT_EQ(Get(kSetting_rdmDspUnit), 1);
  EXPECT_EQ(Get(kSetting_rdmLocaleID), 1);  // the user's locale, United States
  // Driver type 0: the installer's Letter becomes A4, kept as specified.
  EXPECT_EQ(Get(kSetting_dmPaperSize), 9);
  // Binding size and body print size follow the corrected paper: all three hold 9 (A4), not the
  // installer's 1 (Letter).
  EXPECT_EQ(Get(kSetting_rdmPfectBindFinSize), 9);
  EXPECT_EQ(Get(kSetting_rdmBodyPrint), 9);
  // The correction is also written back, so the INI and the context agree on the paper.
  EXPECT_EQ(Installer(u"DefPaper"), u"9");

  // Applied once: a later run leaves the user code alone.
  Set(kSetting_rdmLogCodeUse, 0);
  // The INI still holds UserCode 257, so applying it again would turn the cleared setting back to
  // 1.
  ApplyInstallerDefaults(nullptr, context_);
  EXPECT_EQ(Get(kSetting_rdmLogCodeUse), 0);
}

TEST_F(InstallerInisTest, ValuesNotWaitingAreReplacedByTheLocaleDefaults) {
  struct Case {
    const char* name;
    const char16_t* done;  // null: no key
    const char16_t* language;
    const char16_t* doneAfter;
  } cases[] = {
      {"applied before", u"1", u"5", u"1"},
      {"waiting without a language", u"0", nullptr, u"0"},
      {"no section", nullptr, nullptr, u"<missing>"},
  };
  for (const Case& c : cases) {
    // Each row starts without the INI, otherwise the flag or language of the row before would
    // still be there.
    DeleteFileW(InstallerIni().c_str());
    if (c.done) PutInstaller(u"KoltInstDone", c.done);
    if (c.language) PutInstaller(u"DispLang", c.language);
    // Every row offers a user code, so a log code use that stays 0 proves the code was not taken.
    PutInstaller(u"UserCode", u"1");
    PutInstaller(u"UserCodeString", u"99");
    Set(kSetting_rdmLogCodeUse, 0);
    ApplyInstallerDefaults(nullptr, context_);
    EXPECT_EQ(Get(kSetting_rdmLogCodeUse), 0) << c.name;
    // Falling back to the locale does not touch the flag: 0 stays 0, and a missing key is not
    // created.
    EXPECT_EQ(Installer(u"KoltInstDone"), c.doneAfter) << c.name;
    // The language of the first row, 5, is overwritten with the locale's 1, and the rows without a
    // language get the same value.
    EXPECT_EQ(Installer(u"DispLang"), u"1") << c.name;
    EXPECT_EQ(Installer(u"DefPaper"), u"9") << c.name;
    EXPECT_EQ(Installer(u"DefUnit"), u"1") << c.name;
  }
}

TEST_F(InstallerInisTest, CountryCodesOneTwoAndFiveChooseInchesButThePaperStaysA4) {
  struct Case {
    // Unit 1 is inches and 0 millimetres. Two LCIDs share locale 5, and the last three belong to
    // none of the special countries, so both values are 0 for them.
    LCID lcid;
    INT_PTR unit, locale;
  } cases[] = {{1033, 1, 1}, {4105, 1, 2}, {2058, 1, 5}, {1046, 1, 5},
               {1031, 0, 0}, {2057, 0, 0}, {1041, 0, 0}};
  for (const Case& c : cases) {
    SetLocale(c.lcid);
    // Without the INI nothing can be waiting, so ApplyInstallerDefaults has to work from the
    // locale alone.
    DeleteFileW(InstallerIni().c_str());
    InstallerDefaults values = {};
    LocaleDefaults(context_, &values);
    // LocaleDefaults still gives the uncorrected paper. For 1033 it answers 1 (Letter), and
    // ApplyInstallerDefaults then turns that into 9 both in the context and in the INI.
    EXPECT_EQ(values.defaultPaper, c.unit ? 1 : 9) << c.lcid;
    ApplyInstallerDefaults(nullptr, context_);
    EXPECT_EQ(Get(kSetting_rdmDspUnit), c.unit) << c.lcid;
    EXPECT_EQ(Get(kSetting_rdmLocaleID), c.locale) << c.lcid;
    EXPECT_EQ(Get(kSetting_dmPaperSize), 9) << c.lcid;
    EXPECT_EQ(Installer(u"DefPaper"), u"9") << c.lcid;
    EXPECT_EQ(Installer(u"DefUnit"), InstallerNumber(c.unit)) << c.lcid;
  }
}

TEST_F(InstallerInisTest, AJapaneseHelpFileTurnsTheInstallersChoiceIntoJapaneseA4Millimetres) {
  ReinstallWithHelpFile(u"QV48Ljp.HLP");
  // These are the waiting values of the first test without the user code, so the different outcome
  // is due to the help file: language 1 becomes 0, paper 1 becomes 9 and unit 1 becomes 0.
  PutInstaller(u"KoltInstDone", u"0");
  PutInstaller(u"DispLang", u"1");
  PutInstaller(u"DefPaper", u"1");
  PutInstaller(u"DefUnit", u"1");
  ApplyInstallerDefaults(nullptr, context_);
  EXPECT_EQ(Installer(u"DispLang"), u"0");
  EXPECT_EQ(Installer(u"DefPaper"), u"9");
  EXPECT_EQ(Installer(u"DefUnit"), u"0");
  EXPECT_EQ(Get(kSetting_rdmLanguageID), 0);
  // The display language is a separate item and has to change together with the language.
  EXPECT_EQ(Get(kSetting_rdmDspLanguageID), 0);
  EXPECT_EQ(Get(kSetting_rdmDspUnit), 0);
}

TEST_F(InstallerInisTest, WrittenDefaultsWaitAndAreReadBackAtOnce) {
  Set(kSetting_rdmLocaleID, 2);
  Set(kSetting_rdmDspUnit, 1);
  Set(kSetting_rdmLogCodeUse, 1);
  SetText(kSetting_rdmLogCode, u"777");
  EXPECT_EQ(WriteInstallerDefaults(nullptr, context_), 1);
  // The paper stays 1 here, unlike in the tests above, where ApplyInstallerDefaults leaves 9 in
  // the INI.
  EXPECT_EQ(Installer(u"DefPaper"), u"1");
  EXPECT_EQ(Installer(u"DefUnit"), u"1");
  EXPECT_EQ(Installer(u"UserCode"), u"1");
  EXPECT_EQ(Installer(u"UserCodeString"), u"777");
  EXPECT_EQ(Installer(u"KoltInstDone"), u"1");  // read back into the context
}

// ---- Deployment keys into the settings INI ---------------------------------------------------------

TEST_F(InstallerInisTest, DeploymentKeysAreCopiedByMode) {
  // The expected paths in the table come from the keys ending in 2k, which are used from system
  // version 5 on. On an older system the first row could not hold.
  ASSERT_TRUE(IsNt5OrLater());
  Write(DriverIni(), LanguageSection(), u"MergeKey", u"driver-key");
  Write(DriverIni(), LanguageSection(), u"DrvDefJobMergePath2k", u"C:\\merge2k");
  Write(DriverIni(), LanguageSection(), u"DrvDefJobMergePathnt", u"C:\\mergent");
  // The driver's key without a suffix is a decoy: the first row expects the 2k path, so this value
  // must not reach the settings INI.
  Write(DriverIni(), LanguageSection(), u"DrvDefJobMergePath", u"C:\\plain");
  Write(DriverIni(), LanguageSection(), u"DrvDefPreviewPath2k", u"C:\\preview2k");
  // Mode 0 takes the driver's values, even empty ones. Mode 2 blanks only what the driver lacks
  // and sets PresetRefresh to 1. Modes 1, 3 and 4 store the text in DefaultRst, in both keys or in
  // BatchInstRst, and a null text removes the keys in modes 3 and 4. Mode 9 is unknown and changes
  // nothing.
  struct Case {
    int mode;
    const char16_t* text;
    const char16_t* mergeKey;     // user had "user-key"
    const char16_t* mergeSubKey;  // user had "user-sub"; the driver has none
    const char16_t* mergePath;
    const char16_t* presetRefresh;
    const char16_t* defaultRst;  // user had "old.rsb"
    const char16_t* batch;       // user had "old-batch.rsb"
  } cases[] = {
      {0, nullptr, u"driver-key", u"", u"C:\\merge2k", u"0", u"old.rsb", u"old-batch.rsb"},
      {2, nullptr, u"user-key", u"", u"user-path", u"1", u"old.rsb", u"old-batch.rsb"},
      {1, u"new.rsb", u"user-key", u"user-sub", u"user-path", u"<missing>", u"new.rsb", u"old-batch.rsb"},
      {3, u"both.rsb", u"user-key", u"user-sub", u"user-path", u"<missing>", u"both.rsb", u"both.rsb"},
      {3, nullptr, u"user-key", u"user-sub", u"user-path", u"<missing>", u"<missing>", u"<missing>"},
      {4, u"batch.rsb", u"user-key", u"user-sub", u"user-path", u"<missing>", u"old.rsb", u"batch.rsb"},
      {4, nullptr, u"user-key", u"user-sub", u"user-path", u"<missing>", u"old.rsb", u"<missing>"},
      {9, u"x", u"user-key", u"user-sub", u"user-path", u"<missing>", u"old.rsb", u"old-batch.rsb"},
  };
  for (const Case& c : cases) {
    // Each mode starts from the same five user values, so an expected "<missing>" means that the
    // call removed the key or did not create it.
    DeleteFileW(IniPath().c_str());
    Write(IniPath(), Printer(), u"MergeKey", u"user-key");
    Write(IniPath(), Printer(), u"MergeSubKey", u"user-sub");
    Write(IniPath(), Printer(), u"DrvDefJobMergePath", u"user-path");
    Write(IniPath(), Printer(), u"DefaultRst", u"old.rsb");
    Write(IniPath(), Printer(), u"BatchInstRst", u"old-batch.rsb");
    // The answer is 1 for every row, even for the unknown mode 9, so it does not tell whether
    // anything was copied.
    EXPECT_EQ(CopyDriverIniUserDefaults(context_, c.mode, c.text), 1) << c.mode;
    std::u16string ini = IniPath();
    EXPECT_EQ(Read(ini, Printer(), u"MergeKey"), c.mergeKey) << c.mode;
    EXPECT_EQ(Read(ini, Printer(), u"MergeSubKey"), c.mergeSubKey) << c.mode;
    EXPECT_EQ(Read(ini, Printer(), u"DrvDefJobMergePath"), c.mergePath) << c.mode;
    EXPECT_EQ(Read(ini, Printer(), u"PresetRefresh"), c.presetRefresh) << c.mode;
    EXPECT_EQ(Read(ini, Printer(), u"DefaultRst"), c.defaultRst) << c.mode;
    EXPECT_EQ(Read(ini, Printer(), u"BatchInstRst"), c.batch) << c.mode;
    // The suffixed keys are the driver's names only.
    EXPECT_EQ(Read(ini, Printer(), u"DrvDefJobMergePath2k"), u"<missing>") << c.mode;
  }
  // Mode 1 refuses a null text with 0, while modes 3 and 4 take it as a request to remove the key.
  EXPECT_EQ(CopyDriverIniUserDefaults(context_, 1, nullptr), 0);
}

// The two path keys come from the driver's key of the system's generation: "nt" before
// version 5, "2k" from it on. The answer is kept for the process, so each row forgets it.
TEST_F(InstallerInisTest, ThePathKeysFollowTheSystemsGeneration) {
  // Both generations of both keys are present, so picking the wrong suffix gives a wrong path and
  // not just a missing one.
  Write(DriverIni(), LanguageSection(), u"DrvDefJobMergePath2k", u"C:\\merge2k");
  Write(DriverIni(), LanguageSection(), u"DrvDefJobMergePathnt", u"C:\\mergent");
  Write(DriverIni(), LanguageSection(), u"DrvDefPreviewPath2k", u"C:\\preview2k");
  Write(DriverIni(), LanguageSection(), u"DrvDefPreviewPathnt", u"C:\\previewnt");
  struct Case {
    const char* major;
    const char16_t* mergePath;
    const char16_t* previewPath;
  } cases[] = {
      {"4", u"C:\\mergent", u"C:\\previewnt"},
      {"5", u"C:\\merge2k", u"C:\\preview2k"},
      {"10", u"C:\\merge2k", u"C:\\preview2k"},
  };
  for (const Case& c : cases) {
    winsub::machine::SetSetting("os.major", c.major);
    ResetEnvironmentCaches();
    // The settings INI is kept between the rows, so the row for version 5 also shows that the
    // paths stored for version 4 are overwritten.
    EXPECT_EQ(CopyDriverIniUserDefaults(context_, kCopyDeploymentKeys, nullptr), 1) << c.major;
    EXPECT_EQ(Read(IniPath(), Printer(), u"DrvDefJobMergePath"), c.mergePath) << c.major;
    EXPECT_EQ(Read(IniPath(), Printer(), u"DrvDefPreviewPath"), c.previewPath) << c.major;
    // Only the row's own generation is taken, not the first answer of the process.
    EXPECT_EQ(IsNt5OrLater(), c.major[0] != '4' ? 1 : 0) << c.major;
  }
  // The version and the cached answer are shared by the whole process, so they are set back here
  // and do not depend on which row ran last.
  winsub::machine::SetSetting("os.major", "10");
  ResetEnvironmentCaches();
}

TEST_F(InstallerInisTest, ModeZeroTakesPresetRefreshFromPrinterData) {
  DWORD on = 1;
  // SetPrinterDataW takes a non-const name, so the name is a writable array and not a literal.
  WCHAR name[] = u"PresetRefresh";
  ASSERT_EQ(SetPrinterDataW(printer_, name, REG_DWORD, reinterpret_cast<LPBYTE>(&on), sizeof(on)),
            ERROR_SUCCESS);
  EXPECT_EQ(CopyDriverIniUserDefaults(context_, 0, nullptr), 1);
  // Without this printer data the mode 0 row of the table above expects "0"; the stored DWORD 1
  // turns it into "1".
  EXPECT_EQ(Read(IniPath(), Printer(), u"PresetRefresh"), u"1");
}

// ---- Damaged lists ------------------------------------------------------------------------------

class RepairUserListsTest : public InstallerInisTest {
 protected:
  // Slots count from 0, so ten sizes use FreeSize0 to FreeSize9, each followed by the language.
  std::u16string SizeSection(int slot) { return u"FreeSize" + InstallerNumber(slot) + Language(); }
  std::u16string StampSection(int slot) { return u"Stamp" + InstallerNumber(slot) + Language(); }
  std::u16string Key(WORD id) { return GetItemName(context_, id); }
  // Ten complete size slots in file.
  void WriteSizes(const std::u16string& file) {
    // A complete slot has all five items. Every one but the name gets 1000, so a test can
    // recognise a value it changed itself.
    for (int slot = 0; slot < 10; ++slot)
      for (WORD id : {kSetting_wdmFreeSizeName, kSetting_wdmFreeSizeWidth, kSetting_wdmFreeSizeLength,
                      kSetting_wdmFreeSizeTray, kSetting_wdmFreeSizeOrient})
        Write(file, SizeSection(slot), Key(id), id == kSetting_wdmFreeSizeName ? u"Size" : u"1000");
  }
  // One stamp slot of that kind with every key of a stamp section set.
  void WriteStamp(const std::u16string& file, int slot, int kind) {
    // The kind is left out of this list because it gets its own value after the loop; all the
    // other keys are set to 1.
    static const WORD kStampItems[] = {kSetting_wdmWmOpaque,
                                       kSetting_wdmWmUnit,
                                       kSetting_wdmWmDensity,
                                       kSetting_wdmWmEffect,
                                       kSetting_wdmWmPosi,
                                       kSetting_wdmWmPosiTile,
                                       kSetting_wdmWmPage,
                                       kSetting_wdmWmStartPage,
                                       kSetting_wdmWmEndPage,
                                       kSetting_wdmWmAngle,
                                       kSetting_rdmWmID,
                                       kSetting_wdmWmFontName,
                                       kSetting_wdmWmFontPoint,
                                       kSetting_wdmWmColor,
                                       kSetting_wdmWmColorR,
                                       kSetting_wdmWmColorG,
                                       kSetting_wdmWmColorB,
                                       kSetting_wdmWmFontStyle,
                                       kSetting_wdmWmFontScale,
                                       kSetting_wdmWmChar,
                                       kSetting_wdmWmImage,
                                       kSetting_wdmWmCharName,
                                       kSetting_wdmWmImageName,
                                       kSetting_wdmWmFont,
                                       kSetting_wdmWMPrinterStamp2PlanePrint,
                                       kSetting_wdmWMFuncSelectOrder};
    for (WORD id : kStampItems) Write(file, StampSection(slot), Key(id), u"1");
    Write(file, StampSection(slot), Key(kSetting_rdmWmKind), InstallerNumber(kind));
  }
  // The key stays in the file with an empty value, which is the damage these tests look for. It is
  // done in the user's INI, so the driver's copy stays whole.
  void Blank(const std::u16string& section, WORD id) { Write(IniPath(), section, Key(id), u""); }
  // Path and mask must both match, so loads of the user's INI or of another list are not counted.
  // The tests use this number as the sign of a rebuild from the driver's slots.
  int DriverIniLoads(DWORD mask) {
    int count = 0;
    for (const Load& load : loads_)
      if (load.path == DriverIni() && load.mask == mask) ++count;
    return count;
  }
};

TEST_F(RepairUserListsTest, ACustomSizeWithoutTrayIsDamagedOneWithoutNameIsNot) {
  Write(DriverIni(), Language(), u"FreeSizeCount", u"10");
  WriteSizes(DriverIni());
  // A complete stamp keeps the stamp list out of the repair, so the stamp load count must stay 0
  // in every row.
  Write(IniPath(), Language(), u"StampCount", u"1");
  WriteStamp(IniPath(), 0, 1);
  struct Case {
    WORD blanked;
    int rebuilt;
  } cases[] = {{kSetting_wdmFreeSizeName, 0},
               {kSetting_wdmFreeSizeTray, 1},
               {kSetting_wdmFreeSizeWidth, 1},
               {kSetting_wdmFreeSizeOrient, 1}};
  for (const Case& c : cases) {
    // All ten slots are written again, which undoes the blank value and the repair of the row
    // before.
    WriteSizes(IniPath());
    Blank(SizeSection(4), c.blanked);
    // The record grows with every load, so it is emptied after the setup and just before the call
    // to be measured.
    loads_.clear();
    EXPECT_EQ(RepairUserLists(context_), 1);
    // A blank tray, width or orientation costs one load, that of slot 4 alone. A blank name costs
    // none, so it does not count as damage.
    EXPECT_EQ(DriverIniLoads(kListMaskFreeSize), c.rebuilt) << c.blanked;
    EXPECT_EQ(DriverIniLoads(kListMaskStamp), 0) << c.blanked;
  }
}

// A slot with an empty value is made again alone, whatever the driver INI's list: from the
// driver's slot when it has one, else its empty values take the settings' defaults. The user's
// other sizes stay as they were.
TEST_F(RepairUserListsTest, OnlyTheDamagedSizeSlotIsRebuilt) {
  struct Case {
    const char* what;
    const char16_t* driverCount;
    int damagedSlot;
    int driverLoads;
  } cases[] = {{"the driver has ten slots", u"10", 4, 1},
               {"the driver's list is not ten slots (no list)", u"9", 0, 0},
               {"the driver has no list", u"0", 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(DriverIni(), Language(), u"FreeSizeCount", c.driverCount);
    // The driver's slots are written even where its count is 9 or 0. Just the count decides
    // whether they are used, and in those rows no load is expected.
    WriteSizes(DriverIni());
    WriteSizes(IniPath());
    // 2345 differs from the 1000 in every driver slot, so rebuilding the whole list would
    // overwrite it and be noticed.
    Write(IniPath(), SizeSection(5), Key(kSetting_wdmFreeSizeWidth), u"2345");
    Blank(SizeSection(c.damagedSlot), kSetting_wdmFreeSizeTray);
    loads_.clear();
    EXPECT_EQ(RepairUserLists(context_), 1);
    // A repair that reset the list would leave the count at 0 and lose the user's other sizes.
    EXPECT_NE(Read(IniPath(), Language(), u"FreeSizeCount"), u"0");
    EXPECT_EQ(DriverIniLoads(kListMaskFreeSize), c.driverLoads);
    EXPECT_EQ(Read(IniPath(), SizeSection(5), Key(kSetting_wdmFreeSizeWidth)), u"2345");
    EXPECT_EQ(Read(IniPath(), SizeSection(1), Key(kSetting_wdmFreeSizeName)), u"Size");
    // Where the driver's slot was not loaded, the blank tray must hold the item's default,
    // compared as decimal text.
    if (c.driverLoads == 0)
      EXPECT_EQ(Read(IniPath(), SizeSection(c.damagedSlot), Key(kSetting_wdmFreeSizeTray)),
                winsub::Utf8ToUtf16(std::to_string(DescItemDefault(kSetting_wdmFreeSizeTray, context_))));
  }
}

TEST_F(RepairUserListsTest, StampKeysMatterOnlyForTheirKind) {
  Write(DriverIni(), Language(), u"FreeSizeCount", u"10");
  WriteSizes(DriverIni());
  Write(DriverIni(), Language(), u"StampCount", u"1");
  WriteStamp(DriverIni(), 0, 1);
  // Kind 1 needs the text but not the image name, kind 2 needs the image and its name but no text,
  // and kind 3 needs neither text nor image. The last row shows that kind 3 still needs a font
  // name.
  struct Case {
    int kind;
    WORD blanked;
    bool damaged;
  } cases[] = {
      {2, kSetting_wdmWmChar, false}, {2, kSetting_wdmWmCharName, false}, {2, kSetting_wdmWmImageName, true},
      {2, kSetting_wdmWmImage, true}, {1, kSetting_wdmWmChar, true},      {1, kSetting_wdmWmImageName, false},
      {3, kSetting_wdmWmChar, false}, {3, kSetting_wdmWmImage, false},    {3, kSetting_wdmWmFontName, true},
  };
  for (const Case& c : cases) {
    WriteSizes(IniPath());
    // The count is set again for each row, so every repair starts from two slots whatever the last
    // one left.
    Write(IniPath(), Language(), u"StampCount", u"2");
    WriteStamp(IniPath(), 0, 1);
    WriteStamp(IniPath(), 1, c.kind);
    // Slot 0 is complete in every row, yet damage in slot 1 is expected to cause two loads. Stamps
    // are rebuilt as a list, unlike the sizes, where one slot is repaired alone.
    Blank(StampSection(1), c.blanked);
    loads_.clear();
    EXPECT_EQ(RepairUserLists(context_), 1);
    // A rebuild loads the driver's stamp 0 for each of the two slots.
    EXPECT_EQ(DriverIniLoads(kListMaskStamp), c.damaged ? 2 : 0) << c.kind << " " << c.blanked;
  }
}

TEST_F(RepairUserListsTest, AnEmptyStampListTakesTheDriversCount) {
  Write(DriverIni(), Language(), u"FreeSizeCount", u"10");
  WriteSizes(DriverIni());
  // The sizes are complete on both sides, so the stamps are the one list left to repair.
  WriteSizes(IniPath());
  Write(DriverIni(), Language(), u"StampCount", u"3");
  for (int slot = 0; slot < 3; ++slot) WriteStamp(DriverIni(), slot, 1);
  EXPECT_EQ(RepairUserLists(context_), 1);
  // The user's INI had no StampCount at all. It takes the driver's 3, and each of the three stamps
  // is loaded once.
  EXPECT_EQ(Read(IniPath(), Language(), u"StampCount"), u"3");
  EXPECT_EQ(DriverIniLoads(kListMaskStamp), 3);
}

// ---- Model database -----------------------------------------------------------------------------

TEST_F(InstallerInisTest, NumberedModelSectionsAreAllRegisteredAndThePlainOneIgnored) {
  std::u16string driver = DriverName(context_);
  std::u16string install = InstallIniPath(context_);
  // The value names the section to look up next. Its leading spaces have to be dropped, or [First]
  // would not be found.
  Write(DriverIni(), u"Models1", driver, u"  First");
  Write(DriverIni(), u"Models2", driver, u"Second");
  Write(DriverIni(), u"Models", driver, u"Plain");
  // A model's values have two sources: ResDll is in the driver INI, while LoadDll32 and Version32
  // are in the install INI and lose the 32 in the database.
  Write(DriverIni(), u"First", u"ResDll", u"first-res.dll");
  Write(install, u"First", u"LoadDll32", u"first.dll");
  Write(install, u"First", u"Version32", u"1.0");
  Write(install, u"Second", u"LoadDll32", u"second.dll");
  EXPECT_EQ(RegisterModelDatabase(context_), 1);
  EXPECT_EQ(Read(ModelDatabase(), u"First", u"LoadDll"), u"first.dll");
  EXPECT_EQ(Read(ModelDatabase(), u"First", u"ResDll"), u"first-res.dll");
  EXPECT_EQ(Read(ModelDatabase(), u"First", u"Version"), u"1.0");
  EXPECT_EQ(Read(ModelDatabase(), u"Second", u"LoadDll"), u"second.dll");
  // A value that the install INI lacks leaves no key in the database, not an empty one.
  EXPECT_EQ(Read(ModelDatabase(), u"Second", u"Version"), u"<missing>");
  // The plain [Models] section is passed over because numbered ones exist; the next test has no
  // numbered section, and there it is used.
  EXPECT_EQ(Read(ModelDatabase(), u"Plain", u"LoadDll"), u"<missing>");

  // A new version of the second model is registered again by the refresh.
  Write(install, u"Second", u"Version32", u"2.0");
  // The database still has no version for this model while the install INI now has 2.0, and that
  // difference makes the refresh register it again.
  EXPECT_EQ(RefreshModelDatabase(context_), 1);
  EXPECT_EQ(Read(ModelDatabase(), u"Second", u"Version"), u"2.0");
}

TEST_F(InstallerInisTest, ThePlainModelEntryIsRefreshedWhenTheDatabaseDiffers) {
  std::u16string driver = DriverName(context_);
  std::u16string install = InstallIniPath(context_);
  // This call must come before the entry is written below: it shows that a driver without a model
  // answers 0.
  EXPECT_EQ(RegisterModelDatabase(context_), 0);  // no model entry at all
  Write(DriverIni(), u"Models", driver, u" Plain");
  Write(install, u"Plain", u"LoadDll32", u"plain.dll");
  Write(install, u"Plain", u"Version32", u"3.0");
  EXPECT_EQ(RefreshModelDatabase(context_), 1);
  EXPECT_EQ(Read(ModelDatabase(), u"Plain", u"LoadDll"), u"plain.dll");
  // No ResDll was written for [Plain], yet the database must still receive a name for it.
  EXPECT_EQ(Read(ModelDatabase(), u"Plain", u"ResDll"), u"LK330d64.dll");
  EXPECT_EQ(Read(ModelDatabase(), u"Plain", u"Version"), u"3.0");
  WCHAR loadDll[32], resDll[32], version[32];
  // Each buffer is passed with its size in characters, and the answer 1 is checked before the
  // contents are used.
  EXPECT_EQ(ReadModelDatabaseValues(loadDll, 32, resDll, 32, version, 32, ModelDatabase().c_str(), context_),
            1);
  EXPECT_EQ(std::u16string(version), u"3.0");
  // This reads the install INI's side into the same buffers. It has no resource DLL to return, and
  // its LoadDll must match what the database got.
  EXPECT_EQ(ReadInstallIniModelValues(loadDll, 32, version, 32, context_), 1);
  EXPECT_EQ(std::u16string(loadDll), u"plain.dll");
}

// ---- Expand programs ------------------------------------------------------------------------------

TEST_F(InstallerInisTest, ExpandProgramsRunHiddenOneAfterTheOtherAndAnEmptyEntryIsSkipped) {
  // The name is set because the program writes the user into its log line, where the expected text
  // below contains it.
  winsub::machine::SetSetting("user.name", "installer");
  for (const char16_t* name : {u"SECOND.EXE", u"THIRD.EXE"})
    ASSERT_TRUE(winsub::host::InstallFile(FAKE_EXPAND_PATH, DriverDir() + name));
  // An exit code other than 0 lets the test see that the real code was fetched after the wait.
  winsub::machine::SetSetting("fake.expand.exit.THIRD.EXE", "3");
  // The count tells how many numbered entries are read, starting at 1. Both entries are counted
  // here although the first is empty, so skipping it must not end the list.
  Write(DriverIni(), u"Expand File", u"SystemDirfiles", u"2");
  Write(DriverIni(), u"Expand File", u"SystemDir1", u"");
  Write(DriverIni(), u"Expand File", u"SystemDir2", u"SECOND.EXE");
  Write(DriverIni(), u"Expand File", u"DriverDirfiles", u"2");
  // No such program was installed. The entry after it must still run, so a failed start does not
  // end the list either.
  Write(DriverIni(), u"Expand File", u"DriverDir1", u"MISSING.EXE");
  Write(DriverIni(), u"Expand File", u"DriverDir2", u"THIRD.EXE");
  RunExpandFilePrograms(context_);
  // Two programs leave two lines in the order of the entries, those for the system directory
  // before those for the driver directory. The second column is the command line, which is empty.
  EXPECT_EQ(winsub::machine::GetSetting("fake.expand.log", ""),
            "SECOND.EXE\t\tinstaller\t0\nTHIRD.EXE\t\tinstaller\t0\n");
  std::vector<winsub::machine::ProcessRecord> log = winsub::machine::ProcessLog();
  // Fatal on purpose: the lines below index both records and would read past the end of a shorter
  // log.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].application, DriverDir() + u"SECOND.EXE");
  // Both programs are started from the driver directory; the kind of entry decides just the
  // working directory.
  EXPECT_EQ(log[0].directory, SystemDir());
  EXPECT_EQ(log[1].directory, DriverDir());
  EXPECT_EQ(log[1].exitCode, 3);
  for (const auto& record : log) {
    EXPECT_EQ(record.commandLine, u"");
    EXPECT_EQ(record.showWindow, SW_HIDE);
    // Waiting for each program is what keeps them one after the other, so the second cannot start
    // while the first still runs.
    EXPECT_EQ(record.waited, 1);
    EXPECT_EQ(record.handlesOpen, 0);  // both handles closed after the wait
  }
}

TEST_F(InstallerInisTest, NoExpandSectionRunsNothing) {
  RunExpandFilePrograms(context_);
  EXPECT_TRUE(winsub::machine::ProcessLog().empty());
}

// ---- Default custom sizes, versions, paths -----------------------------------------------------

TEST_F(InstallerInisTest, DefaultCustomSizesAreCopiedAndTheDriverIniKeepsItsTime) {
  std::u16string defaults = DriverDir() + u"DEFAULT.RSB";
  std::u16string section = u"FreeSize1" + Language();
  Write(DriverIni(), LanguageSection(), u"DefaultRst", u"DEFAULT.RSB");
  Write(DriverIni(), LanguageSection(), u"FreeSizeCount", u"10");
  Write(defaults, section, u"wdmFreeSizeWidth", u"4800");
  // The default file has this key but without a value, while the target already has a name.
  // Copying the empty text would erase "kept".
  Write(defaults, section, u"wdmFreeSizeName", u"");
  std::u16string target = DataFile(u"target.ini");
  Write(target, section, u"wdmFreeSizeName", u"kept");
  // The time lies well in the past, so a write that stamps the current time would visibly change
  // st_mtime.
  const long long old = 1500000000000LL;
  // The same content is written back with the old time. It has to follow the last change to the
  // driver INI above, which would otherwise set a new time.
  ASSERT_TRUE(test_machine::WriteDriveFile(DriverIni(), test_machine::ReadDriveFile(DriverIni()), old));
  struct stat before {};
  ASSERT_EQ(stat(HostPath(DriverIni()).c_str(), &before), 0);
  EXPECT_EQ(CopyDefaultFreeSizes(target.c_str(), DriverIni().c_str(), context_, nullptr, 0), 1);
  EXPECT_EQ(Read(target, section, u"wdmFreeSizeWidth"), u"4800");
  EXPECT_EQ(Read(target, section, u"wdmFreeSizeName"), u"kept");  // an empty default is no value
  // The call does write to the driver INI, as this key shows, so the equal times below mean that
  // the old time was put back afterwards.
  EXPECT_EQ(Read(DriverIni(), u"BatchInstallDone", u"BatchInstallDone"), u"1");
  struct stat after {};
  ASSERT_EQ(stat(HostPath(DriverIni()).c_str(), &after), 0);
  EXPECT_EQ(after.st_mtime, before.st_mtime);

  Write(DriverIni(), LanguageSection(), u"DefaultRst", u"");
  EXPECT_EQ(CopyDefaultFreeSizes(target.c_str(), DriverIni().c_str(), context_, nullptr, 0), 0);
}

TEST_F(InstallerInisTest, TheSettingsVersionIsStaleWhenMissingOrOfOtherHundreds) {
  // The hundreds must be 3: 330 and 301 both give 3 and are current, while 299 gives 2 and 400
  // gives 4. A missing version is stale as well, and the separate flag tells that case apart.
  struct Case {
    const char16_t* version;  // null: no key
    int stale, missing;
  } cases[] = {{nullptr, 1, 1}, {u"330", 0, 0}, {u"301", 0, 0}, {u"299", 1, 0}, {u"400", 1, 0}};
  std::u16string file = DataFile(u"versions.ini");
  for (const Case& c : cases) {
    DeleteFileW(file.c_str());
    if (c.version) Write(file, CopyLanguageCode(context_), u"RstVersion", c.version);
    // It starts at -1, a value the table does not expect, so a call that forgets to set it fails
    // in every row.
    int missing = -1;
    EXPECT_EQ(IsUserIniVersionStale(file.c_str(), nullptr, &missing, context_), c.stale);
    EXPECT_EQ(missing, c.missing);
  }
}

TEST_F(InstallerInisTest, SmallPathAndKeyHelpers) {
  EXPECT_EQ(SkipLeadingSpaces(nullptr), nullptr);
  EXPECT_EQ(std::u16string(SkipLeadingSpaces(u"  a b")), u"a b");
  // A text of nothing but spaces ends at its terminator, giving an empty string and not null.
  EXPECT_EQ(std::u16string(SkipLeadingSpaces(u"   ")), u"");
  WCHAR path[MAX_PATH] = u"D:\\kept.rsb";
  EXPECT_EQ(std::u16string(QualifyDriverDirPath(path, MAX_PATH, context_)), u"D:\\kept.rsb");
  // The buffer has room for MAX_PATH characters because the driver directory is put in front of
  // the name. A path that already has a drive, as above, is kept as it is.
  WCHAR name[MAX_PATH] = u"name.rsb";
  EXPECT_EQ(std::u16string(QualifyDriverDirPath(name, MAX_PATH, context_)), DriverDir() + u"name.rsb");
  WCHAR named[MAX_PATH] = u"other.rsb";
  // With null as the last argument this variant gives the same result as the plain one.
  EXPECT_EQ(std::u16string(QualifyDriverDirPathEx(named, MAX_PATH, context_, nullptr)),
            DriverDir() + u"other.rsb");
  std::u16string file = DataFile(u"keys.ini");
  Write(file, u"S", u"on", u"2");
  Write(file, u"S", u"off", u"0");
  // 32767 is the largest 16-bit signed value. It is not zero, yet it must answer 0 because it
  // counts as not set.
  Write(file, u"S", u"unset", u"32767");
  EXPECT_EQ(IsIniKeyNonZero(file.c_str(), u"S", u"on"), 1);
  EXPECT_EQ(IsIniKeyNonZero(file.c_str(), u"S", u"off"), 0);
  EXPECT_EQ(IsIniKeyNonZero(file.c_str(), u"S", u"unset"), 0);
  EXPECT_EQ(IsIniKeyNonZero(file.c_str(), u"S", u"missing"), 0);
  // A null section answers 0 like a missing key, although "on" exists in the file.
  EXPECT_EQ(IsIniKeyNonZero(file.c_str(), nullptr, u"on"), 0);
}

// ---- List refresh and the combined list file --------------------------------------------------------

TEST_F(InstallerInisTest, TheListRefreshBlanksOnlyKeysTheDriverLeavesEmpty) {
  Write(DriverIni(), LanguageSection(), u"MergeKey", u"driver-key");
  Write(IniPath(), Printer(), u"MergeKey", u"user-key");
  Write(IniPath(), Printer(), u"MergeSubKey", u"user-sub");
  // The outcome matches mode 2 of CopyDriverIniUserDefaults: the user's MergeKey survives because
  // the driver has one, MergeSubKey is blanked because it has none, and PresetRefresh becomes 1.
  EXPECT_EQ(RefreshUserLists(context_, nullptr), 1);
  EXPECT_EQ(Read(IniPath(), Printer(), u"MergeKey"), u"user-key");
  EXPECT_EQ(Read(IniPath(), Printer(), u"MergeSubKey"), u"");
  EXPECT_EQ(Read(IniPath(), Printer(), u"PresetRefresh"), u"1");
}

TEST_F(InstallerInisTest, TheCombinedListFileIsSplitIntoEachListedFile) {
  std::u16string language = LanguageSection();
  std::u16string defaults = DriverDir() + u"DEFAULT.RSB";
  Write(DriverIni(), language, u"DefaultRst", u"DEFAULT.RSB");
  // Entry 0 names the combined file, and the listed files start at 1. The count of 1 covers just
  // those, so entry 0 is not included in it.
  Write(defaults, language, u"Defqualityfiles0", u"QUALITY.LST");
  Write(defaults, language, u"NumDefqualityfiles", u"1");
  Write(defaults, language, u"Defqualityfiles1", u"Q1.rsq");
  // No combined preset file: the preset part is skipped.
  Write(defaults, language, u"NumDeficonfiles", u"1");
  Write(defaults, language, u"Deficonfiles1", u"P1.rsd");
  // In the combined file a section is named by the language followed by the file name. On import
  // the file name is dropped, and the keys land in the language section of Q1.rsq.
  Write(DriverDir() + u"QUALITY.LST", language + u"Q1.rsq", u"wdmQuality", u"5");
  // The listed files exist beforehand with a section of their own, which shows that the import
  // merges into them and does not replace them.
  Write(DriverDir() + u"Q1.rsq", u"other", u"kept", u"1");
  Write(DriverDir() + u"P1.rsd", u"other", u"kept", u"1");
  // The presets have a count but no entry 0. That part is skipped, and the answer is still 1.
  EXPECT_EQ(ImportDefaultListSections(context_), 1);
  EXPECT_EQ(Read(DriverDir() + u"Q1.rsq", language, u"wdmQuality"), u"5");
  EXPECT_EQ(Read(DriverDir() + u"Q1.rsq", u"other", u"kept"), u"1");
  EXPECT_EQ(Read(DriverDir() + u"P1.rsd", language, u"wdmQuality"), u"<missing>");

  // A combined preset file brings the three sections of each preset.
  Write(defaults, language, u"Deficonfiles0", u"PRESETS.LST");
  // Each section's value is its own prefix, so sections swapped during the split would show up as
  // a wrong value.
  for (const std::u16string& prefix : {std::u16string(u"condition"), std::u16string(u"disable"), language})
    Write(DriverDir() + u"PRESETS.LST", prefix + u"P1.rsd", u"from", prefix);
  EXPECT_EQ(ImportDefaultListSections(context_), 1);
  for (const std::u16string& prefix : {std::u16string(u"condition"), std::u16string(u"disable"), language})
    EXPECT_EQ(Read(DriverDir() + u"P1.rsd", prefix, u"from"), prefix);
}
}  // namespace
