// The sheet host: PropertySheetW and the built-in compstui.dll over one frame, driven by the
// scripted user. Pages record every notification; what they answer decides what the sheet does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "winsub/commctrl.h"
#include "winsub/errors.h"
#include "winsub/host/controls_host.h"
#include "winsub/host/user_host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/prsht.h"
#include "winsub/resource_builder.h"
#include "winsub/ui_script.h"

namespace ui = winsub::host::ui;

namespace {
const WORD kFirstPage = 100, kSecondPage = 101, kDialogPage = 102;
const int kPageEdit = 1000;

// One notification a page heard: the page's lParam (its number) and the code.
struct PageEvent {
  LPARAM page;
  int code;  // PSN_ code, or 0 for WM_INITDIALOG
  LPARAM lParam;
};
std::vector<PageEvent> gEvents;
// What each page answers to PSN_APPLY, once; then PSNRET_NOERROR.
LRESULT gApplyAnswer[2] = {PSNRET_NOERROR, PSNRET_NOERROR};
// What each page answers to PSN_KILLACTIVE, once (non-zero: the page cannot be left).
LRESULT gKillAnswer[2] = {0, 0};
// Button commands the pages heard (edit notifications left out).
std::vector<WORD> gButtonCommands;
// Whether the frame's OK button existed when each page was made.
std::vector<bool> gOkAtInit;

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SetWindowLongPtrW(page, DWLP_USER, record->lParam);
    gEvents.push_back({record->lParam, 0, 0});
    gOkAtInit.push_back(GetDlgItem(GetParent(page), IDOK) != nullptr);
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != kPageEdit)
    gButtonCommands.push_back(LOWORD(wParam));
  if (message != WM_NOTIFY) return FALSE;
  auto* note = reinterpret_cast<const PSHNOTIFY*>(lParam);
  LPARAM number = GetWindowLongPtrW(page, DWLP_USER);
  gEvents.push_back({number, static_cast<int>(note->hdr.code), note->lParam});
  LRESULT answer = 0;
  if (note->hdr.code == PSN_APPLY) {
    answer = gApplyAnswer[number];
    gApplyAnswer[number] = PSNRET_NOERROR;
  }
  if (note->hdr.code == PSN_KILLACTIVE) {
    answer = gKillAnswer[number];
    gKillAnswer[number] = 0;
  }
  SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
  return TRUE;
}

winsub::user::DialogTemplate PageTemplate(const std::u16string& caption, int16_t height) {
  winsub::user::DialogTemplate page;
  page.style = WS_CHILD | DS_CONTROL;
  page.cx = 200;
  page.cy = height;
  page.caption = caption;
  winsub::user::DialogControl edit;
  edit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
  edit.x = 10;
  edit.y = 10;
  edit.cx = 80;
  edit.cy = 12;
  edit.id = kPageEdit;
  edit.className = u"EDIT";
  page.controls.push_back(edit);
  return page;
}

class SheetTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    winsub::user::ResetScript();
    winsub::controls::ResetComPropSheetLog();
    gEvents.clear();
    gButtonCommands.clear();
    gOkAtInit.clear();
    gApplyAnswer[0] = gApplyAnswer[1] = PSNRET_NOERROR;
    gKillAnswer[0] = gKillAnswer[1] = 0;
    liveWindows_ = winsub::user::LiveWindows();
    winsub::host::ResourceModuleBuilder builder;
    winsub::host::AddDialog(builder, {kFirstPage, u""}, PageTemplate(u"First", 100));
    winsub::host::AddDialog(builder, {kSecondPage, u""}, PageTemplate(u"Second", 160));
    winsub::user::DialogTemplate dialog = PageTemplate(u"Trays", 80);
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    winsub::host::AddDialog(builder, {kDialogPage, u""}, dialog);
    std::ofstream(HostPath(u"C:\\Windows\\System32\\PAGES.DLL"), std::ios::binary)
        << winsub::host::BuildResourceModule(builder);
    pages_ = LoadLibraryW(u"PAGES.DLL");
    ASSERT_NE(pages_, nullptr);
  }
  void TearDown() override {
    FreeLibrary(pages_);
    EXPECT_EQ(winsub::user::LiveWindows(), liveWindows_);
    EXPECT_EQ(winsub::controls::LivePropertySheetPages(), 0);
    EXPECT_TRUE(winsub::user::RecordedErrors().empty());
    MachineTest::TearDown();
  }
  PROPSHEETPAGEW Page(WORD id, LPARAM number) const {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_HASHELP;
    page.hInstance = pages_;
    page.pszTemplate = MAKEINTRESOURCEW(id);
    page.pfnDlgProc = PageProc;
    page.lParam = number;
    return page;
  }
  INT_PTR RunTwoPages(DWORD flags, UINT start) {
    PROPSHEETPAGEW pages[2] = {Page(kFirstPage, 0), Page(kSecondPage, 1)};
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | flags;
    header.pszCaption = u"Printer";
    header.nPages = 2;
    header.nStartPage = start;
    header.ppsp = pages;
    return PropertySheetW(&header);
  }
  HMODULE pages_ = nullptr;
  long long liveWindows_ = 0;
};

std::vector<std::pair<LPARAM, int>> Heard() {
  std::vector<std::pair<LPARAM, int>> heard;
  for (const PageEvent& e : gEvents) heard.push_back({e.page, e.code});
  return heard;
}

const int kInit = 0;
const int kSetActive = static_cast<int>(PSN_SETACTIVE);
const int kKillActive = static_cast<int>(PSN_KILLACTIVE);
const int kApply = static_cast<int>(PSN_APPLY);
const int kReset = static_cast<int>(PSN_RESET);
const int kQueryCancel = static_cast<int>(PSN_QUERYCANCEL);

// Pages are made when first shown; OK lets the current page go and applies every made page in
// order, telling each that the sheet closes.
TEST_F(SheetTest, PagesAreMadeWhenShownAndAppliedInOrder) {
  ui::QueueStep([](HWND sheet) {
    EXPECT_EQ(ui::Read(sheet).text, u"Printer");
    EXPECT_TRUE(ui::SelectTab(ui::FindControl(sheet, IDC_SHEET_TABS), 0));
  });
  ui::QueueStep([](HWND sheet) { EXPECT_TRUE(ui::PressSheetButton(sheet, IDOK)); });
  EXPECT_EQ(RunTwoPages(0, 1), 1);
  std::vector<std::pair<LPARAM, int>> expected = {{1, kInit},  {1, kSetActive}, {1, kKillActive},
                                                  {0, kInit},  {0, kSetActive}, {0, kKillActive},
                                                  {0, kApply}, {1, kApply}};
  EXPECT_EQ(Heard(), expected);
  EXPECT_EQ(gEvents[6].lParam, TRUE);
}

// The frame holds its largest page though only the first is made, and the tab of a page not
// made yet is named by its template's caption.
TEST_F(SheetTest, TheFrameFitsItsTallestPageAndNamesEveryTab) {
  ui::QueueStep([](HWND sheet) {
    HWND tabs = ui::FindControl(sheet, IDC_SHEET_TABS);
    WCHAR text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(text), u"Second");
    EXPECT_TRUE(ui::SelectTab(tabs, 1));
  });
  ui::QueueStep([](HWND sheet) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    RECT pageRect{}, okRect{};
    GetWindowRect(page, &pageRect);
    GetWindowRect(GetDlgItem(sheet, IDOK), &okRect);
    EXPECT_LT(pageRect.bottom, okRect.top);
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDCANCEL));
  });
  EXPECT_EQ(RunTwoPages(0, 0), 0);
}

INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A template that is also shown as a dialog of its own carries a title bar and a frame: a sheet
// makes its page a child without them, and the dialog keeps them.
TEST_F(SheetTest, APageIsAChildWithoutAFrameWhateverItsTemplateSays) {
  ui::QueueStep([](HWND sheet) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    LONG style = GetWindowLongW(page, GWL_STYLE);
    EXPECT_NE(style & WS_CHILD, 0);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | DS_MODALFRAME), 0);
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDCANCEL));
  });
  PROPSHEETPAGEW page = Page(kDialogPage, 0);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE;
  header.pszCaption = u"Printer";
  header.nPages = 1;
  header.ppsp = &page;
  EXPECT_EQ(PropertySheetW(&header), 0);
  ui::QueueStep([](HWND dialog) {
    EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EndDialog(dialog, 5);
  });
  EXPECT_EQ(DialogBoxParamW(pages_, MAKEINTRESOURCEW(kDialogPage), nullptr, QuietDialog, 0), 5);
}

// The host reads an open sheet's pages in tab order by template, the current one, and the
// template each page window was made from; a page or a closed frame is no sheet.
TEST_F(SheetTest, TheHostReadsTheSheetsPagesAndEachWindowsTemplate) {
  HWND frame = nullptr;
  ui::QueueStep([&frame](HWND sheet) {
    frame = sheet;
    std::vector<UINT_PTR> templates;
    int current = -1;
    ASSERT_TRUE(winsub::controls::SheetPages(sheet, &templates, &current));
    EXPECT_EQ(templates, (std::vector<UINT_PTR>{kFirstPage, kSecondPage}));
    EXPECT_EQ(current, 1);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_EQ(winsub::user::DialogTemplateId(page), kSecondPage);
    EXPECT_EQ(winsub::user::DialogTemplateId(sheet), 0u);
    EXPECT_EQ(winsub::user::DialogTemplateId(ui::FindControl(page, kPageEdit)), 0u);
    EXPECT_FALSE(winsub::controls::SheetPages(page, &templates, &current));
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDCANCEL));
  });
  EXPECT_EQ(RunTwoPages(0, 1), 0);
  std::vector<UINT_PTR> templates;
  int current = -1;
  EXPECT_FALSE(winsub::controls::SheetPages(frame, &templates, &current));
}

// PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open on the page that was current; Cancel then
// resets every made page and, with nothing applied, the sheet answers 0.
TEST_F(SheetTest, InvalidNoChangePageKeepsTheSheetOpenOnItsPage) {
  gApplyAnswer[0] = PSNRET_INVALID_NOCHANGEPAGE;
  ui::QueueStep([](HWND sheet) { EXPECT_TRUE(ui::PressSheetButton(sheet, IDOK)); });
  ui::QueueStep([](HWND sheet) {
    HWND current = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_EQ(GetWindowLongPtrW(current, DWLP_USER), 0);
    EXPECT_TRUE(ui::Read(current).visible);
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDCANCEL));
  });
  EXPECT_EQ(RunTwoPages(0, 0), 0);
  std::vector<std::pair<LPARAM, int>> expected = {{0, kInit},  {0, kSetActive},   {0, kKillActive},
                                                  {0, kApply}, {0, kQueryCancel}, {0, kReset}};
  EXPECT_EQ(Heard(), expected);
}

// PSM_CHANGED enables Apply; Apply commits without closing (PSN_APPLY says so), and a sheet
// cancelled after an Apply still answers that settings were applied.
TEST_F(SheetTest, ApplyCommitsAndStaysOpen) {
  ui::QueueStep([](HWND sheet) {
    EXPECT_FALSE(ui::PressSheetButton(sheet, ID_APPLY_NOW));  // nothing changed yet
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_TRUE(ui::Read(ui::FindControl(sheet, ID_APPLY_NOW)).enabled);
    EXPECT_TRUE(ui::PressSheetButton(sheet, ID_APPLY_NOW));
    EXPECT_FALSE(ui::Read(ui::FindControl(sheet, ID_APPLY_NOW)).enabled);
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDHELP));
    EXPECT_TRUE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0));
  });
  EXPECT_EQ(RunTwoPages(PSH_HASHELP, 0), 1);
  std::vector<std::pair<LPARAM, int>> expected = {{0, kInit},        {0, kSetActive},
                                                  {0, kKillActive},  {0, kApply},
                                                  {0, kSetActive},   {0, static_cast<int>(PSN_HELP)},
                                                  {0, kQueryCancel}, {0, kReset}};
  EXPECT_EQ(Heard(), expected);
  EXPECT_EQ(gEvents[3].lParam, FALSE);
}

// A button a page adds to the frame speaks to the current page, and so does the OK button once
// a page gave it another id; PSM_PRESSBUTTON still presses OK then.
TEST_F(SheetTest, ButtonsAPageAddsToTheFrameReachTheCurrentPage) {
  const WORD kAdded = 11111, kRenamedOk = 22222;
  ui::QueueStep([&](HWND sheet) {
    HWND added = CreateWindowExW(0, u"BUTTON", u"Extra", WS_CHILD | WS_VISIBLE, 0, 0, 75, 23, sheet,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAdded)), nullptr, nullptr);
    EXPECT_TRUE(ui::Click(added));
    SetWindowLongPtrW(GetDlgItem(sheet, IDOK), GWLP_ID, kRenamedOk);
    EXPECT_TRUE(ui::Click(GetDlgItem(sheet, kRenamedOk)));
    EXPECT_TRUE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0));
  });
  EXPECT_EQ(RunTwoPages(0, 0), 1);
  EXPECT_EQ(gButtonCommands, (std::vector<WORD>{kAdded, kRenamedOk}));
  // The buttons are there when the first page starts, as a page may rework them then.
  EXPECT_EQ(gOkAtInit, std::vector<bool>{true});
  EXPECT_EQ(Heard().back(), (std::pair<LPARAM, int>{0, kApply}));
}

// A page that will not be left (PSN_KILLACTIVE answered non-zero) keeps its tab, whether the
// person picks another tab or code asks for another page (PSM_SETCURSEL).
TEST_F(SheetTest, APageThatWillNotBeLeftKeepsTheSheetOnIt) {
  gKillAnswer[0] = TRUE;
  ui::QueueStep([](HWND sheet) {
    HWND tabs = ui::FindControl(sheet, IDC_SHEET_TABS);
    EXPECT_FALSE(ui::SelectTab(tabs, 1));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));  // asked again: now it lets go
    HWND current = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_EQ(GetWindowLongPtrW(current, DWLP_USER), 1);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDCANCEL));
  });
  EXPECT_EQ(RunTwoPages(0, 0), 0);
  std::vector<std::pair<LPARAM, int>> expected = {{0, kInit},        {0, kSetActive}, {0, kKillActive},
                                                  {0, kKillActive},  {1, kInit},      {1, kSetActive},
                                                  {1, kQueryCancel}, {0, kReset},     {1, kReset}};
  EXPECT_EQ(Heard(), expected);
}

TEST_F(SheetTest, NoApplyButtonWhenTheHeaderSaysSo) {
  ui::QueueStep([](HWND sheet) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_FALSE(ui::PressSheetButton(sheet, ID_APPLY_NOW));
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDCANCEL));
  });
  EXPECT_EQ(RunTwoPages(PSH_NOAPPLYNOW, 0), 0);
}

TEST_F(SheetTest, BadPagesAndHeadersAreRefused) {
  PROPSHEETPAGEW shortPage = Page(kFirstPage, 0);
  shortPage.dwSize = sizeof(PROPSHEETPAGEW) - 1;
  SetLastError(0);
  EXPECT_EQ(CreatePropertySheetPageW(&shortPage), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE;
  EXPECT_EQ(PropertySheetW(&header), -1);  // no pages
  PROPSHEETPAGEW missing = Page(999, 0);   // no such template
  header.nPages = 1;
  header.ppsp = &missing;
  EXPECT_EQ(PropertySheetW(&header), -1);
}

// ---- compstui ----
struct UiRecord {
  std::vector<WORD> reasons;
  std::vector<LPARAM> destroyParams;
  HMODULE pages;
  LONG initAnswer = 1;
};
UiRecord gUi;

LONG CALLBACK SheetUi(PROPSHEETUI_INFO* info, LPARAM lParam) {
  gUi.reasons.push_back(info->Reason);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      PROPSHEETPAGEW page{};
      page.dwSize = sizeof page;
      page.hInstance = gUi.pages;
      page.pszTemplate = MAKEINTRESOURCEW(kFirstPage);
      page.pfnDlgProc = PageProc;
      HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(handle),
                            0);
      info->pfnComPropSheet(info->hComPropSheet, 5, 0, 0);  // a function the host does not offer
      return gUi.initAnswer;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      header->pTitle = const_cast<LPWSTR>(u"Office printer");
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      info->Result = static_cast<ULONG_PTR>(reinterpret_cast<SETRESULT_INFO*>(lParam)->Result);
      return 1;
    case PROPSHEETUI_REASON_DESTROY:
      gUi.destroyParams.push_back(lParam);
      info->Result = 1;
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
      return 1;
    default:
      return 1;
  }
}

TEST_F(SheetTest, CompstuiRunsTheReasonsInOrderAndLogsTheSheetCalls) {
  gUi = UiRecord{};
  gUi.pages = pages_;
  HMODULE compstui = LoadLibraryW(u"compstui.dll");
  ASSERT_NE(compstui, nullptr);
  auto run = winsub::ProcAs<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(compstui, "CommonPropertySheetUIW"));
  ASSERT_NE(run, nullptr);
  ui::QueueStep([](HWND sheet) {
    EXPECT_EQ(ui::Read(sheet).text, u"Office printer Properties");
    EXPECT_TRUE(ui::PressSheetButton(sheet, IDOK));
  });
  DWORD result = 7;
  EXPECT_EQ(run(nullptr, SheetUi, 0, &result), CPSUI_OK);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(gUi.reasons, (std::vector<WORD>{PROPSHEETUI_REASON_INIT, PROPSHEETUI_REASON_GET_INFO_HEADER,
                                            PROPSHEETUI_REASON_SET_RESULT, PROPSHEETUI_REASON_DESTROY,
                                            PROPSHEETUI_REASON_SET_RESULT}));
  EXPECT_EQ(gUi.destroyParams, (std::vector<LPARAM>{1}));
  auto log = winsub::controls::ComPropSheetLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].function, static_cast<UINT>(CPSFUNC_ADD_HPROPSHEETPAGE));
  EXPECT_NE(log[0].answer, 0);
  EXPECT_EQ(log[1].function, 5u);
  EXPECT_EQ(log[1].answer, 0);
  EXPECT_EQ(log[2].function, static_cast<UINT>(CPSFUNC_SET_RESULT));
  EXPECT_EQ(log[2].lParam2, 1);
  EXPECT_EQ(log[2].answer, 1);
  FreeLibrary(compstui);
}

// A UI that fails INIT shows no sheet: -1, and the result is left alone.
TEST_F(SheetTest, CompstuiWithoutASheetAnswersMinusOne) {
  gUi = UiRecord{};
  gUi.pages = pages_;
  gUi.initAnswer = -1;
  HMODULE compstui = LoadLibraryW(u"compstui.dll");
  auto run = winsub::ProcAs<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(compstui, "CommonPropertySheetUIW"));
  DWORD result = 7;
  EXPECT_EQ(run(nullptr, SheetUi, 0, &result), ERR_CPSUI_GETLASTERROR);
  EXPECT_EQ(gUi.reasons, (std::vector<WORD>{PROPSHEETUI_REASON_INIT, PROPSHEETUI_REASON_DESTROY,
                                            PROPSHEETUI_REASON_SET_RESULT}));
  EXPECT_EQ(gUi.destroyParams, (std::vector<LPARAM>{0}));
  EXPECT_EQ(result, 1u);  // reported by the UI at DESTROY
  FreeLibrary(compstui);
}

TEST_F(SheetTest, SwitchedOffCompstuiIsNotFound) {
  ASSERT_TRUE(winsub::machine::SetSetting("builtin.compstui.dll", "0"));
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"compstui.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(ERROR_MOD_NOT_FOUND, 126);
}
}  // namespace
