// The one dialog procedure of every property page and modal sub-dialog: control hooks
// first, then the message's own handling, then the page's control records.
#include "bus/module_bus.h"
#include "foundation/bitmap_file.h"
#include "foundation/context_records.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/change/option_change.h"
#include "ui64/controls/control_hooks.h"
#include "ui64/controls/control_kinds.h"
#include "ui64/controls/control_tips.h"
#include "ui64/controls/kind_support.h"
#include "ui64/controls/kind_table.h"
#include "ui64/controls/list_refreshers.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/dialogs/class_procs.h"
#include "ui64/dialogs/context_help.h"
#include "ui64/module_calls/free_sizes.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/module_calls/preset_list_rows.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/page_lookups.h"
#include "ui64/session/page_messages.h"
#include "ui64/session/tip_window.h"
#include "ui64/sheet/sheet_pages.h"
#include "ui64/sheet/sheet_session.h"
#include "ui64/sheet/sheet_state.h"
#include "ui64/sheet/sub_dialog.h"
#include "ui64/texts/help_model.h"
#include "ui64/ui_tables/owner_draw_sizes.h"
#include "winsub/files.h"

namespace {
constexpr DWORD kFreeSizeEdited = 0x04000000;   // change-state bit of the custom-size dialog's edits
constexpr WCHAR kOverlayExtension[] = u".rpo";  // the overlay file kind its file dialog offers
constexpr int kPathChars = 1025;

PrinterContext* ContextOf(HWND window) {
  return reinterpret_cast<PrinterContext*>(GetWindowLongPtrW(window, DWLP_USER));
}

ControlRecord* Controls(PageRecord* page) { return const_cast<ControlRecord*>(page->controls); }

ControlRecord* ControlOf(PageRecord* page, WORD controlId) {
  if (!page) return nullptr;
  ControlRecord* controls = Controls(page);
  for (int16_t i = 0; i < page->controlCount; ++i)
    if (controls[i].controlId == controlId) return &controls[i];
  return nullptr;
}

PageRecord* PageOfId(PrinterContext* context, UINT_PTR pageId) {
  if (!context->pages || !context->pages->rows) return nullptr;
  auto* pages = const_cast<PageRecord*>(context->pages->rows);
  for (WORD i = 0; i < context->pages->count; ++i)
    if (pages[i].pageId == pageId) return &pages[i];
  return nullptr;
}

void Refresh(PrinterContext* context, PageRecord* page, int force) {
  if (context && page) RefreshPage(context, page, force);
}

bool IsDialogEnd(WORD command) {
  return command == IDOK || command == IDCANCEL || command == IDYES || command == IDNO || command == IDCLOSE;
}

// The messages that end a dialog also end the guard of an alert's follow-up dialog.
int EndsDialog(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) return IsDialogEnd(LOWORD(wParam)) ? 1 : 0;
  if (message != WM_NOTIFY || !lParam) return 0;
  UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
  return code == PSN_APPLY || code == PSN_RESET ? 1 : 0;
}

// ---- WM_MEASUREITEM's size table ------------------------------------------------------------

bool MeasureFromTable(WPARAM wParam, LPARAM lParam) {
  const OwnerDrawItemSize* size = FindOwnerDrawItemSize(LOWORD(wParam));
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (!size || !measure) return false;
  if (size->width > 0) measure->itemWidth = size->width;
  if (size->height > 0) measure->itemHeight = size->height;
  return true;
}

// ---- WM_INITDIALOG -------------------------------------------------------------------------

PageRecord* BindWindow(PrinterContext* context, HWND window) {
  PageRecord* page = PageOfId(context, context->currentPageId);
  SheetState* sheet = GetSheetState(context);
  if (page) {
    page->window = window;
    if (sheet && sheet->commitPageId == 0) sheet->commitPageId = page->pageId;
  }
  InitPageSession(context, nullptr);
  return page;
}

INT_PTR InitTablePage(PrinterContext* context, PageRecord* page, HWND window) {
  if (InterfaceSession* session = GetInterfaceSession(context)) session->pageInitialising = 1;
  EnableWindow(window, FALSE);
  if (IsVistaOrLater())
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
  if (GetWindowTextLengthW(window) == 0) SetWindowTextW(window, PrinterNameWithServer(context));
  InitPageSession(context, nullptr);
  RestoreClassProcs(context, window);
  ControlRecord* controls = Controls(page);
  for (int16_t i = 0; i < page->controlCount; ++i) {
    controls[i].window = GetDlgItem(window, controls[i].controlId);
    controls[i].savedWindowProc = nullptr;
    InitControl(context, page, &controls[i]);
  }
  PostMessageW(window, kMessageFitPage, 0, 0);
  return 1;
}

// ---- The control dispatch -------------------------------------------------------------------

INT_PTR DispatchToControls(PrinterContext* context, PageRecord* page, HWND window, UINT message,
                           WPARAM wParam, LPARAM lParam) {
  if (!page) return 0;
  bool byId = message == WM_MEASUREITEM || message == WM_DRAWITEM;
  ControlRecord* controls = Controls(page);
  for (int16_t i = 0; i < page->controlCount; ++i) {
    ControlRecord& control = controls[i];
    if (!control.window && message != WM_MEASUREITEM) continue;
    if (byId && control.controlId != LOWORD(wParam)) continue;
    if (ControlMessage(context, page, &control, message, wParam, lParam) != 1) continue;
    // A colour message answers the brush the handler left as the dialog's result.
    if (message == WM_CTLCOLORLISTBOX || message == WM_CTLCOLORSCROLLBAR)
      return GetWindowLongPtrW(window, DWLP_MSGRESULT);
    return 1;
  }
  return 0;
}

// ---- Mouse ----------------------------------------------------------------------------------

ControlRecord* ControlUnderMouse(PrinterContext* context, PageRecord* page, HWND window, LPARAM lParam) {
  HWND capture = GetCapture();
  if (capture) {
    if (ControlRecord* held = ContextControl(context, FindControlByWindow(context, page, capture)))
      return held;
  }
  POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(window, &point);
  return ContextControl(context, ControlAtPoint(page, point.x, point.y));
}

INT_PTR OnMouse(PrinterContext* context, PageRecord* page, HWND window, UINT message, WPARAM wParam,
                LPARAM lParam) {
  if (!page) return 0;
  ControlRecord* control = ControlUnderMouse(context, page, window, lParam);
  if (control && ControlMessage(context, page, control, message, wParam, lParam) == 1) return 0;
  const TipState* tips = FindTipState(context);
  if (control && tips && tips->tipWindow && tips->tipControlId == control->controlId) return 0;
  // The pointer left the controls for the page itself: a visible tip goes.
  if (message == WM_MOUSEMOVE) UpdateControlTip(context, nullptr, window, 0, 0);
  return 0;
}

INT_PTR OnHiddenFunctionClick(PrinterContext* context, PageRecord* page, HWND window, WPARAM wParam,
                              LPARAM lParam) {
  if (!page || (wParam & (MK_CONTROL | MK_SHIFT)) != (MK_CONTROL | MK_SHIFT)) return 0;
  POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(window, &point);
  const ControlRecord* control = ControlAtPoint(page, point.x, point.y);
  if (!control || !(control->flags & kHiddenFunctionTarget)) return 0;
  PageControlEventParams params{page, control};
  BroadcastModuleEvent(context, kModuleEventControlSecretClick, &params);
  return 0;
}

INT_PTR OnDeferredAlert(PrinterContext* context, PageRecord* page, HWND window, WPARAM wParam,
                        LPARAM lParam) {
  ControlRecord* control = ControlOf(page, LOWORD(wParam));
  if (!control || !lParam) return 0;
  ShowAlertMessage(context, reinterpret_cast<const AlertRule*>(lParam), window);
  SetFocus(control->window);
  return 0;
}

INT_PTR OnPaint(PrinterContext* context, PageRecord* page, HWND window) {
  if (!page || !page->window) return 0;
  if (AnyItemChanged(context)) {
    Refresh(context, page, 0);
    return 0;
  }
  PAINTSTRUCT paint{};
  BeginPaint(window, &paint);
  if (!IsRectEmpty(&paint.rcPaint)) Refresh(context, page, 0);
  EndPaint(window, &paint);
  return 0;
}

// ---- Notifications --------------------------------------------------------------------------

// 1 when the notification was answered; 0 sends it on to the control dispatch.
int OnNotify(PrinterContext* context, PageRecord* page, HWND window, LPARAM lParam, INT_PTR* answer) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || !context) return 0;
  if (header->code == PSN_SETACTIVE && page) {
    context->currentPageId = page->pageId;
    Refresh(context, page, 1);
  } else if (header->code == PSN_HELP) {
    ShowPageHelp(context, page, window);
  } else if (header->code == PSN_RESET && context->workArea) {
    context->workArea->dialogAcceptedFlag = 0;
  } else if (header->code == PSN_APPLY && page) {
    *answer = CommitPageApply(context, page, window);
    return 1;
  }
  return 0;
}

// ---- Context help ---------------------------------------------------------------------------

// A right click on a control: WinHelp shows its popup at once; with HTML Help the help menu is
// offered first, for a visible control that has a help id, and its command helps the control.
void OfferContextHelp(PrinterContext* context, const PageRecord* page, HWND window, HWND child,
                      LPARAM point) {
  if (!IsHtmlHelpModel(context)) {
    ShowContextHelp(window, child, WM_CONTEXTMENU);
    return;
  }
  const ControlRecord* control = FindControlByWindow(context, page, child);
  SheetState* sheet = GetSheetState(context);
  if (!page || !control || (control->state & kControlHiddenMask) || control->helpId == 0 || !sheet ||
      !sheet->helpMenu)
    return;
  sheet->helpMenuTarget = child;
  TrackPopupMenu(sheet->helpMenu, TPM_RIGHTBUTTON, GET_X_LPARAM(point), GET_Y_LPARAM(point), 0, window,
                 nullptr);
}

void OnContextMenu(PrinterContext* context, const PageRecord* page, HWND window, WPARAM wParam,
                   LPARAM lParam) {
  if (!context) return;
  auto child = reinterpret_cast<HWND>(wParam);
  if (child != window) {
    OfferContextHelp(context, page, window, child, lParam);
    return;
  }
  // On the page itself: the control under the point, unless it serves the hidden functions.
  const ControlRecord* control = ControlAtPoint(page, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  if (control && !(control->flags & kHiddenFunctionTarget))
    OfferContextHelp(context, page, window, control->window, lParam);
}

// ---- Commands -------------------------------------------------------------------------------

bool SavesWithoutClosing(PageRecord* page, WORD command) {
  ControlRecord* control = ControlOf(page, command);
  return control && (control->flags & kSavesPreset);
}

int PresetIndex(PrinterContext* context) {
  return static_cast<int>(GetMappedValue(context, kSetting_rdmPresetNo)) - kPresetNumberFirst;
}

// On the preset page a handled command re-applies the selected preset, keeping the paper
// source, media type, output tray and colour the user sees.
void ReapplyPreset(PrinterContext* context, PageRecord* page) {
  static const WORD kKept[] = {kSetting_dmDefaultSource, kSetting_rdmMediaType, kSetting_rdmOutputTrayID,
                               kSetting_dmColor};
  ControlRecord* list = ControlOf(page, kControl_RPD_IDC_PRESET_ICONLIST);
  int index = PresetIndex(context);
  if (!list || !list->window || index < 0 || index >= kPresetCount) return;
  INT_PTR values[sizeof kKept / sizeof kKept[0]] = {};
  for (size_t i = 0; i < sizeof kKept / sizeof kKept[0]; ++i) values[i] = GetItemValue(context, kKept[i]);
  LoadPresetByIndex(context, index);
  for (size_t i = 0; i < sizeof kKept / sizeof kKept[0]; ++i) SetItemValue(context, kKept[i], values[i]);
  ApplyRulesAndFollowUp(context, page, static_cast<const DescItem*>(list->constraintNode), list->changeClass);
  // The preset was just applied, as when it is chosen: the refresh that follows must not take
  // the values it brought for the user's own changes and deselect it.
  if (OptionItem* number = FindItemById(context, kSetting_rdmPresetNo))
    number->flags = (number->flags & ~kItemChangeStateMask) | kItemChanged;
}

INT_PTR OnControlCommand(PrinterContext* context, PageRecord* page, HWND window, WPARAM wParam,
                         LPARAM lParam) {
  if (!page) return 0;
  ControlRecord* controls = Controls(page);
  const ControlRecord* handled = nullptr;
  for (int16_t i = 0; i < page->controlCount && !handled; ++i)
    if (controls[i].window && ControlCommand(context, page, &controls[i], wParam, lParam) == 1)
      handled = &controls[i];
  if (!handled) return 0;
  // A keystroke in a numeric edit is a number being typed, not a choice: putting the preset
  // back under it would replace what is typed with the preset's value.
  bool typing = handled->kind == kControlNumericEdit && HIWORD(wParam) == EN_CHANGE;
  if (page->pageId == kPage_RPD_IDD_PRESET && !typing) ReapplyPreset(context, page);
  if (AnyItemChanged(context))
    SendMessageW(GetParent(window), PSM_CHANGED, reinterpret_cast<WPARAM>(window), 0);
  Refresh(context, page, 0);
  return 1;
}

void ForgetWindows(PageRecord* page) {
  page->window = nullptr;
  ControlRecord* controls = Controls(page);
  for (int16_t i = 0; i < page->controlCount; ++i) controls[i].window = nullptr;
}

bool EndsWith(const WCHAR* text, const WCHAR* tail) {
  int length = lstrlenW(text);
  int tailLength = lstrlenW(tail);
  return length >= tailLength && lstrcmpiW(text + length - tailLength, tail) == 0;
}

bool OpensForReading(const WCHAR* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// The file a dialog names must be usable before it may close with OK.
bool FileUsable(PrinterContext* context, WORD pageId) {
  WCHAR path[kPathChars] = {};
  if (pageId == kPage_RPD_IDD_DIALOG_STAMP_IMAGE) {
    GetControlText(context, kControl_RPD_IDC_STAMP_IMAGE_EDIT_FILE, path);
    HFILE file = HFILE_ERROR;
    if (!OpenBmpFile(path, &file)) return false;
    _lclose(file);
    return true;
  }
  GetControlText(context, kControl_RPD_IDC_OVERLAY_EDIT_FILE, path);
  return path[0] && EndsWith(path, kOverlayExtension) && OpensForReading(path);
}

// 1 when the maintenance dialog must stay open (Close could not take the focus, or a duplicate
// name was put in front), with *answer what the dialog procedure returns.
int MaintenanceStaysOpen(PrinterContext* context, PageRecord* page, HWND window, WORD command,
                         INT_PTR* answer) {
  *answer = 1;
  if (command == IDCLOSE) {
    HWND close = GetDlgItem(window, IDCLOSE);
    SetFocus(close);
    if (GetFocus() != close) return 1;
  }
  *answer = 0;
  int duplicate = PostDuplicatePresetName(context, window, -1);
  if (duplicate < 0) return 0;
  SendDlgItemMessageW(window, kControl_RPD_IDC_MAINTENANCE_ICONLIST, LB_SETCURSEL,
                      static_cast<WPARAM>(duplicate), 0);
  HWND name = GetDlgItem(window, kControl_RPD_IDC_MAINTENANCE_EDIT_PRESETNAME);
  SetFocus(name);
  SendMessageW(name, EM_SETSEL, 0, -1);
  LoadPresetByIndex(context, duplicate);
  ControlRecord* list = ControlOf(page, kControl_RPD_IDC_MAINTENANCE_ICONLIST);
  if (list) {
    SetControlValue(context, list, duplicate + kPresetNumberFirst);
    ApplyControlValue(context, page, list, duplicate + kPresetNumberFirst, 0);
  }
  Refresh(context, page, 1);
  context->workArea->dialogAcceptedFlag = 0;
  return 1;
}

// The page's own steps at its end; 1 when the dialog stays open, with *answer what to return.
// A dialog whose OK found something to correct stays open, not accepted.
int KeepOpen(PrinterContext* context, INT_PTR* answer) {
  context->workArea->dialogAcceptedFlag = 0;
  *answer = 0;
  return 1;
}

// The feature hooks' check of what the page shows at OK; true when one corrected it.
bool HooksCorrectedAtOk(PrinterContext* context, PageRecord* page) {
  return RunControlHooks(context, page, nullptr, kMessageCheckAtOk, 0, 0) == 1;
}

int EndStepsOfPage(PrinterContext* context, PageRecord* page, HWND window, WORD command,
                   ControlRecord* control, int bidi, INT_PTR* answer) {
  bool ok = command == IDOK;
  DWORD& accepted = context->workArea->dialogAcceptedFlag;
  const DescItem* node = control ? static_cast<const DescItem*>(control->constraintNode) : nullptr;
  SHORT changeClass = control ? control->changeClass : SHORT{0};
  switch (page->pageId) {
    case kPage_RPD_IDD_DIALOG_FREESIZE_INPUT:
      if (ok && HooksCorrectedAtOk(context, page)) return KeepOpen(context, answer);
      if (ok) ApplyRulesAndFollowUp(context, page, node, changeClass);
      return 0;
    case kPage_RPD_IDD_DIALOG_FREESIZE:
      if (!ok) {
        ClearChangeBits(context, kFreeSizeEdited);
        LoadAllFreeSizes(context);
        return 0;
      }
      if (HooksCorrectedAtOk(context, page)) return KeepOpen(context, answer);
      ApplyRulesAndFollowUp(context, page, node, changeClass);
      StoreAllFreeSizes(context);
      DispatchChangeClass(context, 1);
      RefreshPaperSizeLists(context);
      return 0;
    case kPage_RPD_IDD_DIALOG_OPTION:
      if (ok || bidi) {
        accepted = 1;
        RefreshSourceTrayLists(context);
        RefreshOutputTrayLists(context);
      }
      return 0;
    case kPage_RPD_IDD_MAINTENANCE:
      return MaintenanceStaysOpen(context, page, window, command, answer);
    case kPage_RPD_IDD_DIALOG_STAMP_IMAGE:
    case kPage_RPD_IDD_DIALOG_OVERLAY:
      if (!ok || FileUsable(context, page->pageId)) return 0;
      ShowWarning(context, window, kMessage_FileUnreadable);
      accepted = 0;
      *answer = 0;
      return 1;
    case kPage_RPD_IDD_CMMADDPROFILE:
      if (ok && HooksCorrectedAtOk(context, page)) return KeepOpen(context, answer);
      [[fallthrough]];
    default: {
      PageButtonEventParams params{page, control, command};
      BroadcastModuleEvent(context, kModuleEventPageButton, &params);
      return 0;
    }
  }
}

INT_PTR EndModalDialog(PrinterContext* context, PageRecord* page, HWND window, WORD command) {
  if (!context || !context->workArea || !page) {
    EndDialog(window, command);
    return 1;
  }
  int bidi = page->pageId == kPage_RPD_IDD_DIALOG_OPTION && context->settingsImage &&
             GetDmBiDirect(context->settingsImage) == 1;
  ControlRecord* control = ControlOf(page, bidi ? static_cast<WORD>(IDOK) : command);
  if (command == IDOK) {
    SetFocus(GetDlgItem(window, IDOK));
    MSG queued{};
    // A numeric edit's alert waits in the queue: it is shown first, and OK must come again.
    if (PeekMessageW(&queued, window, kMessageDeferredAlert, kMessageDeferredAlert, PM_NOREMOVE)) return 0;
  }
  if (control && ApplyControlValue(context, page, control, 0, 0) == 1) {
    Refresh(context, page, 0);
    return 1;
  }
  context->workArea->dialogAcceptedFlag = command == IDCANCEL || command == IDNO ? 0 : 1;
  INT_PTR answer = 0;
  if (EndStepsOfPage(context, page, window, command, control, bidi, &answer)) return answer;
  ForgetWindows(page);
  if (IsFileDialogPage(page)) return 0;
  EndDialog(window, command);
  return 1;
}

INT_PTR OnCommand(PrinterContext* context, PageRecord* page, HWND window, WPARAM wParam, LPARAM lParam) {
  WORD command = LOWORD(wParam);
  if (SavesWithoutClosing(page, command))
    return RunSavePresetCommand(context, page, window, kCommandSaveNewPreset, 0);
  switch (command) {
    case kCommandContextHelp:
      if (SheetState* sheet = context ? GetSheetState(context) : nullptr)
        ShowContextHelp(window, sheet->helpMenuTarget, WM_CONTEXTMENU);
      return 0;
    case kCommandPressOk:
      PostMessageW(GetParent(window), PSM_PRESSBUTTON, PSBTN_OK, 0);
      return 0;
    case kCommandSaveNewPreset:
    case kCommandOverwritePreset:
      return RunSavePresetCommand(context, page, window, command, 1);
    case IDHELP:
      ShowPageHelp(context, page, window);
      return 0;
    default:
      break;
  }
  if (IsDialogEnd(command)) return EndModalDialog(context, page, window, command);
  return OnControlCommand(context, page, window, wParam, lParam);
}

// The messages the page acts on; the pointer, paint and colour traffic would drown them.
void TraceMessage(const PageRecord* page, UINT message, WPARAM wParam) {
  if (message == WM_MOUSEMOVE || message == WM_SETCURSOR || message == WM_NCHITTEST || message == WM_PAINT ||
      message == WM_ERASEBKGND || message == WM_TIMER ||
      (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC))
    return;
  KOLT_TRACE("sheet", "page %d message 0x%04X wParam 0x%llX", page ? page->pageId : -1, message,
             static_cast<unsigned long long>(wParam));
}

// An owner-draw item's size needs no context: the hooks first, then the sizes table. 1 when
// measured.
bool MeasuresItem(WPARAM wParam, LPARAM lParam) {
  return RunControlHooks(nullptr, nullptr, nullptr, WM_MEASUREITEM, wParam, lParam) == 1 ||
         MeasureFromTable(wParam, lParam);
}

// The page record of the message's window and its context into context; WM_INITDIALOG binds
// the window to the context it carries first. Null when either is missing.
PageRecord* PageOfMessage(HWND window, UINT message, LPARAM lParam, PrinterContext** context) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    *context = reinterpret_cast<PrinterContext*>(lParam);
    return *context ? BindWindow(*context, window) : nullptr;
  }
  *context = ContextOf(window);
  return *context ? ContextPage(*context, FindPageByWindow(*context, window)) : nullptr;
}

// What the sheet notes of every message before anyone handles it: its trace line, the last
// command, and the alert guard's end when the message ends the dialog.
void NoteMessage(PrinterContext* context, const PageRecord* page, UINT message, WPARAM wParam,
                 LPARAM lParam) {
  TraceMessage(page, message, wParam);
  SheetState* sheet = context ? GetSheetState(context) : nullptr;
  if (message == WM_COMMAND && sheet) sheet->lastCommandId = LOWORD(wParam);
  ClearPendingAlert(context, message, wParam, lParam, EndsDialog(message, wParam, lParam));
}

// What the option change below asks of the page (services/page_messages.h), answered before
// anyone notes the message: these are its calls, no event of the page. True when answered.
bool AnswersOptionChange(PrinterContext* context, PageRecord* page, HWND window, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  switch (message) {
    case kMessageRefreshPage:
      Refresh(context, page, static_cast<int>(wParam));
      return true;
    case kMessageOpenFollowUp: {
      // Set once the dialog has ended: the messages the page served meanwhile reset the result.
      INT_PTR end = context ? OpenSubDialog(context, window, LOWORD(wParam), HIWORD(wParam)) : 0;
      SetWindowLongPtrW(window, DWLP_MSGRESULT, end);
      return true;
    }
    case kMessageValueRefused:
      RunControlHooks(context, page, reinterpret_cast<ControlRecord*>(lParam), message, wParam, 0);
      return true;
    default:
      return false;
  }
}

// Any command, notification, help request or background erase takes a visible tip away.
bool TakesTipAway(UINT message) {
  return message == WM_COMMAND || message == WM_NOTIFY || message == WM_HELP || message == WM_CONTEXTMENU ||
         message == WM_ERASEBKGND;
}

// The page's own handler of the message, its answer into answer; false for a message that goes
// on to the controls.
bool RunPageHandler(PrinterContext* context, PageRecord* page, HWND window, UINT message, WPARAM wParam,
                    LPARAM lParam, INT_PTR* answer) {
  *answer = 0;
  switch (message) {
    case WM_INITDIALOG:
      *answer = page ? InitTablePage(context, page, window) : 1;
      return true;
    case WM_COMMAND:
      *answer = OnCommand(context, page, window, wParam, lParam);
      return true;
    case WM_NOTIFY:
      return OnNotify(context, page, window, lParam, answer) != 0;
    case WM_HELP:
      if (lParam)
        ShowContextHelp(window, static_cast<HWND>(reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle),
                        WM_HELP);
      *answer = 1;
      return true;
    case WM_CONTEXTMENU:
      OnContextMenu(context, page, window, wParam, lParam);
      *answer = 1;
      return true;
    case WM_PAINT:
      *answer = OnPaint(context, page, window);
      return true;
    case WM_ERASEBKGND:
      if (page && page->window) Refresh(context, page, 0);
      return true;
    case WM_TIMER:
      if (wParam == kTipTimerId) ShowWaitingTip(context, window);
      return true;
    case WM_NCPAINT:
    case WM_LBUTTONDBLCLK:
      return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      *answer = OnMouse(context, page, window, message, wParam, lParam);
      return true;
    case WM_RBUTTONDBLCLK:
      *answer = OnHiddenFunctionClick(context, page, window, wParam, lParam);
      return true;
    case kMessageDeferredAlert:
      *answer = OnDeferredAlert(context, page, window, wParam, lParam);
      return true;
    case kMessageFitPage:
      FitPageChildren(context, window);
      return true;
    default:
      return false;
  }
}
}  // namespace

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM && MeasuresItem(wParam, lParam)) return 1;
  PrinterContext* context = nullptr;
  PageRecord* page = PageOfMessage(window, message, lParam, &context);
  if (AnswersOptionChange(context, page, window, message, wParam, lParam)) return 1;
  NoteMessage(context, page, message, wParam, lParam);
  if (RunControlHooks(context, page, nullptr, message, wParam, lParam)) {
    Refresh(context, page, 0);
    return message == WM_PAINT ? 0 : 1;
  }
  if (TakesTipAway(message)) UpdateControlTip(context, nullptr, window, 0, 0);
  INT_PTR answer = 0;
  if (RunPageHandler(context, page, window, message, wParam, lParam, &answer)) return answer;
  return DispatchToControls(context, page, window, message, wParam, lParam);
}
