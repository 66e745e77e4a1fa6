// The presets row's control hook on pages the framework makes: the save-preset dialog's
// checks, the name it offers, the name edits that act only for their own id, the icon list's
// menu and the change button's marks.
#include "ui64/features/preset_page.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "../sheet/sheet_fixture.h"
#include "foundation/paths.h"
#include "full_model_fixture.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/sheet/sheet_session.h"
#include "winsub/host/controls_host.h"
#include "winsub/ui_script.h"

namespace {

const std::u16string kNameTaken = u"Another preset has this name";
const std::u16string kListFull = u"No more than 16 presets";
const std::u16string kNotWritable = u"That preset cannot be written";
const std::u16string kOverwrite = u"Overwrite that preset?";
const std::u16string kNameMissing = u"Name the preset";

constexpr DWORD kPresetItems = 0x4;  // the settings-file mask of a preset's items

// The per-user preset list: 0 "Standard", 1 "Mine", 2 "Locked" (a read-only file), 3 "Other",
// then as many "Extra n" as asked.
void WritePresetList(PrinterContext* context, int extra) {
  std::u16string ini = UserIniPath(context);
  test_machine::MakeDriveDirectory(ini.substr(0, ini.rfind(u'\\')));
  test_machine::MakeDriveDirectory(u"C:\\presets");
  const WCHAR* section = GetUserIniSection(context);
  int count = 4 + extra;
  for (int i = 0; i < count; ++i) {
    std::u16string number = std::u16string(1, static_cast<char16_t>(u'a' + i));
    std::u16string file = u"C:\\presets\\p" + number + u".rst";
    std::u16string name = i == 0   ? u"Standard"
                          : i == 1 ? u"Mine"
                          : i == 2 ? u"Locked"
                          : i == 3 ? u"Other"
                                   : u"Extra " + number;
    ASSERT_NE(SaveSettingsFile(context->printerHandle, file.c_str(), kPresetItems, context), 0);
    WCHAR key[kUserListKeyChars];
    WritePrivateProfileStringW(section, PresetKeyName(key, kUserListKeyChars, i, kPresetKeyPath),
                               file.c_str(), ini.c_str());
    WritePrivateProfileStringW(section, PresetKeyName(key, kUserListKeyChars, i, kPresetKeyName),
                               name.c_str(), ini.c_str());
    if (i == 2) WritePrivateProfileStringW(section, u"Readonly", u"1", file.c_str());
  }
  std::u16string countText;
  for (char c : std::to_string(count)) countText.push_back(static_cast<char16_t>(c));
  WritePrivateProfileStringW(section, u"Count", countText.c_str(), ini.c_str());
}

class PresetPageTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    winsub::host::ResourceModuleBuilder builder;
    for (WORD id : {kPage_RPD_IDD_PRESET, kPage_RPD_IDD_EDIT, kPage_RPD_IDD_DIALOG_SAVE_PRESET})
      winsub::host::AddDialog(builder, {id, {}}, TemplateOf(*Page(id)));
    AddStrings(builder);
    winsub::host::AddString(builder, kMessage_PresetNameTaken, kNameTaken);
    winsub::host::AddString(builder, kMessage_PresetListFull, kListFull);
    winsub::host::AddString(builder, 564, u"Copy of ");
    LoadModule(winsub::host::BuildResourceModule(builder));
    frame_ =
        CreateWindowExW(0, WC_DIALOG, u"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // The pages a sheet showed before: every control bound to its item.
    ASSERT_EQ(InitPageSession(context_, nullptr), 1);
  }
  void TearDown() override {
    DestroyWindow(frame_);
    SheetTest::TearDown();
  }
  HWND MakePage(WORD id) {
    context_->currentPageId = id;
    return CreateDialogParamW(context_->resourceModule, MAKEINTRESOURCEW(id), frame_, &DialogProc,
                              reinterpret_cast<LPARAM>(context_));
  }
  int Hook(WORD pageId, ControlRecord* control, UINT message, WPARAM wParam) {
    return PresetControlHook(context_, Page(pageId), control, message, wParam, 0, nullptr);
  }
  void SetName(const char16_t* name) {
    SetItemText(context_, FindItemById(context_, kSetting_wdmPresetName), name);
  }
  HWND frame_ = nullptr;
};

// OK of the save dialog with list 0 Standard, 1 Mine, 2 Locked (read-only), 3 Other: the name
// and the selected preset decide which preset is written, or the dialog stays with its focus
// in the name edit.
TEST_F(PresetPageTest, SaveDialogOkChoosesThePresetOrStays) {
  struct Case {
    INT_PTR selected;  // rdmPresetNo when OK is pressed
    bool savingAsNew;  // the sheet's save-as-new mark is up
    const char16_t* name;
    int boxAnswer;  // 0: no box expected
    const std::u16string* box;
    int stays;
    INT_PTR presetAfter;
  };
  const Case cases[] = {
      {120, false, u"Other", IDOK, &kNameTaken, 1, 120},
      {120, false, u"Mine", 0, nullptr, 0, 120},
      {120, false, u"Renamed", 0, nullptr, 0, 120},  // the selected preset under a new name
      {118, false, u"Brand new", 0, nullptr, 0, 118},
      {118, false, u"Locked", IDOK, &kNotWritable, 1, 118},
      {121, false, u"Locked", IDOK, &kNotWritable, 1, 121},
      // The standard preset is never saved over, whatever its file says.
      {118, false, u"Standard", IDOK, &kNotWritable, 1, 118},
      {119, false, u"Standard", IDOK, &kNotWritable, 1, 119},
      {118, false, u"Other", IDNO, &kOverwrite, 1, 118},
      {118, false, u"Other", IDYES, &kOverwrite, 0, 122},
      // Save as new starts from no preset, so a name in the list is a question.
      {120, true, u"Mine", IDYES, &kOverwrite, 0, 120},
      {120, true, u"Fresh", 0, nullptr, 0, 118},
      // No preset is saved without a name, new or selected.
      {118, false, u"", IDOK, &kNameMissing, 1, 118},
      {120, false, u"", IDOK, &kNameMissing, 1, 120},
  };
  WritePresetList(context_, 0);
  HWND dialog = MakePage(kPage_RPD_IDD_DIALOG_SAVE_PRESET);
  ASSERT_NE(dialog, nullptr);
  HWND edit = GetDlgItem(dialog, 2452);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    winsub::user::ResetScript();
    if (c.boxAnswer) winsub::user::QueueBoxAnswer(c.boxAnswer);
    SetMappedValue(context_, kSetting_rdmPresetNo, c.selected);
    SetName(c.name);
    ClearChangeBits(context_, 0xFFFFFFFF);
    if (c.savingAsNew) MarkChanged(context_, 0x10000000);
    SetFocus(nullptr);
    EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_SAVE_PRESET, nullptr, WM_COMMAND, IDOK), c.stays);
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(boxes[0].text.substr(0, c.box->size()), *c.box);
      EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
      EXPECT_EQ(boxes[0].owner, dialog);
    }
    EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), c.presetAfter);
    if (c.stays) {
      EXPECT_EQ(GetFocus(), edit);
    }
    EXPECT_EQ(GetChangeState(context_) & 0x10000000, 0u);
  }
  DestroyWindow(dialog);
}

TEST_F(PresetPageTest, WithSixteenPresetsANewNameIsRefusedAndAListedOneAsked) {
  WritePresetList(context_, 12);
  ASSERT_EQ(GetPresetCount(context_), 16);
  HWND dialog = MakePage(kPage_RPD_IDD_DIALOG_SAVE_PRESET);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char16_t* name;
    int answer;
    const std::u16string* box;
    int stays;
  };
  const Case cases[] = {{u"Seventeenth", IDOK, &kListFull, 1}, {u"Other", IDYES, &kOverwrite, 0}};
  for (const Case& c : cases) {
    winsub::user::ResetScript();
    winsub::user::QueueBoxAnswer(c.answer);
    SetMappedValue(context_, kSetting_rdmPresetNo, 118);
    SetName(c.name);
    EXPECT_EQ(Hook(kPage_RPD_IDD_DIALOG_SAVE_PRESET, nullptr, WM_COMMAND, IDOK), c.stays);
    std::vector<winsub::user::BoxRecord> boxes = winsub::user::BoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.substr(0, c.box->size()), *c.box);
  }
  DestroyWindow(dialog);
}

// The save dialog offers "Copy of" the document's preset name when that name is a preset
// already, and the name as it is otherwise.
TEST_F(PresetPageTest, TheSaveDialogOffersACopysNameForAListedName) {
  struct Case {
    const char16_t* name;
    const char16_t* offered;
    bool copy;
  };
  const Case cases[] = {{u"Mine", u"Copy of Mine", true}, {u"Fresh", u"Fresh", false}};
  WritePresetList(context_, 0);
  for (const Case& c : cases) {
    SetMappedValue(context_, kSetting_rdmPresetNo, 120);
    SetName(c.name);
    HWND dialog = MakePage(kPage_RPD_IDD_DIALOG_SAVE_PRESET);
    ASSERT_NE(dialog, nullptr);
    WCHAR text[64] = {};
    GetWindowTextW(GetDlgItem(dialog, 2452), text, 64);
    WCHAR item[64] = {};
    GetItemTextById(context_, kSetting_wdmPresetName, item, 64);
    EXPECT_EQ(std::u16string(item), c.offered);
    if (c.copy) {
      EXPECT_EQ(std::u16string(text), c.offered);
    }
    DestroyWindow(dialog);
  }
}

// A WM_COMMAND is offered once for every control of the page: the hook acts only for the
// record whose id the command carries.
TEST_F(PresetPageTest, ANameEditsKillFocusIsTakenOnlyByItsOwnRecord) {
  HWND page = MakePage(kPage_RPD_IDD_EDIT);
  ASSERT_NE(page, nullptr);
  PageRecord* edit = Page(kPage_RPD_IDD_EDIT);
  struct Case {
    WORD notification;
    int consumed;
  };
  for (const Case& c : {Case{EN_KILLFOCUS, 1}, Case{EN_CHANGE, 0}}) {
    int taken = 0;
    WORD takenBy = 0;
    for (int16_t i = 0; i < edit->controlCount; ++i) {
      auto* control = const_cast<ControlRecord*>(&edit->controls[i]);
      if (Hook(kPage_RPD_IDD_EDIT, control, WM_COMMAND, MAKEWPARAM(2389, c.notification))) {
        ++taken;
        takenBy = control->controlId;
      }
    }
    EXPECT_EQ(taken, c.consumed) << c.notification;
    if (c.consumed) {
      EXPECT_EQ(takenBy, 2389);
    }
  }
  DestroyWindow(page);
}

// After an alert undid a change, the focus goes back to the page's preset-name edit, whichever
// control's record the message comes with; a page without one leaves the message to others.
TEST_F(PresetPageTest, AnUndoneChangeFocusesThePagesPresetNameEdit) {
  struct Case {
    WORD pageId;
    WORD offeredWith;  // the control record the message comes with, 0 for none
    int consumed;
    WORD focused;
  };
  const Case cases[] = {
      {kPage_RPD_IDD_EDIT, 2150, 1, 2389},
      {kPage_RPD_IDD_EDIT, 0, 1, 2389},
      {kPage_RPD_IDD_DIALOG_SAVE_PRESET, 0, 1, 2452},
      {kPage_RPD_IDD_PRESET, 2001, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageId);
    HWND page = MakePage(c.pageId);
    ASSERT_NE(page, nullptr);
    SetFocus(nullptr);
    auto* control = c.offeredWith
                        ? const_cast<ControlRecord*>(FindControlById(context_, Page(c.pageId), c.offeredWith))
                        : nullptr;
    EXPECT_EQ(Hook(c.pageId, control, kMessageValueRefused, kMessage_PresetNotWritable), c.consumed);
    EXPECT_EQ(GetFocus(), c.focused ? GetDlgItem(page, c.focused) : nullptr);
    DestroyWindow(page);
  }
}

// A right-button release on the icon list selects the row under the pointer and shows the
// menu of the page's maintenance and change buttons; the choice comes back as the button's
// command.
TEST_F(PresetPageTest, TheIconListsMenuPostsTheChosenButtonsCommand) {
  WritePresetList(context_, 0);
  HWND page = MakePage(kPage_RPD_IDD_PRESET);
  ASSERT_NE(page, nullptr);
  auto* list = const_cast<ControlRecord*>(FindControlById(context_, Page(kPage_RPD_IDD_PRESET), 2001));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->window, nullptr);
  struct Case {
    UINT_PTR choice;
    WORD posted;
  };
  for (const Case& c : {Case{20002, 2003}, Case{20003, 2002}}) {
    winsub::user::ResetScript();
    winsub::user::QueueMenuChoice(c.choice);
    MSG stale{};
    while (PeekMessageW(&stale, page, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    EXPECT_EQ(Hook(kPage_RPD_IDD_PRESET, list, WM_RBUTTONUP, 0), 0);
    std::vector<winsub::user::MenuRecord> menus = winsub::user::MenuLog();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].items.size(), 2u);
    EXPECT_EQ(menus[0].owner, page);
    // The menu's command reaches the icon list's record, which posts the button's command.
    MSG chosen{};
    ASSERT_TRUE(PeekMessageW(&chosen, page, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(chosen.wParam), c.choice);
    EXPECT_EQ(Hook(kPage_RPD_IDD_PRESET, list, WM_COMMAND, chosen.wParam), 0);
    MSG posted{};
    ASSERT_TRUE(PeekMessageW(&posted, page, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(posted.wParam), c.posted);
  }
  DestroyWindow(page);
}

// The change button opens the nested sheet of the preset-editing pages with the buttons it may
// offer: save as new while the list has room, save over the selected preset while it is
// writable.
TEST_F(PresetPageTest, TheChangeButtonsNestedSheetOffersWhatMayBeSaved) {
  struct Case {
    int extra;  // presets beyond the four
    INT_PTR selected;
    bool saveNew, overwrite;
  };
  const Case cases[] = {
      {0, 120, true, true},    // writable, room left
      {12, 120, false, true},  // writable, full
      {0, 121, true, false},   // read-only
  };
  // The nested sheet's pages, each a template of its control rows.
  winsub::host::ResourceModuleBuilder builder;
  for (WORD p = 0; p < context_->pages->count; ++p) {
    const PageRecord& row = context_->pages->rows[p];
    if (row.pageId == kPage_RPD_IDD_PRESET || (row.flags & 0x10))
      winsub::host::AddDialog(builder, {row.pageId, {}}, TemplateOf(row));
  }
  AddStrings(builder);
  LoadModule(winsub::host::BuildResourceModule(builder));
  HWND page = MakePage(kPage_RPD_IDD_PRESET);
  ASSERT_NE(page, nullptr);
  auto* change = const_cast<ControlRecord*>(FindControlById(context_, Page(kPage_RPD_IDD_PRESET), 2003));
  ASSERT_NE(change, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    WritePresetList(context_, c.extra);
    SetMappedValue(context_, kSetting_rdmPresetNo, c.selected);
    ClearChangeBits(context_, 0xFFFFFFFF);
    static Case seen;
    seen = {};
    winsub::user::ResetScript();
    winsub::host::ui::QueueStep([](HWND sheet) {
      seen.saveNew = GetDlgItem(sheet, 11111) != nullptr;
      seen.overwrite = GetDlgItem(sheet, 22222) != nullptr;
      std::vector<UINT_PTR> pages;
      int current = -1;
      EXPECT_TRUE(winsub::controls::SheetPages(sheet, &pages, &current));
      ASSERT_GE(current, 0);
      EXPECT_EQ(pages[static_cast<size_t>(current)], kPage_RPD_IDD_EDIT);
      EXPECT_TRUE(winsub::host::ui::PressSheetButton(sheet, IDCANCEL));
    });
    EXPECT_EQ(Hook(kPage_RPD_IDD_PRESET, change, WM_COMMAND, MAKEWPARAM(2003, BN_CLICKED)), 1);
    EXPECT_EQ(seen.saveNew, c.saveNew);
    EXPECT_EQ(seen.overwrite, c.overwrite);
    EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), c.selected);  // nothing was added
  }
  DestroyWindow(page);
}

}  // namespace

namespace {

// The fuller model, whose basic page has a preset-name choice over the sixteen preset keys.
class PresetChoiceTest : public FullModelTest<PresetPageTest> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FullModelTest::SetUp());
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, {kPage_RPD_IDD_BASIC, {}}, TemplateOf(*Page(kPage_RPD_IDD_BASIC)));
    AddStrings(builder);
    for (int i = 0; i < 16; ++i) {
      std::u16string key = u"PresetList";
      for (char c : std::to_string(i)) key.push_back(static_cast<char16_t>(c));
      winsub::host::AddString(builder, static_cast<UINT>(119 + i), key);
    }
    LoadModule(winsub::host::BuildResourceModule(builder));
    WritePresetList(context_, 0);
    ASSERT_EQ(InitPageSession(context_, nullptr), 1);
  }
  ControlRecord* Choice() {
    return const_cast<ControlRecord*>(FindControlById(context_, Page(kPage_RPD_IDD_BASIC), 2036));
  }
  std::vector<std::u16string> Rows() {
    std::vector<std::u16string> rows;
    HWND combo = Choice()->window;
    auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  bool AnySnapshot() {
    for (BYTE* buffer : context_->workArea->presetSnapshots.buffers)
      if (buffer) return true;
    return false;
  }
};

// The choice lists the presets' names, as many as Count although its node lists sixteen keys,
// and shows the selected preset.
TEST_F(PresetChoiceTest, TheChoiceListsCountPresetsByNameAndShowsTheSelectedOne) {
  SetMappedValue(context_, kSetting_rdmPresetNo, 121);
  HWND page = MakePage(kPage_RPD_IDD_BASIC);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(Choice()->constraintNode, nullptr);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Standard", u"Mine", u"Locked", u"Other"}));
  EXPECT_EQ(SendMessageW(Choice()->window, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(Choice()->window, CB_GETITEMDATA, 3, 0), 122);
  DestroyWindow(page);
}

// Choosing the selected preset again loads nothing; choosing another loads it (its snapshot
// is taken), selects it and marks the sheet changed.
TEST_F(PresetChoiceTest, ChoosingTheSelectedPresetAgainLoadsNothing) {
  SetMappedValue(context_, kSetting_rdmPresetNo, 120);
  HWND page = MakePage(kPage_RPD_IDD_BASIC);
  ASSERT_NE(page, nullptr);
  PresetSnapshot(context_, nullptr, kPresetSnapshotFree);
  struct Case {
    int row;
    bool loads;
    INT_PTR presetAfter;
  };
  for (const Case& c : {Case{1, false, 120}, Case{3, true, 122}}) {
    SCOPED_TRACE(c.row);
    SendMessageW(Choice()->window, CB_SETCURSEL, static_cast<WPARAM>(c.row), 0);
    EXPECT_EQ(Hook(kPage_RPD_IDD_BASIC, Choice(), WM_COMMAND, MAKEWPARAM(2036, CBN_SELCHANGE)), 1);
    EXPECT_EQ(AnySnapshot(), c.loads);
    EXPECT_EQ(GetMappedValue(context_, kSetting_rdmPresetNo), c.presetAfter);
  }
  DestroyWindow(page);
}

}  // namespace
