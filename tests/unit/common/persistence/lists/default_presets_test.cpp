// The default configuration presets over a description whose condition rule disables options
// by the copies setting and whose preset control raises an alert for a scale of 300 or more: the
// installer list and its files in the driver directory, the per-user list and the installed
// copies in the data folder.
#include "persistence/lists/default_presets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../settings_file_fixture.h"
#include "deliverable_forms.h"
#include "faults.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

// Copies c disables Opt_Step1 when c >= 4, Opt_Duplex when bit 1 of c is set and Opt_HDD when
// c is odd; the preset control's alert holds from a scale of 300.
const char kRules[] =
    "*OpenUI *RPD_IDC_PRESET_EDIT_COPIES: Numeric\n*NumericValue: 1 \"0 1 1 999\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_COPIES\n"
    "*OpenUI *RPD_IDC_PRESET_EDIT_SCALE: Numeric\n*NumericValue: 100 \"25 100 1 400\"\n"
    "*CloseUI: *RPD_IDC_PRESET_EDIT_SCALE\n"
    "*OpenUI *RPD_IDC_PRESET_ICONLIST: Numeric\n*NumericValue: 0 \"0 0 1 15\"\n"
    "*CloseUI: *RPD_IDC_PRESET_ICONLIST\n"
    "*OpenUI *RPD_ConditionOption: PickOne\n"
    "*RPD_ConditionOption Opt_Step1: \"1\"\n*RPD_ConditionOption Opt_Duplex: \"2\"\n"
    "*RPD_ConditionOption Opt_HDD: \"3\"\n*CloseUI: *RPD_ConditionOption\n"
    "*Judge 1=JX: RPD_IDC_PRESET_EDIT_COPIES >= 4\n"
    "*Judge 2=JY: ((RPD_IDC_PRESET_EDIT_COPIES == 2) || (RPD_IDC_PRESET_EDIT_COPIES == 3)) || "
    "((RPD_IDC_PRESET_EDIT_COPIES == 6) || (RPD_IDC_PRESET_EDIT_COPIES == 7))\n"
    "*Judge 3=JZ: ((RPD_IDC_PRESET_EDIT_COPIES == 1) || (RPD_IDC_PRESET_EDIT_COPIES == 3)) || "
    "((RPD_IDC_PRESET_EDIT_COPIES == 5) || (RPD_IDC_PRESET_EDIT_COPIES == 7))\n"
    "*Judge 4=Large: RPD_IDC_PRESET_EDIT_SCALE >= 300\n"
    "*Item 1: { { Opt_Step1 JX NULL NULL } { Opt_Duplex JY NULL NULL } { Opt_HDD JZ NULL NULL } }\n"
    "*Alert 1: { { Large RPD_PrintSizeIllegalMessage MB_OK MB_OK AlertAtOnce NULL } }\n"
    "*Exclusive: { RPD_ConditionOption NULL NULL Item1 NULL NULL NULL NULL }\n"
    "*Exclusive: { RPD_IDC_PRESET_ICONLIST NULL NULL NULL Alert1 NULL NULL NULL }\n";

// With these flags an installation tests the conditions of each file, lists the files that pass,
// makes their copies and marks the installer list as done.
constexpr DWORD kFirstInstall = 0x143;

// One row of the per-user list as read back from the user INI. Equality takes in all three texts,
// so comparing two vectors checks the order of the rows as well as their content.
struct Preset {
  std::u16string path, name, comment;
  bool operator==(const Preset& o) const { return path == o.path && name == o.name && comment == o.comment; }
};

// Narrows each UTF-16 unit to one char, so the result is right for ASCII text only, which is all
// the tests pass through it.
std::string Utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Fixture with an open printer context and helpers for the three places a preset lives in: the
// delivered .rsd file and its installer list in the driver directory, the .rsr copy in the data
// folder, and the row in the user INI. Tests change one of them and read the others back.
class PresetsTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    // The rules are installed before the printer is opened, so that the context is opened over a
    // description that already has them.
    InstallSnippet(kRules);
    ASSERT_NE(OpenPrinter(u"P"), nullptr);
    // One copy is the starting point of every test: by the rules it disables Opt_HDD (1 is odd)
    // and leaves Opt_Step1 and Opt_Duplex enabled.
    SetItemValue(context_, kSetting_dmCopies, 1);
    std::u16string ini = UserIniPath(context_);
    ASSERT_FALSE(ini.empty());
    ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
    WCHAR copy[MAX_PATH];
    ASSERT_EQ(MakeRsrFileName(copy, u"X.rsd", MAX_PATH, context_), 1);
    // The folder is taken from the full path made for an arbitrary file name: everything up to and
    // including the last backslash. Copy() appends to it directly, while the directory call on the
    // next line gets it without the backslash.
    dataFolder_ = std::u16string(copy).substr(0, std::u16string(copy).rfind(u'\\') + 1);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(dataFolder_.substr(0, dataFolder_.size() - 1)));
    language_ = CopyLanguageCode(context_);
  }

  static std::u16string DriverFile(const std::u16string& name) { return test_machine::kDriverDir + name; }
  // Takes the base name without extension: the delivered A.rsd has its copy at A.rsr in the data
  // folder.
  std::u16string Copy(const std::u16string& base) { return dataFolder_ + base + u".rsr"; }
  std::u16string ListPath() { return DriverFile(u"KOLTPRST.ini"); }

  // The installer list in the driver directory with the given lines in its language section.
  void WriteList(const std::string& lines) { WriteFile(ListPath(), "[" + Utf8(language_) + "]\r\n" + lines); }
  // The three sample files and their list, as the driver delivers them.
  void WriteSamples() {
    for (const char* name : {"KOLTPRST.ini", "KOLTPR01.rsd", "KOLTPR02.rsd", "KOLTPR03.rsd"}) {
      std::ifstream in(SourcePath(std::string("samples/presets/") + name), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      ASSERT_FALSE(text.str().empty()) << name;
      WriteFile(DriverFile(std::u16string(name, name + std::strlen(name))), text.str());
    }
  }
  // A delivered file with a name, a scale and any further sections.
  void WriteRsd(const std::u16string& name, const std::string& setname, int scale,
                const std::string& sections = "") {
    // Further sections go ahead of the language section, so that callers can pass whole
    // [condition] or [disable] blocks without touching the keys written here.
    WriteFile(DriverFile(name), sections + "[" + Utf8(language_) + "]\r\nsetname=" + setname +
                                    "\r\nsetcomment=about " + setname +
                                    "\r\nrdmScaleH=" + std::to_string(scale) + "\r\n");
  }

  // Uses the list in the driver directory and the context's language. The defaults pass no preset
  // records, so nothing is held back as a duplicate of a record.
  int Install(DWORD flags, DWORD count = 0, const PresetRecord* records = nullptr) {
    return InstallDefaultConfigPresets(ListPath().c_str(), language_.c_str(), flags, context_, count,
                                       records);
  }

  std::u16string UserIni(const std::u16string& key) {
    WCHAR text[600];
    // The default text keeps an absent key apart from one that is present but empty.
    IniGetString(GetUserIniSection(context_), key.c_str(), u"<missing>", text, 600, UserIniPath(context_));
    return text;
  }
  void PutUserIni(const std::u16string& key, const std::u16string& value) {
    ASSERT_TRUE(IniPutString(GetUserIniSection(context_), key.c_str(), value.c_str(), UserIniPath(context_)));
  }
  std::vector<Preset> Presets() {
    std::vector<Preset> out;
    int count = GetPresetCount(context_);
    for (int i = 0; i < count; ++i) {
      // The digit is right for rows 0 to 9; from row 10 on the key is built again with a leading
      // 1. Row 12 first gives PresetList2 and is then replaced by PresetList12.
      std::u16string key = u"PresetList" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
      if (i >= 10) key = u"PresetList1" + std::u16string(1, static_cast<char16_t>(u'0' + i - 10));
      out.push_back({UserIni(key), UserIni(key + u"Name"), UserIni(key + u"Comment")});
    }
    return out;
  }
  void SetPresets(const std::vector<Preset>& presets) {
    // Emptying the list first makes the result exactly the given rows in the given order, whatever
    // an earlier step left behind.
    ResetPresetList(context_);
    for (const Preset& p : presets)
      ASSERT_EQ(AppendPresetEntry(context_, p.path.c_str(), p.name.c_str(), p.comment.c_str()), 1);
  }
  // The mark is kept in the installer list itself, under the language section, and not in the user
  // INI.
  std::u16string Done() { return Key(ListPath(), language_, u"DrvInstPresetDone"); }
  // A copy holds its settings under the printer's name with server, unlike the delivered file,
  // which holds them under the language code.
  std::u16string CopyKey(const std::u16string& base, const std::u16string& key) {
    return Key(Copy(base), PrinterNameWithServer(context_), key);
  }
  // A settings file of the preset items with a scale, saved from the context.
  std::u16string SavedPreset(const std::u16string& name, int scale) {
    std::u16string path = FilePath(name);
    // The scale is set in the context only for the save and put back afterwards, so the caller's
    // context stays as it was. A scale of 300 or more makes a file for which the preset alert
    // holds.
    INT_PTR before = GetItemValue(context_, kSetting_rdmScaleH);
    SetItemValue(context_, kSetting_rdmScaleH, scale);
    EXPECT_EQ(SaveSettingsFile(context_->printerHandle, path.c_str(), kRstPresetItems, context_), 1);
    SetItemValue(context_, kSetting_rdmScaleH, before);
    return path;
  }
  // A byte copy of the whole settings image. Taken before and after a call, it shows a change to
  // any setting, not just to those a test thinks of.
  std::vector<BYTE> Image() {
    return std::vector<BYTE>(context_->settingsImage, context_->settingsImage + SettingsImageSize());
  }

  std::u16string dataFolder_, language_;
};

// ---- Installation ------------------------------------------------------------------------------

TEST_F(PresetsTest, AFirstInstallationAddsTheSampleFilesWithTheirCopiesAndMarksTheList) {
  WriteSamples();
  EXPECT_EQ(Done(), u"<missing>");
  EXPECT_EQ(Install(kFirstInstall), 1);
  std::vector<Preset> expected = {
      {Copy(u"KOLTPR01"), u"Reduce 71%", u"A4 pages on A5, portrait"},
      {Copy(u"KOLTPR02"), u"Enlarge 141%", u"A4 pages on A3"},
      {Copy(u"KOLTPR03"), u"Both sides", u"Printed on both sides"},
  };
  EXPECT_EQ(Presets(), expected);
  EXPECT_EQ(Done(), u"1");
  // Each copy carries the delivered file's settings and conditions under this printer's header.
  for (const char16_t* base : {u"KOLTPR01", u"KOLTPR02", u"KOLTPR03"}) {
    EXPECT_NE(CopyKey(base, u"RstVersion"), u"<missing>") << Utf8(base);
    EXPECT_NE(CopyKey(base, Name(context_, kSetting_rdmScaleH)), u"<missing>") << Utf8(base);
  }
  // The scale in the copy is the delivered file's 141, while the context still has 100: the values
  // come from the file and not from the current settings.
  EXPECT_EQ(CopyKey(u"KOLTPR02", Name(context_, kSetting_rdmScaleH)), u"141");
  EXPECT_EQ(Key(Copy(u"KOLTPR03"), u"condition", u"ConditionOption0_0"), u"!Opt_Duplex");
  EXPECT_EQ(CopyKey(u"KOLTPR03", Name(context_, kSetting_rdmFuncSelectDuplex)), u"1");
  // The settings of the context are not those of any file.
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmScaleH), 100);
}

// Three files, one for each outcome: A passes its condition, B is switched off for this driver by
// name in its [disable] section, and C fails its condition. A bare option name holds while the
// option is disabled; with "!" in front it holds while the option is enabled.
TEST_F(PresetsTest, AFirstInstallationAddsOnlyFilesForThisDriverWhoseConditionsHold) {
  WriteList("NumDeficonfiles=3\r\nDeficonfiles1=A.rsd\r\nDeficonfiles2=.\\B.rsd\r\nDeficonfiles3=C.rsd\r\n");
  WriteRsd(u"A.rsd", "a", 2, "[condition]\r\nConditionOption0_0=Opt_HDD\r\n");
  WriteRsd(u"B.rsd", "b", 2, "[disable]\r\n" + Utf8(DriverName(context_)) + "=1\r\n");
  WriteRsd(u"C.rsd", "c", 2, "[condition]\r\nConditionOption0_0=Opt_Step1\r\n");
  SetItemValue(context_, kSetting_dmCopies, 3);  // Opt_HDD disabled, Opt_Step1 not
  // With three copies Opt_HDD is disabled because 3 is odd, so A's condition holds; Opt_Step1
  // needs at least 4 copies to be disabled, so C's condition fails.
  EXPECT_EQ(Install(kFirstInstall), 1);
  EXPECT_EQ(Presets(), (std::vector<Preset>{{Copy(u"A"), u"a", u"about a"}}));
  // Without the tests every file the driver is not switched off for is added.
  EXPECT_EQ(Install(kPresetInstallAdd), 1);
  // Plain adding skips the condition test but not the [disable] section, so C comes in and B still
  // stays out. A is listed once, because this kind of installation starts from an emptied list.
  EXPECT_EQ(Presets(), (std::vector<Preset>{{Copy(u"A"), u"a", u"about a"}, {Copy(u"C"), u"c", u"about c"}}));
}

// Sixteen rows fill the list. The installation still answers 1 and sets its mark, so a full list
// does not count as a failure.
TEST_F(PresetsTest, SixteenListedPresetsTakeNoDefaultFileButTheListIsStillMarked) {
  WriteSamples();
  std::vector<Preset> full;
  for (int i = 0; i < 16; ++i) {
    std::u16string n(1, static_cast<char16_t>(u'a' + i));
    full.push_back({FilePath(n + u".rst"), n, u""});
  }
  SetPresets(full);
  EXPECT_EQ(Install(kFirstInstall), 1);
  EXPECT_EQ(Presets(), full);
  EXPECT_EQ(Done(), u"1");
}

TEST_F(PresetsTest, OnlyAnAddWithoutRebuildAndWithoutTheCheckedFirstInstallationResetsTheList) {
  // An installer list without files: the reset (or not) is all an installation does.
  WriteList("NumDeficonfiles=0\r\n");
  std::u16string mine = SavedPreset(u"mine.rst", 2);
  const std::vector<Preset> user = {{mine, u"Mine", u"my own"}};
  // Runs through all sixteen combinations of the four flags, one bit of the counter for each.
  // Three of them reset the list: add alone (1), add with checked (3) and add with first (9). Add
  // with both checked and first (11) keeps it, as does any combination with rebuild.
  for (DWORD bits = 0; bits < 16; ++bits) {
    const DWORD none = 0;
    DWORD flags =
        ((bits & 1) ? DWORD{kPresetInstallAdd} : none) | ((bits & 2) ? DWORD{kPresetInstallChecked} : none) |
        ((bits & 4) ? DWORD{kPresetInstallRebuild} : none) | ((bits & 8) ? DWORD{kPresetInstallFirst} : none);
    bool resets = (flags & kPresetInstallAdd) && !(flags & kPresetInstallRebuild) &&
                  !((flags & kPresetInstallFirst) && (flags & kPresetInstallChecked));
    // The user's row is put back before every combination, as the one before may have reset the
    // list.
    SetPresets(user);
    EXPECT_EQ(Install(flags), 1) << std::hex << flags;
    EXPECT_EQ(Presets().size(), resets ? 0u : 1u) << std::hex << flags;
    // The user's preset drops out of the list; its file stays.
    EXPECT_TRUE(test_machine::DriveFileExists(mine)) << std::hex << flags;
  }
}

// Deleting works on the files alone: the rows remain and now name copies that are gone, so a
// caller that wants them out of the list must drop them separately.
TEST_F(PresetsTest, DeletingRemovesTheCopiesAndLeavesTheList) {
  WriteSamples();
  ASSERT_EQ(Install(kFirstInstall), 1);
  std::vector<Preset> installed = Presets();
  EXPECT_EQ(Install(kPresetInstallDelete), 1);
  for (const char16_t* base : {u"KOLTPR01", u"KOLTPR02", u"KOLTPR03"})
    EXPECT_FALSE(test_machine::DriveFileExists(Copy(base))) << Utf8(base);
  EXPECT_EQ(Presets(), installed);
}

TEST_F(PresetsTest, CopyingRefreshesAnExistingCopyUnlessItIsToBeKept) {
  WriteSamples();
  ASSERT_EQ(Install(kFirstInstall), 1);
  std::u16string scaleKey = Name(context_, kSetting_rdmScaleH);
  // Writes a scale of 77 into the copy. The delivered file has 71, so the value read later tells
  // whether the copy was kept or written again.
  auto spoil = [&] {
    ASSERT_TRUE(
        IniPutString(PrinterNameWithServer(context_), scaleKey.c_str(), u"77", Copy(u"KOLTPR01").c_str()));
  };
  spoil();
  std::string spoilt = ReadFile(Copy(u"KOLTPR01"));
  EXPECT_EQ(Install(kPresetInstallCopy | kPresetInstallKeepCopy), 1);
  // The whole file is compared, which also rules out a rewrite that happens to leave the scale
  // alone.
  EXPECT_EQ(ReadFile(Copy(u"KOLTPR01")), spoilt);
  EXPECT_EQ(Install(kPresetInstallCopy), 1);
  EXPECT_EQ(CopyKey(u"KOLTPR01", scaleKey), u"71");
  // A copy that is not there is made from its file, whatever the flags.
  ASSERT_TRUE(DeleteFileW(Copy(u"KOLTPR02").c_str()));
  EXPECT_EQ(Install(kPresetInstallCopy | kPresetInstallKeepCopy), 1);
  EXPECT_EQ(CopyKey(u"KOLTPR02", scaleKey), u"141");
}

TEST_F(PresetsTest, RefreshingRewritesTheCopyFromItsFile) {
  WriteSamples();
  ASSERT_EQ(Install(kFirstInstall), 1);
  // The delivered file gets both a new scale and a condition it shares with no sample, so the two
  // checks below show that settings and conditions are each carried over.
  WriteRsd(u"KOLTPR01.rsd", "Reduce 71%", 50, "[condition]\r\nConditionOption0_0=Opt_HDD\r\n");
  EXPECT_EQ(Install(kPresetInstallRefresh), 1);
  EXPECT_EQ(CopyKey(u"KOLTPR01", Name(context_, kSetting_rdmScaleH)), u"50");
  EXPECT_EQ(Key(Copy(u"KOLTPR01"), u"condition", u"ConditionOption0_0"), u"Opt_HDD");
}

// ---- Bad installer lists -------------------------------------------------------------------------

TEST_F(PresetsTest, ABadInstallerListGivesAClearAnswerAndChangesNoSetting) {
  // A directory with a fitting name: the path exists, but there is no file to read or copy.
  ASSERT_TRUE(test_machine::MakeDriveDirectory(DriverFile(u"DIR.rsd")));
  WriteRsd(u"A.rsd", "a", 2);
  // The length is given because the text begins with a zero byte, which would otherwise end the
  // string at once; 21 counts every byte up to the last.
  WriteFile(DriverFile(u"BAD.rsd"), std::string("\x00\xff[us\x80]\r\nsetname\x01=\r\n\xfe", 21));
  struct Case {
    const char* what;
    std::string lines;
    std::vector<std::u16string> names;
  };
  // What the cases pin down: a count that is no number acts as 0, while -1 and 65535 both reach
  // the entries. Entry 65534 is still read but 65535 is not, or its damaged file would show up as
  // NoName. Entries that are absent or unusable are passed over without ending the walk, and keys
  // match in any letter case.
  const Case cases[] = {
      {"a number that is no number", "NumDeficonfiles=abc\r\nDeficonfiles1=A.rsd\r\n", {}},
      {"a negative number", "NumDeficonfiles=-1\r\nDeficonfiles1=A.rsd\r\n", {u"a"}},
      {"the largest number", "NumDeficonfiles=65535\r\nDeficonfiles1=A.rsd\r\n", {u"a"}},
      {"entries at the end of the largest number",
       "NumDeficonfiles=65535\r\nDeficonfiles65534=A.rsd\r\nDeficonfiles65535=BAD.rsd\r\n",
       {u"a"}},
      {"a directory, a missing file, no extension, a long extension",
       "NumDeficonfiles=5\r\nDeficonfiles1=DIR.rsd\r\nDeficonfiles2=NONE.rsd\r\nDeficonfiles3=A\r\n"
       "Deficonfiles4=A.rsdx\r\nDeficonfiles5=A.rsd\r\n",
       {u"a"}},
      {"a key in other case", "NumDeficonfiles=2\r\ndeficonfiles2=A.rsd\r\n", {u"a"}},
      {"a damaged file", "NumDeficonfiles=1\r\nDeficonfiles1=BAD.rsd\r\n", {u"NoName"}},
  };
  std::vector<BYTE> before = Image();
  for (const Case& c : cases) {
    WriteList(c.lines);
    // Adding without the rebuild flag empties the list first, so each case sees only its own names
    // and not those of the case before.
    EXPECT_EQ(Install(kPresetInstallAdd | kPresetInstallCopy), 1) << c.what;
    std::vector<std::u16string> names;
    for (const Preset& p : Presets()) names.push_back(p.name);
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(Image(), before) << c.what;
  }
  // Entries that were passed over must leave no copy behind either.
  EXPECT_FALSE(test_machine::DriveFileExists(Copy(u"DIR")));
  EXPECT_FALSE(test_machine::DriveFileExists(Copy(u"NONE")));
}

// ---- Rebuild -------------------------------------------------------------------------------------

class RebuildTest : public PresetsTest {
 protected:
  void SetUp() override {
    PresetsTest::SetUp();
    WriteSamples();
    // RebuildPresetList is given no path; it finds the installer list through this key of the user
    // INI.
    PutUserIni(u"DefaultRst", ListPath());
  }
  void TearDown() override {
    // The record is static and would otherwise carry over into the next test. The answer is not
    // reset here, so a test that expects a question sets it first.
    messages_.clear();
    PresetsTest::TearDown();
  }
  // Stands in for the message box of a library variant: it notes the message and its buttons and
  // gives the answer the test has chosen. It gets no pointer to the fixture, which is why the
  // record and the answer are static.
  static int RecordMessage(PrinterContext*, DWORD id, const WCHAR*, UINT buttons) {
    messages_.push_back({id, buttons});
    return answer_;
  }
  struct Message {
    DWORD id;
    UINT buttons;
    bool operator==(const Message& o) const { return id == o.id && buttons == o.buttons; }
  };
  static inline std::vector<Message> messages_;
  static inline int answer_ = kMessageAnswerOk;
};

// A rebuild is stricter than an installation, which passes over bad entries and answers 1. Here a
// gap in the numbering, a count that is no number or a name without extension each stop it with 0
// before the list is touched.
TEST_F(RebuildTest, AnIncompleteInstallerListChangesNothing) {
  ASSERT_EQ(Install(kFirstInstall), 1);
  std::vector<Preset> installed = Presets();
  // Only one of the three presets is left listed, so that a rebuild that went ahead would show by
  // adding another.
  SetPresets({installed[1]});
  for (const char* lines :
       {"NumDeficonfiles=3\r\nDeficonfiles1=KOLTPR01.rsd\r\nDeficonfiles3=KOLTPR03.rsd\r\n",
        "NumDeficonfiles=abc\r\nDeficonfiles1=KOLTPR01.rsd\r\n",
        "NumDeficonfiles=1\r\nDeficonfiles1=NOEXT\r\n"}) {
    WriteList(lines);
    EXPECT_EQ(RebuildPresetList(context_, 0), 0) << lines;
    EXPECT_EQ(Presets(), std::vector<Preset>{installed[1]}) << lines;
  }
  // An empty path has the same effect as a bad list: the answer is 0 and the rows stay.
  PutUserIni(u"DefaultRst", u"");
  EXPECT_EQ(RebuildPresetList(context_, 0), 0);
  EXPECT_EQ(Presets(), std::vector<Preset>{installed[1]});
}

TEST_F(RebuildTest, TheFirstFileIsNeverAddedAgainAndNewFilesAreAdded) {
  ASSERT_EQ(Install(kFirstInstall), 1);
  std::vector<Preset> installed = Presets();
  // The user dropped the first two presets; the driver delivers a fourth file.
  SetPresets({installed[2]});
  WriteRsd(u"KOLTPR04.rsd", "Four", 44);
  WriteList(
      "NumDeficonfiles=4\r\nDeficonfiles1=KOLTPR01.rsd\r\nDeficonfiles2=.\\KOLTPR02.rsd\r\n"
      "Deficonfiles3=KOLTPR03.rsd\r\nDeficonfiles4=KOLTPR04.rsd\r\n");
  EXPECT_EQ(RebuildPresetList(context_, 0), 1);
  // The row already there keeps its place and the additions follow in the order of the installer
  // list. KOLTPR01 is missing although its file is listed, since the first entry is never added
  // again; KOLTPR02 is found in spite of the ".\" in front of its name.
  EXPECT_EQ(Presets(),
            (std::vector<Preset>{installed[2], installed[1], {Copy(u"KOLTPR04"), u"Four", u"about Four"}}));
  EXPECT_EQ(CopyKey(u"KOLTPR04", Name(context_, kSetting_rdmScaleH)), u"44");
  // A second rebuild finds every file listed.
  EXPECT_EQ(RebuildPresetList(context_, 0), 1);
  EXPECT_EQ(Presets().size(), 3u);
}

TEST_F(RebuildTest, AnInstalledCopyStaysWhileItsFileIsUnlistedOrItsConditionsHold) {
  ASSERT_EQ(Install(kFirstInstall), 1);
  std::vector<Preset> installed = Presets();
  // An old copy the list no longer names, whose conditions fail: it stays.
  std::u16string old = Copy(u"OLDPRSET");
  WriteFile(old, "[condition]\r\nConditionOption0_0=Opt_Step1\r\n");
  SetPresets({installed[0], {old, u"Old", u""}, installed[2]});
  // KOLTPR03's copy asks for the duplex option: two copies disable it.
  SetItemValue(context_, kSetting_dmCopies, 2);
  EXPECT_EQ(RebuildPresetList(context_, 0), 1);
  // KOLTPR02, not listed before, is added; KOLTPR03 is dropped and not added again.
  EXPECT_EQ(Presets(), (std::vector<Preset>{installed[0], {old, u"Old", u""}, installed[1]}));
  EXPECT_EQ(GetItemValue(context_, kSetting_dmCopies), 2);
}

TEST_F(RebuildTest, ASettingsFileWhosePresetAlertHoldsIsDropped) {
  // The two files lie on either side of the alert's limit of 300, and differ in nothing else the
  // test sets.
  std::u16string many = SavedPreset(u"many.rst", 350);
  std::u16string few = SavedPreset(u"few.rst", 250);
  std::vector<BYTE> before = Image();
  EXPECT_EQ(IsPresetFileUsable(many.c_str(), context_), 0);
  EXPECT_EQ(IsPresetFileUsable(few.c_str(), context_), 1);
  // The alert is judged by the scale in the file, yet the test must leave every setting of the
  // context as it was.
  EXPECT_EQ(Image(), before);
  // A file of another model's header, a missing file and a name without extension stay.
  WriteFile(FilePath(u"other.rst"),
            "[" + Utf8(PrinterNameWithServer(context_)) +
                "]\r\nRstVersion=330\r\nRstMachine=1\r\nRstLanguage=1\r\nrdmScaleH=350\r\n");
  // This file has the scale of 350 as well, but under a header with another machine number, so its
  // values are not judged by this printer's rules.
  EXPECT_EQ(IsPresetFileUsable(FilePath(u"other.rst").c_str(), context_), 1);
  // The only listed file is the first entry, which a rebuild never adds. The names below therefore
  // show what was dropped, with no additions mixed in.
  WriteList("NumDeficonfiles=1\r\nDeficonfiles1=KOLTPR01.rsd\r\n");
  SetPresets({{many, u"Many", u""},
              {few, u"Few", u""},
              {FilePath(u"other.rst"), u"Other", u""},
              {FilePath(u"gone.rst"), u"Gone", u""},
              {FilePath(u"noext"), u"NoExt", u""}});
  EXPECT_EQ(RebuildPresetList(context_, 0), 1);
  std::vector<std::u16string> names;
  for (const Preset& p : Presets()) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Few", u"Other", u"Gone", u"NoExt"}));
  EXPECT_EQ(Image(), before);
}

TEST_F(RebuildTest, TheInterfaceAsksBeforeDroppingAndCancelChangesNothing) {
  std::u16string many = SavedPreset(u"many.rst", 350);
  WriteList("NumDeficonfiles=1\r\nDeficonfiles1=KOLTPR01.rsd\r\n");
  const std::vector<Preset> listed = {{many, u"Many", u""}};
  // Both variants carry the recording callback and differ only in the interface form. The missing
  // question under the second one is thus due to the form and not to a missing callback.
  const LibraryVariant ui = {.showMessage = RecordMessage, .settingsForm = InterfaceForm()};
  const LibraryVariant exc = {.showMessage = RecordMessage};
  RegisterLibraryVariant(&ui);
  SetPresets(listed);
  answer_ = kMessageAnswerCancel;
  // Cancel ends the rebuild with 0 before anything is dropped.
  EXPECT_EQ(RebuildPresetList(context_, 1), 0);
  EXPECT_EQ(Presets(), listed);
  EXPECT_EQ(messages_, (std::vector<Message>{{10017, kMessageOkCancel}}));
  // Without asking, or in another deliverable, there is no question.
  messages_.clear();
  // A second argument of 0 means no question is asked, and the preset is dropped even in the
  // interface.
  EXPECT_EQ(RebuildPresetList(context_, 0), 1);
  EXPECT_TRUE(Presets().empty());
  RegisterLibraryVariant(&exc);
  SetPresets(listed);
  EXPECT_EQ(RebuildPresetList(context_, 1), 1);
  EXPECT_TRUE(Presets().empty());
  EXPECT_TRUE(messages_.empty());
  // OK drops it.
  RegisterLibraryVariant(&ui);
  SetPresets(listed);
  answer_ = kMessageAnswerOk;
  EXPECT_EQ(RebuildPresetList(context_, 1), 1);
  EXPECT_TRUE(Presets().empty());
  // One question for the dropped preset, counted from the clearing above; the two silent rebuilds
  // added none.
  EXPECT_EQ(messages_.size(), 1u);
}

// ---- Duplicate test and small reads --------------------------------------------------------------

TEST(PresetRecordTest, ARecordMatchesByTheFirstEightCharactersOfItsFileOrTheFirst36OfItsName) {
  static PresetRecord records[2] = {};
  lstrcpynW(records[0].rsdName, u"KOLTPR01.rsd", kPresetTextChars);
  lstrcpynW(records[0].name, u"Two copies", kPresetRecordTextChars);
  lstrcpynW(records[1].rsdName, u"A.rsd", kPresetTextChars);
  lstrcpynW(records[1].name, u"A name of forty characters, more or less", kPresetRecordTextChars);
  struct Case {
    const char16_t* copy;
    const char16_t* name;
    int found;
    DWORD index;
  };
  // In the forty-character name the first 36 characters end just before "less". "LESS" therefore
  // still matches, while "MORE" lies within the compared part and does not. KOLTPR0.rsr fails
  // because its eighth character is a dot where the record has 1.
  const Case cases[] = {
      {u"C:\\_kolt\\koltpr01.rsr", u"x", 1, 0},
      {u"C:\\_kolt\\KOLTPR01X.rsr", u"x", 1, 0},
      {u"C:\\_kolt\\KOLTPR02.rsr", u"x", 0, 0},
      {u"C:\\_kolt\\KOLTPR0.rsr", u"x", 0, 0},
      {u"C:\\_kolt\\B.rsr", u"Two copies", 1, 0},
      {u"C:\\_kolt\\B.rsr", u"two copies", 0, 0},
      {u"C:\\_kolt\\A.rsr", u"x", 0, 0},  // "A.rsr" and "A.rsd" differ within 8 characters
      {u"C:\\_kolt\\B.rsr", u"A name of forty characters, more or le", 1, 1},
      {u"C:\\_kolt\\B.rsr", u"A name of forty characters, more or LESS", 1, 1},
      {u"C:\\_kolt\\B.rsr", u"A name of forty characters, MORE or less", 0, 0},
  };
  for (const Case& c : cases) {
    // 99 is no valid index, so a hit that left the index unset would be noticed.
    DWORD index = 99;
    EXPECT_EQ(FindPresetRecord(c.copy, c.name, 2, records, &index), c.found) << Utf8(c.copy) << Utf8(c.name);
    if (c.found) EXPECT_EQ(index, c.index) << Utf8(c.copy) << Utf8(c.name);
  }
  // A count of zero or a null table is answered with 0, and the index pointer may then be null.
  EXPECT_EQ(FindPresetRecord(u"C:\\_kolt\\KOLTPR01.rsr", u"x", 0, records, nullptr), 0);
  EXPECT_EQ(FindPresetRecord(u"C:\\_kolt\\KOLTPR01.rsr", u"x", 2, nullptr, nullptr), 0);
}

TEST_F(PresetsTest, SmallReadsOfTheInstallerFiles) {
  std::u16string path = FilePath(u"t.ini");
  // Longer than the buffer for preset texts: the comment must come back cut to 259 characters with
  // its terminator, and the call still answers 1.
  std::string long300(300, 'x');
  WriteFile(path, "[s]\r\nsetname=Name\r\nsetcomment=" + long300 + "\r\nempty=\r\n");
  WCHAR name[kPresetTextChars], comment[kPresetTextChars];
  EXPECT_EQ(ReadPresetNameAndComment(path.c_str(), u"s", name, comment), 1);
  EXPECT_EQ(std::u16string(name), u"Name");
  EXPECT_EQ(std::u16string(comment).size(), 259u);
  // An empty value, a null key and a null path are all answered with 0, so a caller cannot tell
  // them apart by the answer.
  EXPECT_EQ(ReadIniText(path.c_str(), u"s", u"empty", name), 0);
  EXPECT_EQ(ReadIniText(path.c_str(), u"s", nullptr, name), 0);
  EXPECT_EQ(ReadIniText(nullptr, u"s", u"setname", name), 0);
  EXPECT_EQ(WriteIniInt(path.c_str(), u"s", -12, u"n"), 1);
  EXPECT_EQ(Key(path, u"s", u"n"), u"-12");

  WCHAR list[kPresetTextChars];
  // This fixture, unlike RebuildTest, writes no DefaultRst key, so the first call finds no path.
  EXPECT_EQ(GetDefaultRstPath(list, context_), 0);
  PutUserIni(u"DefaultRst", u"C:\\Files\\list.ini");
  EXPECT_EQ(GetDefaultRstPath(list, context_), 1);
  EXPECT_EQ(std::u16string(list), u"C:\\Files\\list.ini");

  WCHAR copyName[MAX_PATH];
  ASSERT_EQ(PathInDataFolder(copyName, MAX_PATH, u"QV48L856.ini", context_) != nullptr, true);
  EXPECT_EQ(HasBatchInstRst(context_), 0);
  ASSERT_TRUE(IniPutString(PrinterNameWithServer(context_), u"BatchInstRst", u"", copyName));
  // A key that is present but empty counts the same as none.
  EXPECT_EQ(HasBatchInstRst(context_), 0);
  ASSERT_TRUE(IniPutString(PrinterNameWithServer(context_), u"BatchInstRst", u"x.rst", copyName));
  EXPECT_EQ(HasBatchInstRst(context_), 1);
}

}  // namespace

namespace {
// A rebuild that drops a preset and adds a file, under failed allocations: each run ends with
// an answer and leaves nothing allocated.
TEST_F(RebuildTest, ARebuildLeaksNothingUnderFailedAllocations) {
  ASSERT_EQ(Install(kFirstInstall), 1);
  std::vector<Preset> installed = Presets();
  std::u16string large = SavedPreset(u"large.rst", 350);
  // From this start one rebuild has to do both kinds of work: it drops the preset with scale 350
  // and adds KOLTPR02 and KOLTPR03.
  const std::vector<Preset> start = {installed[0], {large, u"Large", u""}};
  SetPresets(start);
  FaultLoopResult result =
      FailEachAllocation([&] { return RebuildPresetList(context_, 0) == 1; }, [&] { SetPresets(start); },
                         {.stride = 3, .throughEveryAllocation = true});
  EXPECT_TRUE(result.succeeded) << result.runs;
  // Run once more without failures, the rebuild must reach the full list, whatever state the loop
  // ended in.
  EXPECT_EQ(RebuildPresetList(context_, 0), 1);
  EXPECT_EQ(Presets(), (std::vector<Preset>{installed[0], installed[1], installed[2]}));
}
}  // namespace
