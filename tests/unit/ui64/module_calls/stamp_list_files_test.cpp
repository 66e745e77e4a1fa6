// The stamp list as the interface edits it: a delete moves the later stamps down and lowers
// the count last, a resave keeps every stamp, and the installed stamps are read from the
// driver-directory INI (or any list file) under their own section.
#include "ui64/module_calls/stamp_list_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_files_fixture.h"

namespace stamp_list_files_test {

namespace {

class StampListFilesTest : public ListFilesTest {
 protected:
  std::u16string Section(int index) { return u"Stamp" + Number(index) + Language(); }
  static std::u16string Number(int value) {
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  }
  std::u16string Count() { return Read(IniPath(), Language(), u"StampCount"); }
  // Stamps named by texts, saved in order.
  void MakeStamps(const std::vector<std::u16string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      SetText(kSetting_wdmWmCharName, texts[i]);
      ASSERT_NE(SaveStamp(context_, static_cast<int>(i)), 0) << i;
    }
  }
  enum { kByIndex, kBySection, kFromFile, kFileSection };
  int LoadInstalled(int way) {
    switch (way) {
      case kByIndex:
        return LoadDriverIniStamp(context_, 1);
      case kBySection:
        return LoadDriverIniStampSection(context_, Section(0).c_str());
      case kFromFile:
        return LoadStampFromFile(DriverIni().c_str(), 0, context_);
      default:
        return LoadStampSectionFromFile(DriverIni().c_str(), Section(1).c_str(), context_);
    }
  }
  // The text each listed stamp holds, read through a selection.
  std::vector<std::u16string> Listed() {
    std::vector<std::u16string> texts;
    for (int index = 0; index < GetStampCount(context_); ++index) {
      SelectStamp(context_, index);
      texts.push_back(Text(kSetting_wdmWmCharName));
    }
    return texts;
  }
};

TEST_F(StampListFilesTest, ADeleteMovesTheLaterStampsDownAndLowersTheCount) {
  struct Case {
    int index;
    int answer;
    std::vector<std::u16string> after;
  };
  const Case cases[] = {
      {2, 1, {u"zero", u"one"}},  // the last: only the count goes down
      {0, 1, {u"one", u"two"}},   // the first: the others move down
      {1, 1, {u"zero", u"two"}},          {3, 0, {u"zero", u"one", u"two"}},  // no such stamp
      {-1, 0, {u"zero", u"one", u"two"}},
  };
  for (const Case& c : cases) {
    MakeStamps({u"zero", u"one", u"two"});
    ASSERT_EQ(SetStampCount(context_, 3), 1);
    SetText(kSetting_wdmWmCharName, u"current");
    Set(kSetting_rdmWmID, 1);
    PresetSnapshot(context_, u"PresetList0", kPresetSnapshotTake);
    EXPECT_EQ(DeleteStamp(context_, c.index), c.answer) << c.index;
    // The sheet's settings are as they were; a delete drops the preset snapshots.
    EXPECT_EQ(Text(kSetting_wdmWmCharName), u"current") << c.index;
    EXPECT_EQ(Get(kSetting_rdmWmID), 1) << c.index;
    EXPECT_EQ(Snapshot(0) == nullptr, c.answer == 1) << c.index;
    EXPECT_EQ(Listed(), c.after) << c.index;
  }
}

TEST_F(StampListFilesTest, DeletingTheLastStampWritesOnlyTheCount) {
  MakeStamps({u"zero", u"one", u"two"});
  std::string before = test_machine::ReadDriveFile(IniPath());
  loads_.clear();
  EXPECT_EQ(DeleteStamp(context_, 2), 1);
  EXPECT_TRUE(loads_.empty());
  EXPECT_EQ(Count(), u"2");
  // Stamp 2's section stays behind, beyond the count.
  EXPECT_NE(Read(IniPath(), Section(2), u"wdmWmCharName"), u"<missing>");
  // Nothing else of the file changed.
  std::string expected = before;
  size_t at = expected.find("StampCount=3");
  ASSERT_NE(at, std::string::npos);
  expected[at + 11] = '2';
  EXPECT_EQ(test_machine::ReadDriveFile(IniPath()), expected);
}

TEST_F(StampListFilesTest, AResaveKeepsEveryStampAndTheSettings) {
  MakeStamps({u"zero", u"one", u"two"});
  SetText(kSetting_wdmWmCharName, u"current");
  EXPECT_EQ(ResaveStamps(context_), 1);
  EXPECT_EQ(Text(kSetting_wdmWmCharName), u"current");
  EXPECT_EQ(Count(), u"3");
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"zero", u"one", u"two"}));
}

TEST_F(StampListFilesTest, InstalledStampsComeFromTheirSectionOfTheFile) {
  // The driver-directory INI gets two stamps written as the per-user INI holds them.
  MakeStamps({u"first", u"second"});
  std::string perUser = test_machine::ReadDriveFile(IniPath());
  ASSERT_TRUE(test_machine::WriteDriveFile(DriverIni(), perUser));
  Write(DriverIni(), Language(), u"StampCount", u"2");
  ASSERT_TRUE(test_machine::WriteDriveFile(IniPath(), ""));

  EXPECT_EQ(GetDriverIniStampCount(context_), 2);
  EXPECT_EQ(ReadStampCount(DriverIni().c_str(), Language().c_str()), 2);
  EXPECT_EQ(ReadStampCount(DriverIni().c_str(), u"Nowhere"), 0);
  Write(DriverIni(), u"Negative", u"StampCount", u"-4");
  EXPECT_EQ(ReadStampCount(DriverIni().c_str(), u"Negative"), 0);

  // Only the stamps the driver's INI installs are kept from deletion, five at most.
  for (const auto& [count, protectedCount] :
       std::vector<std::pair<const char16_t*, int>>{{u"0", 0}, {u"2", 2}, {u"5", 5}, {u"9", 5}, {u"-1", 0}}) {
    Write(DriverIni(), Language(), u"StampCount", count);
    EXPECT_EQ(ProtectedStampCount(context_), protectedCount) << static_cast<int>(count[0]);
  }
  Write(DriverIni(), Language(), u"StampCount", u"2");

  struct Case {
    const char* name;
    int way;
    const char16_t* text;
  };
  const Case cases[] = {
      {"by index", kByIndex, u"second"},
      {"by section", kBySection, u"first"},
      {"from a file", kFromFile, u"first"},
      {"a section of a file", kFileSection, u"second"},
  };
  for (const Case& c : cases) {
    SetText(kSetting_wdmWmCharName, u"before");
    loads_.clear();
    LoadInstalled(c.way);
    ASSERT_EQ(loads_.size(), 1u) << c.name;
    EXPECT_EQ(loads_[0].path, DriverIni()) << c.name;
    EXPECT_EQ(loads_[0].mask, 0x20u) << c.name;
    EXPECT_EQ(Text(kSetting_wdmWmCharName), c.text) << c.name;
    EXPECT_EQ(Printer(), u"Sample") << c.name;  // the printer's name is back
  }
  EXPECT_EQ(LoadStampFromFile(DriverIni().c_str(), -1, context_), 0);
}

}  // namespace

}  // namespace stamp_list_files_test
