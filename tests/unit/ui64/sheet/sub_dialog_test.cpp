// The sub-dialog launcher over the sample model's page rows and a resource module of the
// test's own templates: the snapshot kept or rolled back, the modules told, the current page
// id restored on every path, nested sheets of the rows that share a flag; and what a page opened
// through it answers the option change's messages.
#include "ui64/sheet/sub_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/feature_modules.h"
#include "modules/module_table.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_messages.h"
#include "ui_context_fixture.h"
#include "winsub/host/controls_host.h"
#include "winsub/host/user_host.h"
#include "winsub/prsht.h"
#include "winsub/resource_builder.h"
#include "winsub/ui_script.h"

namespace sub_dialog_test {

namespace ui = winsub::host::ui;

namespace {
constexpr WORD kUnitDialog = 1013;                  // a plain modal dialog row
constexpr WORD kStatusDialog = 1020;                // a plain modal dialog that changes nothing
constexpr WORD kNestedRows[] = {1021, 1038, 1029};  // the 0x20 rows, in table order
constexpr WORD kCallerPage = 1002;
constexpr WORD kMissingRow = 999;
constexpr WORD kFinishingPage = 1004;  // a page of the document sheet

struct EventSeen {
  DWORD event;
  WORD pageId;
};
std::vector<EventSeen> gEvents;

int RecordSubDialogEvents(PrinterContext*, DWORD event, void* params, void*) {
  if (event == kModuleEventSubDialogCancelled || event == kModuleEventSubDialogAccepted) {
    const PageRecord* page = static_cast<SubDialogEventParams*>(params)->page;
    gEvents.push_back({event, page ? page->pageId : WORD{0}});
  }
  return 0;
}

winsub::user::DialogTemplate ModalTemplate() {
  winsub::user::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  dialog.cx = 160;
  dialog.cy = 80;
  for (DWORD id : {IDOK, IDCANCEL}) {
    winsub::user::DialogControl button;
    button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    button.x = static_cast<int16_t>(id == IDOK ? 10 : 80);
    button.y = 50;
    button.cx = 60;
    button.cy = 14;
    button.id = id;
    button.className = u"BUTTON";
    button.text = id == IDOK ? u"OK" : u"Cancel";
    dialog.controls.push_back(button);
  }
  return dialog;
}

winsub::user::DialogTemplate PageTemplate() {
  winsub::user::DialogTemplate page;
  page.style = WS_CHILD | DS_CONTROL;
  page.cx = 160;
  page.cy = 80;
  return page;
}

class SubDialogTest : public UiContextTest {
 protected:
  void PrepareMachine() override {
    winsub::user::ResetScript();
    gEvents.clear();
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiContextTest::SetUp());
    auto* instances = static_cast<ModuleInstances*>(context_->workArea->moduleInstances);
    ASSERT_NE(instances, nullptr);
    savedHook_ = instances->rows[0].eventHook;
    instances->rows[0].eventHook = RecordSubDialogEvents;
    context_->currentPageId = kCallerPage;
  }
  void TearDown() override {
    if (context_)
      static_cast<ModuleInstances*>(context_->workArea->moduleInstances)->rows[0].eventHook = savedHook_;
    DestroyContext();
    EXPECT_TRUE(winsub::user::RecordedErrors().empty());
    UiContextTest::TearDown();
  }
  // The smaller sample's model description, as text.
  static std::string SampleModel() {
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The context opened on a new printer of the model, with the events recorded, the caller page
  // current and the resource module given.
  void OpenPrinterOf(const std::u16string& name, const std::string& model) {
    ASSERT_TRUE(test_machine::InstallDriver(name + u" driver", model));
    ASSERT_TRUE(test_machine::AddPrinter(name, name + u" driver"));
    DestroyContext();
    ASSERT_NO_FATAL_FAILURE(ReplaceContext(Open(name)));
    static_cast<ModuleInstances*>(context_->workArea->moduleInstances)->rows[0].eventHook =
        RecordSubDialogEvents;
    context_->currentPageId = kCallerPage;
    GiveResourceModule();
  }
  // The context's resource module: the unit and status dialogs and the nested rows' pages.
  void GiveResourceModule() {
    winsub::host::ResourceModuleBuilder builder;
    for (WORD id : {kUnitDialog, kStatusDialog, kFinishingPage})
      winsub::host::AddDialog(builder, {id, u""}, ModalTemplate());
    for (WORD id : kNestedRows) winsub::host::AddDialog(builder, {id, u""}, PageTemplate());
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\Windows\\System32\\SUBPAGES.DLL",
                                             winsub::host::BuildResourceModule(builder)));
    context_->resourceModule = LoadLibraryW(u"SUBPAGES.DLL");
    ASSERT_NE(context_->resourceModule, nullptr);
  }
  INT_PTR Copies() { return GetItemValue(context_, kSetting_dmCopies); }

  ModuleEventHook savedHook_ = nullptr;
};

TEST_F(SubDialogTest, WithoutTheResourceModuleNothingOpens) {
  EXPECT_EQ(OpenSubDialog(context_, nullptr, kUnitDialog, 0), -1);
  EXPECT_EQ(context_->currentPageId, kCallerPage);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(SubDialogTest, MissingRowAnswersZeroAndRestoresThePage) {
  GiveResourceModule();
  EXPECT_EQ(OpenSubDialog(context_, nullptr, kMissingRow, 0), 0);
  EXPECT_EQ(context_->currentPageId, kCallerPage);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(SubDialogTest, CancelRollsBackAndOkKeeps) {
  GiveResourceModule();
  struct Case {
    int button;
    bool kept;
    DWORD event;
  };
  for (const Case c : {Case{IDCANCEL, false, kModuleEventSubDialogCancelled},
                       Case{IDOK, true, kModuleEventSubDialogAccepted}}) {
    SCOPED_TRACE(c.button);
    gEvents.clear();
    INT_PTR before = Copies();
    PrinterContext* context = context_;
    ui::QueueStep([context, c, before](HWND dialog) {
      // Inside, the dialog's page is the current one.
      EXPECT_EQ(context->currentPageId, kUnitDialog);
      SetItemValue(context, kSetting_dmCopies, before + 1);
      EXPECT_TRUE(ui::Click(ui::FindControl(dialog, c.button)));
    });
    EXPECT_EQ(OpenSubDialog(context_, nullptr, kUnitDialog, 0), c.button);
    EXPECT_EQ(Copies(), c.kept ? before + 1 : before);
    EXPECT_EQ(context_->currentPageId, kCallerPage);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].event, c.event);
    EXPECT_EQ(gEvents[0].pageId, kUnitDialog);
  }
}

// The option change asks a page for its follow-up dialog by a message to the page's window: the
// dialog procedure opens the row owned by the page and answers the dialog's end command (0 for
// a missing row), though the page served messages while the dialog ran.
TEST_F(SubDialogTest, APageOpensTheFollowUpItIsAskedForAndAnswersItsEnd) {
  GiveResourceModule();
  PrinterContext* context = context_;
  ui::QueueStep([context](HWND page) {
    struct Case {
      WORD row;
      int button;  // 0: no dialog opens
      LRESULT end;
    };
    for (const Case c : {Case{kStatusDialog, IDCANCEL, IDCANCEL}, Case{kStatusDialog, IDOK, IDOK},
                         Case{kMissingRow, 0, 0}}) {
      SCOPED_TRACE(c.row);
      HWND owner = nullptr;
      if (c.button)
        ui::QueueStep([&owner, c](HWND dialog) {
          owner = GetWindow(dialog, GW_OWNER);
          EXPECT_TRUE(ui::Click(ui::FindControl(dialog, c.button)));
        });
      EXPECT_EQ(SendMessageW(page, kMessageOpenFollowUp, MAKEWPARAM(c.row, kFollowUpDialogKind), 0), c.end);
      EXPECT_EQ(owner, c.button ? page : nullptr);
      // The page is the current one again once its follow-up has ended.
      EXPECT_EQ(context->currentPageId, kUnitDialog);
    }
    EXPECT_TRUE(ui::Click(ui::FindControl(page, IDOK)));
  });
  EXPECT_EQ(OpenSubDialog(context_, nullptr, kUnitDialog, 0), IDOK);
}

// A value the option change saw refused is told to the hooks of the control it names, by a
// message to the page's window; the hooks see the page and the alert's message id.
TEST_F(SubDialogTest, APageTellsTheNamedControlsHooksOfARefusedValue) {
  GiveResourceModule();
  struct HookSeen {
    WORD pageId;
    const ControlRecord* control;
    uint64_t wParam;
    uint64_t lParam;
  };
  static std::vector<HookSeen> seen;
  seen.clear();
  auto* rows = static_cast<ModuleInstances*>(context_->workArea->moduleInstances)->rows;
  ModuleControlHook savedControlHook = rows[0].controlHook;
  rows[0].controlHook = [](PrinterContext*, const PageRecord* page, ControlRecord* control, DWORD message,
                           uint64_t wParam, uint64_t lParam, void*) {
    if (message == kMessageValueRefused)
      seen.push_back({page ? page->pageId : WORD{0}, control, wParam, lParam});
    return 0;
  };
  ControlRecord named{};
  ui::QueueStep([&named](HWND page) {
    SendMessageW(page, kMessageValueRefused, 77, reinterpret_cast<LPARAM>(&named));
    SendMessageW(page, kMessageValueRefused, 78, 0);
    EXPECT_TRUE(ui::Click(ui::FindControl(page, IDOK)));
  });
  EXPECT_EQ(OpenSubDialog(context_, nullptr, kUnitDialog, 0), IDOK);
  rows[0].controlHook = savedControlHook;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].pageId, kUnitDialog);
  EXPECT_EQ(seen[0].control, &named);
  EXPECT_EQ(seen[0].wParam, 77u);
  EXPECT_EQ(seen[0].lParam, 0u);
  EXPECT_EQ(seen[1].control, nullptr);
  EXPECT_EQ(seen[1].wParam, 78u);
}

// Asked to refresh, the page shows the settings again: what was changed since is shown, and no
// longer counts as changed.
TEST_F(SubDialogTest, APageAskedToRefreshShowsTheSettingsAgain) {
  GiveResourceModule();
  PrinterContext* context = context_;
  ui::QueueStep([context](HWND page) {
    SetItemValue(context, kSetting_dmCopies, GetItemValue(context, kSetting_dmCopies) + 1);
    EXPECT_NE(AnyItemChanged(context), 0);
    SendMessageW(page, kMessageRefreshPage, 1, 0);
    EXPECT_EQ(AnyItemChanged(context), 0);
    EXPECT_TRUE(ui::Click(ui::FindControl(page, IDOK)));
  });
  EXPECT_EQ(OpenSubDialog(context_, nullptr, kUnitDialog, 0), IDOK);
}

TEST_F(SubDialogTest, AcceptedDialogMarksTheCallersSheetChangedUnlessItChangesNothing) {
  GiveResourceModule();
  // The caller's page: a child of a window standing for its sheet, which counts PSM_CHANGED.
  static int changed;
  changed = 0;
  WNDCLASSW sheetClass = {};
  sheetClass.lpszClassName = u"SubDialogTestSheet";
  sheetClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == PSM_CHANGED) ++changed;
    return DefWindowProcW(window, message, wParam, lParam);
  };
  ASSERT_NE(RegisterClassW(&sheetClass), 0);
  HWND sheet = CreateWindowExW(0, sheetClass.lpszClassName, u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  HWND callerPage =
      CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 0, 0, 50, 50, sheet, nullptr, nullptr, nullptr);
  PageRecord* caller = const_cast<PageRecord*>(FindPageRecord(context_, kCallerPage));
  caller->window = callerPage;
  struct Case {
    WORD dialog;
    int marks;
  };
  for (const Case c : {Case{kUnitDialog, 1}, Case{kStatusDialog, 0}}) {
    SCOPED_TRACE(c.dialog);
    changed = 0;
    ui::QueueStep([](HWND dialog) { EXPECT_TRUE(ui::Click(ui::FindControl(dialog, IDOK))); });
    EXPECT_EQ(OpenSubDialog(context_, callerPage, c.dialog, 0), IDOK);
    EXPECT_EQ(changed, c.marks);
  }
  caller->window = nullptr;
  DestroyWindow(sheet);
}

// A model that keeps every 0x20 row (the smaller sample hides two of them) shows all three.
TEST_F(SubDialogTest, NestedSheetShowsTheRowsThatShareItsFlag) {
  std::string model = SampleModel();
  for (const char* row : {"  RPD_IDD_DIALOG_USER_PQC NotOffered NULL NULL NULL NULL NULL NULL\n",
                          "  RPD_IDD_DIALOG_USER_BALANCE NotOffered NULL NULL NULL NULL NULL NULL\n"}) {
    size_t at = model.find(row);
    ASSERT_NE(at, std::string::npos) << row;
    model.erase(at, std::string(row).size());
  }
  ASSERT_NO_FATAL_FAILURE(OpenPrinterOf(u"Showing", model));
  ui::QueueStep([](HWND sheet) {
    // The sheet starts on the requested page, the second of the three in table order.
    std::vector<UINT_PTR> pages;
    int current = -1;
    ASSERT_TRUE(winsub::controls::SheetPages(sheet, &pages, &current));
    EXPECT_EQ(pages, (std::vector<UINT_PTR>{kNestedRows[0], kNestedRows[1], kNestedRows[2]}));
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDCANCEL));
  });
  OpenSubDialog(context_, nullptr, kNestedRows[1], 0);
  EXPECT_EQ(context_->currentPageId, kCallerPage);
  // The colour-matching module answers the cancel of its own page with an accept of its own.
  ASSERT_FALSE(gEvents.empty());
  EXPECT_EQ(gEvents[0].event, kModuleEventSubDialogCancelled);
  EXPECT_EQ(gEvents[0].pageId, kNestedRows[1]);
}

// The preset-edit sheet (the rows of sheet flag 0x10, the main sheet's tabs again) says what it
// edits after the printer's name; a resource module without that title leaves the name alone.
TEST_F(SubDialogTest, ThePresetEditSheetSaysWhatItEditsAfterThePrintersName) {
  constexpr int kPresetEditSheet = 0x10;
  constexpr UINT kPresetEditTitle = 5011;
  const std::u16string printer = PrinterNameWithServer(context_);
  for (bool titled : {true, false}) {
    SCOPED_TRACE(titled ? "titled" : "no title");
    winsub::host::ResourceModuleBuilder builder;
    for (WORD id : {WORD{1002}, WORD{1003}, WORD{1004}, WORD{1005}})
      winsub::host::AddDialog(builder, {id, u""}, PageTemplate());
    if (titled) winsub::host::AddString(builder, kPresetEditTitle, u"Edit Preset");
    const std::u16string file = titled ? u"PRESETSHEET.DLL" : u"PRESETSHEET2.DLL";
    ASSERT_TRUE(test_machine::WriteDriveFile(u"C:\\Windows\\System32\\" + file,
                                             winsub::host::BuildResourceModule(builder)));
    // The first turn's module goes before the second's comes; the context frees the last.
    if (context_->resourceModule) FreeLibrary(context_->resourceModule);
    context_->resourceModule = LoadLibraryW(file.c_str());
    ASSERT_NE(context_->resourceModule, nullptr);
    std::u16string caption;
    ui::QueueStep([&caption](HWND sheet) {
      WCHAR text[256] = {};
      GetWindowTextW(sheet, text, 256);
      caption = text;
      EXPECT_TRUE(ui::PressSheetButton(sheet, IDCANCEL));
    });
    OpenSubDialog(context_, nullptr, 1003, kPresetEditSheet);
    EXPECT_EQ(caption, titled ? printer + u" - Edit Preset" : printer);
  }
}

// Every 0x20 row disabled by the description: the nested sheet has no page, which the platform
// refuses as it refuses any sheet without pages; the launcher then rolls back as on a cancel.
TEST_F(SubDialogTest, NestedSheetOfDisabledRowsHasNoPageAndRollsBack) {
  std::string model = SampleModel();
  model += "\n*Exclusive: {\n";
  for (const char* row :
       {"RPD_IDD_DIALOG_USER_PQC", "RPD_IDD_DIALOG_USER_BALANCE", "RPD_IDD_DIALOG_USER_OTHERS"})
    model += std::string("  ") + row + " IsA4 NULL NULL NULL NULL NULL NULL\n";
  model += "}\n";
  ASSERT_NO_FATAL_FAILURE(OpenPrinterOf(u"Disabling", model));
  const INT_PTR copies = Copies();
  EXPECT_EQ(OpenSubDialog(context_, nullptr, kNestedRows[0], 0), -1);
  EXPECT_EQ(context_->currentPageId, kCallerPage);
  EXPECT_EQ(Copies(), copies);
  ASSERT_FALSE(gEvents.empty());
  EXPECT_EQ(gEvents[0].event, kModuleEventSubDialogCancelled);
}

TEST_F(SubDialogTest, FileRowsAnswerZeroAndRollBack) {
  GiveResourceModule();
  context_->workArea->dialogAcceptedFlag = 1;
  EXPECT_EQ(IsFileDialogPage(FindPageRecord(context_, 4001)), 1);
  EXPECT_EQ(OpenSubDialog(context_, nullptr, 4001, 0), 0);
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].event, kModuleEventSubDialogCancelled);
}

TEST(SubDialogRows, FileRowsAndDialogsThatMarkTheSheet) {
  struct Case {
    WORD flags;
    int file;
  };
  const Case cases[] = {{0x0001, 0}, {0x0004, 0}, {0x0010, 0}, {0x0020, 0}, {0x0100, 1}, {0x0200, 1},
                        {0x0400, 1}, {0x0800, 1}, {0x1000, 1}, {0x2000, 1}, {0x4000, 0}, {0x8000, 1}};
  for (const Case& c : cases) {
    PageRecord row = {};
    row.flags = c.flags;
    EXPECT_EQ(IsFileDialogPage(&row), c.file) << c.flags;
  }
  EXPECT_EQ(IsFileDialogPage(nullptr), 0);
  EXPECT_EQ(MarksSheetChanged(1020), 0);
  EXPECT_EQ(MarksSheetChanged(1025), 0);
  EXPECT_EQ(MarksSheetChanged(1013), 1);
}
}  // namespace

}  // namespace sub_dialog_test
