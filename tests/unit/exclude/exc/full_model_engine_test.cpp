// The command-base engine on the fuller sample model as it is installed: recorded values behind
// keywords, command text of values that share a keyword, and the watermark blocks of a text and
// an image stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "exc/command_queries.h"
#include "exc_fixture.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "test_machine.h"

namespace {

class FullModelEngineTest : public ExcEngineTest {
 protected:
  void SetUp() override {
    ExcEngineTest::SetUp();
    OpenFullModelHandle();
  }
  int Apply(const char* name, const char* value) {
    const PjlCommandRow* row = FindPjlCommand(&handle_, name, 7);
    EXPECT_NE(row, nullptr) << name;
    return ApplyPjlCommand(&handle_, row, name, value, 0);
  }
  std::string Text() {
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(BuildCommandText(&buffer, &handle_), 0);
    std::string text(buffer.data ? buffer.data : "");
    FreeTextBuffer(&buffer);
    return text;
  }
  std::vector<BYTE> Image() const {
    return std::vector<BYTE>(Context()->settingsImage, Context()->settingsImage + SettingsImageSize());
  }
  void ClearRecords() { std::fill(std::begin(flags_), std::end(flags_), 0); }
};

TEST_F(FullModelEngineTest, KeywordsRecordTheirRowsValues) {
  struct Case {
    const char* name;
    const char* value;
    DWORD setting;
    int32_t recorded;
  };
  const Case kCases[] = {
      {"PAPER", "CUSTOM", kSetting_rdmOutPaperSize, 448},
      {"NUP", "2IN1P1", kSetting_rdmNUPType, 1},
      {"COPIES", "3", kSetting_dmCopies, 3},  // through its description item
      {"OUTBIN", "LOWER", kSetting_rdmOutputTrayID, 6},
  };
  for (const Case& c : kCases) {
    ClearRecords();
    EXPECT_EQ(Apply(c.name, c.value), kApplyPlain) << c.name;
    EXPECT_TRUE(IsSet(c.setting)) << c.name;
    EXPECT_EQ(Recorded(c.setting), c.recorded) << c.name;
  }
  // With a folding unit installed the other LOWER row is the available one.
  for (DWORD unit : {kSetting_rdmOutputOption3TypeFoldingFan, kSetting_rdmOutputOption3TypeFoldingFolder}) {
    SetItemValue(Context(), kSetting_rdmOutputOption3TypeFoldingFan, 0);
    SetItemValue(Context(), kSetting_rdmOutputOption3TypeFoldingFolder, 0);
    SetItemValue(Context(), static_cast<WORD>(unit), 1);
    Apply("OUTBIN", "LOWER");
    EXPECT_EQ(Recorded(kSetting_rdmOutputTrayID), 5) << unit;
  }
}

// An output tray set through the command base is one of the trays the model offers, by the value
// the sheets store for it: the upper bin for UPPER, the standard tray for LOWER.
TEST_F(FullModelEngineTest, OutputTrayCommandsStoreATrayTheModelOffers) {
  const std::pair<const char*, INT_PTR> kCases[] = {{"UPPER", 7}, {"LOWER", 6}};
  OptionItem* item = FindItemById(Context(), kSetting_rdmOutputTrayID);
  ASSERT_NE(item, nullptr);
  for (const auto& [word, tray] : kCases) {
    ClearRecords();
    EXPECT_EQ(Apply("OUTBIN", word), kApplyPlain) << word;
    EXPECT_EQ(GetItemValue(Context(), kSetting_rdmOutputTrayID), tray) << word;
    EXPECT_EQ(CheckOptionValueById(item, kSetting_rdmOutputTrayID, static_cast<DWORD>(tray), Context()),
              kCheckValid)
        << word;
    EXPECT_EQ(Text(), Line("OUTBIN", word));
  }
}

TEST_F(FullModelEngineTest, CollateOffKeepsTheSortType) {
  SetItemValue(Context(), kSetting_rdmFuncSelectSort, 1);
  SetItemValue(Context(), kSetting_rdmSortType, 6);
  Apply("COLLATE", "OFF");
  EXPECT_EQ(GetItemValue(Context(), kSetting_rdmFuncSelectSort), 0);
  EXPECT_EQ(Recorded(kSetting_rdmFuncSelectSort), 0);
  EXPECT_EQ(GetItemValue(Context(), kSetting_rdmSortType), 6);
  EXPECT_EQ(Text(), Line("COLLATE", "OFF"));
  ClearRecords();
  Apply("COLLATE", "ROTATEALL");
  EXPECT_EQ(Text(), Line("COLLATE", "ROTATEALL"));
}

// Values that share a keyword write it: an alias of the custom paper and of the two-in-one order.
TEST_F(FullModelEngineTest, AliasValuesWriteTheirKeyword) {
  RecordSetting(&handle_, kSetting_rdmOutPaperSize, 385);
  EXPECT_EQ(Text(), Line("PAPER", "CUSTOM"));
  ClearRecords();
  RecordSetting(&handle_, kSetting_rdmNUPType, 3);
  RecordSetting(&handle_, kSetting_rdmNUPPOSTKind, 1);
  RecordSetting(&handle_, kSetting_rdmFuncSelectNup, 1);
  EXPECT_EQ(Text(), Line("NUP", "2IN1P1"));
  ClearRecords();
  RecordSetting(&handle_, kSetting_rdmScaleV, 150);
  RecordSetting(&handle_, kSetting_dmCopies, 2);
  EXPECT_EQ(Text(), Line("COPIES", "2") + Line("PAPERSCALEH", "150"));
}

// With duplex on the model forces plain media: a recycled update is refused and reported with
// the base's value, and recycled is not among the settable values.
TEST_F(FullModelEngineTest, ForcedValuesAreReported) {
  SetItemValue(Context(), kSetting_rdmFuncSelectDuplex, 1);
  ASSERT_EQ(LoadBase(BaseWith(Line("MEDIATYPE", "PLAIN"))), 0);
  EXPECT_EQ(Update(Line("MEDIATYPE", "RECYCLED")), 1);
  EXPECT_EQ(TakeChanges(), Line("MEDIATYPE", "PLAIN"));
  EXPECT_EQ(Lines(BaseText()).back(), std::make_pair(std::string("MEDIATYPE"), std::string("PLAIN")));
  TextBuffer buffer{};
  ASSERT_EQ(InitTextBuffer(&buffer), 0);
  ASSERT_EQ(BuildCommandValueList(&buffer, &handle_, FindPjlCommand(&handle_, "MEDIATYPE", kPjlJobCommand),
                                  "MEDIATYPE", 1),
            0);
  std::vector<std::string> settable;
  for (int32_t at = 0; at < buffer.length && buffer.data[at];
       at += static_cast<int32_t>(settable.back().size()) + 1)
    settable.emplace_back(buffer.data + at);
  FreeTextBuffer(&buffer);
  EXPECT_EQ(std::count(settable.begin(), settable.end(), "PLAIN"), 1);
  EXPECT_EQ(std::count(settable.begin(), settable.end(), "RECYCLED"), 0);
}

// The user's stamps as blocks: the literal order line in each; start and end page only with a
// range; the list puts the settings image back, the stamp text included.
TEST_F(FullModelEngineTest, WatermarkBlocksOfTextAndImageStamps) {
  auto list = [&](int kind) {
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    EXPECT_EQ(BuildWatermarkList(&buffer, Context(), kind), 0);
    std::string text(buffer.data ? buffer.data : "", static_cast<size_t>(buffer.length));
    FreeTextBuffer(&buffer);
    return text;
  };
  EXPECT_EQ(list(0), "");  // no stamps yet
  std::u16string ini = UserIniPath(Context());
  ASSERT_FALSE(ini.empty());
  ASSERT_TRUE(test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\'))));
  auto stamp = [&](const char* text, int kind, int range) {
    SetItemText(Context(), FindItemById(Context(), kSetting_wdmWmChar), reinterpret_cast<const WCHAR*>(u""));
    std::memcpy(ItemValueAddress(Context(), FindItemById(Context(), kSetting_wdmWmChar)), text,
                std::strlen(text) + 1);
    SetItemValue(Context(), kSetting_rdmWmKind, kind);
    SetItemValue(Context(), kSetting_wdmWmPage, range);
    SetItemValue(Context(), kSetting_wdmWmStartPage, 2);
    SetItemValue(Context(), kSetting_wdmWmEndPage, 5);
  };
  stamp("SECRET", 1, 0);
  ASSERT_NE(SaveStamp(Context(), 0), 0);
  stamp("", 2, 1);
  ASSERT_NE(SaveStamp(Context(), 1), 0);
  ASSERT_EQ(GetStampCount(Context()), 2);
  stamp("CURRENT", 1, 0);
  const std::vector<BYTE> image = Image();

  const std::string text = list(0);
  const std::string image1 = list(1);
  EXPECT_EQ(Image(), image);
  // One block each, closed by its NUL, and the list's closing NUL.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), std::string(2, '\0'));
  EXPECT_EQ(text.find('\0'), text.size() - 2);
  EXPECT_EQ(text.rfind("@PJL SET WDMWMCHAR=\"SECRET\"\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("@PJL SET WDMWMPAGE=0\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("STARTPAGE"), std::string::npos) << text;
  EXPECT_NE(text.find(Line("WMKORDER", "PAPER")), std::string::npos) << text;

  ASSERT_GE(image1.size(), 2u);
  EXPECT_EQ(image1.find('\0'), image1.size() - 2);
  EXPECT_EQ(image1.find("WDMWMCHAR"), std::string::npos) << image1;
  EXPECT_NE(image1.find("@PJL SET WDMWMPAGE=1\r\n@PJL SET WDMWMSTARTPAGE=2\r\n@PJL SET WDMWMENDPAGE=5\r\n"),
            std::string::npos)
      << image1;
  EXPECT_NE(image1.find(Line("WMKORDER", "PAPER")), std::string::npos) << image1;
  EXPECT_STREQ(
      reinterpret_cast<const char*>(ItemValueAddress(Context(), FindItemById(Context(), kSetting_wdmWmChar))),
      "CURRENT");
}

}  // namespace
