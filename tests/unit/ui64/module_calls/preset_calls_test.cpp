// The preset list as the interface uses it: which file a preset applies and what happens when
// it cannot, the name and comment it brings (cut to their fields, never inside a double-byte
// character), the file a user preset is saved into, and the list rewritten after an upgrade.
#include "ui64/module_calls/preset_calls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "list_files_fixture.h"
#include "persistence/settings_file.h"
#include "ui64/module_calls/settings_file_calls.h"
#include "winsub/machine.h"

namespace preset_calls_test {

namespace {

// Two values of a preset item, so that a file tells which save it holds.
constexpr WORD kPresetItem = kSetting_rdmMediaType;

class PresetCallsTest : public ListFilesTest {
 protected:
  void SetUp() override {
    ListFilesTest::SetUp();
    valueA_ = Get(kPresetItem);
    valueB_ = valueA_ + 1;
  }
  // Entry index names fileName in the data folder, saved with value under name and comment.
  void MakePreset(int index, const std::u16string& fileName, INT_PTR value, const std::u16string& name,
                  const std::u16string& comment = u"") {
    PutIni(Key(index), fileName.empty() ? u"" : DataFile(fileName));
    Set(kPresetItem, value);
    SetText(kSetting_wdmPresetName, name);
    SetText(kSetting_wdmPresetComment, comment);
    if (!fileName.empty()) ASSERT_EQ(SavePresetByIndex(context_, index), 1) << index;
  }
  static std::u16string Key(int index, const char16_t* suffix = u"") {
    return u"PresetList" + ToText(index) + suffix;
  }
  static std::u16string ToText(int value) {
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  }
  // Forget what a load left, so that the next one starts from the file.
  void Forget() {
    PresetSnapshot(context_, nullptr, kPresetSnapshotFree);
    loads_.clear();
    winsub::user::ResetScript();
    Set(kPresetItem, valueA_ + 2);
    SetText(kSetting_wdmPresetName, u"before");
    SetText(kSetting_wdmPresetComment, u"before");
  }
  std::string Bytes(const std::u16string& path) { return test_machine::ReadDriveFile(path); }

  INT_PTR valueA_ = 0;
  INT_PTR valueB_ = 0;
};

TEST_F(PresetCallsTest, EachEntryAppliesItsFileOrTheStandardOne) {
  MakePreset(0, u"standard.rst", valueA_, u"Standard");
  MakePreset(1, u"user0001.rst", valueB_, u"One", u"First");
  MakePreset(2, u"", valueB_, u"Two", u"Second");
  PutIni(Key(2, u"Name"), u"Two");
  PutIni(Key(2, u"Comment"), u"Second");
  PutIni(Key(3), DataFile(u"gone.rst"));
  PutIni(Key(3, u"Name"), u"Gone");
  PutIni(Key(4), DataFolder());  // a folder, not a file
  PutIni(Key(4, u"Name"), u"Folder");
  // A preset of another model: its header names another machine.
  MakePreset(5, u"other.rst", valueB_, u"Other");
  Write(DataFile(u"other.rst"), Printer(), u"RstMachine", u"12345");
  const std::string otherBytes = Bytes(DataFile(u"other.rst"));
  PutIni(u"Count", u"6");

  struct Case {
    int index;
    std::vector<std::pair<const char16_t*, DWORD>> loads;  // file names in the data folder
    bool standardValue;  // the standard preset's value, else the entry's own
    const char16_t* name;
    bool warned;  // 10023 shown once
    bool pathEmptied;
  };
  const Case cases[] = {
      {1, {{u"user0001.rst", 0x8004}}, false, u"One", false, false},
      {2, {{u"standard.rst", 0x8004}}, true, u"Two", false, false},
      {0, {{u"standard.rst", 0x8004}}, true, u"Standard", false, false},
      // A missing file is not read (a read would leave an empty one behind).
      {3, {{u"standard.rst", 0x4}}, true, u"Gone", true, true},
      {4, {{u"", 0x8004}, {u"standard.rst", 0x4}}, true, u"Folder", true, true},
      {5, {{u"other.rst", 0x8004}, {u"standard.rst", 0x4}}, true, u"Other", true, false},
  };
  for (const Case& c : cases) {
    std::u16string pathBefore = Ini(Key(c.index));
    Forget();
    LoadPresetByIndex(context_, c.index);
    ASSERT_EQ(loads_.size(), c.loads.size()) << c.index;
    for (size_t i = 0; i < c.loads.size(); ++i) {
      std::u16string expected = c.loads[i].first[0] ? DataFile(c.loads[i].first) : pathBefore;
      EXPECT_EQ(loads_[i].path, expected) << c.index << " load " << i;
      EXPECT_EQ(loads_[i].mask, c.loads[i].second) << c.index << " load " << i;
    }
    EXPECT_EQ(Get(kPresetItem), c.standardValue ? valueA_ : valueB_) << c.index;
    EXPECT_EQ(Text(kSetting_wdmPresetName), c.name) << c.index;
    std::vector<winsub::user::BoxRecord> boxes = Boxes();
    ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u) << c.index;
    if (c.warned) {
      EXPECT_EQ(boxes[0].text, kUnreadableText);
      EXPECT_EQ(boxes[0].caption, Printer());
      EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
    EXPECT_EQ(Ini(Key(c.index)), c.pathEmptied ? u"" : pathBefore) << c.index;
    EXPECT_NE(Snapshot(c.index), nullptr) << c.index;
  }
  EXPECT_EQ(Ini(Key(2, u"Comment")), u"Second");
  EXPECT_EQ(Bytes(DataFile(u"other.rst")), otherBytes);
  EXPECT_FALSE(test_machine::DriveFileExists(DataFile(u"gone.rst")));
}

TEST_F(PresetCallsTest, OutsideTheListOnlyTheNameAndCommentAreEmptied) {
  MakePreset(0, u"standard.rst", valueA_, u"Standard");
  PutIni(u"Count", u"1");
  for (int index : {16, -1, 99}) {
    Forget();
    EXPECT_EQ(LoadPresetByIndex(context_, index), 0);
    EXPECT_TRUE(loads_.empty()) << index;
    EXPECT_EQ(Text(kSetting_wdmPresetName), u"") << index;
    EXPECT_EQ(Text(kSetting_wdmPresetComment), u"") << index;
    EXPECT_EQ(Get(kPresetItem), valueA_ + 2) << index;
  }
}

TEST_F(PresetCallsTest, AListNamingNoFileAppliesOnlyTheNames) {
  PutIni(Key(1, u"Name"), u"Only a name");
  Forget();
  EXPECT_EQ(LoadPresetByIndex(context_, 1), 0);
  EXPECT_TRUE(loads_.empty());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Text(kSetting_wdmPresetName), u"Only a name");
  EXPECT_EQ(Get(kPresetItem), valueA_ + 2);
}

TEST_F(PresetCallsTest, ASecondLoadRestoresTheSnapshotWithoutReadingTheFile) {
  MakePreset(0, u"standard.rst", valueA_, u"Standard");
  MakePreset(1, u"user0001.rst", valueB_, u"One");
  Forget();
  LoadPresetByIndex(context_, 1);
  ASSERT_EQ(loads_.size(), 1u);
  Set(kPresetItem, valueA_);
  loads_.clear();
  EXPECT_EQ(LoadPresetByIndex(context_, 1), 1);
  EXPECT_TRUE(loads_.empty());
  EXPECT_EQ(Get(kPresetItem), valueB_);
}

TEST_F(PresetCallsTest, NamesAndCommentsAreCutWholeCharacters) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  const std::u16string kana = u"\u3042";  // two bytes in code page 932
  struct Case {
    std::u16string name;
    std::u16string comment;
    std::u16string nameKept;
    std::u16string commentKept;
  };
  auto repeat = [](const std::u16string& text, size_t times) {
    std::u16string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
  };
  const Case cases[] = {
      // 1 + 17 pairs is 35 bytes; the 18th pair would end past byte 36.
      {u"a" + repeat(kana, 20), u"a" + repeat(kana, 300), u"a" + repeat(kana, 17), u"a" + repeat(kana, 255)},
      // Pairs that end exactly at the cut are kept.
      {repeat(kana, 18), repeat(kana, 256), repeat(kana, 18), repeat(kana, 256)},
      // A damaged list's 2,000-character name.
      {repeat(u"n", 2000), u"", repeat(u"n", 36), u""},
  };
  MakePreset(0, u"standard.rst", valueA_, u"Standard");
  for (const Case& c : cases) {
    PutIni(Key(0, u"Name"), c.name);
    PutIni(Key(0, u"Comment"), c.comment);
    Forget();
    LoadPresetByIndex(context_, 0);
    EXPECT_EQ(Text(kSetting_wdmPresetName), c.nameKept);
    EXPECT_EQ(Text(kSetting_wdmPresetComment), c.commentKept);
  }
}

TEST_F(PresetCallsTest, ASaveWritesTheFileTheNameAndCommentAndDropsTheSnapshots) {
  MakePreset(0, u"standard.rst", valueA_, u"Standard");
  PutIni(Key(1), DataFile(u"user0001.rst"));
  PresetSnapshot(context_, Key(0).c_str(), kPresetSnapshotTake);
  Set(kPresetItem, valueB_);
  SetText(kSetting_wdmPresetName, u"Mine");
  SetText(kSetting_wdmPresetComment, u"My comment");
  EXPECT_EQ(SavePresetByIndex(context_, 1), 1);
  EXPECT_EQ(Snapshot(0), nullptr);
  EXPECT_EQ(Ini(Key(1, u"Name")), u"Mine");
  EXPECT_EQ(Ini(Key(1, u"Comment")), u"My comment");
  EXPECT_NE(Read(DataFile(u"user0001.rst"), Printer(), u"RstMachine"), u"<missing>");

  // Without the name and comment.
  SetText(kSetting_wdmPresetName, u"Changed");
  EXPECT_EQ(SavePresetSettingsByIndex(context_, 1), 1);
  EXPECT_EQ(Ini(Key(1, u"Name")), u"Mine");

  // An entry without a file of its own, and indexes outside the list, save nothing.
  PutIni(Key(2), u"");
  std::string before = Bytes(IniPath());
  for (int index : {2, 16, -1}) {
    EXPECT_EQ(SavePresetByIndex(context_, index), 0) << index;
    EXPECT_EQ(SavePresetSettingsByIndex(context_, index), 0) << index;
  }
  EXPECT_EQ(Bytes(IniPath()), before);
}

TEST_F(PresetCallsTest, TheNextUserFileIsTheFirstNoPresetHolds) {
  struct Case {
    const char* name;
    const char16_t* firstFile;  // user0000.rst's printer section; null: no file
    const char16_t* chosen;
  };
  const Case cases[] = {
      {"missing", nullptr, u"user0000.rst"},
      {"a preset's file", u"RstMachine=1", u"user0001.rst"},
      {"a file without the key", u"Readonly=0", u"user0000.rst"},
      {"a file of machine 0", u"RstMachine=0", u"user0000.rst"},
  };
  Write(DataFile(u"user0001.rst"), u"Elsewhere", u"RstMachine", u"1");  // another printer's
  for (const Case& c : cases) {
    std::u16string first = DataFile(u"user0000.rst");
    DeleteFileW(first.c_str());
    if (c.firstFile) {
      std::u16string line = c.firstFile;
      std::u16string text = u"[" + Printer() + u"]\r\n" + line + u"\r\n";
      ASSERT_TRUE(test_machine::WriteDriveFile(first, std::string(text.begin(), text.end())));
    }
    WCHAR chosen[MAX_PATH];
    EXPECT_EQ(NextUserSettingsFile(context_, chosen), 1) << c.name;
    EXPECT_EQ(std::u16string(chosen), DataFile(c.chosen)) << c.name;
  }
}

TEST_F(PresetCallsTest, WithEveryNameTakenNoFileIsGivenAndNothingIsWritten) {
  const std::u16string header = u"[" + Printer() + u"]\r\nRstMachine=1\r\n";
  const std::string bytes(header.begin(), header.end());
  // The folder is filled on the host side: each drive path of a name not yet there is looked up
  // by listing the folder, which would make the filling, not the call, the cost of this test.
  ASSERT_TRUE(test_machine::WriteDriveFile(DataFile(u"user0000.rst"), bytes));
  std::string first;
  ASSERT_TRUE(winsub::machine::ToHostPath(DataFile(u"user0000.rst"), first));
  const std::string folder = first.substr(0, first.rfind('/') + 1);
  for (int number = 1; number < 10000; ++number) {
    char name[24];
    std::snprintf(name, sizeof(name), "user%04d.rst", number);
    std::ofstream(folder + name, std::ios::binary) << bytes;
  }
  WCHAR chosen[MAX_PATH] = u"x";
  EXPECT_EQ(NextUserSettingsFile(context_, chosen), 0);
  EXPECT_EQ(chosen[0], 0);
  // Giving an entry its own file then changes nothing.
  PutIni(Key(1), DataFile(u"installed.rsr"));
  std::string before = Bytes(IniPath());
  EXPECT_EQ(EnsurePresetUserFile(context_, 1), 0);
  EXPECT_EQ(Bytes(IniPath()), before);
}

TEST_F(PresetCallsTest, OnlyAUserEntryWithoutAFileOfItsOwnGetsOne) {
  struct Case {
    int index;
    const char16_t* path;   // the entry's path before
    const char16_t* after;  // null: user0000.rst of the data folder
    int answer;
  };
  const Case cases[] = {
      {1, u"", nullptr, 1},
      {1, u"C:\\data\\std.rsr", nullptr, 1},
      {15, u"C:\\data\\STD.RSR", nullptr, 1},
      {1, u"C:\\data\\mine.rst", u"C:\\data\\mine.rst", 1},
      {1, u"C:\\data\\mine.RST", u"C:\\data\\mine.RST", 1},
      // The standard preset is never re-pointed, nor an index outside the list.
      {0, u"C:\\data\\std.rsr", u"C:\\data\\std.rsr", 0},
      {0, u"", u"", 0},
      {16, u"C:\\data\\std.rsr", u"C:\\data\\std.rsr", 0},
      {-1, u"", u"", 0},
  };
  for (const Case& c : cases) {
    PutIni(Key(c.index), c.path);
    EXPECT_EQ(EnsurePresetUserFile(context_, c.index), c.answer) << c.index;
    EXPECT_EQ(Ini(Key(c.index)), c.after ? std::u16string(c.after) : DataFile(u"user0000.rst")) << c.index;
  }
}

TEST_F(PresetCallsTest, WritableUnlessTheFileSaysReadonly) {
  Write(DataFile(u"locked.rst"), Printer(), u"Readonly", u"1");
  Write(DataFile(u"open.rst"), Printer(), u"Readonly", u"0");
  Write(DataFile(u"elsewhere.rst"), u"Another printer", u"Readonly", u"1");
  struct Case {
    int index;
    const char16_t* path;  // in the data folder; empty: the entry has none
    int writable;
  };
  const Case cases[] = {
      {1, u"locked.rst", 0}, {1, u"open.rst", 1},  {1, u"elsewhere.rst", 1}, {1, u"missing.rst", 1},
      {1, u"", 1},           {16, u"open.rst", 0}, {-1, u"open.rst", 0},
  };
  for (const Case& c : cases) {
    PutIni(Key(c.index), c.path[0] ? DataFile(c.path) : u"");
    EXPECT_EQ(IsPresetWritable(context_, c.index), c.writable) << c.index;
  }
}

TEST_F(PresetCallsTest, AResaveRewritesEachFileFromItsCompanionAndKeepsReadonly) {
  MakePreset(0, u"standard.rst", valueA_, u"Standard");
  MakePreset(1, u"user0001.rst", valueA_, u"One");
  MakePreset(2, u"user0002.rst", valueB_, u"Two");
  PutIni(u"Count", u"3");
  Write(DataFile(u"standard.rst"), Printer(), u"Readonly", u"1");
  // Preset 1's installed companion holds value B in its language section.
  Set(kPresetItem, valueB_);
  ASSERT_EQ(SaveSettingsFile(printer_, DataFile(u"user0001.rsd").c_str(),
                             kRstPresetItems | kRstLanguageSection, context_),
            1);
  Set(kPresetItem, valueA_ + 2);
  SetText(kSetting_wdmPresetName, u"current");
  PresetSnapshot(context_, nullptr, kPresetSnapshotFree);

  EXPECT_EQ(ResavePresets(context_), 1);
  EXPECT_EQ(Read(DataFile(u"standard.rst"), Printer(), u"Readonly"), u"1");
  EXPECT_EQ(Read(DataFile(u"user0001.rst"), Printer(), u"Readonly"), u"<missing>");
  // The sheet's settings are as they were.
  EXPECT_EQ(Get(kPresetItem), valueA_ + 2);
  EXPECT_EQ(Text(kSetting_wdmPresetName), u"current");
  // Each file now holds what its load applied: the companion's value for preset 1.
  struct Case {
    int index;
    INT_PTR value;
  } cases[] = {{0, valueA_}, {1, valueB_}, {2, valueB_}};
  for (const Case& c : cases) {
    Forget();
    LoadPresetByIndex(context_, c.index);
    EXPECT_EQ(Get(kPresetItem), c.value) << c.index;
    EXPECT_TRUE(Boxes().empty()) << c.index;
  }
}

TEST_F(PresetCallsTest, ADamagedListReadsAsEmptyOrCutAndIsNotWritten) {
  MakePreset(0, u"standard.rst", valueA_, u"Standard");
  struct Case {
    const char* name;
    std::string lines;  // after the printer's section header
    int count;
  };
  static const char kBinaryLines[] = "Count=2\r\n\x01\x02\xff\xfe=\x80\r\n\0\0garbage\r\n";
  const std::u16string section = UserSection();
  const std::string header = "[" + std::string(section.begin(), section.end()) + "]\r\n";
  const std::u16string standard = DataFile(u"standard.rst");
  const std::string first = "PresetList0=" + std::string(standard.begin(), standard.end()) + "\r\n";
  const Case cases[] = {
      {"count abc", "Count=abc\r\n", 0},
      {"count -3", "Count=-3\r\n", 0},
      {"count 99", "Count=99\r\nPresetList16=x\r\n", 99},
      {"binary lines", std::string(kBinaryLines, sizeof kBinaryLines - 1), 2},
      {"a header without its bracket", "Count=2\r\n[broken\r\nPresetList1=\r\n", 2},
      {"an empty second path", "Count=3\r\nPresetList2=\r\n", 3},
  };
  for (const Case& c : cases) {
    const std::string bytes = header + first + c.lines;
    ASSERT_TRUE(test_machine::WriteDriveFile(IniPath(), bytes));
    EXPECT_EQ(GetPresetCount(context_), c.count) << c.name;
    for (int index = -1; index <= 17; ++index) {
      Forget();
      LoadPresetByIndex(context_, index);
      IsPresetWritable(context_, index);
    }
    EXPECT_TRUE(Boxes().empty()) << c.name;
    EXPECT_EQ(Bytes(IniPath()), bytes) << c.name;
  }
}

TEST_F(PresetCallsTest, CompanionDefaultsNeedAnInstalledFileAndNoSnapshot) {
  MakePreset(1, u"user0001.rst", valueA_, u"One");
  Set(kPresetItem, valueB_);
  ASSERT_EQ(SaveSettingsFile(printer_, DataFile(u"user0001.rsd").c_str(),
                             kRstPresetItems | kRstLanguageSection, context_),
            1);
  PutIni(Key(2), DataFile(u"user0002.rst"));  // no companion
  struct Case {
    int index;
    bool snapshotFirst;
    int answer;
  } cases[] = {{1, false, 1}, {1, true, 0}, {2, false, 0}, {3, false, 0}, {16, false, 0}, {-1, false, 0}};
  for (const Case& c : cases) {
    Forget();
    if (c.snapshotFirst) PresetSnapshot(context_, Key(c.index).c_str(), kPresetSnapshotTake);
    EXPECT_EQ(LoadPresetCompanionDefaults(context_, c.index), c.answer) << c.index;
    EXPECT_EQ(Get(kPresetItem), c.answer ? valueB_ : valueA_ + 2) << c.index;
    if (c.answer) {
      ASSERT_EQ(loads_.size(), 1u);
      EXPECT_EQ(loads_[0].section, Language());
      EXPECT_EQ(Text(kSetting_wdmPresetName), u"One");
      EXPECT_NE(Snapshot(c.index), nullptr);
    }
  }
}

}  // namespace

}  // namespace preset_calls_test
