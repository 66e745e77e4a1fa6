// The font combos of the stamp, margin and copy-protection dialogs and the face rows of the
// TrueType pages, over machine font lists of the test's own: which faces are listed, which row
// a face held in the settings (or the default) selects, and the shape of a face row.
#include "ui64/module_calls/font_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../features/font_pages_fixture.h"
#include "description/desc_queries.h"
#include "foundation/alloc.h"
#include "ui64/texts/font_substitution.h"

namespace font_choices_test {

class FontChoicesTest : public FontPagesTest {
 protected:
  // A bare window of class under the frame with id, and a record of the control id over it.
  ControlRecord Over(const char16_t* className, WORD id, DWORD style) {
    ControlRecord record{};
    record.controlId = id;
    record.window = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 200, frame_,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    return record;
  }
  int Selected(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
};

// The stamp font combo lists TrueType faces only, and picks the held face, else the default
// interface face, else the first face listed (whose name is then held).
TEST_F(FontChoicesTest, FillListsTrueTypeFacesAndFallsBackToTheDefaultThenTheFirst) {
  struct Case {
    const char* fonts;
    const char16_t* held;
    std::vector<std::u16string> rows;
    int selected;
    std::u16string heldAfter;
    bool found;
  };
  const char kWithoutArial[] =
      "@Courier New=DejaVuSansMono.ttf\nCourier New=DejaVuSansMono.ttf\n"
      "Small Fonts=SMALLE.FON\nTimes New Roman=DejaVuSerif.ttf\n";
  // A face the printer could not be sent by name is not offered for the stamp, nor kept held.
  const std::string withMincho = std::string(kFontPagesFonts) + "\xE6\x98\x8E\xE6\x9C\x9D=DejaVuSerif.ttf\n";
  const Case cases[] = {
      {withMincho.c_str(),
       u"\u660E\u671D",
       {u"Arial", u"Courier New", u"Times New Roman"},
       0,
       u"Arial",
       false},
      {kFontPagesFonts,
       u"Courier New",
       {u"Arial", u"Courier New", u"Times New Roman"},
       1,
       u"Courier New",
       true},
      {kFontPagesFonts, u"Gone Face", {u"Arial", u"Courier New", u"Times New Roman"}, 0, u"Arial", false},
      {kFontPagesFonts, u"courier new", {u"Arial", u"Courier New", u"Times New Roman"}, 0, u"Arial", false},
      {kWithoutArial, u"Gone Face", {u"Courier New", u"Times New Roman"}, 0, u"Courier New", false},
      {kWithoutArial, u"Small Fonts", {u"Courier New", u"Times New Roman"}, 0, u"Courier New", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fonts) + " / " + std::string(c.held, c.held + 3));
    ASSERT_TRUE(winsub::machine::SetSetting("gdi.fonts", c.fonts));
    ControlRecord combo = Over(u"COMBOBOX", 2314, CBS_DROPDOWNLIST);
    SetText(kSetting_wdmWmFontName, c.held);
    SetItemValue(context_, kSetting_wdmWmFont, 9);
    int answer = FillFontChoice(context_, nullptr, &combo, kSetting_wdmWmFontName);
    EXPECT_EQ(Rows(combo.window), c.rows);
    EXPECT_EQ(answer, c.found ? static_cast<int>(c.rows.size()) : 0);
    EXPECT_EQ(Selected(combo.window), c.selected);
    EXPECT_EQ(GetItemValue(context_, kSetting_wdmWmFont), c.selected);
    EXPECT_EQ(Text(kSetting_wdmWmFontName), c.heldAfter);
    for (int row = 0; row < static_cast<int>(c.rows.size()); ++row)
      EXPECT_EQ(SendMessageW(combo.window, CB_GETITEMDATA, static_cast<WPARAM>(row), 0), row);
    DestroyWindow(combo.window);
  }
}

// A row taken by the user goes into the row setting and its face into the face setting; the
// default button of the margin dialog (nothing locked) goes back to the default interface face.
TEST_F(FontChoicesTest, SelectTakesTheRowAndResetTheDefaultFace) {
  PageRecord* margin = Page(kPage_RPD_IDD_DIALOG_MARGIN);
  ASSERT_NE(margin, nullptr);
  HWND savedWindow = margin->window;
  margin->window = frame_;
  ControlRecord combo = Over(u"COMBOBOX", 2647, CBS_DROPDOWNLIST);
  SetText(kSetting_rdmHFFontName, u"Courier New");
  FillFontChoice(context_, margin, &combo, kSetting_rdmHFFontName);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmHFFont), 1);

  SendMessageW(combo.window, CB_SETCURSEL, 2, 0);
  SelectFontChoice(context_, margin, &combo, kSetting_rdmHFFontName);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmHFFont), 2);
  EXPECT_EQ(Text(kSetting_rdmHFFontName), u"Times New Roman");

  ControlRecord button{};
  button.controlId = 2357;
  ResetFontChoice(context_, margin, &button, MAKEWPARAM(2357, BN_CLICKED), 0, kSetting_rdmHFFontName, 2647);
  EXPECT_EQ(Selected(combo.window), 0);
  EXPECT_EQ(GetItemValue(context_, kSetting_wdmHFFont), 0);
  EXPECT_EQ(Text(kSetting_rdmHFFontName), u"Arial");
  margin->window = savedWindow;
  DestroyWindow(combo.window);
}

// The face list's rows: the face padded to 31 characters, " > ", the substitute from character
// 34, also for a face of 31 characters; vertical and raster faces are not listed.
TEST_F(FontChoicesTest, FaceRowsPutTheSubstituteAtCharacter34) {
  const std::u16string longFace = u"Abcdefghijklmnopqrstuvwxyz Long";  // 31 characters
  ASSERT_EQ(longFace.size(), 31u);
  ASSERT_TRUE(
      winsub::machine::SetSetting("gdi.fonts",
                                  "Arial=DejaVuSans.ttf\n@Arial=DejaVuSans.ttf\nSmall Fonts=SMALLE.FON\n"
                                  "Abcdefghijklmnopqrstuvwxyz Long=DejaVuSans.ttf\n"));
  auto* pairs = static_cast<FontSubstitutionRow*>(AllocMem(sizeof(FontSubstitutionRow)));
  ASSERT_NE(pairs, nullptr);
  longFace.copy(reinterpret_cast<char16_t*>(pairs[0].face), longFace.size());
  std::u16string(u"Times").copy(reinterpret_cast<char16_t*>(pairs[0].deviceFont), 5);
  ASSERT_EQ(SetFontSubstitutionTable(context_, 1, pairs), 1);
  const std::u16string defaultFont = GetFontListName(context_, 0);
  ASSERT_FALSE(defaultFont.empty());

  ControlRecord list = Over(u"LISTBOX", 2385, LBS_HASSTRINGS);
  FontEnumBlock block{context_, &list, {}};
  HDC screen = GetDC(GetDesktopWindow());
  EnumFontFamiliesW(screen, nullptr, AddTrueTypeFace, reinterpret_cast<LPARAM>(&block));
  ReleaseDC(GetDesktopWindow(), screen);
  std::vector<std::u16string> rows = Rows(list.window);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], u"Arial" + std::u16string(26, u' ') + u" > " + defaultFont);
  EXPECT_EQ(rows[1], longFace + u" > Times");
  for (const std::u16string& row : rows) EXPECT_EQ(row.substr(31, 3), u" > ");
  DestroyWindow(list.window);
}

// A face of another script's machine is not offered in a Western machine's lists: a Japanese
// face's name read as stray marks in the English face list, and the printer's Western fonts it
// was sent to cannot print its text. On a Japanese code page it is listed.
TEST_F(FontChoicesTest, TheFaceListOffersTheFacesOfTheMachinesScript) {
  ASSERT_TRUE(winsub::machine::SetSetting(
      "gdi.fonts",
      "Arial=DejaVuSans.ttf\n\xE6\x98\x8E\xE6\x9C\x9D=DejaVuSerif.ttf\n"
      "\xEF\xBD\xBA\xEF\xBE\x9E\xEF\xBD\xBC\xEF\xBD\xAF\xEF\xBD\xB8=DejaVuSans.ttf\n"));
  struct Case {
    const char* codePage;
    size_t rows;
  } const cases[] = {{"1252", 1u}, {"932", 3u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    ASSERT_TRUE(winsub::machine::SetSetting("codepage", c.codePage));
    ControlRecord list = Over(u"LISTBOX", 2385, LBS_HASSTRINGS);
    FontEnumBlock block{context_, &list, {}};
    HDC screen = GetDC(GetDesktopWindow());
    EnumFontFamiliesW(screen, nullptr, AddTrueTypeFace, reinterpret_cast<LPARAM>(&block));
    ReleaseDC(GetDesktopWindow(), screen);
    std::vector<std::u16string> rows = Rows(list.window);
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows[0].substr(0, 5), u"Arial");
    DestroyWindow(list.window);
  }
}

}  // namespace font_choices_test
