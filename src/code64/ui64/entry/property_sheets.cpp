/*
 * Runs the driver's document and device property sheets for the common property sheet interface,
 * and the document merge that needs no window. Each worker takes its header from the call, opens a
 * PrinterEntryBracket, checks for a rename and first use, then acts on the reason. INIT creates a
 * printer context, merges the settings, adds the pages and keeps the context in the sheet's
 * UserData. Later reasons read it from there, and DESTROY commits or drops the changes, releases
 * the context and zeroes UserData. INIT must therefore succeed before another reason can be
 * answered.
 */
#include "ui64/entry/property_sheets.h"

#include <cstring>

#include "context/library_state.h"
#include "context/printer_context.h"
#include "description/image_cache.h"
#include "device/bidi_state.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/os_env.h"
#include "foundation/paths.h"
#include "foundation/print_notification.h"
#include "foundation/registry_values.h"
#include "foundation/resource_strings.h"
#include "foundation/wide_text.h"
#include "kolt/settings_file.h"
#include "persistence/settings_file.h"
#include "plugins/job_credential_binding.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/entry/document_merge.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/entry/printer_bracket.h"
#include "ui64/entry/settings_check.h"
#include "ui64/features/device_acquisition.h"
#include "ui64/features/preset_first_use.h"
#include "ui64/install/first_use.h"
#include "ui64/install/installer_defaults.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/printer/printer_access.h"
#include "ui64/session/context_services.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/toolbar_plugin.h"
#include "ui64/sheet/sheet_commit.h"
#include "ui64/sheet/sheet_pages.h"
#include "ui64/sheet/sheet_state.h"
#include "ui64/texts/help_model.h"
#include "winsub/files.h"
#include "winsub/profile.h"

namespace {
constexpr LONG kFailed = -1;
// The 64-bit size of DEVICEPROPERTYHEADER: two WORDs, 4 bytes of padding, then the 8-byte handle
// and the 8-byte name pointer, 4 + 4 + 8 + 8 = 24.
constexpr WORD kDeviceHeaderBytes = 24;
// The document sheet's merge: its own flags, and the print-notification query's.
constexpr DWORD kDocumentMergeFlags = kMergeApplyOnly;
constexpr DWORD kDeviceMergeFlags = 0x400000A;
// The installer INI: whether installation finished, and the display language it chose.
constexpr WCHAR kInstallerIni[] = u"QV71N856.ini";
constexpr int kInstallDoneUnknown = -1;
constexpr BYTE kInstallDone = 1;
constexpr BYTE kInstallPending = 0;
// The job-credential values each sheet writes and reads at OK.
constexpr DWORD kDocumentCredentialWrite = 158;
constexpr DWORD kPasswordCredentialWrite = 4096;
// The network-key edit of the advanced page, emptied when no key was entered.
constexpr WORD kAdvancedPage = 4019;
constexpr DWORD kPrinterPublicationLevel = 7;

PrinterContext* SheetContext(const PROPSHEETUI_INFO* info) {
  return reinterpret_cast<PrinterContext*>(info->UserData);
}

// The result goes out twice: in this call's Result, and through the sheet callback that
// StartSession stored. The second is skipped when the session or its callback is missing.
void ReportResult(PROPSHEETUI_INFO* info, PrinterContext* context) {
  info->Result = CPSUI_OK;
  InterfaceSession* session = GetInterfaceSession(context);
  if (session && session->sheetCallback)
    session->sheetCallback(session->sheetHandle, CPSFUNC_SET_RESULT, 0, 1);
}

void SetItemTextEmpty(PrinterContext* context, WORD settingId) {
  SetItemText(context, FindItemById(context, settingId), u"");
}

// The installer INI's verdict for this printer: the display language it chose, or its defaults
// while installation has not finished.
void ApplyInstallerIni(PrinterContext* context) {
  WCHAR path[MAX_PATH];
  if (!PathInDataFolder(path, MAX_PATH, kInstallerIni, context) || !path[0]) return;
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return;
  const WCHAR* section = PrinterNameWithServer(context);
  if (!section) return;
  // The cast turns the default -1 into 255, which matches neither 1 nor 0. A printer without the
  // entry thus keeps its settings, rather than being taken for one whose installation is pending.
  auto done = static_cast<BYTE>(IniGetInt(section, u"KoltInstDone", kInstallDoneUnknown, path));
  if (done == kInstallDone) {
    auto language = static_cast<BYTE>(IniGetInt(section, u"DispLang", 0, path));
    SetItemValue(context, kSetting_rdmLanguageID, language);
  } else if (done == kInstallPending) {
    ApplyInstallerDefaults(section, context);
  }
}

// A context for a sheet, its image checked; null (disposed of) without a description image.
PrinterContext* CreateSheetContext(HANDLE printer, const PrinterEntryBracket& bracket) {
  PrinterContext* context = CreateContextForMode(printer, printer, nullptr, kModeInterface,
                                                 bracket.printerInfo, bracket.driverInfo);
  if (!context) return nullptr;
  if (!context->descImage) {
    DestroyPrinterContext(context, kDestroyNowReason);
    return nullptr;
  }
  SettingsImageCheck(context);
  return context;
}

// Both sheets call this after a rename has been handled, because the installer INI is searched by
// the printer's name and server.
void SetInstallationBytes(PrinterContext* context, const PrinterEntryBracket& bracket) {
  ApplyInstallerIni(context);
  SetTse(context, static_cast<BYTE>(IsTerminalServicesEx(bracket.printer, bracket.driverInfo) ? 1 : 0));
  SetAdmin(context, static_cast<BYTE>(IsAdministratorForContext(context) ? 1 : 0));
}

// A connection never loads per-user bidi settings. IsAcquisitionPending applies the same mode test
// before it believes the per-user flag.
void LoadUserBidiIfKept(PrinterContext* context) {
  if (GetServerClientMode(context) != kServerClientConnection && IsUserBidiFlagSet(context))
    LoadUserBidiSettings(context);
}

// The help menu of HTML-help models: one entry that shows help for the window it opened on.
void CreateHelpMenu(PrinterContext* context, SheetState* sheet) {
  if (!IsHtmlHelpModel(context)) return;
  // COM is started before the menu is made, and DestroyHelpMenu ends it under the same two
  // conditions even if the menu could not be created. Keep the tests in both functions alike, or
  // the two calls no longer pair up.
  if (!IsVistaOrLater()) InitSheetCom(context);
  sheet->helpMenu = CreatePopupMenu();
  if (!sheet->helpMenu) return;
  WCHAR* text = context->workArea->scratchText;
  LoadResourceString(context, kHelpMenuTextId, text, kScratchTextChars, 1);
  AppendMenuW(sheet->helpMenu, MF_STRING, kHelpMenuCommand, text);
}

void DestroyHelpMenu(PrinterContext* context) {
  if (!IsHtmlHelpModel(context)) return;
  SheetState* sheet = FindSheetState(context);
  if (sheet && sheet->helpMenu) {
    DestroyMenu(sheet->helpMenu);
    sheet->helpMenu = nullptr;
  }
  if (!IsVistaOrLater()) UninitSheetCom(context);
}

// Must run before the pages are created: ReportResult depends on the callback and handle stored
// here, and a cleared appliedFlag is what lets DestroyDocumentSheet tell a plain cancel from an
// earlier apply.
void StartSession(PrinterContext* context, SheetState* sheet, const PROPSHEETUI_INFO* info, WORD kind) {
  InterfaceSession* session = GetInterfaceSession(context);
  session->sheetCallback = info->pfnComPropSheet;
  session->sheetHandle = info->hComPropSheet;
  sheet->appliedFlag = 0;
  session->sheetKind = kind;
  sheet->pagesStarted = 0;
  CreateHelpMenu(context, sheet);
  ApplyLocaleDefaults(context);
}

LONG FillInfoHeader(LPARAM lParam, LPWSTR title) {
  auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
  // A missing header is still answered with 1, so the sheet is not failed for it.
  if (!header) return 1;
  header->Flags = kSheetHeaderFlags;
  header->pTitle = title;
  header->hInst = LibraryModuleHandle();
  header->IconID = kSheetIconId;
  return 1;
}

// Takes over the result handed up in lParam as this sheet's own; without one the current Result
// stays.
LONG CopySetResult(PROPSHEETUI_INFO* info, LPARAM lParam) {
  const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
  if (result) info->Result = static_cast<ULONG_PTR>(result->Result);
  return 1;
}

// ---- The document sheet ---------------------------------------------------------------------

void FreeSnapshot(SheetState* sheet) {
  if (!sheet) return;
  FreeMem(sheet->acquisitionSnapshot);
  sheet->acquisitionSnapshot = nullptr;
}

// The common failure exit of both start functions. The snapshot goes first, since it is reached
// through the context's sheet state, and the null returned makes the INIT call fail.
PrinterContext* AbandonSheet(PrinterContext* context) {
  FreeSnapshot(FindSheetState(context));
  ReleasePrinterContext(context);
  return nullptr;
}

// Steps of INIT up to the merge of the caller's DEVMODE; the context, or null.
PrinterContext* StartDocumentContext(const DOCUMENTPROPERTYHEADER* header, const PrinterEntryBracket& bracket,
                                     int renamed) {
  HANDLE printer = header->hPrinter;
  PrinterContext* context = CreateSheetContext(printer, bracket);
  if (!context) return nullptr;
  if (renamed) HandlePrinterRename(context);
  SyncServerIniData(context, bracket.printerInfo, bracket.driverInfo);
  // DocumentSheetsWorker skips the first-use check for a renamed printer. It is made up for here,
  // once the rename has been handled and the server's INI data synchronized.
  if (renamed && EnsurePrinterInitialized(printer, 1, bracket.printerInfo, bracket.driverInfo) != 1)
    return AbandonSheet(context);
  SetInstallationBytes(context, bracket);
  DWORD mergeFlags = kDocumentMergeFlags;
  // With this byte at 0 the print notification is queried and the merge gets the extra flag to
  // keep the support bits.
  if (GetEnvironmentByte(context, kSetting_rdmPresentUIMode) == 0) {
    QueryPrintNotification(context, 1);
    mergeFlags |= kMergeKeepSupportBits;
  }
  LoadUserBidiIfKept(context);
  RefreshBidiStateUi(context, nullptr);
  SheetState* sheet = GetSheetState(context);
  if (!sheet) return AbandonSheet(context);
  // Only the buffer is reserved here, while a failed allocation can still abandon the sheet before
  // it has pages. InitDocumentSheet fills it after the merge.
  if (IsAcquisitionPending(context)) {
    ApplyAcquiredTrayDefaults(context);
    sheet->acquisitionSnapshot = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
    if (!sheet->acquisitionSnapshot) return AbandonSheet(context);
  }
  DWORD mode = header->fMode;
  // The environment set here holds for the preset refresh and the merge, and is put back after
  // them. A failed merge skips the restoring because the whole context is released.
  DocumentEnvironment remembered = SetDocumentEnvironment(context, mode, kEnvironmentSheet);
  if (GetCallSrc(context) == 1 && GetEnvironmentByte(context, kSetting_rdmNoPermission) == 0)
    RefreshPresetsOnFirstUse(context, kPresetRefreshDocumentSheet);
  if (!MergeDevmode(context, reinterpret_cast<const BYTE*>(header->pdmIn), mode | mergeFlags))
    return AbandonSheet(context);
  RestoreDocumentEnvironment(context, remembered);
  return context;
}

// A sheet with no page to show says why instead of failing without a word: the resource module
// that holds the page templates cannot be loaded, or holds none of the sheet's pages. Its texts
// cannot come from that module, so they are the driver's own. The sheet call still fails (-1):
// the common property sheet shows no sheet without a page.
constexpr int kRefusalChars = 1024;

// The resource module's handle decides the closing words: with a module loaded the pages are what
// is missing, without one the module itself. An empty path and an empty printer name have their
// own fallback texts.
void ExplainEmptySheet(PrinterContext* context, const WCHAR* printerName) {
  WCHAR module[MAX_PATH] = {};
  const WCHAR* path = ResourceDllPath(context, GetImageUiResDllName(context));
  WideCopyCut(module, MAX_PATH, path && path[0] ? path : u"(none named by the model)");
  WCHAR text[kRefusalChars] = {};
  WideCopyCut(text, kRefusalChars,
              u"The printer's settings cannot be shown: the driver's interface resource module ");
  WideAppend(text, kRefusalChars, module);
  WideAppend(text, kRefusalChars,
             GetResourceModule(context) ? u" holds none of this sheet's pages."
                                        : u" is missing or cannot be loaded. Reinstall the printer driver.");
  MessageBoxW(nullptr, text, printerName && printerName[0] ? printerName : u"Printer", MB_OK | MB_ICONERROR);
}

LONG InitDocumentSheet(PROPSHEETUI_INFO* info, PrinterContext* context, DOCUMENTPROPERTYHEADER* header,
                       int pending) {
  SheetState* sheet = GetSheetState(context);
  StartSession(context, sheet, info, kSheetKindDocument);
  // The merge of the caller's DEVMODE ran after StartDocumentContext applied the tray defaults, so
  // they are applied again on top of it. The copy then holds the merged settings with the acquired
  // trays, taken before the user can edit anything.
  if (pending) {
    ApplyAcquiredTrayDefaults(context);
    if (sheet->acquisitionSnapshot)
      std::memcpy(sheet->acquisitionSnapshot, context->settingsImage, SettingsImageSize());
  }
  // Only the pointers are kept, so the caller's buffers must stay valid until the sheet ends.
  sheet->callerInput = header->pdmIn;
  sheet->callerOutput = header->pdmOut;
  context->workArea->docPropsMode = header->fMode;
  GetResourceModule(context);
  if (CreateSheetPages(context, kDocumentSheet) == 0) ExplainEmptySheet(context, header->pszPrinterName);
  return 1;
}

void SaveDeviceSetupCopy(PrinterContext* context) {
  if (!IsSaveDeviceSetupEnabled(context)) return;
  WriteDeviceItemsToDefaultRst(context);
  SaveDeviceItemsList(nullptr, kDeviceListInDataFolder, context);
}

// Credentials are settled before the DEVMODE is committed, because the steps here still change
// items. An absent user name is deleted from the store and emptied in the settings. An absent
// password is emptied in the settings first and then written, so that the store receives the
// emptied item. The user code is read back last, with the session still open.
void CommitDocumentAtOk(PrinterContext* context, int pending) {
  OpenJobCredentialSessionIfEnabled(context);
  WriteJobCredentialItemsGuarded(context, kDocumentCredentialWrite);
  DWORD present = AuthenticationFieldsPresent(context, kAuthUserName | kAuthPassword);
  if (!(present & kAuthUserName)) {
    DeleteJobCredentialValue(context, kJcAuthenticationUserName);
    SetItemTextEmpty(context, kSetting_wdmAuthenticationUserName);
  }
  if (!(present & kAuthPassword)) {
    SetItemTextEmpty(context, kSetting_wdmAuthenticationPassword);
    WriteJobCredentialItemsGuarded(context, kPasswordCredentialWrite);
  }
  ReadJobCredentialItemGuarded(context, kCredentialUserCode);
  CloseJobCredentialSessionIfEnabled(context);
  // The caller's mode must ask for an update or a copy. DM_PROMPT | DM_COPY is 6, and 6 & 3 = 2
  // commits; DM_PROMPT alone is 4, and 4 & 3 = 0 leaves the caller's DEVMODE untouched.
  if (context->workArea->docPropsMode & (DM_UPDATE | DM_COPY)) CommitDocumentSheet(context);
  // Ends the pending state: IsAcquisitionPending answers 0 once this flag is set, so the next
  // sheet does not apply the acquired trays again.
  if (pending) SetBidiExFlag(context);
  SaveDeviceSetupCopy(context);
}

// Four endings, tested in this order: OK commits and reports; a close after an earlier apply only
// reports, as the changes have already gone out; a cancel with an acquisition pending commits the
// snapshot and reports; a plain cancel returns CPSUI_CANCEL. All of them then free the snapshot
// and the menu before the context goes, because both are found through it.
LONG DestroyDocumentSheet(PROPSHEETUI_INFO* info, PrinterContext* context, int pending) {
  SheetState* sheet = GetSheetState(context);
  if (context->workArea->dialogAcceptedFlag == 1) {
    CommitDocumentAtOk(context, pending);
    ReportResult(info, context);
  } else if (sheet && sheet->appliedFlag) {
    if (pending) SetBidiExFlag(context);
    ReportResult(info, context);
  } else if (pending) {
    // The acquired tray defaults reach the settings even when the first sheet is cancelled.
    if (sheet && sheet->acquisitionSnapshot) {
      // Replacing the whole settings image throws away the user's edits and leaves the state from
      // INIT with the acquired trays.
      std::memcpy(context->settingsImage, sheet->acquisitionSnapshot, SettingsImageSize());
      CommitDocumentSheet(context);
    }
    SetBidiExFlag(context);
    ReportResult(info, context);
  } else {
    info->Result = CPSUI_CANCEL;
  }
  FreeSnapshot(sheet);
  DestroyHelpMenu(context);
  ReleasePrinterContext(context);
  // A later reason then finds a null context and fails with -1 instead of using the released one.
  info->UserData = 0;
  return 1;
}

// Card authentication is chosen only where the plug-in lets the values be written.
void ApplyCardAuthentication(PrinterContext* context, DWORD mode) {
  // Runs on every reason, ahead of the INIT and DESTROY handling, so the value is in place before
  // a commit. Without DM_PROMPT, or with the authentication mode at 0, the setting is left alone.
  if (!(mode & DM_PROMPT) || GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) == 0) return;
  SetItemValue(context, kSetting_rdmFuncSelectCardAuthentication, IsAuthWriteLocked(context) ? 1 : 0);
}

// The sheet's context: made from the header at INIT, then kept in the sheet's user data.
template <typename Start>
PrinterContext* ReasonContext(PROPSHEETUI_INFO* info, Start start) {
  // A failed start leaves UserData untouched and returns null, which both callers turn into -1.
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    PrinterContext* created = start();
    if (!created) return nullptr;
    info->UserData = reinterpret_cast<ULONG_PTR>(created);
  }
  return SheetContext(info);
}

// The reasons both sheets answer alike.
LONG CommonReason(PROPSHEETUI_INFO* info, LPARAM lParam, LPWSTR printerName) {
  // INIT and DESTROY are handled by the callers before this point. No icon is supplied, so that
  // request is refused, and an unknown reason is accepted with 1.
  switch (info->Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      return FillInfoHeader(lParam, printerName);
    case PROPSHEETUI_REASON_SET_RESULT:
      return CopySetResult(info, lParam);
    case PROPSHEETUI_REASON_GET_ICON:
      return kFailed;
    default:
      return 1;
  }
}

LONG RunDocumentReason(PROPSHEETUI_INFO* info, LPARAM lParam, DOCUMENTPROPERTYHEADER* header,
                       const PrinterEntryBracket& bracket, int renamed) {
  PrinterContext* context =
      ReasonContext(info, [&] { return StartDocumentContext(header, bracket, renamed); });
  if (!context) return kFailed;
  // Read once before the branch, since DestroyDocumentSheet sets the flag that changes the answer.
  int pending = IsAcquisitionPending(context);
  ApplyCardAuthentication(context, header->fMode);
  if (info->Reason == PROPSHEETUI_REASON_INIT) return InitDocumentSheet(info, context, header, pending);
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) return DestroyDocumentSheet(info, context, pending);
  return CommonReason(info, lParam, header->pszPrinterName);
}

// ---- The device sheet -----------------------------------------------------------------------

void SetDeviceEnvironment(PrinterContext* context, const DEVICEPROPERTYHEADER* header) {
  // Used twice: at the start, before the presets and the merge, and again by InitDeviceSheet after
  // the merge.
  SetCallSrc(context, 1);
  SetPropertyType(context, 1);
  SetNoPermission(context, (header->Flags & DPS_NOPERMISSION) ? 1 : 0);
}

PrinterContext* StartDeviceContext(const DEVICEPROPERTYHEADER* header, const PrinterEntryBracket& bracket,
                                   int renamed) {
  HANDLE printer = header->hPrinter;
  PrinterContext* context = CreateSheetContext(printer, bracket);
  if (!context) return nullptr;
  // The first-use check was skipped by DeviceSheetsWorker for a renamed printer and follows the
  // rename here. Any answer but 1 abandons the sheet.
  if (renamed) {
    HandlePrinterRename(context);
    if (EnsurePrinterInitialized(printer, 1, bracket.printerInfo, bracket.driverInfo) != 1)
      return AbandonSheet(context);
  }
  SetInstallationBytes(context, bracket);
  LoadUserBidiIfKept(context);
  AcquireViaModules(context, nullptr);
  SetOsKind(context, kOsKindNt5);
  SetDeviceEnvironment(context, header);
  SetSheaferInstalled(context, static_cast<BYTE>(IsCompanionToolInstalled(kBinderTool, context) ? 1 : 0));
  SetPreviewToolInstalled(context,
                          static_cast<BYTE>(IsCompanionToolInstalled(kPreviewTool, context) ? 1 : 0));
  RefreshProviderUserCode(context);
  ReadJobCredentialsIfEnabled(context, kCredentialNetworkKey);
  // The first-use preset refresh needs both bytes at 0; either one set skips it.
  if (GetEnvironmentByte(context, kSetting_rdmNoPermission) == 0 &&
      GetEnvironmentByte(context, kSetting_rdmBiDirect) == 0)
    RefreshPresetsOnFirstUse(context, kPresetRefreshDeviceSheet);
  // The device sheet has no caller DEVMODE, so the merge gets null and its own flags.
  if (!MergeDevmode(context, nullptr, kDeviceMergeFlags)) return AbandonSheet(context);
  return context;
}

LONG InitDeviceSheet(PROPSHEETUI_INFO* info, PrinterContext* context, const DEVICEPROPERTYHEADER* header) {
  StartSession(context, GetSheetState(context), info, kSheetKindDevice);
  InterfaceSession* session = GetInterfaceSession(context);
  SetDeviceEnvironment(context, header);
  // DestroyDeviceSheet reads this to decide whether an OK counts as a change.
  session->mayChangePrinter = (header->Flags & DPS_NOPERMISSION) ? 0 : 1;
  GetResourceModule(context);
  if (CreateSheetPages(context, kDeviceSheet) == 0) ExplainEmptySheet(context, header->pszPrinterName);
  // DestroyDeviceSheet unloads the plug-in under the same test, so the two conditions must stay
  // alike.
  if (IsToolbarPluginBuilt(context)) LoadQuarnUiPlugin(context);
  return 1;
}

// The network key is kept only when one was entered; otherwise the stored key is emptied too.
void CommitNetworkKey(PrinterContext* context) {
  DWORD present = AuthenticationFieldsPresent(context, kAuthNetworkKey);
  OpenJobCredentialSessionIfEnabled(context);
  if (present & kAuthNetworkKey) {
    WriteJobCredentialItemsGuarded(context, kCredentialNetworkKey);
  } else {
    // The item is emptied before the write, so the write carries the empty value to the store.
    SetItemTextEmpty(context, kSetting_wdmAuthenticationNetworkKey);
    WriteJobCredentialItemsGuarded(context, kCredentialNetworkKey);
    context->workArea->scratchText[0] = 0;
    const ControlRecord* edit = FindControlById(context, FindPageRecord(context, kAdvancedPage),
                                                kControl_RPD_IDC_ADVANCED_EDIT_NETWORK_KEY);
    // The edit can be missing, or have no window, in which case there is no text on screen to
    // clear.
    if (edit && edit->window) SetWindowTextW(edit->window, context->workArea->scratchText);
  }
  // The secure mode has no meaning without an authentication mode, so it falls back to 0 together
  // with it.
  if (GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) == 0)
    SetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode, 0);
  CloseJobCredentialSessionIfEnabled(context);
}

LONG DestroyDeviceSheet(PROPSHEETUI_INFO* info, PrinterContext* context) {
  if (context->workArea->dialogAcceptedFlag == 1) {
    CommitNetworkKey(context);
    // Comes after CommitNetworkKey, which still changes items that the commit is to store.
    int stored = CommitDeviceSheet(context);
    SaveDeviceSetupCopy(context);
    RefreshPresetsOnFirstUse(context, kPresetRefreshSheetEnd);
    // Per-user bidi settings are cleared only when this user can write the printer's own data;
    // otherwise they remain.
    if (CanWritePrinterData(context)) ClearUserBidiSettings(context);
    // A sheet whose user may not change the printer, or whose writes were refused, changed
    // nothing: its OK is no result.
    const InterfaceSession* session = GetInterfaceSession(context);
    // Both conditions must hold for CPSUI_OK: the commit answered 1 and INIT found no
    // DPS_NOPERMISSION.
    if (stored == 1 && session && session->mayChangePrinter)
      ReportResult(info, context);
    else
      info->Result = CPSUI_CANCEL;
  } else {
    info->Result = CPSUI_CANCEL;
  }
  // Unloading and the menu's removal both take the context, so they precede its release.
  if (IsToolbarPluginBuilt(context)) UnloadQuarnUiPlugin(context);
  DestroyHelpMenu(context);
  ReleasePrinterContext(context);
  info->UserData = 0;
  return 1;
}

// The spooler republishes the printer in the directory; whether it can is not the sheet's
// concern.
void AskDirectoryUpdate(HANDLE printer) {
  // Level 7 takes a PRINTER_INFO_7W with only the action set; the object GUID stays null. The
  // return value is deliberately not looked at.
  PRINTER_INFO_7W publication = {nullptr, DSPRINT_UPDATE};
  SetPrinterW(printer, kPrinterPublicationLevel, reinterpret_cast<LPBYTE>(&publication), 0);
}

LONG RunDeviceReason(PROPSHEETUI_INFO* info, LPARAM lParam, DEVICEPROPERTYHEADER* header,
                     const PrinterEntryBracket& bracket, int renamed) {
  PrinterContext* context = ReasonContext(info, [&] { return StartDeviceContext(header, bracket, renamed); });
  if (!context) return kFailed;
  // Asked on every reason once a context exists, not only when the sheet closes.
  AskDirectoryUpdate(header->hPrinter);
  if (info->Reason == PROPSHEETUI_REASON_INIT) return InitDeviceSheet(info, context, header);
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) return DestroyDeviceSheet(info, context);
  return CommonReason(info, lParam, header->pszPrinterName);
}

LONG CALLBACK DeviceSheetsCallback(PPROPSHEETUI_INFO info, LPARAM lParam) {
  return DeviceSheetsWorker(info, lParam);
}
}  // namespace

// With sheet info this is a property sheet callback and the header comes from lParamInit; without
// it lParam is the header itself and the call ends in MergeDocumentNoUi.
LONG DocumentSheetsWorker(void* sheetInfo, LPARAM lParam) {
  auto* info = static_cast<PROPSHEETUI_INFO*>(sheetInfo);
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info ? info->lParamInit : lParam);
  if (!header) return kFailed;
  HANDLE printer = header->hPrinter;
  // A call with no mode, or with nowhere to write, is answered before the bracket opens, so it
  // costs no printer queries and no clean-up.
  if (!info && (header->fMode == 0 || !header->pdmOut)) return MergeDocumentNoUi(header, nullptr, nullptr, 0);
  // -1 keeps the bracket from running the first-use check, because a rename has to be ruled out
  // first. The check follows below, or in StartDocumentContext for a renamed printer.
  PrinterEntryBracket bracket(printer, -1);
  int renamed = 0;
  // The sheet's end releases what its start made, whatever the printer's state has become.
  if (!info || info->Reason != PROPSHEETUI_REASON_DESTROY) {
    if (!bracket.printerInfo) return kFailed;
    renamed = IsPrinterRenamed(printer, bracket.printerInfo);
    if (!renamed && EnsurePrinterInitialized(printer, 1, bracket.printerInfo, bracket.driverInfo) != 1)
      return kFailed;
  }
  if (!info) return MergeDocumentNoUi(header, bracket.printerInfo, bracket.driverInfo, renamed);
  return RunDocumentReason(info, lParam, header, bracket, renamed);
}

// Follows the same order as the document worker, but has no path without a sheet: null sheet info
// fails at once. DESTROY skips the checks here too, so a printer that can no longer be queried
// still gets its context released.
LONG DeviceSheetsWorker(void* sheetInfo, LPARAM lParam) {
  auto* info = static_cast<PROPSHEETUI_INFO*>(sheetInfo);
  auto* header = info ? reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit) : nullptr;
  if (!header) return kFailed;
  HANDLE printer = header->hPrinter;
  PrinterEntryBracket bracket(printer, -1);
  int renamed = 0;
  if (info->Reason != PROPSHEETUI_REASON_DESTROY) {
    if (!bracket.printerInfo) return kFailed;
    renamed = IsPrinterRenamed(printer, bracket.printerInfo);
    if (!renamed && EnsurePrinterInitialized(printer, 1, bracket.printerInfo, bracket.driverInfo) != 1)
      return kFailed;
  }
  return RunDeviceReason(info, lParam, header, bracket, renamed);
}

BOOL RunPrinterProperties(HWND window, HANDLE printer) {
  // Lives on this stack frame and reaches the worker as lParamInit. The printer name stays null,
  // so FillInfoHeader passes on a null title and ExplainEmptySheet falls back to its own caption.
  DEVICEPROPERTYHEADER header = {};
  header.cbSize = kDeviceHeaderBytes;
  header.hPrinter = printer;
  // The probe's value doubles as the sheet's result: a sheet that reports nothing leaves it.
  DWORD result = 1;
  // A refused write opens the sheet with DPS_NOPERMISSION, which later makes its OK end as
  // CPSUI_CANCEL.
  if (!ProbePrinterWriteAccess(printer, result, sizeof result)) header.Flags |= DPS_NOPERMISSION;
  LONG status =
      RunCommonPropertySheet(window, DeviceSheetsCallback, reinterpret_cast<LPARAM>(&header), &result);
  // A sheet UI that could not run changed nothing.
  if (status < 0) return FALSE;
  // CPSUI_CANCEL is 0 and gives FALSE, CPSUI_OK is 1 and gives TRUE.
  return result != 0 ? TRUE : FALSE;
}

// Tells whether acquired tray defaults still have to reach the document settings. The sources are
// asked in order: the flag set when a document sheet ends overrules everything, then the per-user
// flag where one exists and the printer is no connection, and last the printer's own data. A
// per-user flag that exists but is off answers 0 even when the printer data says otherwise.
int IsAcquisitionPending(PrinterContext* context) {
  if (IsBidiExFlagSet(context)) return 0;
  if (GetServerClientMode(context) != kServerClientConnection && HasUserBidiFlag(context))
    return IsUserBidiFlagSet(context) ? 1 : 0;
  return IsPrinterDataBidiFlagSet(context) ? 1 : 0;
}
