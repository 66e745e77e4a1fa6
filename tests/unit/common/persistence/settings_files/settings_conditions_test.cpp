// The conditions of a delivered settings file over a description whose rule on
// "RPD_ConditionOption" disables three options by the copies setting, the switch per driver,
// the tint-block key test, the configuration paths and the copy of a file into another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings_file_fixture.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/settings_image.h"
#include "tables/setting_ids.h"
#include "winsub/sysinfo.h"

namespace {

// Copies c in 0..7 disables X (Opt_Step1) when c >= 4, Y (Opt_Duplex) when bit 1 of c is set
// and Z (Opt_HDD) when c is odd.
const char kConditionRule[] =
    "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
    "*OpenUI *RPD_ConditionOption: PickOne\n"
    "*RPD_ConditionOption Opt_Step1: \"1\"\n*RPD_ConditionOption Opt_Duplex: \"2\"\n"
    "*RPD_ConditionOption Opt_HDD: \"3\"\n*CloseUI: *RPD_ConditionOption\n"
    "*Judge 1=JX: RPD_IDC_PRESET_EDIT_COPIES >= 4\n"
    "*Judge 2=JY: ((RPD_IDC_PRESET_EDIT_COPIES == 2) || (RPD_IDC_PRESET_EDIT_COPIES == 3)) || "
    "((RPD_IDC_PRESET_EDIT_COPIES == 6) || (RPD_IDC_PRESET_EDIT_COPIES == 7))\n"
    "*Judge 3=JZ: ((RPD_IDC_PRESET_EDIT_COPIES == 1) || (RPD_IDC_PRESET_EDIT_COPIES == 3)) || "
    "((RPD_IDC_PRESET_EDIT_COPIES == 5) || (RPD_IDC_PRESET_EDIT_COPIES == 7))\n"
    "*Item 1: { { Opt_Step1 JX NULL NULL } { Opt_Duplex JY NULL NULL } { Opt_HDD JZ NULL NULL } }\n"
    "*Exclusive: { RPD_ConditionOption NULL NULL Item1 NULL NULL NULL NULL }\n";

// Uses the copies number as a switch: its three low bits decide which of the three options are
// disabled, so a test can set any combination of truth values with a single setting.
class ConditionTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    InstallSnippet(kConditionRule);
    ASSERT_NE(OpenPrinter(u"P"), nullptr);
  }
  // A file whose "condition" section holds the keys given ("a_b=expression" lines).
  std::u16string Conditions(const std::string& lines) {
    // Every call with lines replaces c.rsd completely, so no condition of an earlier call remains.
    std::u16string path = FilePath(u"c.rsd");
    WriteFile(path, "[condition]\r\n" + lines);
    return path;
  }
  // A term is true when the option it names is disabled. The copies number is set first because
  // the rule derives the disabled options from it: 5 makes Opt_Step1 and Opt_HDD true and
  // Opt_Duplex false.
  int Holds(const std::string& expression, int copies) {
    SetItemValue(context_, kSetting_dmCopies, copies);
    return EvalConditionOptions(Conditions("ConditionOption0_0=" + expression + "\r\n").c_str(), context_);
  }
};

TEST_F(ConditionTest, TermsReadLeftToRightWithOrBindingTighter) {
  struct Case {
    const char* expression;
    bool (*expected)(bool x, bool y, bool z);
  };
  // The second row shows the unusual binding. With copies 1 only Z is true: x && (y || z) is
  // false, while the usual reading (x && y) || z would be true. An unknown name is false even when
  // negated, and a blank after "!" or an operator in front leaves an empty name, which is false
  // too.
  const Case cases[] = {
      {"Opt_Step1 | Opt_Duplex & Opt_HDD", [](bool x, bool y, bool z) { return (x || y) && z; }},
      {"Opt_Step1 & Opt_Duplex | Opt_HDD", [](bool x, bool y, bool z) { return x && (y || z); }},
      {"!Opt_Step1", [](bool x, bool, bool) { return !x; }},
      {"\t Opt_Step1\t|Opt_HDD ", [](bool x, bool, bool z) { return x || z; }},
      {"Unknown", [](bool, bool, bool) { return false; }},
      {"!Unknown", [](bool, bool, bool) { return false; }},
      {"Unknown | Opt_HDD", [](bool, bool, bool z) { return z; }},
      {"! Opt_Step1", [](bool, bool, bool) { return false; }},
      {"& Opt_Step1", [](bool, bool, bool) { return false; }},
  };
  for (const Case& c : cases)
    for (int copies = 0; copies < 8; ++copies) {
      // The same bits the rule uses: copies 6 gives x and y true and z false.
      bool x = copies >= 4, y = (copies & 2) != 0, z = (copies & 1) != 0;
      EXPECT_EQ(Holds(c.expression, copies), c.expected(x, y, z) ? 1 : 0)
          << c.expression << " copies " << copies;
    }
}

TEST_F(ConditionTest, GroupsMustAllHoldAndOneAlternativeSuffices) {
  // Set once for all rows; evaluating a file does not change it.
  SetItemValue(context_, kSetting_dmCopies, 4);  // X true, Y and Z false
  struct Case {
    const char* lines;
    int expected;
  };
  // In a key the first number is the group and the second the alternative. Alternatives are read
  // from 0 until one is missing, and one that holds is enough for its group. An empty expression
  // sets no condition, so the last row holds like a file without any keys.
  const Case cases[] = {
      {"", 1},
      {"ConditionOption0_0=Opt_Duplex\r\n", 0},
      {"ConditionOption0_0=Opt_Duplex\r\nConditionOption0_1=Opt_Step1\r\n", 1},
      // Alternative 2 is never read without alternative 1.
      {"ConditionOption0_0=Opt_Duplex\r\nConditionOption0_2=Opt_Step1\r\n", 0},
      // Group 2 is read although group 1 is missing.
      {"ConditionOption0_0=Opt_Step1\r\nConditionOption2_0=Opt_HDD\r\n", 0},
      {"ConditionOption0_0=Opt_Step1\r\nConditionOption2_0=!Opt_HDD\r\n", 1},
      {"ConditionOption3_0=\r\n", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EvalConditionOptions(Conditions(c.lines).c_str(), context_), c.expected) << c.lines;
}

TEST_F(ConditionTest, TheTokenScanReportsNameNegationAndOperator) {
  WCHAR name[8];
  // Values the scan does not report, so an output it left unset would show.
  int negated = -1, andAfter = -1;
  // Nine characters are used up: two blanks, "!", the name of three, two blanks and the "&". The
  // caller goes on reading right after the operator.
  EXPECT_EQ(ScanConditionToken(u"  !Abc  & Z", name, 8, &negated, &andAfter), 9);
  EXPECT_EQ(std::u16string(name), u"Abc");
  EXPECT_EQ(negated, 1);
  EXPECT_EQ(andAfter, 1);
  // The answer counts the whole name and the bar, 15 + 1, although only seven characters are
  // stored. Otherwise the rest of a long name would be read as the next term.
  EXPECT_EQ(ScanConditionToken(u"LongerThanSeven|", name, 8, &negated, &andAfter), 16);
  EXPECT_EQ(std::u16string(name), u"LongerT") << "a long name is cut, never written past the buffer";
  EXPECT_EQ(andAfter, 0);
  // The name ends at the blank right after "!", so it is empty and X remains for the next call.
  EXPECT_EQ(ScanConditionToken(u"! X", name, 8, &negated, &andAfter), 2);
  EXPECT_EQ(std::u16string(name), u"");
}

// A fixture of its own, because ConditionTest installs the condition rule in its SetUp.
class NoConditionNodeTest : public SettingsFileTest {};

TEST_F(NoConditionNodeTest, WithoutTheConditionNodeEveryFileHolds) {
  InstallSnippet("");
  PrinterContext* plain = OpenPrinter(u"Q");
  ASSERT_NE(plain, nullptr);
  std::u16string path = FilePath(u"c.rsd");
  WriteFile(path, "[condition]\r\nConditionOption0_0=Opt_Step1\r\n");
  // With no RPD_ConditionOption in the description the file's conditions have nothing to refer to
  // and don't count, so the answer is 1, not the 0 an unknown name gives elsewhere.
  EXPECT_EQ(EvalConditionOptions(path.c_str(), plain), 1);
}

// The key is the driver's name. Only a nonzero value under that name turns the file off, and 2
// shows that it need not be 1; other drivers' keys don't matter.
TEST_F(ConditionTest, TheDisableSectionTurnsAFileOffForItsDriver) {
  std::u16string path = FilePath(u"d.rsd");
  WriteFile(path, "[disable]\r\nOther driver=1\r\n");
  EXPECT_EQ(IsSettingsFileEnabledForDriver(path.c_str(), context_), 1);
  WriteFile(path, "[disable]\r\nMELVO fendal LT K3300 KOLT=0\r\n");
  EXPECT_EQ(IsSettingsFileEnabledForDriver(path.c_str(), context_), 1);
  WriteFile(path, "[disable]\r\nMELVO fendal LT K3300 KOLT=2\r\n");
  EXPECT_EQ(IsSettingsFileEnabledForDriver(path.c_str(), context_), 0);
}

TEST_F(ConditionTest, TheTintBlockKeyTestDependsOnTheExtension) {
  // The key tested is the watermark function's, while the setting that brings the test into play
  // is the tint block's.
  std::u16string key = Name(context_, kSetting_rdmFuncSelectWaterMark);
  std::string k(key.begin(), key.end());
  std::u16string user = GetUserIniSection(context_);
  std::u16string code = CopyLanguageCode(context_);
  std::string language(code.begin(), code.end());
  struct Case {
    const char16_t* name;
    std::string text;
    int expected;
  };
  // An .rsr file is searched in the user's section and an .rsd file in the section of the language
  // code. A key of 1 forbids the file; 0 or no key allows it. The .rst file is refused even though
  // it is empty.
  const Case cases[] = {
      {u"a.rsr", "[" + std::string(user.begin(), user.end()) + "]\r\n" + k + "=0\r\n", 1},
      {u"b.rsr", "[" + std::string(user.begin(), user.end()) + "]\r\n" + k + "=1\r\n", 0},
      {u"c.rsd", "[" + language + "]\r\n" + k + "=1\r\n", 0},
      {u"d.rsd", "[" + language + "]\r\n", 1},
      {u"e.rst", "", 0},
  };
  for (const Case& c : cases) {
    std::u16string path = FilePath(c.name);
    WriteFile(path, c.text);
    // With the tint block off the file's text and extension play no part, so every row must be
    // allowed.
    SetItemValue(context_, kSetting_rdmFunc2SelectTintBlockUI, 0);
    EXPECT_EQ(IsSettingsFileAllowedByKey(path.c_str(), context_), 1);
    SetItemValue(context_, kSetting_rdmFunc2SelectTintBlockUI, 1);
    EXPECT_EQ(IsSettingsFileAllowedByKey(path.c_str(), context_), c.expected)
        << std::string(c.name, c.name + 5);
  }
}

// ---- Paths -------------------------------------------------------------------------------------

TEST_F(ConditionTest, ConfigurationPathsExpandOverTheFivePrefixes) {
  WCHAR folder[MAX_PATH];
  ASSERT_GT(GetDataFolder(folder, MAX_PATH, context_), 0u);
  std::u16string data = folder;
  // The data folder may come with or without a closing backslash; the expected paths need exactly
  // one.
  if (data.back() != u'\\') data += u'\\';
  std::u16string driverDir = test_machine::kDriverDir;
  WCHAR system[MAX_PATH];
  WCHAR windows[MAX_PATH];
  // The inner call fills the buffer and answers its length, which the string constructor then
  // uses.
  std::u16string systemDir = std::u16string(system, GetSystemDirectoryW(system, MAX_PATH)) + u"\\";
  std::u16string windowsDir = std::u16string(windows, GetWindowsDirectoryW(windows, MAX_PATH)) + u"\\";
  struct Case {
    std::u16string path;
    std::u16string driverMode;
    std::u16string otherwise;
  };
  // In driver mode %WINDIR%, ".\\" and a bare name lead to the driver's folder and %sysdir% to the
  // data folder. Otherwise they lead to the Windows and system folders. A full path stays as it is
  // in both modes.
  const Case cases[] = {
      {u"%WINDIR%\\a.rsd", driverDir + u"a.rsd", windowsDir + u"a.rsd"},
      {u"%sysdir%\\b.rsd", data + u"b.rsd", systemDir + u"b.rsd"},
      {u".\\c.rsd", driverDir + u"c.rsd", systemDir + u"c.rsd"},
      {u"c.rsd", driverDir + u"c.rsd", systemDir + u"c.rsd"},
      {u"D:\\x\\d.rsd", u"D:\\x\\d.rsd", u"D:\\x\\d.rsd"},
  };
  for (const Case& c : cases)
    for (int mode : {1, 0}) {
      // The path is expanded in place, so each mode needs a fresh copy of the original.
      WCHAR path[MAX_PATH];
      WideCopy(path, MAX_PATH, c.path.c_str());
      EXPECT_EQ(ResolveConfigFilePath(path, MAX_PATH, mode, context_), 1);
      EXPECT_EQ(std::u16string(path), mode == 1 ? c.driverMode : c.otherwise) << mode;
    }
  WCHAR parent[MAX_PATH] = u"..\\e.rsd";
  EXPECT_EQ(ResolveConfigFilePath(parent, MAX_PATH, 1, context_), 1);
  std::u16string up = systemDir.substr(0, systemDir.size() - 1);
  EXPECT_EQ(std::u16string(parent), up.substr(0, up.rfind(u'\\') + 1) + u"e.rsd");

  // The prefix has 9 characters, and with 251 more the path reaches 260, which is MAX_PATH.
  std::u16string longName = u"%windir%\\" + std::u16string(251, u'x');
  ASSERT_EQ(longName.size(), 260u);
  // Larger than the text, so the refusal comes from the path's length and not from a lack of room.
  WCHAR tooLong[400];
  WideCopy(tooLong, 400, longName.c_str());
  EXPECT_EQ(ResolveConfigFilePath(tooLong, 400, 0, context_), 0);
  // The name itself fits into 12 cells, but with the system folder in front of it no longer does.
  WCHAR small[12] = u"c.rsd";
  EXPECT_EQ(ResolveConfigFilePath(small, 12, 0, context_), 0) << "a result that does not fit";
}

TEST_F(ConditionTest, AnExistingConfigFileNeedsABaseAndAShortExtension) {
  // In order: no extension, an extension of four letters, and an extension without a base name.
  for (const char16_t* name : {u"name", u"name.abcd", u".rsd"}) {
    WCHAR path[MAX_PATH];
    WideCopy(path, MAX_PATH, name);
    EXPECT_EQ(ResolveExistingConfigFile(path, MAX_PATH, context_), 0) << std::u16string(name).size();
  }
  WCHAR good[MAX_PATH] = u"name.rsd";
  EXPECT_EQ(ResolveExistingConfigFile(good, MAX_PATH, context_), 1);
  WCHAR rsd[MAX_PATH];
  // Only the extension changes and the folder stays, whereas the .rsq copy below keeps just the
  // base name and moves to the data folder.
  EXPECT_EQ(MakeRsdFileName(rsd, u"C:\\a\\b.rst", MAX_PATH), 1);
  EXPECT_EQ(std::u16string(rsd), u"C:\\a\\b.rsd");
  WCHAR copy[MAX_PATH];
  ASSERT_EQ(MakeRsqCopyName(copy, u"C:\\a\\b.rsr", MAX_PATH, context_), 1);
  WCHAR folder[MAX_PATH];
  GetDataFolder(folder, MAX_PATH, context_);
  std::u16string expected = folder;
  if (expected.back() != u'\\') expected += u'\\';
  EXPECT_EQ(std::u16string(copy), expected + u"b.rsq");
}

// ---- Copy --------------------------------------------------------------------------------------

TEST_F(ConditionTest, ACopyTakesConditionsItemsAndReadonlyAndLeavesTheImage) {
  std::u16string printer = PrinterNameWithServer(context_);
  std::string p(printer.begin(), printer.end());
  std::u16string copiesName = Name(context_, kSetting_dmCopies);
  std::string copies(copiesName.begin(), copiesName.end());
  std::u16string code = CopyLanguageCode(context_);
  std::string language(code.begin(), code.end());
  std::u16string source = FilePath(u"source.rsd");
  std::u16string target = FilePath(u"target.rsr");
  // A delivered file keeps its items under the language code; the copy has to put them under the
  // printer's name in the target.
  WriteFile(source, "[condition]\r\nConditionOption0_0=Opt_HDD\r\n[disable]\r\nX=1\r\n[" + language +
                        "]\r\nReadonly=yes\r\n" + copies + "=6\r\n");
  WriteFile(target,
            "[condition]\r\nConditionOption5_0=Old\r\n[" + p + "]\r\n" + copies + "=2\r\nOther=1\r\n");
  // Differs from the 6 in the source and the 2 in the target, so the value found afterwards tells
  // which of the three was written.
  SetItemValue(context_, kSetting_dmCopies, 3);
  std::vector<BYTE> before(context_->settingsImage, context_->settingsImage + kSettingsImageBytes);
  EXPECT_EQ(CopySettingFileConditions(target.c_str(), source.c_str(), 0, context_), 1);
  // Copying between files must not leave the source's values in the open printer's settings.
  EXPECT_EQ(std::vector<BYTE>(context_->settingsImage, context_->settingsImage + kSettingsImageBytes),
            before);
  EXPECT_EQ(Key(target, u"condition", u"ConditionOption0_0"), u"Opt_HDD");
  // The condition section is replaced, not merged: a leftover group would still have to hold.
  EXPECT_EQ(Key(target, u"condition", u"ConditionOption5_0"), u"<missing>");
  EXPECT_EQ(Key(target, u"disable", u"X"), u"1");
  EXPECT_EQ(Key(target, printer, copiesName), u"6");
  EXPECT_EQ(Key(target, printer, u"Readonly"), u"yes");
  // The target had no header before; the copy writes one along with the items.
  EXPECT_NE(Key(target, printer, u"RstVersion"), u"<missing>");

  std::string kept = ReadFile(target);
  EXPECT_EQ(CopySettingFileConditions(target.c_str(), FilePath(u"none.rsd").c_str(), 0, context_), 0);
  EXPECT_EQ(ReadFile(target), kept) << "a missing source changes nothing";
}

// A delivered file without the language section has no items to copy: the copy takes its
// conditions and writes no settings (the context's own would stand in for the file's).
TEST_F(ConditionTest, ACopyFromAFileWithoutItsLanguageSectionWritesNoSettings) {
  std::u16string printer = PrinterNameWithServer(context_);
  std::u16string source = FilePath(u"other.rsd");
  std::u16string target = FilePath(u"other.rsr");
  // Makes sure the machine's language isn't the one in the file, or the section would be found and
  // the test would prove nothing.
  ASSERT_NE(CopyLanguageCode(context_), std::u16string(u"zz"));
  WriteFile(source, "[condition]\r\nConditionOption0_0=Opt_HDD\r\n[zz]\r\nsetname=Other\r\n");
  // The copy still counts as done, since the conditions were taken.
  EXPECT_EQ(CopySettingFileConditions(target.c_str(), source.c_str(), 0, context_), 1);
  EXPECT_EQ(Key(target, u"condition", u"ConditionOption0_0"), u"Opt_HDD");
  EXPECT_EQ(Key(target, printer, u"RstVersion"), u"<missing>");
  EXPECT_EQ(Key(target, printer, Name(context_, kSetting_dmCopies)), u"<missing>");
}

// The target's condition section is replaced by one write: a write that fails leaves the old
// section, never none.
TEST_F(ConditionTest, AFailedWriteLeavesTheOldConditionSection) {
  std::u16string source = FilePath(u"new.rsd");
  std::u16string target = FilePath(u"old.rsr");
  WriteFile(source, "[condition]\r\nConditionOption0_0=Opt_HDD\r\n");
  // Writes the old target again before each attempt, so every failure starts from the same state.
  auto copy = [&] {
    WriteFile(target, "[condition]\r\nConditionOption5_0=Old\r\n");
    return CopySettingFileConditions(target.c_str(), source.c_str(), 0, context_) == 1;
  };
  // Accepts just two outcomes: the new section alone or the old one alone. Both keys together
  // would be a mix, and neither would mean the section was lost.
  auto whole = [&] {
    std::u16string now = Key(target, u"condition", u"ConditionOption0_0");
    std::u16string old = Key(target, u"condition", u"ConditionOption5_0");
    EXPECT_TRUE((now == u"Opt_HDD" && old == u"<missing>") || (now == u"<missing>" && old == u"Old"));
  };
  // The copy must leave a whole section after each failed profile write and succeed in the end.
  EXPECT_TRUE(FailEach({FaultKind::kProfileWrite}, copy, whole).succeeded);
}

TEST_F(ConditionTest, ALongConditionSectionIsCopiedWhole) {
  std::u16string source = FilePath(u"long.rsd");
  std::u16string target = FilePath(u"long.rsr");
  std::string lines;
  // The lines come to 58,890 characters, well beyond the size asserted next.
  for (int i = 0; i < 2000; ++i) lines += "Key" + std::to_string(i) + "=" + std::string(20, 'v') + "\r\n";
  ASSERT_GT(lines.size(), 30720u);
  WriteFile(source, "[condition]\r\n" + lines + "[en]\r\n");
  WriteFile(target, "");
  EXPECT_EQ(CopySettingFileConditions(target.c_str(), source.c_str(), 0, context_), 1);
  // The last key would be the first to go if the section were cut.
  EXPECT_EQ(Key(target, u"condition", u"Key1999"), std::u16string(20, u'v'));
}

}  // namespace

namespace {

TEST_F(ConditionTest, AQualityFileThatDoesNotMatchIsRebuiltFromItsCompanion) {
  WCHAR folder[MAX_PATH];
  ASSERT_GT(GetDataFolder(folder, MAX_PATH, context_), 0u);
  // The companion file is written into the data folder, so the folder has to exist first.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(folder));
  std::u16string code = CopyLanguageCode(context_);
  std::string language(code.begin(), code.end());
  std::u16string file = FilePath(u"set.rsr");
  WCHAR companion[MAX_PATH];
  ASSERT_EQ(MakeRsqCopyName(companion, file.c_str(), MAX_PATH, context_), 1);
  WriteFile(companion, "[condition]\r\nConditionOption0_0=Opt_HDD\r\n[" + language + "]\r\nReadonly=1\r\n");
  // The version key is there but under another section, so the file has no header for this
  // printer.
  WriteFile(file, "[Elsewhere]\r\nRstVersion=330\r\n");
  EXPECT_EQ(HasSettingsHeader(file.c_str(), context_), 0);
  EXPECT_EQ(LoadSettingsFile(context_->printerHandle, file.c_str(), kRstQualityItems, context_), 1);
  // The status keeps the reason the file was rejected, while the answer 1 tells that it was
  // rebuilt.
  EXPECT_EQ(GetSettingsFileStatus(context_), kRstStatusHeaderMismatch);
  EXPECT_EQ(HasSettingsHeader(file.c_str(), context_), 1) << "the file now carries the printer's section";
  // The condition exists only in the companion, so finding it here shows where the new content
  // came from.
  EXPECT_EQ(Key(file, u"condition", u"ConditionOption0_0"), u"Opt_HDD");
}

}  // namespace
