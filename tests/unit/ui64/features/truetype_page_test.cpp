// The TrueType substitution page made through the sheet's dialog procedure, its two lists as
// list boxes: the rows it starts with, a face selected and a substitute chosen, the table
// rebuilt from the rows, and the default button.
#include "ui64/features/truetype_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "description/desc_queries.h"
#include "font_pages_fixture.h"
#include "foundation/alloc.h"
#include "ui64/module_calls/font_choices.h"
#include "ui64/texts/font_substitution.h"

namespace truetype_page_test {

enum : WORD { kFaces = 2385, kDevices = 2384, kFaceEdit = 2299, kDefault = 2300 };

class TrueTypePageTest : public FontPagesTest {
 protected:
  void SetUp() override {
    FontPagesTest::SetUp();
    const DWORD listStyle = LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL;
    BuildModule({kPage_RPD_IDD_TTF},
                {{kFaces, {u"LISTBOX", listStyle}},
                 {kDevices, {u"LISTBOX", listStyle, 12}},  // about one row shows
                 {kFaceEdit, {u"EDIT", 0}}},
                {});
  }
  // The current table as "face>device" texts.
  std::vector<std::u16string> Pairs() {
    std::vector<std::u16string> pairs;
    auto count = static_cast<int>(GetItemValue(context_, kSetting_rdmFontTableNum));
    const auto* table = static_cast<const FontSubstitutionRow*>(
        *GetFontTableSlot(context_->settingsImage, kSetting_rdmFontTable));
    for (int i = 0; i < count && table; ++i) {
      std::u16string face(table[i].face, table[i].face + 32);
      std::u16string device(table[i].deviceFont, table[i].deviceFont + 32);
      pairs.push_back(face.substr(0, face.find(u'\0')) + u">" + device.substr(0, device.find(u'\0')));
    }
    return pairs;
  }
  void GiveTable(const std::vector<std::pair<std::u16string, std::u16string>>& pairs) {
    auto* rows = static_cast<FontSubstitutionRow*>(
        AllocMem(static_cast<DWORD>(sizeof(FontSubstitutionRow) * (pairs.empty() ? 1 : pairs.size()))));
    ASSERT_NE(rows, nullptr);
    for (size_t i = 0; i < pairs.size(); ++i) {
      pairs[i].first.copy(rows[i].face, 31);
      pairs[i].second.copy(rows[i].deviceFont, 31);
    }
    ASSERT_EQ(SetFontSubstitutionTable(context_, static_cast<WORD>(pairs.size()), rows), 1);
  }
  static std::u16string Row(const std::u16string& face, const std::u16string& device) {
    return face + std::u16string(31 - face.size(), u' ') + u" > " + device;
  }
  HWND Item(HWND page, WORD id) { return GetDlgItem(page, id); }
  std::vector<std::u16string> Devices() {
    std::vector<std::u16string> names;
    for (int i = 0; i < GetFontListCount(context_); ++i) names.push_back(GetFontListName(context_, i));
    return names;
  }
};

// Opening the page lists every TrueType face with its substitute (the first device font where
// the table has none) and the device fonts; row 0 is selected and shown, and its substitute is
// the device font chosen.
TEST_F(TrueTypePageTest, ThePageStartsWithEveryFaceAndItsSubstitute) {
  GiveTable({{u"Courier New", u"Times"}});
  HWND page = MakePage(kPage_RPD_IDD_TTF);
  ASSERT_NE(page, nullptr);
  std::vector<std::u16string> devices = Devices();
  ASSERT_GE(devices.size(), 3u);
  const std::u16string first = devices[0];
  EXPECT_EQ(Rows(Item(page, kFaces)),
            (std::vector<std::u16string>{Row(u"Arial", first), Row(u"Courier New", u"Times"),
                                         Row(u"Times New Roman", first)}));
  EXPECT_EQ(Rows(Item(page, kDevices)), devices);
  EXPECT_EQ(SendMessageW(Item(page, kFaces), LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Item(page, kDevices), LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(winsub::host::ui::Read(Item(page, kFaceEdit)).text, u"Arial");
}

// Selecting a face shows it and selects its substitute; with the device list disabled (as for
// document settings) the substitute is also scrolled to the top, so that the user sees it.
TEST_F(TrueTypePageTest, ASelectedFaceSelectsAndShowsItsSubstitute) {
  GiveTable({{u"Times New Roman", u"Symbol"}});
  HWND page = MakePage(kPage_RPD_IDD_TTF);
  ASSERT_NE(page, nullptr);
  HWND faces = Item(page, kFaces);
  HWND devices = Item(page, kDevices);
  std::vector<std::u16string> names = Devices();
  auto symbol = static_cast<LRESULT>(std::find(names.begin(), names.end(), u"Symbol") - names.begin());
  ASSERT_LT(symbol, static_cast<LRESULT>(names.size()));
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled);
    // Document settings (rdmCallSrc 0) keep the device list disabled, also through refreshes.
    SetItemValue(context_, kSetting_rdmCallSrc, enabled ? 1 : 0);
    EnableWindow(devices, enabled);
    SendMessageW(devices, LB_SETTOPINDEX, 0, 0);
    SendMessageW(faces, LB_SETCURSEL, 0, 0);
    ASSERT_TRUE(winsub::host::ui::ChooseItem(faces, 2));
    EXPECT_EQ(winsub::host::ui::Read(Item(page, kFaceEdit)).text, u"Times New Roman");
    EXPECT_EQ(SendMessageW(devices, LB_GETCURSEL, 0, 0), symbol);
    EXPECT_EQ(IsWindowEnabled(devices) != 0, enabled);
    if (!enabled) EXPECT_EQ(SendMessageW(devices, LB_GETTOPINDEX, 0, 0), symbol);
  }
}

// Choosing a device font rewrites the selected face's row and the whole table from the rows:
// a substitute that is the first device font leaves no pair.
TEST_F(TrueTypePageTest, AChosenSubstituteRewritesTheRowAndTheTable) {
  GiveTable({{u"Arial", u"Helvetica"}});
  HWND page = MakePage(kPage_RPD_IDD_TTF);
  ASSERT_NE(page, nullptr);
  HWND faces = Item(page, kFaces);
  HWND devices = Item(page, kDevices);
  std::vector<std::u16string> names = Devices();
  auto index = [&](const std::u16string& name) {
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  };
  ASSERT_TRUE(winsub::host::ui::ChooseItem(faces, 1));
  ASSERT_TRUE(winsub::host::ui::ChooseItem(devices, index(u"Times")));
  EXPECT_EQ(Rows(faces)[1], Row(u"Courier New", u"Times"));
  EXPECT_EQ(SendMessageW(faces, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Pairs(), (std::vector<std::u16string>{u"Arial>Helvetica", u"Courier New>Times"}));

  ASSERT_TRUE(winsub::host::ui::ChooseItem(faces, 0));
  ASSERT_TRUE(winsub::host::ui::ChooseItem(devices, 0));
  EXPECT_EQ(Rows(faces)[0], Row(u"Arial", names[0]));
  EXPECT_EQ(Pairs(), (std::vector<std::u16string>{u"Courier New>Times"}));

  ASSERT_TRUE(winsub::host::ui::ChooseItem(faces, 1));
  ASSERT_TRUE(winsub::host::ui::ChooseItem(devices, 0));
  EXPECT_EQ(Pairs(), std::vector<std::u16string>{});
  EXPECT_EQ(GetItemValue(context_, kSetting_rdmFontTableNum), 0);
}

// The rows are the working copy: a table rebuilt from hand-made rows keeps every face whose
// substitute is not the first device font, cut at 32 characters without trailing spaces.
TEST_F(TrueTypePageTest, StoreKeepsOnlyFacesWithAnotherSubstitute) {
  HWND list = CreateWindowExW(0, u"LISTBOX", u"", WS_CHILD | LBS_HASSTRINGS, 0, 0, 100, 100, frame_, nullptr,
                              nullptr, nullptr);
  const std::u16string first = GetFontListName(context_, 0);
  const std::u16string longFace = u"Abcdefghijklmnopqrstuvwxyz Long";
  for (const std::u16string& row : {Row(u"Arial", first), Row(longFace, u"OCR-B"), Row(u"Gone", u"Times")})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  EXPECT_EQ(StoreFontSubstitutions(context_, list), 1);
  EXPECT_EQ(Pairs(), (std::vector<std::u16string>{longFace + u">OCR-B", u"Gone>Times"}));
  DestroyWindow(list);
}

// The default button brings back the printer's default pairs, lists the faces with them again
// and marks the sheet changed.
TEST_F(TrueTypePageTest, TheDefaultButtonRestoresThePrintersPairs) {
  auto put = [&](const std::u16string& name, const void* data, DWORD bytes) {
    std::u16string copy = name;
    ASSERT_EQ(SetPrinterDataW(printer_, copy.data(), REG_BINARY, static_cast<BYTE*>(const_cast<void*>(data)),
                              bytes),
              static_cast<DWORD>(ERROR_SUCCESS));
  };
  WORD count = 1;
  put(u"DefFontTableNum", &count, sizeof count);
  WCHAR face[32] = {}, device[32] = {};
  std::u16string(u"Arial").copy(face, 5);
  std::u16string(u"Symbol").copy(device, 6);
  put(u"TTFontDefTable1", face, sizeof face);
  put(u"DevFontDefTable1", device, sizeof device);
  GiveTable({{u"Courier New", u"Times"}});
  HWND page = MakePage(kPage_RPD_IDD_TTF);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(winsub::host::ui::Click(Item(page, kDefault)));
  EXPECT_EQ(Pairs(), std::vector<std::u16string>{u"Arial>Symbol"});
  const std::u16string first = GetFontListName(context_, 0);
  EXPECT_EQ(Rows(Item(page, kFaces)),
            (std::vector<std::u16string>{Row(u"Arial", u"Symbol"), Row(u"Courier New", first),
                                         Row(u"Times New Roman", first)}));
}

// Other pages and a null page or control are not the hook's; a command of another control is
// not taken by the lists' records.
// The device list's rows in each state: a disabled list (document settings) still shows which
// entry stands for the selected face, in the shadow colour, apart from its greyed others.
TEST_F(TrueTypePageTest, ADisabledDeviceListStillShowsTheChosenSubstitute) {
  HWND page = MakePage(kPage_RPD_IDD_TTF);
  ASSERT_NE(page, nullptr);
  HWND devices = Item(page, kDevices);
  ControlRecord* control = Control(kPage_RPD_IDD_TTF, kDevices);
  ASSERT_NE(control, nullptr);
  struct Case {
    bool enabled, selected;
    int background;
  };
  const Case cases[] = {{true, false, COLOR_WINDOW},
                        {true, true, COLOR_HIGHLIGHT},
                        {false, false, COLOR_BTNFACE},
                        {false, true, COLOR_BTNSHADOW}};
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 16);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.enabled) + " " + std::to_string(c.selected));
    EnableWindow(devices, c.enabled);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = kDevices;
    draw.itemID = 0;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = c.selected ? ODS_SELECTED : 0;
    draw.hwndItem = devices;
    draw.hDC = dc;
    draw.rcItem = RECT{0, 0, 120, 16};
    EXPECT_EQ(TrueTypePageHook(context_, Page(kPage_RPD_IDD_TTF), control, WM_DRAWITEM, kDevices,
                               reinterpret_cast<uint64_t>(&draw)),
              1);
    EXPECT_EQ(GetPixel(dc, 118, 8), GetSysColor(c.background));
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST_F(TrueTypePageTest, OnlyTheTrueTypePagesOwnControlsAreTaken) {
  HWND page = MakePage(kPage_RPD_IDD_TTF);
  ASSERT_NE(page, nullptr);
  ControlRecord* faces = Control(kPage_RPD_IDD_TTF, kFaces);
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(TrueTypeControlHook(context_, nullptr, faces, WM_INITDIALOG, 0, 0, nullptr), 0);
  EXPECT_EQ(TrueTypeControlHook(context_, Page(kPage_RPD_IDD_EDIT), faces, WM_INITDIALOG, 0, 0, nullptr), 0);
  EXPECT_EQ(TrueTypeControlHook(context_, Page(kPage_RPD_IDD_TTF), nullptr, WM_INITDIALOG, 0, 0, nullptr), 0);
  EXPECT_EQ(TrueTypeControlHook(context_, Page(kPage_RPD_IDD_TTF), faces, WM_COMMAND,
                                MAKEWPARAM(kDevices, LBN_SELCHANGE), 0, nullptr),
            0);
  EXPECT_EQ(TrueTypeControlHook(context_, Page(kPage_RPD_IDD_TTF), faces, WM_COMMAND,
                                MAKEWPARAM(kFaces, LBN_SELCHANGE), 0, nullptr),
            1);
}

}  // namespace truetype_page_test
