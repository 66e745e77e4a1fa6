// The user quality sets as the interface lists them: an entry appended with its count in one
// write, the default entry's name, the key names, the installed companion's name, and a resave.
#include "ui64/module_calls/quality_list_files.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/path_text.h"
#include "list_files_fixture.h"

namespace quality_list_files_test {

namespace {

// Adds nothing to the shared fixture; the separate type gives these tests a suite name of their
// own.
class QualityListFilesTest : public ListFilesTest {};

TEST_F(QualityListFilesTest, KeysNameTheEntryAndItsName) {
  struct Case {
    int index, kind;
    const char16_t* key;
  } cases[] = {{0, kQualityKeyPath, u"QualityList0"}, {12, kQualityKeyName, u"QualityList12Name"}};
  for (const Case& c : cases) {
    WCHAR key[64];
    ASSERT_NE(QualityEntryKeyName(key, 64, c.index, c.kind), nullptr);
    EXPECT_EQ(std::u16string(key), c.key);
  }
  // Fourteen characters hold "QualityList12" and its terminator, but "QualityList12Name" needs
  // eighteen. The call must answer null here, not a key cut short that would name the entry's path
  // instead.
  WCHAR small[14];
  EXPECT_EQ(QualityEntryKeyName(small, 14, 12, kQualityKeyName), nullptr);
}

TEST_F(QualityListFilesTest, AppendsCountTheirEntriesAndDefaultsNameTheUnnamed) {
  struct Case {
    const char16_t* path;
    const char16_t* name;  // null: a default entry without a name
    bool asDefault;
    // Null and empty differ: a null name is stored as NoName, an empty one stays empty.
    const char16_t* stored;
  } cases[] = {
      {u"C:\\q\\fine.rst", u"Fine", false, u"Fine"},
      {u"C:\\q\\plain.rst", nullptr, true, u"NoName"},
      {u"C:\\q\\empty.rst", u"", true, u""},
      {u"C:\\q\\named.rst", u"Named", true, u"Named"},
  };
  // The rows build one list in order. AddDefaultQualityEntry is told its index while
  // AppendQualityEntry takes none, so index has to follow the stored count from 0 for both to land
  // on the expected key.
  int index = 0;
  for (const Case& c : cases) {
    if (c.asDefault)
      EXPECT_EQ(AddDefaultQualityEntry(IniPath().c_str(), c.path, c.name, index, context_), 1);
    else
      EXPECT_EQ(AppendQualityEntry(context_, c.path, c.name), 1);
    std::string number = std::to_string(index);
    std::u16string key = u"QualityList" + std::u16string(number.begin(), number.end());
    EXPECT_EQ(Ini(key), c.path) << index;
    EXPECT_EQ(Ini(key + u"Name"), c.stored) << index;
    ++index;
    EXPECT_EQ(GetQualityCount(context_), index);
  }
  EXPECT_EQ(ResetQualityCount(context_), 1);
  // A reset writes the number 0; it does not remove the key.
  EXPECT_EQ(Ini(u"QualityCount"), u"0");
  EXPECT_EQ(Ini(u"QualityList3"), u"C:\\q\\named.rst");  // the entries stay until overwritten
}

TEST_F(QualityListFilesTest, TheCompanionNamesTheSetFromItsLanguageSection) {
  PutIni(u"QualityList1", DataFile(u"fine.rst"));
  WCHAR rsr[MAX_PATH] = {};
  // The companion's name is made in two steps, .rst to .rsr to .rsq, the second fed with the
  // first's result. The file is thus written where the lookup by index expects it for entry 1.
  ASSERT_EQ(MakeRsrFileName(rsr, DataFile(u"fine.rst").c_str(), MAX_PATH, context_), 1);
  WCHAR rsq[MAX_PATH] = {};
  ASSERT_EQ(MakeRsqFileName(rsq, rsr, MAX_PATH), 1);
  Write(rsq, Language(), u"qualityname", u"Fine lines");
  Write(rsq, Printer(), u"qualityname", u"the printer's section is not read");

  WCHAR name[kQualityNameChars];
  EXPECT_EQ(ReadQualityFileName(rsq, Language().c_str(), name), 1);
  EXPECT_EQ(std::u16string(name), u"Fine lines");
  EXPECT_EQ(ReadQualityFileName(rsq, u"Nowhere", name), 0);

  struct Case {
    int index;
    const char16_t* name;
    int answer;
  } cases[] = {{1, u"Fine lines", 1}, {2, u"", 0}};
  for (const Case& c : cases) {
    // The marker shows that a failed lookup empties the setting: entry 2 has no path, answers 0
    // and leaves an empty text, not "before".
    SetText(kSetting_wdmUserSetName, u"before");
    EXPECT_EQ(ReadQualityCompanionNameByIndex(context_, c.index), c.answer) << c.index;
    EXPECT_EQ(Text(kSetting_wdmUserSetName), c.name) << c.index;
  }
}

TEST_F(QualityListFilesTest, ASaveWithNameWritesTheSetAndItsName) {
  PutIni(u"QualityList0", DataFile(u"q0.rst"));
  PutIni(u"QualityCount", u"1");
  SetText(kSetting_wdmUserSetName, u"Mine");
  EXPECT_EQ(SaveQualityFileWithName(context_, u"QualityList0"), 1);
  EXPECT_EQ(Ini(u"QualityList0Name"), u"Mine");
  EXPECT_NE(Read(DataFile(u"q0.rst"), Printer(), u"RstVersion"), u"<missing>");

  // A resave loads and saves each set, and gives the settings back.
  SetText(kSetting_wdmUserSetName, u"current");
  // Cleared so that the records below come from the resave alone. One entry makes two loads, the
  // companion first and then the set's own file, and their masks differ in the bit 0x2000.
  loads_.clear();
  EXPECT_EQ(ResaveQualityEntries(context_), 1);
  EXPECT_EQ(Text(kSetting_wdmUserSetName), u"current");
  ASSERT_EQ(loads_.size(), 2u);
  EXPECT_EQ(loads_[0].mask, 0x2010u);  // the companion
  EXPECT_EQ(loads_[1].path, DataFile(u"q0.rst"));
  EXPECT_EQ(loads_[1].mask, 0x10u);
}

}  // namespace

}  // namespace quality_list_files_test
