// A printer context of the sample model with a UI resource module made for the test: the
// dialog templates of the pages a test names (one child window per control row, of the class
// its kind uses) and the strings the sheet shows, and a sheet run through compstui.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "settings/item_store.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "test_machine.h"
#include "ui64/session/interface_session.h"
#include "ui64/sheet/sheet_pages.h"
#include "ui_context_fixture.h"
#include "winsub/host/controls_host.h"
#include "winsub/host/user_host.h"
#include "winsub/modules.h"
#include "winsub/resource_builder.h"
#include "winsub/ui_script.h"

inline constexpr char16_t kSheetModulePath[] = u"C:\\sheet\\SHEETRES.DLL";
inline const std::u16string kSaveNewText = u"Save as new";
inline const std::u16string kPresetLeavesOutText = u"Saved without the paper size, copies and orientation";
inline constexpr WORD kPresetLeavesOutMessage = 10053;
inline const std::u16string kOverwriteText = u"Overwrite";

class SheetTest : public UiContextTest {
 protected:
  void PrepareMachine() override { winsub::user::ResetScript(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    // An OK saves into the per-user INI, whose folder the installer makes; without it the
    // sheet says the save failed and stays open.
    const WCHAR* ini = UserIniPath(context_);
    ASSERT_NE(ini, nullptr);
    std::u16string folder(ini);
    ASSERT_TRUE(test_machine::MakeDriveDirectory(folder.substr(0, folder.find_last_of(u'\\'))));
  }
  void TearDown() override {
    DestroyContext();
    EXPECT_EQ(winsub::controls::LivePropertySheetPages(), 0);
    EXPECT_TRUE(winsub::user::RecordedErrors().empty());
    UiContextTest::TearDown();
  }

  static std::u16string ClassOfKind(WORD kind) {
    switch (kind) {
      case kControlPictureButton:
      case kControlCheckBox:
      case kControlRadioButton:
        return u"BUTTON";
      case kControlListBox:
      case kControlOwnerDrawnList:
      case kControlHiddenFunctionList:
      case kControlIconList:
        return u"LISTBOX";
      case kControlComboBox:
      case kControlPictureCombo:
        return u"COMBOBOX";
      case kControlTextEdit:
      case kControlNumericEdit:
        return u"EDIT";
      case kControlSpin:
      case kControlUnitSpin:
        return u"SCROLLBAR";
      default:
        return u"STATIC";
    }
  }
  // The page's template: every control row as a child of its kind's class (template buttons
  // as buttons), ids as the rows give them.
  static winsub::user::DialogTemplate TemplateOf(const PageRecord& page) {
    winsub::user::DialogTemplate dialog;
    // Pages of a sheet are children of the frame; modal dialogs stand alone.
    dialog.style = (page.flags & 0x4) ? WS_POPUP | WS_CAPTION | DS_MODALFRAME : WS_CHILD | DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 120;
    int y = 2;
    for (int16_t i = 0; i < page.controlCount; ++i) {
      const ControlRecord& row = page.controls[i];
      winsub::user::DialogControl control;
      control.id = row.controlId;
      control.className = row.controlId <= IDHELP ? u"BUTTON" : ClassOfKind(row.kind);
      control.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
      control.x = 4;
      control.y = static_cast<int16_t>(y % 110);
      control.cx = 60;
      control.cy = 10;
      y += 3;
      dialog.controls.push_back(control);
    }
    return dialog;
  }
  // A module with the templates of pageIds and the sheet's strings; loaded into the context.
  void UseResourceModule(const std::vector<WORD>& pageIds) {
    winsub::host::ResourceModuleBuilder builder;
    for (WORD id : pageIds) {
      const PageRecord* page = FindPageRecord(context_, id);
      ASSERT_NE(page, nullptr) << id;
      winsub::host::AddDialog(builder, {id, {}}, TemplateOf(*page));
    }
    AddStrings(builder);
    LoadModule(winsub::host::BuildResourceModule(builder));
  }
  static void AddStrings(winsub::host::ResourceModuleBuilder& builder) {
    winsub::host::AddString(builder, kString_SaveNewPresetButton, kSaveNewText);
    winsub::host::AddString(builder, kString_OverwritePresetButton, kOverwriteText);
    winsub::host::AddString(builder, kMessage_PresetSave, u"Name the preset");
    winsub::host::AddString(builder, kMessage_PresetNotWritable, u"That preset cannot be written");
    winsub::host::AddString(builder, kMessage_PresetOverwrite, u"Overwrite that preset?");
    winsub::host::AddString(builder, kMessage_FileUnreadable, u"The file cannot be used");
    winsub::host::AddString(builder, kPresetLeavesOutMessage, kPresetLeavesOutText);
  }
  void LoadModule(const std::string& bytes) {
    ASSERT_TRUE(test_machine::WriteDriveFile(kSheetModulePath, bytes));
    if (context_->resourceModule) FreeLibrary(context_->resourceModule);
    context_->resourceModule = LoadLibraryW(kSheetModulePath);
  }

  InterfaceSession* Session() { return GetInterfaceSession(context_); }
  PageRecord* Page(WORD id) { return const_cast<PageRecord*>(FindPageRecord(context_, id)); }

  // The sheet UI function of the tests: the document or device sheet's pages of the context.
  static LONG CALLBACK SheetUi(PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (info->Reason != PROPSHEETUI_REASON_INIT) return 1;
    auto* self = reinterpret_cast<SheetTest*>(lParam);
    InterfaceSession* session = GetInterfaceSession(self->context_);
    session->sheetCallback = info->pfnComPropSheet;
    session->sheetHandle = info->hComPropSheet;
    self->pagesAdded_ = CreateSheetPages(self->context_, self->sheetFlag_);
    return 1;
  }
  // Runs the sheet with the scripted steps queued first; compstui's answer.
  LONG RunSheet(int sheetFlag) {
    sheetFlag_ = sheetFlag;
    DWORD result = 0;
    return RunCommonPropertySheet(nullptr, &SheetUi, reinterpret_cast<LPARAM>(this), &result);
  }
  // The page ids of the open sheet in tab order, each page made current once.
  std::vector<WORD> TabPages(HWND sheet) {
    std::vector<WORD> ids;
    HWND tabs = GetDlgItem(sheet, IDC_SHEET_TABS);
    auto count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
      ids.push_back(static_cast<WORD>(context_->currentPageId));
    }
    SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
    return ids;
  }

  int sheetFlag_ = kDocumentSheet;
  int pagesAdded_ = -1;
};
