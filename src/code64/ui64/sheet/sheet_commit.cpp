#include "ui64/sheet/sheet_commit.h"

#include <cstddef>
#include <cstring>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/trace.h"
#include "persistence/device_store.h"
#include "plugins/job_credential_binding.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/values/command_values.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "ui64/module_calls/preset_refresh.h"
#include "ui64/printer/job_credentials.h"
#include "ui64/printer/printer_access.h"
#include "ui64/printer/user_code.h"
#include "ui64/session/compact_block.h"
#include "ui64/session/devmode_sizes.h"
#include "ui64/session/interface_accessors.h"
#include "ui64/session/interface_session.h"
#include "ui64/session/interface_variants.h"
#include "ui64/sheet/sheet_state.h"
#include "ui64/texts/font_tables.h"
#include "winsub/errors.h"
#include "winsub/user.h"

namespace {
// Job-credential masks: the secrets a document sheet hands over (owner name, job password,
// user id, document name, stored password, authentication name and password); those with the
// network key and the user code, which never travel in a DEVMODE and come back after a commit.
// The user code alone is read back after a document sheet handed its secrets over.
constexpr DWORD kCredentialDocumentSecrets = 6302;
constexpr DWORD kCredentialAllSecrets = kJobCredentialSettingsMask;
// PRINTER_INFO_7's action that asks the spooler to republish the printer.
constexpr DWORD kDirectoryUpdate = 2;

// The caller's collate choice stands when it asked for one while editing a document's own
// settings, or on a system that ignores the field; otherwise the sort setting decides, and a
// model without a sort choice says none.
void ApplyCollateRule(PrinterContext* context, const DEVMODEW* input, BYTE* target) {
  DWORD fields = 0;
  std::memcpy(&fields, target + offsetof(DEVMODEW, dmFields), sizeof fields);
  SHORT collate = 0;
  if (HasSortChoice(context)) {
    // A caller's DEVMODE too short to hold its field bits chose nothing: they are not read.
    bool callerChose = input && input->dmSize >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD) &&
                       (input->dmFields & DM_COLLATE);
    if (callerChose && (IsWindows2000BeforeSp4() || GetCallSrc(context) != 1)) return;
    fields |= DM_COLLATE;
    collate = GetItemValue(context, kSetting_rdmFuncSelectSort) != 0 ? 1 : 0;
  } else {
    fields &= ~DM_COLLATE;
  }
  std::memcpy(target + offsetof(DEVMODEW, dmFields), &fields, sizeof fields);
  std::memcpy(target + offsetof(DEVMODEW, dmCollate), &collate, sizeof collate);
}

// No network key entered: the stored key is emptied through the plug-in, and so are the
// context's scratch text and the key's edit when its page is open.
void ClearNetworkKey(PrinterContext* context) {
  SetItemText(context, FindItemById(context, kSetting_wdmAuthenticationNetworkKey), u"");
  WriteJobCredentialItemsGuarded(context, kCredentialNetworkKey);
  context->workArea->scratchText[0] = 0;
  const PageRecord* page = FindPageRecord(context, kPage_RPD_IDD_ADVANCED);
  HWND edit =
      page && page->window ? GetDlgItem(page->window, kControl_RPD_IDC_ADVANCED_EDIT_NETWORK_KEY) : nullptr;
  if (edit) SetWindowTextW(edit, context->workArea->scratchText);
}

int CommitDeviceKind(PrinterContext* context) {
  bool keyEntered = (AuthenticationFieldsPresent(context, kAuthNetworkKey) & kAuthNetworkKey) != 0;
  OpenJobCredentialSessionIfEnabled(context);
  if (keyEntered)
    WriteJobCredentialItemsGuarded(context, kCredentialNetworkKey);
  else
    ClearNetworkKey(context);
  if (GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) == 0)
    SetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode, 0);
  CloseJobCredentialSessionIfEnabled(context);
  const SheetState* sheet = FindSheetState(context);
  if (sheet && sheet->refreshPresetsAtCommit) RefreshPresetsAtSheetEnd(context);
  return CommitDeviceSheet(context);
}

int CommitDocumentKind(PrinterContext* context) {
  OpenJobCredentialSessionIfEnabled(context);
  WriteJobCredentialItemsGuarded(context, kCredentialDocumentSecrets);
  ReadJobCredentialItemGuarded(context, kCredentialUserCode);
  CloseJobCredentialSessionIfEnabled(context);
  return CommitDocumentSettings(context, kCommitAtDocumentApply);
}

void ReportResult(PrinterContext* context, InterfaceSession* session) {
  if (!session->sheetCallback) return;
  if (session->sheetKind == kSheetKindDevice) {
    PRINTER_INFO_7W info = {nullptr, kDirectoryUpdate};
    SetPrinterW(context->printerHandle, 7, reinterpret_cast<LPBYTE>(&info), 0);
  } else if (!(context->workArea->docPropsMode & (DM_UPDATE | DM_COPY))) {
    return;
  }
  session->sheetCallback(session->sheetHandle, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
}

// A device sheet changed the printer only when its user may change it and every write was
// taken; anything else is no result to report.
bool DeviceCommitStored(const InterfaceSession* session, int result) {
  return session->sheetKind != kSheetKindDevice || (result == 1 && session->mayChangePrinter);
}

bool CanCommit(PrinterContext* context) { return context && context->settingsImage && context->workArea; }
}  // namespace

int WriteDevmodeOut(PrinterContext* context, const DEVMODEW* input, DEVMODEW* output, DWORD mode, int noUi) {
  if (!(mode & (DM_UPDATE | DM_COPY))) return 1;
  if (!context || !context->settingsImage) return 0;
  if (mode & DM_COPY) ExportCompactBlock(context);
  // Names, passwords and the user code leave in the DEVMODE handed back only where nothing else
  // takes them to the job. Without the job-credential plug-in a locked print's user ID and its
  // password, and a stored print's password, travel in the DEVMODE, as they do in an
  // application's: dropped here, the job would wait at the printer for a password that never
  // comes.
  DWORD secrets = kCredentialAllSecrets;
  if (!CanOpenJobCredentialSession(context))
    secrets &= ~(kCredentialUserId | kCredentialJobPassword | kCredentialStoredPassword);
  ClearJobCredentialItems(context, secrets);
  if ((mode & DM_COPY) || noUi) {
    int written = WriteCallerDevmode(context->settingsImage, input, output, context);
    if (output && written > 0) ApplyCollateRule(context, input, reinterpret_cast<BYTE*>(output));
    return written;
  }
  int written = output ? WriteCallerDevmode(context->settingsImage, input, output, context) : 1;
  ApplyCollateRule(context, input, context->settingsImage);
  return written;
}

int WriteDevmodeOutAndSave(PrinterContext* context) {
  if (!CanCommit(context)) return 1;
  if (SheetState* sheet = GetSheetState(context))
    WriteDevmodeOut(context, sheet->callerInput, sheet->callerOutput, context->workArea->docPropsMode, 0);
  return SaveWorkAndDocumentItems(context->printerHandle, context);
}

int CommitDocumentSettings(PrinterContext* context, int callerKind) {
  if (!CanCommit(context)) return 1;
  SyncDevmodeFromSettings(context->settingsImage, context, callerKind);
  int result = WriteDevmodeOutAndSave(context);
  KOLT_TRACE("sheet", "commit document settings (caller %d): %d, error %u", callerKind, result,
             static_cast<unsigned>(result ? 0 : GetLastError()));
  return result;
}

int CommitDeviceSettings(PrinterContext* context, int callerKind) {
  if (!CanCommit(context)) return 1;
  // A user-code record that was not written is no stored commit; the device items are still
  // saved, as a save pass tries every write, and the record's error is the first.
  bool codeStored = !IsUserCodeDefaultsEnabled() || RefreshUserCodeIni(context) == 1;
  DWORD codeError = GetLastError();
  SyncDevmodeFromSettings(context->settingsImage, context, callerKind);
  int result = SaveDeviceSettingsChangedFonts(context->printerHandle, context);
  if (!codeStored) {
    SetLastError(codeError);
    result = 0;
  }
  KOLT_TRACE("sheet", "commit device settings (caller %d): %d, error %u", callerKind, result,
             static_cast<unsigned>(result ? 0 : GetLastError()));
  return result;
}

int CommitSheetSettings(PrinterContext* context) {
  InterfaceSession* session = CanCommit(context) ? GetInterfaceSession(context) : nullptr;
  if (!session) return 1;
  if (session->sheetKind == kSheetKindDevice) return CommitDeviceKind(context);
  return CommitDocumentKind(context);
}

int CommitSheet(PrinterContext* context) {
  InterfaceSession* session = CanCommit(context) ? GetInterfaceSession(context) : nullptr;
  if (!session) return 1;
  BYTE uiMode = GetUiModeChange(context);
  SheetState* sheet = GetSheetState(context);
  if (!sheet) return 1;
  DWORD appliedBefore = sheet->appliedFlag;
  sheet->appliedFlag = 1;
  int result = CommitSheetSettings(context);
  DWORD error = GetLastError();
  // Settings that were not stored are no commit: a later Cancel must not report one, nor may
  // this Apply tell the sheet it succeeded.
  if (!result) sheet->appliedFlag = appliedBefore;
  // Later change tests compare against what was just committed. Settings a failed commit left
  // unstored still differ from the saved image, so the next Apply writes them again.
  if (result) {
    FreeSavedImageLists(context);
    TakeSavedImage(context);
  }
  ReadJobCredentialsIfEnabled(context, kCredentialAllSecrets);
  SetPresentUIMode(context, uiMode);
  bool reported = result && DeviceCommitStored(session, result);
  if (reported) ReportResult(context, session);
  KOLT_TRACE("sheet", "apply of the %s sheet: %d, %s",
             session->sheetKind == kSheetKindDevice ? "device" : "document", result,
             reported ? "stored" : "not stored");
  // The steps after the save leave their own errors behind; the caller is told the save's.
  if (!result) SetLastError(error);
  return result;
}

int CommitDocumentSheet(PrinterContext* context) { return CommitDocumentSettings(context, kCommitAtClose); }

int CommitDeviceSheet(PrinterContext* context) { return CommitDeviceSettings(context, kCommitAtClose); }
