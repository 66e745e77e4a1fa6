// Values as text and back: numbers scaled by the description item's factors (lengths by the
// device resolution), zero factors, range headers, keywords, and strings from ANSI and UTF-16
// settings.
#include "exc/value_text.h"

#include <gtest/gtest.h>

#include "exc_fixture.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/machine.h"

namespace {

// The even-page margin with factors of 0, as a model may leave them.
const char kZeroFactorMargin[] =
    "*OpenUI *RPD_IDC_EDIT_EDIT_MARGIN_BACK: Numeric\n"
    "*NumericValue: 1 \"0 0 0 2000 0 0 0 0\"\n"
    "*CloseUI: *RPD_IDC_EDIT_EDIT_MARGIN_BACK\n";

class ValueTextTest : public ExcEngineTest {
 protected:
  void SetUp() override {
    ExcEngineTest::SetUp();
    OpenHandle(std::string(kExcFixtureItems) + kZeroFactorMargin);
  }
  std::string ToText(DWORD id, uint64_t type, INT_PTR value) {
    TextBuffer buffer{};
    EXPECT_EQ(InitTextBuffer(&buffer), 0);
    int written =
        AppendDescValueText(&buffer, Context(), FindDescItemBySubKey(Context(), id, 0), id, type, value);
    std::string text = written > 0 ? std::string(buffer.data) : "<none>";
    EXPECT_EQ(written > 0, buffer.length > 0);
    FreeTextBuffer(&buffer);
    return text;
  }
  INT_PTR ToValue(DWORD id, uint64_t type, const char* text) {
    return DescTextToValue(Context(), FindDescItemBySubKey(Context(), id, 0), id, type, text);
  }
};

TEST_F(ValueTextTest, NumbersByTheItemsFactors) {
  SetItemValue(Context(), kSetting_rdmDstResolutionW, 600);
  struct Case {
    DWORD id;
    const char* text;
    int32_t value;
    const char* back;
  };
  const Case kCases[] = {
      {kSetting_rdmScaleV, "150", 150, "150"},
      {kSetting_rdmScaleV, "-3x", -3, "-3"},
      {kSetting_rdmScaleV, "x", 0, "0"},
      // Lengths: value = text x 10 x 1200 / 600, and back; a non-zero quotient never ends at 0.
      {kSetting_rdmMarginOdd, "5", 100, "5"},
      {kSetting_rdmMarginOdd, "0", 0, "0"},
      {kSetting_rdmMarginEven, "5", 0, "0"},  // zero factors
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ToValue(c.id, kPjlNumeric, c.text), c.value) << c.id << " " << c.text;
    EXPECT_EQ(ToText(c.id, kPjlNumeric, c.value), c.back) << c.id << " " << c.value;
  }
  EXPECT_EQ(ToText(kSetting_rdmMarginOdd, kPjlNumeric, 1), "1");
  EXPECT_EQ(ToText(kSetting_rdmMarginEven, kPjlNumeric, 7), "0");
  // A zero resolution does not divide.
  SetItemValue(Context(), kSetting_rdmDstResolutionW, 0);
  EXPECT_EQ(ToValue(kSetting_rdmMarginOdd, kPjlNumeric, "5"), 0);
  EXPECT_EQ(ToText(kSetting_rdmMarginOdd, kPjlNumeric, 100), "0");
  // A setting without description item has no range record: "0".
  EXPECT_EQ(ToText(kSetting_rdmScaleH, kPjlNumeric, 100), "0");
}

TEST_F(ValueTextTest, RangeHeaders) {
  const PjlRangeHeader tenths = {500, 1, 10, 1, nullptr};
  const PjlRangeHeader zero = {500, 1, 0, 1, nullptr};
  struct Case {
    const PjlRangeHeader* header;
    const char* text;
    int32_t value;
    const char* back;
  };
  const Case kCases[] = {
      {&tenths, "25", 2, "20"},
      {&tenths, "5", 0, "0"},  // no rounding up
      {&zero, "25", 0, "0"},
      {nullptr, "25", 25, "25"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(RangeTextToValue(c.header, c.text), c.value) << c.text;
    TextBuffer buffer{};
    ASSERT_EQ(InitTextBuffer(&buffer), 0);
    ASSERT_EQ(AppendRangeValueText(&buffer, c.header, c.value), 0);
    EXPECT_STREQ(buffer.data, c.back) << c.text;
    FreeTextBuffer(&buffer);
  }
}

TEST_F(ValueTextTest, KeywordsAndStrings) {
  EXPECT_EQ(ToValue(kSetting_rdmPrinterMemory, kPjlPickOne, "96MB"), 30134);
  EXPECT_EQ(ToValue(kSetting_rdmPrinterMemory, kPjlPickOne, "1GB"), 0);
  EXPECT_EQ(ToText(kSetting_rdmPrinterMemory, kPjlPickOne, 30133), "32MB");
  EXPECT_EQ(ToText(kSetting_rdmPrinterMemory, kPjlPickOne, 1), "<none>");
  // A Numeric item read as a list has no keywords.
  EXPECT_EQ(ToText(kSetting_rdmScaleV, kPjlPickOne, 100), "<none>");

  // ANSI setting (type 10): stored as given, written in quotes; empty writes nothing.
  EXPECT_EQ(ToValue(kSetting_rdmUserCode, kPjlString, "12345678"), 0);
  EXPECT_EQ(ToText(kSetting_rdmUserCode, kPjlString, 0), "\"12345678\"");
  ToValue(kSetting_rdmUserCode, kPjlString, "123456789012");
  EXPECT_EQ(ToText(kSetting_rdmUserCode, kPjlString, 0), "\"12345678\"");
  ToValue(kSetting_rdmUserCode, kPjlString, "");
  EXPECT_EQ(ToText(kSetting_rdmUserCode, kPjlString, 0), "<none>");
  // UTF-16 setting (type 11), converted to the ANSI code page.
  SetItemText(Context(), FindItemById(Context(), kSetting_dmFormName), u"Letter \u00e9");
  EXPECT_EQ(ToText(kSetting_dmFormName, kPjlString, 0), "\"Letter \xe9\"");
  ToValue(kSetting_dmFormName, kPjlString, "A4");
  EXPECT_EQ(ToText(kSetting_dmFormName, kPjlString, 0), "\"A4\"");
  // A setting that holds a number has no text.
  EXPECT_EQ(ToText(kSetting_dmCopies, kPjlString, 0), "<none>");
}

// A text too long for its setting is cut before a double-byte pair that would not fit whole.
TEST_F(ValueTextTest, LongTextsAreCutBetweenCharacters) {
  ASSERT_TRUE(winsub::machine::SetSetting("codepage", "932"));
  ToValue(kSetting_rdmUserCode, kPjlString, "123456\x82\xa0");
  EXPECT_EQ(ToText(kSetting_rdmUserCode, kPjlString, 0), "\"123456\x82\xa0\"");
  ToValue(kSetting_rdmUserCode, kPjlString, "1234567\x82\xa0");
  EXPECT_EQ(ToText(kSetting_rdmUserCode, kPjlString, 0), "\"1234567\"");
}

}  // namespace
