#include "ui64/sheet/sub_dialog.h"

#include "bus/module_bus.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "foundation/wide_text.h"
#include "kolt/feature_modules.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "settings/values/value_checks.h"
#include "ui64/change/messages.h"
#include "ui64/controls/list_refreshers.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/dialogs/dialog_state.h"
#include "ui64/dialogs/file_dialogs.h"
#include "ui64/dialogs/profile_dialog.h"
#include "ui64/install/scenario_backup.h"
#include "ui64/module_calls/scenario_export.h"
#include "ui64/session/page_lookups.h"
#include "ui64/sheet/sheet_pages.h"
#include "ui64/sheet/sheet_state.h"
#include "winsub/prsht.h"

namespace {
// The page flags of the rows shown through the common file dialogs.
constexpr WORD kFileDialogFlags = 0x0100 | 0x0200 | 0x0400 | 0x0800 | 0x1000 | 0x2000 | 0x8000;
// A row of a nested sheet opened from another dialog; its rows may be hidden by their nodes.
constexpr WORD kNestedDialogRow = 0x0020;
// The file page's kind while it chooses a colour profile.
constexpr WORD kColourProfileFilePage = 0x4000;
// The status and version dialogs change nothing.
constexpr WORD kStatusDialog = 1020;
constexpr WORD kVersionDialog = 1025;
// The caption of a sheet of 0x20 rows.
constexpr UINT kNestedSheetCaption = 5001;
// The preset-edit sheet's purpose after the printer's name: its tabs are the main sheet's again,
// and the printer's name alone would not tell a person that OK here saves a preset.
constexpr int kPresetEditSheetFlag = 0x10;
constexpr UINT kPresetEditSheetTitle = 5011;
constexpr WCHAR kCaptionSeparator[] = u" - ";
constexpr DWORD kNestedHeaderFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
constexpr INT_PTR kNoResourceModule = -1;
// The settings a scenario backup keeps.
constexpr DWORD kScenarioBackupMask = 0x10000;

bool IsNestedSheet(const PageRecord* page, int sheetFlag) {
  return (page->flags & kNestedDialogRow) || (sheetFlag & kNestedSheetFlags);
}

// A row of the nested sheet: it shares a bit with the sheet flag, and is left out when the
// description disables it, as the property sheets leave out a page. A preset's tabs are the main
// sheet's pages again: one the model leaves out there holds nothing a person could use here either.
bool IsSheetRow(PrinterContext* context, const PageRecord* row, WORD sheetFlag) {
  if (!(row->flags & sheetFlag)) return false;
  return IsPageShownByDescription(context, *row);
}

INT_PTR RunNestedSheet(PrinterContext* context, const PageRecord* page, HWND owner, int sheetFlag,
                       HMODULE resources) {
  WORD flag = (page->flags & kNestedDialogRow) ? kNestedDialogRow : static_cast<WORD>(sheetFlag);
  const TableVector<PageRecord>* rows = context->pages;
  UINT count = 0, start = 0;
  for (int i = 0; i < rows->count; ++i) {
    if (!IsSheetRow(context, &rows->rows[i], flag)) continue;
    if (rows->rows[i].pageId == page->pageId) start = count;
    ++count;
  }
  auto* sheetPages =
      static_cast<PROPSHEETPAGEW*>(AllocMem(static_cast<DWORD>((count + 1) * sizeof(PROPSHEETPAGEW))));
  if (!sheetPages) return 0;
  UINT filled = 0;
  for (int i = 0; i < rows->count && filled < count; ++i) {
    PageRecord* row = ContextPage(context, &rows->rows[i]);
    if (!row || !IsSheetRow(context, row, flag)) continue;
    row->window = nullptr;
    PROPSHEETPAGEW* sheetPage = &sheetPages[filled++];
    sheetPage->dwSize = sizeof(PROPSHEETPAGEW);
    sheetPage->dwFlags = PSP_HASHELP;
    sheetPage->hInstance = resources;
    sheetPage->pszTemplate = MAKEINTRESOURCEW(row->pageId);
    sheetPage->pfnDlgProc = PageDialogProc;
    sheetPage->lParam = reinterpret_cast<LPARAM>(context);
  }
  WCHAR caption[kScratchTextChars] = {};
  PROPSHEETHEADERW header = {};
  header.dwSize = sizeof header;
  header.dwFlags = kNestedHeaderFlags | (IsVistaOrLater() ? PSH_NOCONTEXTHELP : 0);
  header.hwndParent = owner;
  header.hInstance = resources;
  if (flag == kNestedDialogRow) {
    LoadResourceString(context, kNestedSheetCaption, caption, kScratchTextChars, 1);
    header.pszCaption = caption;
  } else {
    header.pszCaption = PrinterNameWithServer(context);
    WCHAR title[kScratchTextChars] = {};
    if (flag == kPresetEditSheetFlag)
      LoadResourceString(context, kPresetEditSheetTitle, title, kScratchTextChars, 0);
    if (title[0] && header.pszCaption && WideCopy(caption, kScratchTextChars, header.pszCaption) &&
        WideAppend(caption, kScratchTextChars, kCaptionSeparator) &&
        WideAppend(caption, kScratchTextChars, title))
      header.pszCaption = caption;
  }
  header.nPages = count;
  header.nStartPage = start;
  header.ppsp = sheetPages;
  INT_PTR answer = PropertySheetW(&header);
  FreeMem(sheetPages);
  return answer;
}

// A dialog that is also a page of the open sheet takes the page record's windows while it runs
// and forgets them when it ends; the page's own windows are given back, so that the page still
// answers its controls afterwards.
struct KeptControl {
  HWND window;
  void* savedWindowProc;
};
struct KeptWindows {
  HWND page = nullptr;
  KeptControl* controls = nullptr;
};

KeptWindows KeepWindows(PageRecord* page) {
  KeptWindows kept{page->window, nullptr};
  if (!page->window || page->controlCount <= 0 || !page->controls) return kept;
  auto bytes = static_cast<DWORD>(static_cast<size_t>(page->controlCount) * sizeof(KeptControl));
  kept.controls = static_cast<KeptControl*>(AllocMem(bytes));
  if (!kept.controls) return kept;
  for (int16_t i = 0; i < page->controlCount; ++i)
    kept.controls[i] = {page->controls[i].window, page->controls[i].savedWindowProc};
  return kept;
}

void GiveBackWindows(PageRecord* page, KeptWindows kept) {
  if (!kept.page || !IsWindow(kept.page)) {
    FreeMem(kept.controls);
    return;
  }
  page->window = kept.page;
  auto* controls = const_cast<ControlRecord*>(page->controls);
  for (int16_t i = 0; kept.controls && i < page->controlCount; ++i) {
    controls[i].window = kept.controls[i].window;
    controls[i].savedWindowProc = kept.controls[i].savedWindowProc;
  }
  FreeMem(kept.controls);
}

INT_PTR RunModalDialog(PrinterContext* context, PageRecord* page, HWND owner, HMODULE resources) {
  KeptWindows kept = KeepWindows(page);
  page->modalOpen = 1;
  INT_PTR answer = DialogBoxParamW(resources, MAKEINTRESOURCEW(page->pageId), owner, DialogProc,
                                   reinterpret_cast<LPARAM>(context));
  page->modalOpen = 0;
  GiveBackWindows(page, kept);
  SheetState* sheet = FindSheetState(context);
  if (sheet && sheet->commitPageId == page->pageId) sheet->commitPageId = 0;
  return answer;
}

// ---- After an accepted file dialog ----------------------------------------------------------

// A save keeps a scenario backup beside it when one can be built, then writes the settings
// and the device section; a failed export shows its settings-file status.
void SaveChosenFile(PrinterContext* context, const PageRecord* page, const WCHAR* file) {
  HANDLE printer = context->printerHandle;
  WCHAR backup[kFileDialogChars] = {};
  if (MakeScenarioBackupPath(file, backup, context)) {
    SaveSettingsFile(printer, backup, kScenarioBackupMask, context);
    if (!ExportScenarioData(file, backup, context)) RemoveFileFolder(backup);
  }
  int saved = SaveSettingsFile(printer, file, 0, context);
  ClearItemChangeBits(context);
  if (saved == 1) {
    SerializeDeviceSection(printer, file, 0, context);
    ClearItemChangeBits(context);
  } else if (page->pageId == kPage_RPD_FILESAVE) {
    ShowSystemError(context, GetSettingsFileStatus(context), page->window);
  }
}

// A load re-initialises the choice lists that depend on what the file held, in this order.
void LoadChosenFile(PrinterContext* context, const WCHAR* file) {
  LoadSettingsFile(context->printerHandle, file, 0, context);
  RefreshStampTypeList(context);
  RefreshLayoutTypeLists(context);
  RefreshSourceTrayLists(context);
  RefreshPresetControls(context);
  RefreshOutputTrayLists(context);
  RefreshPaperSizeLists(context);
}

void DeleteChosenFile(PrinterContext* context, const WCHAR* file) {
  if (DeleteFileW(file)) DeleteScenarioExport(file, context);
}

void RunFileButtonAction(PrinterContext* context, const PageRecord* page, DWORD button, const WCHAR* file) {
  if (button == kFileButtonSave) SaveChosenFile(context, page, file);
  if (button == kFileButtonLoad) LoadChosenFile(context, file);
  if (button == kFileButtonDelete) DeleteChosenFile(context, file);
}

INT_PTR RunFilePage(PrinterContext* context, const PageRecord* page, HWND owner, HMODULE resources) {
  auto* block = static_cast<FileDialogBlock*>(AllocMem(sizeof(FileDialogBlock)));
  if (!block) return 0;
  OPENFILENAMEW* dialog = &block->dialog;
  dialog->lStructSize = sizeof(OPENFILENAMEW);
  dialog->hwndOwner = owner;
  dialog->hInstance = resources;
  dialog->lpTemplateName = MAKEINTRESOURCEW(page->pageId);
  // A colour-profile file is checked by its header before the dialog lets it go.
  dialog->lpfnHook = (page->flags & kColourProfileFilePage) ? ProfileDialogHookProc : FileDialogHookProc;
  dialog->lCustData = reinterpret_cast<LPARAM>(context);
  dialog->lpstrFile = block->file;
  dialog->nMaxFile = kFileDialogChars;
  dialog->lpstrFilter = block->filter;
  dialog->lpstrTitle = block->title;
  dialog->lpstrInitialDir = block->folder;
  dialog->nFilterIndex = 1;
  dialog->lpstrDefExt = GetFileDialogPattern(page) + 2;
  PrepareFileDialog(context, page, dialog);
  DialogState* dialogs = GetDialogState(context);
  DWORD none = 0;
  DWORD* button = dialogs ? &dialogs->fileButtonCode : &none;
  *button = 0;
  if (dialogs) dialogs->showReasonMark = ShowReasonMark;
  // A dialog the user leaves without the hook's consent keeps nothing.
  context->workArea->dialogAcceptedFlag = 0;
  INT_PTR answer = RunFileDialog(context, page, dialog, block->file);
  if (answer) RunFileButtonAction(context, page, *button, block->file);
  FreeMem(block);
  return answer;
}

// The sheet the caller's page belongs to learns of a change, and the page shows it.
void ShowAcceptedChange(PrinterContext* context, WORD dialogId, UINT_PTR callerId, HWND owner) {
  if (!owner) return;
  PageRecord* caller = ContextPage(context, FindPageRecord(context, static_cast<WORD>(callerId)));
  if (!caller) return;
  if (MarksSheetChanged(dialogId) && caller->window)
    SendMessageW(GetParent(caller->window), PSM_CHANGED, reinterpret_cast<WPARAM>(caller->window), 0);
  RefreshPage(context, caller, 1);
}
}  // namespace

int IsFileDialogPage(const PageRecord* page) { return page && (page->flags & kFileDialogFlags) ? 1 : 0; }

int MarksSheetChanged(WORD pageId) { return pageId == kStatusDialog || pageId == kVersionDialog ? 0 : 1; }

INT_PTR OpenSubDialog(PrinterContext* context, HWND owner, WORD pageId, int sheetFlag) {
  HMODULE resources = GetResourceModule(context);
  if (!resources) return kNoResourceModule;
  if (!context->workArea) return 0;
  UINT_PTR callerId = context->currentPageId;
  context->currentPageId = pageId;
  PushDevmodeSnapshot(context);
  PageRecord* page = ContextPage(context, FindPageRecord(context, pageId));
  if (!page) {
    PopDevmodeSnapshot(context, 1);
    context->currentPageId = callerId;
    return 0;
  }
  INT_PTR answer = 0;
  if (IsFileDialogPage(page)) {
    answer = RunFilePage(context, page, owner, resources);
  } else if (IsNestedSheet(page, sheetFlag)) {
    answer = RunNestedSheet(context, page, owner, sheetFlag, resources);
  } else {
    answer = RunModalDialog(context, page, owner, resources);
  }
  SubDialogEventParams event = {FindPageRecord(context, static_cast<WORD>(context->currentPageId))};
  context->currentPageId = callerId;
  if (context->workArea->dialogAcceptedFlag == 0) {
    PopDevmodeSnapshot(context, 1);
    BroadcastModuleEvent(context, kModuleEventSubDialogCancelled, &event);
    return answer;
  }
  PopDevmodeSnapshot(context, 0);
  BroadcastModuleEvent(context, kModuleEventSubDialogAccepted, &event);
  ShowAcceptedChange(context, pageId, callerId, owner);
  return answer;
}
