// kolthost ui's window report over a hand-made page: the page table's controls first in its
// order, then the template's other children; values, items and marks as a person sees them.
#include "through_dlls/ui_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "json_value.h"
#include "kolt/page_records.h"
#include "machine_fixture.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"

namespace {
// Puts a small dialog page into a resource DLL, loads it, opens the page and checks the JSON that
// WindowStateJson reports for it. The fixture does the building, so each test starts with a shown
// page of four controls and may change it through window messages or extra child windows. The page
// id handed to WindowStateJson decides order and names: the finish page's id brings in the page
// table, 0 leaves the children in window order. JsonReader parses the report, and the checks go by
// index where order matters.
const WORD kFinishPage = 1004;
const int kSortCombo = 2157;    // RPD_IDC_FINISH_CHOICE_SORT, the table's ninth row
const int kCycleEdit = 2160;    // RPD_IDC_FINISH_EDIT_SEPARATIONSHEETCYCLE, its twelfth
const int kOwnCheckBox = 3000;  // a child only the template has
const int kLabel = 0xFFFF;

winsub::user::DialogControl Control(const char16_t* className, int id, DWORD style, const char16_t* text) {
  winsub::user::DialogControl c;
  c.style = WS_CHILD | WS_VISIBLE | style;
  c.x = 10;
  // The remainder keeps y between 10 and 94, inside the page's height of 120: id 2157 leaves 1 and
  // gets 24. Ids with the same remainder share a y; no test here checks positions.
  c.y = static_cast<int16_t>(10 + 14 * (id % 7));
  c.cx = 80;
  c.cy = 12;
  c.id = static_cast<DWORD>(id);
  c.className = className;
  c.text = text;
  return c;
}

// FALSE for every message leaves the handling to the dialog manager's defaults.
INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The page refresh's mark: a bitmap static without id, right after its control, holding the record.
HWND PlaceMark(HWND page, HWND control, ControlRecord* record) {
  HWND mark = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 20, 20, page,
                              nullptr, nullptr, nullptr);
  // Puts the mark directly after its control in the window order; the two flags make the zero
  // position and size count for nothing.
  SetWindowPos(mark, control, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  record->window = control;
  // The mark stores the record's address, not a copy, so the record has to outlive every reading
  // of the mark.
  SetWindowLongPtrW(mark, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  return mark;
}

class UiStateTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    winsub::user::DialogTemplate page;
    page.style = WS_POPUP | WS_CAPTION;
    page.cx = 200;
    page.cy = 120;
    page.caption = u"Finishing";
    // Template order differs from the table's.
    page.controls = {Control(u"EDIT", kCycleEdit, WS_TABSTOP, u"3"), Control(u"STATIC", kLabel, 0, u"Cycle:"),
                     Control(u"COMBOBOX", kSortCombo, CBS_DROPDOWNLIST | WS_TABSTOP, u""),
                     Control(u"BUTTON", kOwnCheckBox, BS_AUTOCHECKBOX, u"Own")};
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, {kFinishPage, u""}, page);
    // The stream is a temporary, so it is closed at the end of this statement and the DLL is
    // complete on disk before LoadLibraryW opens it.
    std::ofstream(HostPath(u"C:\\Windows\\System32\\STATEPAGE.DLL"), std::ios::binary)
        << winsub::host::BuildResourceModule(builder);
    module_ = LoadLibraryW(u"STATEPAGE.DLL");
    ASSERT_NE(module_, nullptr);
    page_ = CreateDialogParamW(module_, MAKEINTRESOURCEW(kFinishPage), nullptr, QuietProc, 0);
    ASSERT_NE(page_, nullptr);
    ShowWindow(page_, SW_SHOW);
  }
  // Runs also when SetUp stopped at a failed assertion, hence the null checks. The page goes
  // before the module its template came from.
  void TearDown() override {
    if (page_) DestroyWindow(page_);
    if (module_) FreeLibrary(module_);
    MachineTest::TearDown();
  }
  HMODULE module_ = nullptr;
  HWND page_ = nullptr;
};

// Gives the first control with that id, or null. The pointer leads into the parsed report, so the
// JsonValue has to stay alive while it is used.
const JsonValue* ControlWithId(const JsonValue& controls, long long id) {
  for (const JsonValue& c : controls.items)
    if (c["id"].number == id) return &c;
  return nullptr;
}

TEST_F(UiStateTest, ReportsTableControlsFirstThenTheTemplatesOwn) {
  EXPECT_EQ(winsub::user::DialogTemplateId(page_), kFinishPage);
  HWND combo = GetDlgItem(page_, kSortCombo), edit = GetDlgItem(page_, kCycleEdit);
  const char16_t* entries[] = {u"Off", u"Sort", u"Group"};
  for (int i = 0; i < 3; ++i) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i]));
    // The data differ from the indexes, so the checks can tell them apart: entry 1 is selected and
    // has data 31, which the report gives as value, with 1 as selected.
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), 30 + i);
  }
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  SendMessageW(GetDlgItem(page_, kOwnCheckBox), BM_SETCHECK, BST_CHECKED, 0);
  EnableWindow(edit, FALSE);
  ControlRecord lockedCombo{}, disabledEdit{};
  lockedCombo.markBits = 1;
  disabledEdit.infoTextId = 7;
  PlaceMark(page_, combo, &lockedCombo);
  PlaceMark(page_, edit, &disabledEdit);

  JsonValue window = JsonReader(WindowStateJson(page_, kFinishPage)).Read();
  ASSERT_EQ(window.type, JsonValue::kObject) << WindowStateJson(page_, kFinishPage);
  EXPECT_EQ(window["page"].number, kFinishPage);
  EXPECT_EQ(window["title"].text, "Finishing");
  const JsonValue& controls = window["controls"];
  ASSERT_EQ(controls.items.size(), 4u);  // the marks are no controls
  // The combo box is third in the template but comes first here, since its table row is ahead of
  // the edit's; the label and the check box follow in template order.
  EXPECT_EQ(controls.items[0]["id"].number, kSortCombo);
  EXPECT_EQ(controls.items[1]["id"].number, kCycleEdit);
  EXPECT_EQ(controls.items[2]["text"].text, "Cycle:");
  EXPECT_EQ(controls.items[3]["id"].number, kOwnCheckBox);

  const JsonValue& sort = controls.items[0];
  EXPECT_EQ(sort["name"].text, "RPD_IDC_FINISH_CHOICE_SORT");
  EXPECT_EQ(sort["kind"].number, 48);
  EXPECT_EQ(sort["value"].number, 31);
  EXPECT_EQ(sort["selected"].number, 1);
  ASSERT_EQ(sort["items"].items.size(), 3u);
  EXPECT_EQ(sort["items"][2]["text"].text, "Group");
  EXPECT_EQ(sort["items"][2]["data"].number, 32);
  // Null, not false: a combo box has no check state.
  EXPECT_EQ(sort["checked"].type, JsonValue::kNull);
  EXPECT_TRUE(sort["enabled"].boolean);
  ASSERT_EQ(sort["marks"].items.size(), 1u);
  EXPECT_EQ(sort["marks"][0].text, "lock");

  const JsonValue* cycle = ControlWithId(controls, kCycleEdit);
  EXPECT_EQ((*cycle)["value"].text, "3");
  EXPECT_EQ((*cycle)["class"].text, "Edit");
  EXPECT_FALSE((*cycle)["enabled"].boolean);
  EXPECT_TRUE((*cycle)["visible"].boolean);
  ASSERT_EQ((*cycle)["marks"].items.size(), 1u);
  EXPECT_EQ((*cycle)["marks"][0].text, "info");
  EXPECT_EQ((*cycle)["selected"].type, JsonValue::kNull);

  const JsonValue& own = controls.items[3];
  EXPECT_EQ(own["name"].type, JsonValue::kNull);
  EXPECT_EQ(own["kind"].type, JsonValue::kNull);
  EXPECT_TRUE(own["checked"].boolean);
  EXPECT_EQ(own["value"].type, JsonValue::kNull);
  EXPECT_TRUE(own["items"].items.empty());
  EXPECT_TRUE(own["marks"].items.empty());
  EXPECT_EQ(controls.items[2]["checked"].type, JsonValue::kNull);
}

// An owner-drawn list without strings holds item data only, which a person never reads: its
// items report their data and no text (its text messages would copy the data's bytes out).
TEST_F(UiStateTest, AnOwnerDrawnListWithoutStringsReportsNoItemText) {
  HWND list =
      CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10,
                      100, 80, 60, page_, reinterpret_cast<HMENU>(3001), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  const LPARAM position = 0x4E2D;  // a staple position's code, one CJK code point as text
  // Without CBS_HASSTRINGS the list keeps this lParam itself as the item's data instead of reading
  // it as a string pointer.
  SendMessageW(list, CB_ADDSTRING, 0, position);
  JsonValue window = JsonReader(WindowStateJson(page_, 0)).Read();
  const JsonValue* owner = ControlWithId(window["controls"], 3001);
  ASSERT_NE(owner, nullptr);
  ASSERT_EQ((*owner)["items"].items.size(), 1u);
  EXPECT_EQ((*owner)["items"][0]["text"].type, JsonValue::kNull);
  EXPECT_EQ((*owner)["items"][0]["data"].number, position);
}

// Without a known page every child is the template's own, and the page is null.
TEST_F(UiStateTest, AnUnknownPageReportsChildrenInWindowOrder) {
  JsonValue window = JsonReader(WindowStateJson(page_, 0)).Read();
  EXPECT_EQ(window["page"].type, JsonValue::kNull);
  const JsonValue& controls = window["controls"];
  ASSERT_EQ(controls.items.size(), 4u);
  // The edit comes first in the template. Its name is null although the table knows its id,
  // because page 0 brings no table in.
  EXPECT_EQ(controls.items[0]["id"].number, kCycleEdit);
  EXPECT_EQ(controls.items[0]["name"].type, JsonValue::kNull);
}

}  // namespace
