// The scenario export over the sample printer's per-user lists: the name codes, the deployment
// settings file, the preset and quality copies, the file list, and the device section of a
// settings save.
#include "ui64/module_calls/scenario_export.h"

#include <gtest/gtest.h>

#include <string>

#include "list_files_fixture.h"
#include "persistence/settings_file.h"
#include "ui64/install/scenario_backup.h"
#include "winsub/codepage.h"
#include "winsub/host.h"
#include "winsub/profile.h"

namespace {

// 2020-03-14 09:26:53 UTC; the machine's local time is UTC.
constexpr long long kExportTimeMs = 1584178013000LL;

// Digits and the minus sign are ASCII, so each char widens to one UTF-16 unit.
std::u16string ExportNumber(int value) {
  std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// Turns the literal into a string object, so that + joins it to the file name's tail.
std::u16string ExportCode(const char16_t* text) { return text; }

TEST(ScenarioNameCodes, IncrementCarriesAndDecrementUndoesIt) {
  // The codes count in base 36 with digits before letters: 9 goes to A, and Z goes to 0 with a
  // carry to the left. AB9ZZZ carries three times and becomes ABA000. ZZZZZZ wraps to 000000, and
  // the decrement has to wrap back.
  struct Case {
    const char16_t* before;
    const char16_t* after;
  } cases[] = {
      {u"QOO28T", u"QOO28U"}, {u"ABCDEZ", u"ABCDF0"}, {u"ABCDE9", u"ABCDEA"},
      {u"AB9ZZZ", u"ABA000"}, {u"ZZZZZZ", u"000000"},
  };
  for (const Case& c : cases) {
    // The character after the code stays: the counter is six characters wide.
    std::u16string text = ExportCode(c.before) + u"1.rsb";
    IncrementNameCode(text.data());
    EXPECT_EQ(text, ExportCode(c.after) + u"1.rsb") << winsub::Utf16ToUtf8(c.before);
    DecrementNameCode(text.data());
    EXPECT_EQ(text, ExportCode(c.before) + u"1.rsb") << winsub::Utf16ToUtf8(c.after);
  }
}

TEST(ScenarioNameCodes, PseudoSecondsGiveTheSixDigitCode) {
  // Pseudo seconds count every month as 31 days and every year as 372. For 2020-03-14 that is 50 *
  // 372 + 2 * 31 + 13 = 18675 days; times 86400, plus 34013 seconds for 09:26:53, gives
  // 1613554013. The value orders and names exports but is no real Unix time. The third member of
  // SYSTEMTIME is the day of the week, before the day.
  struct Case {
    SYSTEMTIME time;
    DWORD seconds;
    const char16_t* code;
  } cases[] = {
      {{2020, 3, 6, 14, 9, 26, 53, 0}, 1613554013u, u"QOO28T"},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 0u, u"000000"},
      // Before 1970 the 32-bit value wraps and is taken as unsigned.
      {{1969, 12, 3, 31, 23, 59, 59, 0}, 0xFFFFFFFFu, u"Z141Z3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PseudoSecondsSince1970(&c.time), c.seconds);
    WCHAR code[kNameCodeChars + 1];
    // The filling shows that FormatBase36Code writes the terminator itself: an x left after the
    // six digits would appear in the comparison.
    for (WCHAR& ch : code) ch = u'x';
    FormatBase36Code(c.seconds, code);
    EXPECT_EQ(std::u16string(code), c.code);
  }
  WCHAR code[kNameCodeChars + 1];
  // 36^6 is below 2^32, so a DWORD can hold values that six digits cannot. Both sides of that
  // limit are checked; 0xFFFFFFFF above is reduced in the same way, to 2118184959, which is
  // Z141Z3.
  FormatBase36Code(2176782335u, code);  // 36^6 - 1
  EXPECT_EQ(std::u16string(code), u"ZZZZZZ");
  FormatBase36Code(2176782336u, code);  // the code is taken modulo 36^6
  EXPECT_EQ(std::u16string(code), u"000000");
}

TEST(ScenarioNameCodes, IndexCharactersStopAtThirtySix) {
  // A zero character means that the index has no place in a file name. This is what limits an
  // exported list to 36 copies, 0 to 9 and then A to Z.
  struct Case {
    int index;
    WCHAR c;
  } cases[] = {{0, u'0'},  {9, u'9'}, {10, u'A'}, {11, u'B'}, {15, u'F'},
               {35, u'Z'}, {36, 0},   {37, 0},    {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(ExportIndexChar(c.index), c.c) << c.index;
}

class ScenarioExportTest : public ListFilesTest {
 protected:
  void SetUp() override {
    ListFilesTest::SetUp();
    // The folder name and the name codes both come from the clock. Fixing it first lets the tests
    // spell out 20200314092653 and QOO28T, and lets a second export meet the folder of the first.
    ASSERT_TRUE(winsub::host::UseManualClock(1000000, kExportTimeMs));
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\lists"));
    ASSERT_TRUE(test_machine::MakeDriveDirectory(u"C:\\out"));
    // All ten custom size slots and both stamp slots must have a filled section, since an export
    // fails on an empty one.
    for (int slot = 0; slot < 10; ++slot) ASSERT_EQ(SaveFreeSize(context_, slot), 1);
    for (int stamp = 0; stamp < 2; ++stamp) ASSERT_EQ(SaveStamp(context_, stamp), 1);
  }

  // A preset file as the list writer leaves it: its items in the printer's section.
  void AddPreset(int index, const std::u16string& name) {
    std::u16string file = u"C:\\lists\\preset" + ExportNumber(index) + u".rst";
    Write(file, UserSection(), u"setmark", u"preset " + ExportNumber(index));
    // A section besides the printer's own, to show that a copy carries it over unchanged.
    Write(file, u"condition", u"when", u"always");
    PutIni(u"PresetList" + ExportNumber(index), file);
    PutIni(u"PresetList" + ExportNumber(index) + u"Name", name);
    PutIni(u"PresetList" + ExportNumber(index) + u"Comment", name + u" comment");
    // The count is set from the index, so entries have to be added from 0 upwards; adding a lower
    // index later would shorten the list.
    PutIni(u"Count", ExportNumber(index + 1));
  }
  void AddQuality(int index) {
    std::u16string file = u"C:\\lists\\quality" + ExportNumber(index) + u".rst";
    Write(file, UserSection(), u"qualitymark", u"quality " + ExportNumber(index));
    PutIni(u"QualityList" + ExportNumber(index), file);
    PutIni(u"QualityList" + ExportNumber(index) + u"Name", u"Quality " + ExportNumber(index));
    PutIni(u"QualityCount", ExportNumber(index + 1));
  }

  // The backup path as the save builds it, then the export.
  int Export() {
    backup_.assign(MAX_PATH, 0);
    // The answer -1 tells a path that could not be built from an export that failed, which gives
    // 0. A test expecting 0 therefore also proves that the path was made.
    if (!MakeScenarioBackupPath(kExport, backup_.data(), context_)) return -1;
    // The buffer stays MAX_PATH long, so c_str cuts it at the first zero. The folder keeps its
    // closing backslash because Backup appends a bare file name.
    folder_ = std::u16string(backup_.c_str());
    folder_ = folder_.substr(0, folder_.rfind(u'\\') + 1);
    return ExportScenarioData(kExport, backup_.data(), context_);
  }
  std::u16string Backup(const std::u16string& name) { return folder_ + name; }
  std::u16string Scenario(const std::u16string& file, const std::u16string& key) {
    return Read(file, u"ScenarioInstallData", key);
  }
  std::u16string Sections(const std::u16string& file) {
    WCHAR names[4096] = {};
    DWORD length = GetPrivateProfileSectionNamesW(names, 4096, file.c_str());
    std::u16string joined;
    // The profile function returns the names one after another, each with its own terminator,
    // hence the step of length plus one. The semicolon lets a search match the end of a name, so a
    // longer name that begins alike is not taken for it.
    for (DWORD i = 0; i < length; i += lstrlenW(names + i) + 1) joined += std::u16string(names + i) + u";";
    return joined;
  }

  static constexpr const char16_t* kExport = u"C:\\out\\scenario.rst";
  static constexpr const char16_t* kList = u"C:\\out\\scenario.lst";
  std::u16string backup_;
  std::u16string folder_;
};

TEST_F(ScenarioExportTest, ThreePresetsAndTwoQualitySetsAreNamedByTheTimeCode) {
  for (int i = 0; i < 3; ++i) AddPreset(i, u"Preset " + ExportNumber(i));
  for (int i = 0; i < 2; ++i) AddQuality(i);
  ASSERT_EQ(Export(), 1);
  EXPECT_EQ(folder_, DataFolder() + u"\\kolt\\20200314092653scenario\\");

  // The deployment file and the presets share the code QOO28T, and the quality sets take the next
  // one, QOO28U. Keys count from 1 but the character after the code counts from 0, so
  // Deficonfiles1 names RQOO28T0.rsd. RQOO28T1.rsb and RQOO28T1.rsd differ in their extension
  // alone.
  std::u16string rsb = Backup(u"RQOO28T1.rsb");
  const char16_t* listed[][2] = {
      {u"Deficonfiles1", u"%sysdir%RQOO28T0.rsd"},
      {u"Deficonfiles2", u"%sysdir%RQOO28T1.rsd"},
      {u"Deficonfiles3", u"%sysdir%RQOO28T2.rsd"},
      {u"Deficonfiles4", u"<missing>"},
      {u"Defqualityfiles1", u"%sysdir%RQOO28U0.rsq"},
      {u"Defqualityfiles2", u"%sysdir%RQOO28U1.rsq"},
      {u"Defqualityfiles3", u"<missing>"},
      {u"NumDeficonfiles", u"3"},
      {u"NumDefqualityfiles", u"2"},
      {u"FreeSizeCount", u"10"},
      {u"StampCount", u"2"},
  };
  for (const auto& key : listed)
    EXPECT_EQ(Read(rsb, Language(), key[0]), key[1]) << winsub::Utf16ToUtf8(key[0]);
  EXPECT_NE(Read(rsb, Language(), u"RstVersion"), u"<missing>");
  EXPECT_EQ(Read(rsb, Language(), u"rdmServerLogCode"), u"<missing>");  // the log-code items stay out
  EXPECT_EQ(Scenario(rsb, u"DefaultRstName"), kExport);
  // The last slot of each kind, size 9 of ten and stamp 1 of two, shows that the copying reaches
  // the end of both ranges.
  WCHAR name[kPrinterNameChars];
  EXPECT_NE(Read(rsb, FreeSizeKeyName(name, kPrinterNameChars, 9, context_), u"wdmFreeSizeWidth"),
            u"<missing>");
  EXPECT_NE(Read(rsb, StampKeyName(name, kPrinterNameChars, 1, context_), u"rdmWmID"), u"<missing>");

  // The copy moves the keys of the user's section into the language section and adds the name and
  // comment there, taken from the list's keys and not from the preset file. Other sections keep
  // their names.
  for (int i = 0; i < 3; ++i) {
    std::u16string rsd = Backup(u"RQOO28T" + ExportNumber(i) + u".rsd");
    EXPECT_EQ(Read(rsd, Language(), u"setmark"), u"preset " + ExportNumber(i));
    EXPECT_EQ(Read(rsd, Language(), u"setname"), u"Preset " + ExportNumber(i));
    EXPECT_EQ(Read(rsd, Language(), u"setcomment"), u"Preset " + ExportNumber(i) + u" comment");
    EXPECT_EQ(Read(rsd, u"condition", u"when"), u"always");
    EXPECT_EQ(Scenario(rsd, u"DriverType"), u"KOLT");
  }
  for (int i = 0; i < 2; ++i) {
    std::u16string rsq = Backup(u"RQOO28U" + ExportNumber(i) + u".rsq");
    EXPECT_EQ(Read(rsq, Language(), u"qualitymark"), u"quality " + ExportNumber(i));
    EXPECT_EQ(Read(rsq, Language(), u"qualityname"), u"Quality " + ExportNumber(i));
  }

  const char16_t* files[][2] = {
      {u"MELVOKOLTDriverFileList", u"1"}, {u"DefaultRst", u"RQOO28T1.rsb"},
      {u"OtherFiles1", u"RQOO28T0.rsd"},  {u"OtherFiles2", u"RQOO28T1.rsd"},
      {u"OtherFiles3", u"RQOO28T2.rsd"},  {u"OtherFiles4", u"RQOO28U0.rsq"},
      {u"OtherFiles5", u"RQOO28U1.rsq"},
  };
  for (const auto& key : files) {
    // Values that begin with R are file names, which the list stores with their full path; the
    // leading "1" is compared as it stands. Presets and quality sets share one numbering, presets
    // first, so two sets after three presets are OtherFiles4 and 5.
    std::u16string expected = key[1][0] == u'R' ? Backup(key[1]) : key[1];
    EXPECT_EQ(Scenario(kList, key[0]), expected) << winsub::Utf16ToUtf8(key[0]);
  }
  EXPECT_EQ(Scenario(kList, u"OtherFiles6"), u"<missing>");
  // The four keys that name the driver go into every file of the export.
  for (const std::u16string& file : {std::u16string(kExport), std::u16string(kList), rsb}) {
    EXPECT_EQ(Scenario(file, u"DriverType"), u"KOLT");
    EXPECT_EQ(Scenario(file, u"RstFileOSVersion"), u"1");
    EXPECT_EQ(Scenario(file, u"DriverVersion"), u"9.01");
    EXPECT_EQ(Scenario(file, u"DrvInst"), kUiDriver);
  }
}

TEST_F(ScenarioExportTest, WithoutPresetsTheCountIsZeroAndTheQualitySetsStillGo) {
  AddQuality(0);
  ASSERT_EQ(Export(), 1);
  std::u16string rsb = Backup(u"RQOO28T1.rsb");
  EXPECT_EQ(Read(rsb, Language(), u"NumDeficonfiles"), u"0");
  EXPECT_EQ(Read(rsb, Language(), u"Deficonfiles1"), u"<missing>");
  // The quality code is still QOO28U: the step to the next code does not depend on there being
  // presets. In the file list the set moves up to number 1.
  EXPECT_EQ(Read(rsb, Language(), u"Defqualityfiles1"), u"%sysdir%RQOO28U0.rsq");
  EXPECT_TRUE(test_machine::DriveFileExists(Backup(u"RQOO28U0.rsq")));
  EXPECT_EQ(Scenario(kList, u"OtherFiles1"), Backup(u"RQOO28U0.rsq"));
}

TEST_F(ScenarioExportTest, TheFileListOfAnEarlierExportKeepsNoEntryOfItsOwn) {
  AddPreset(0, u"Preset 0");
  // This export lists one file, so it would not overwrite OtherFiles2 by itself. The key
  // disappears because the old ScenarioInstallData entries are dropped before the new ones stand
  // there, while other sections are kept.
  Write(kList, u"ScenarioInstallData", u"OtherFiles2", u"C:\\old\\RAAAAAA1.rsd");
  Write(kList, u"Other", u"Kept", u"1");
  ASSERT_EQ(Export(), 1);
  EXPECT_EQ(Scenario(kList, u"OtherFiles1"), Backup(u"RQOO28T0.rsd"));
  EXPECT_EQ(Scenario(kList, u"OtherFiles2"), u"<missing>");
  EXPECT_EQ(Read(kList, u"Other", u"Kept"), u"1");
}

TEST_F(ScenarioExportTest, AnEmptySlotSectionFailsBeforeAnyCopy) {
  AddPreset(0, u"Preset 0");
  struct Case {
    const char16_t* what;
    // Both key name functions have this signature, so one loop can empty a slot of either kind.
    WCHAR* (*nameOf)(WCHAR*, DWORD, int, PrinterContext*);
    int slot;
  } cases[] = {{u"stamp", StampKeyName, 1}, {u"custom size", FreeSizeKeyName, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(c.what));
    WCHAR name[kPrinterNameChars];
    ASSERT_NE(c.nameOf(name, kPrinterNameChars, c.slot, context_), nullptr);
    // The section is put aside before it is emptied and written back after the check. Otherwise
    // the second case would fail because of the first, and the closing export could not succeed.
    std::u16string kept(32767, 0);
    GetPrivateProfileSectionW(name, kept.data(), 32767, IniPath().c_str());
    // The literal and its own terminator make the double zero of an empty block, which leaves the
    // section without keys.
    ASSERT_TRUE(WritePrivateProfileSectionW(name, u"\0", IniPath().c_str()));
    EXPECT_EQ(Export(), 0);
    EXPECT_FALSE(test_machine::DriveFileExists(Backup(u"RQOO28T0.rsd")));
    EXPECT_FALSE(test_machine::DriveFileExists(kList));
    ASSERT_TRUE(WritePrivateProfileSectionW(name, kept.c_str(), IniPath().c_str()));
  }
  EXPECT_EQ(Export(), 1);
}

TEST_F(ScenarioExportTest, AnEmptyPresetFileFailsTheExport) {
  AddPreset(0, u"Preset 0");
  // The list still counts and names the preset, but its path now leads to no file, so there is no
  // section to copy. The export has to fail without leaving an empty copy behind.
  PutIni(u"PresetList0", u"C:\\lists\\missing.rst");
  EXPECT_EQ(Export(), 0);
  EXPECT_FALSE(test_machine::DriveFileExists(Backup(u"RQOO28T0.rsd")));
}

TEST_F(ScenarioExportTest, ListsPastThirtySixEntriesAreNamedNoFurther) {
  constexpr int kEntries = 40;
  for (int i = 0; i < kEntries; ++i) AddQuality(i);
  ASSERT_EQ(Export(), 1);
  std::u16string rsb = Backup(u"RQOO28T1.rsb");
  // The number written is that of the files named, 36, not the 40 entries of the list. Entry 36
  // has index 35 and so the character Z.
  EXPECT_EQ(Read(rsb, Language(), u"NumDefqualityfiles"), u"36");
  EXPECT_EQ(Read(rsb, Language(), u"Defqualityfiles36"), u"%sysdir%RQOO28UZ.rsq");
  EXPECT_EQ(Read(rsb, Language(), u"Defqualityfiles37"), u"<missing>");
  EXPECT_EQ(Scenario(kList, u"OtherFiles36"), Backup(u"RQOO28UZ.rsq"));
  EXPECT_EQ(Scenario(kList, u"OtherFiles37"), u"<missing>");
  // Nothing but the deployment file and the 36 copies lies in the folder.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder_ + u"*.*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  int files = 0;
  do {
    // The pattern also finds the "." and ".." entries, which are directories and must not be
    // counted.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_EQ(files, 37);
}

// An export of the same name in the same second finds the folder of the first: the
// deployment file it leaves is its own, each section once, nothing of the first kept.
TEST_F(ScenarioExportTest, AnExportRepeatedInTheSameSecondLeavesTheSameFiles) {
  AddPreset(0, u"Preset 0");
  AddQuality(0);
  ASSERT_EQ(Export(), 1);
  const std::u16string rsb = Backup(u"RQOO28T1.rsb");
  // The bytes are kept before the stale key is planted. If the second export merged into the file
  // it finds, that key would survive and the comparison would fail.
  const std::string first = test_machine::ReadDriveFile(rsb);
  const std::string copy = test_machine::ReadDriveFile(Backup(u"RQOO28T0.rsd"));
  Write(rsb, Language(), u"stale", u"1");
  ASSERT_EQ(Export(), 1);
  EXPECT_EQ(test_machine::ReadDriveFile(rsb), first);
  EXPECT_EQ(test_machine::ReadDriveFile(Backup(u"RQOO28T0.rsd")), copy);
  EXPECT_NE(Sections(rsb).find(u"ScenarioInstallData;"), std::u16string::npos);
}

// A copy is made whole in memory and written once; its bytes are those the profile
// functions give a new file written section by section, in the ANSI code page.
TEST_F(ScenarioExportTest, EachCopyHoldsItsSectionsInTheProfileLayout) {
  // The accented letters are one byte each, E9, in the ANSI code page, so the comparison below
  // would show a copy written as UTF-8 or UTF-16.
  AddPreset(0, u"Pr\u00e9s\u00e9lection");
  AddQuality(0);
  ASSERT_EQ(Export(), 1);
  std::string language = winsub::Utf16ToAnsi(Language());
  // The driver's keys come last in both kinds of copy, after the language section and whatever
  // other sections the source had.
  std::string driverKeys =
      "[ScenarioInstallData]\r\nDriverType=KOLT\r\nRstFileOSVersion=1\r\n"
      "DriverVersion=9.01\r\nDrvInst=" +
      winsub::Utf16ToAnsi(kUiDriver) + "\r\n";
  EXPECT_EQ(test_machine::ReadDriveFile(Backup(u"RQOO28T0.rsd")),
            "[" + language +
                "]\r\nsetmark=preset 0\r\nsetname=Pr\xe9s\xe9lection\r\n"
                "setcomment=Pr\xe9s\xe9lection comment\r\n[condition]\r\nwhen=always\r\n" +
                driverKeys);
  EXPECT_EQ(test_machine::ReadDriveFile(Backup(u"RQOO28U0.rsq")),
            "[" + language + "]\r\nqualitymark=quality 0\r\nqualityname=Quality 0\r\n" + driverKeys);
}

// Every file the export makes itself holds its sections as the profile functions lay them
// out when each is written in turn into a new file.
TEST_F(ScenarioExportTest, EveryFileItMakesHasTheLayoutOfSectionWrites) {
  AddPreset(0, u"Preset 0");
  AddQuality(0);
  ASSERT_EQ(Export(), 1);
  for (const char16_t* name : {u"RQOO28T1.rsb", u"RQOO28T0.rsd", u"RQOO28U0.rsq"}) {
    SCOPED_TRACE(winsub::Utf16ToUtf8(name));
    const std::u16string file = Backup(name);
    const std::u16string reference = u"C:\\out\\reference.ini";
    // One reference file serves all three names; without the delete it would still hold the
    // sections of the file before.
    DeleteFileW(reference.c_str());
    std::u16string sections(4096, 0);
    DWORD length = GetPrivateProfileSectionNamesW(sections.data(), 4096, file.c_str());
    ASSERT_GT(length, 0u);
    std::u16string block(32767, 0);
    // The names come in the order of the file, so writing each section in turn repeats that order
    // in the reference. A section without keys would read as length 0 and stop the test.
    for (DWORD i = 0; i < length; i += lstrlenW(sections.c_str() + i) + 1) {
      const WCHAR* section = sections.c_str() + i;
      ASSERT_GT(GetPrivateProfileSectionW(section, block.data(), 32767, file.c_str()), 0u);
      ASSERT_TRUE(WritePrivateProfileSectionW(section, block.c_str(), reference.c_str()));
    }
    EXPECT_EQ(test_machine::ReadDriveFile(file), test_machine::ReadDriveFile(reference));
  }
}

// A copy that cannot be replaced fails the export and stays as it was, and the temporary
// file it was written to goes again.
TEST_F(ScenarioExportTest, ACopyThatCannotBeReplacedStaysWhole) {
  AddPreset(0, u"Preset 0");
  ASSERT_EQ(Export(), 1);
  const std::u16string copy = Backup(u"RQOO28T0.rsd");
  // Unlike anything the export writes, so even a partial overwrite would show in the byte
  // comparison.
  const std::string old = "[old]\r\nkept=1\r\n";
  ASSERT_TRUE(test_machine::WriteDriveFile(copy, old));
  // Read-only blocks the replacement alone: the clock has not moved, so the second export targets
  // this same file again.
  ASSERT_TRUE(SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Export(), 0);
  EXPECT_EQ(test_machine::ReadDriveFile(copy), old);
  WIN32_FIND_DATAW found;
  // The temporary file lies in the export's folder under a name that begins with a tilde, so a
  // search that finds nothing shows it was removed.
  HANDLE search = FindFirstFileW((folder_ + u"~*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  // Windows does not delete a read-only file, so the attribute is taken off before the test ends.
  ASSERT_TRUE(SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST_F(ScenarioExportTest, TheDeviceSectionGoesToTheDataFolderUnderTheDriverName) {
  // Read before the call, to show at the end that serializing leaves the printer's name in the
  // context as it was.
  std::u16string printer = Printer();
  std::u16string list = DataFile(u"QV71N855.txt");
  // The path passed in does not decide where the section goes: no file may appear there, and the
  // section is looked for in the data folder instead.
  EXPECT_EQ(SerializeDeviceSection(printer_, u"C:\\out\\ignored.rst", 0, context_), 1);
  EXPECT_FALSE(test_machine::DriveFileExists(u"C:\\out\\ignored.rst"));
  EXPECT_NE(Sections(list).find(u"KOLTRsdSection;"), std::u16string::npos)
      << winsub::Utf16ToUtf8(Sections(list));
  EXPECT_EQ(Printer(), printer);
}

}  // namespace
