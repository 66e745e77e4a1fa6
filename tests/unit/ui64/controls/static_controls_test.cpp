// The formatted static texts: each visible value's string with a text, filled with the
// setting's option code, replaces the window text, so the last one shows.
#include "ui64/controls/static_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "kind_page.h"

namespace {

constexpr WORD kMediaStatic = 2042;

using StaticControlsTest = KindPageTest;

std::u16string Number(INT_PTR value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

TEST_F(StaticControlsTest, TheLastVisibleValueWithATextIsShownFilledWithTheValue) {
  const UINT normal = static_cast<UINT>(FindOptionValueByName("IDS_MEDIATYPE_NORMAL")->optionCode);
  const UINT thick = static_cast<UINT>(FindOptionValueByName("IDS_MEDIATYPE_THICK")->optionCode);
  const UINT transparency =
      static_cast<UINT>(FindOptionValueByName("IDS_MEDIATYPE_TRANSPARENCY")->optionCode);
  struct Case {
    std::map<UINT, std::u16string> strings;
    std::u16string (*expected)(INT_PTR value);
  };
  const Case cases[] = {
      // Two entries with a text: the second one's.
      {{{normal, u"first %d"}, {thick, u"second %d"}}, [](INT_PTR v) { return u"second " + Number(v); }},
      // The last entry's text wins over the earlier ones; an argument the format asks for
      // beyond the one integer is empty.
      {{{normal, u"first"}, {transparency, u"[%s]"}}, [](INT_PTR) { return std::u16string(u"[]"); }},
      // No entry with a text: the text stays.
      {{}, [](INT_PTR) { return std::u16string(u"as made"); }},
  };
  for (const Case& c : cases) {
    Close();
    ASSERT_NE(Open(c.strings), nullptr);
    ControlRecord* text = Add(kMediaStatic, kControlStaticText, "RPD_IDC_PRESET_CHOICE_MEDIATYPE");
    SetWindowTextW(text->window, u"as made");
    INT_PTR value = GetControlValue(context_, text);
    RefreshFormattedText(context_, &page_, text);
    EXPECT_EQ(TextOf(text->window), c.expected(value)) << c.strings.size();
  }
}

TEST_F(StaticControlsTest, AStaticWithoutASettingKeepsItsText) {
  ASSERT_NE(Open(), nullptr);
  ControlRecord* text = Add(kMediaStatic, kControlStaticText);
  SetWindowTextW(text->window, u"as made");
  EXPECT_EQ(RefreshFormattedText(context_, &page_, text), 0);
  EXPECT_EQ(TextOf(text->window), u"as made");
}

}  // namespace
