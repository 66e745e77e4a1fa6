// Stamps: the count in the language section and how a save moves it, the stamp a load or a
// merge selects, and the section the settings-file walk is given for the call.
#include <gtest/gtest.h>

#include "../lists_fixture.h"

namespace {

class StampsTest : public ListsTest {
 protected:
  std::u16string Count() { return Ini(Language(), u"StampCount"); }
  // A snapshot to see whether a save dropped the preset snapshots.
  void TakeSnapshot() {
    PresetSnapshot(context_, u"PresetList0", kPresetSnapshotTake);
    ASSERT_NE(Snapshot(0), nullptr);
  }
};

TEST_F(StampsTest, KeysAndCount) {
  WCHAR key[64];
  ASSERT_NE(StampKeyName(key, 64, 12, context_), nullptr);
  EXPECT_EQ(std::u16string(key), u"Stamp12" + Language());
  EXPECT_EQ(StampKeyName(key, 7, 12, context_), nullptr);  // no room for the language code
  EXPECT_EQ(Language().size(), 2u);
  EXPECT_EQ(GetStampCount(context_), 0);
  EXPECT_EQ(SetStampCount(context_, 4), 1);
  EXPECT_EQ(Count(), u"4");
  EXPECT_EQ(GetStampCount(context_), 4);
  PutIni(Language(), u"StampCount", u"-3");
  EXPECT_EQ(GetStampCount(context_), 0);
}

TEST_F(StampsTest, SavesRaiseTheCountToTheStampAndDropTheSnapshots) {
  struct Case {
    int index;
    const char16_t* countBefore;
    const char16_t* countAfter;
  } cases[] = {
      {5, u"2", u"6"},          // beyond the list: the count reaches the stamp
      {2, u"2", u"3"},          // at the count
      {1, u"2", u"2"},          // inside the list
      {256, u"2", u"2"},        // the scratch stamp is never counted
      {0, u"<missing>", u"1"},  // the first stamp
  };
  for (const auto& c : cases) {
    if (std::u16string(c.countBefore) != u"<missing>") {
      PutIni(Language(), u"StampCount", c.countBefore);
    } else {
      ASSERT_TRUE(WritePrivateProfileStringW(Language().c_str(), u"StampCount", nullptr, IniPath().c_str()));
    }
    TakeSnapshot();
    Set(kSetting_rdmWmID, 9);
    SaveStamp(context_, c.index);
    EXPECT_EQ(Count(), c.countAfter) << c.index;
    EXPECT_EQ(Get(kSetting_rdmWmID), c.index) << c.index;  // the scratch stamp keeps 256
    EXPECT_EQ(Snapshot(0), nullptr) << c.index;
  }
  EXPECT_EQ(SaveStamp(context_, -1), 0);
  EXPECT_EQ(Count(), u"1");
}

TEST_F(StampsTest, SelectLoadsTheStampSectionUnderThePrinterName) {
  std::u16string printer = PrinterNameWithServer(context_);
  std::u16string kept = context_->workArea->sectionBuffer;
  PutIni(u"Stamp3" + Language(), u"wdmWmCharName", u"Draft");
  Set(kSetting_rdmWmID, 0);
  SelectStamp(context_, 3);
  ASSERT_EQ(ListLoads().size(), 1u);
  EXPECT_EQ(ListLoads()[0].mask, 0x20u);
  EXPECT_EQ(ListLoads()[0].section, u"Stamp3" + Language());
  EXPECT_EQ(ListLoads()[0].path, IniPath());
  EXPECT_EQ(Text(kSetting_wdmWmCharName), u"Draft");
  EXPECT_EQ(Get(kSetting_rdmWmID), 3);
  // The printer's own name is back, and the section buffer holds what it held.
  EXPECT_EQ(std::u16string(context_->workArea->printerName), printer);
  EXPECT_EQ(std::u16string(context_->workArea->sectionBuffer), kept);
}

TEST_F(StampsTest, AMergeReloadsTheStampOfAModelKind) {
  struct Case {
    const char* name;
    INT_PTR on, kind;
    bool loads;
  } cases[] = {
      {"text stamp", 1, 1, true}, {"kind 0", 1, 0, true},      {"kind 4", 1, 4, true},
      {"kind 5", 1, 5, false},    {"stamps off", 0, 1, false},
  };
  for (const Case& c : cases) {
    Set(kSetting_rdmFuncSelectWaterMark, c.on);
    Set(kSetting_rdmWmKind, c.kind);
    Set(kSetting_rdmWmID, 2);
    ClearListLoads();
    ReloadCurrentStamp(context_);
    ASSERT_EQ(ListLoads().size(), c.loads ? 1u : 0u) << c.name;
    if (c.loads) EXPECT_EQ(ListLoads()[0].section, u"Stamp2" + Language()) << c.name;
  }
}

TEST_F(StampsTest, SectionsNestAndPutEveryNameBack) {
  std::u16string printer = PrinterNameWithServer(context_);
  WideCopy(context_->workArea->sectionBuffer, kSectionBufferChars, u"outer keeps this");
  {
    ListSectionScope outer(context_, u"Stamp1xx");
    ASSERT_TRUE(outer.Entered());
    EXPECT_EQ(std::u16string(PrinterNameWithServer(context_)), u"Stamp1xx");
    {
      ListSectionScope inner(context_, u"FreeSize2xx");
      EXPECT_EQ(std::u16string(PrinterNameWithServer(context_)), u"FreeSize2xx");
      ListSectionScope tooLong(context_, std::u16string(kPrinterNameChars, u'x').c_str());
      EXPECT_FALSE(tooLong.Entered());
    }
    EXPECT_EQ(std::u16string(PrinterNameWithServer(context_)), u"Stamp1xx");
  }
  EXPECT_EQ(std::u16string(PrinterNameWithServer(context_)), printer);
  EXPECT_EQ(std::u16string(context_->workArea->sectionBuffer), u"outer keeps this");
}

}  // namespace
