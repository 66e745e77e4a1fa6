#include "ui64/services/sheet_commit.h"

#include <cstddef>
#include <cstring>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "plugins/job_credential_binding.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/values/command_values.h"
#include "tables/setting_ids.h"
#include "ui64/services/devmode_sizes.h"
#include "ui64/services/interface_session.h"

namespace {
// Who asks for the commit: a sheet closed with OK, or an Apply of the document sheet.
constexpr int kCommitAtClose = 3;
constexpr int kCommitAtDocumentApply = 4;
// The storage class of the device items.
constexpr int kDeviceStorageClass = 2;
// The job-credential values that never travel in a DEVMODE and come back after a commit.
constexpr DWORD kCredentialReadBack = 14495;
// PRINTER_INFO_7's action that asks the spooler to republish the printer.
constexpr DWORD kDirectoryUpdate = 2;

// The caller's collate choice stands when it asked for one while editing a document's own
// settings; otherwise the sort setting decides, and a model without a sort choice says none.
void ApplyCollateRule(PrinterContext* context, const DEVMODEW* input, BYTE* target) {
  DWORD fields = 0;
  std::memcpy(&fields, target + offsetof(DEVMODEW, dmFields), sizeof fields);
  SHORT collate = 0;
  if (HasSortChoice(context)) {
    bool callerChose = input && (input->dmFields & DM_COLLATE);
    if (callerChose && GetCallSrc(context) != 1) return;
    fields |= DM_COLLATE;
    collate = GetItemValue(context, kSetting_rdmFuncSelectSort) != 0 ? 1 : 0;
  } else {
    fields &= ~DM_COLLATE;
  }
  std::memcpy(target + offsetof(DEVMODEW, dmFields), &fields, sizeof fields);
  std::memcpy(target + offsetof(DEVMODEW, dmCollate), &collate, sizeof collate);
}
}  // namespace

int WriteDevmodeOut(PrinterContext* context, const DEVMODEW* input, DEVMODEW* output, DWORD mode, int noUi) {
  // Stub until S7-1: no compact settings block and no clearing of the job-credential values.
  if (!(mode & (DM_UPDATE | DM_COPY))) return 1;
  if (!context || !context->settingsImage) return 0;
  if ((mode & DM_COPY) || noUi) {
    int written = WriteCallerDevmode(context->settingsImage, input, output, context);
    if (output && written > 0) ApplyCollateRule(context, input, reinterpret_cast<BYTE*>(output));
    return written;
  }
  int written = output ? WriteCallerDevmode(context->settingsImage, input, output, context) : 1;
  ApplyCollateRule(context, input, context->settingsImage);
  return written;
}

namespace {
int CommitDocumentSettings(PrinterContext* context, int callerKind) {
  SyncDevmodeFromSettings(context->settingsImage, context, callerKind);
  InterfaceSession* session = GetInterfaceSession(context);
  if (session && context->workArea)
    WriteDevmodeOut(context, session->callerInput, session->callerOutput, context->workArea->docPropsMode, 0);
  SaveWorkAndDocumentItems(context->printerHandle, context);
  return 1;
}

void ReportResult(PrinterContext* context, InterfaceSession* session) {
  if (!session || !session->sheetCallback) return;
  if (session->sheetKind == kSheetKindDevice) {
    PRINTER_INFO_7W info = {nullptr, kDirectoryUpdate};
    SetPrinterW(context->printerHandle, 7, reinterpret_cast<LPBYTE>(&info), 0);
  } else if (!context->workArea || !(context->workArea->docPropsMode & (DM_UPDATE | DM_COPY))) {
    return;
  }
  session->sheetCallback(session->sheetHandle, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
}
}  // namespace

int CommitSheet(PrinterContext* context) {
  // Stub until S7-1: the landed sync, write-back and saves, without the credential and
  // authentication steps of each kind.
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session || !context->settingsImage) return 1;
  BYTE uiMode = GetEnvironmentByte(context, kSetting_rdmPresentUIMode);
  session->appliedFlag = 1;
  if (session->sheetKind == kSheetKindDevice)
    CommitDeviceSheet(context);
  else
    CommitDocumentSettings(context, kCommitAtDocumentApply);
  FreeSavedImageLists(context);
  TakeSavedImage(context);
  ReadJobCredentialsIfEnabled(context, kCredentialReadBack);
  SetPresentUIMode(context, uiMode);
  ReportResult(context, session);
  return 1;
}

int CommitDocumentSheet(PrinterContext* context) {
  // Stub until S7-1: the landed sync, the caller's output DEVMODE and the stored classes.
  if (!context || !context->settingsImage) return 1;
  return CommitDocumentSettings(context, kCommitAtClose);
}

int CommitDeviceSheet(PrinterContext* context) {
  // Stub until S7-1: the landed sync and saves, without the user-code INI entries.
  if (!context || !context->settingsImage) return 1;
  SyncDevmodeFromSettings(context->settingsImage, context, kCommitAtClose);
  HANDLE printer = context->printerHandle;
  SaveDeviceItems(printer, context, kDeviceStorageClass, 0);
  SaveDeviceFontList(printer, context, kFontListUnlessUnchanged);
  SaveOptionFontList(printer, context, kFontListUnlessUnchanged);
  SaveFontSubstitutionTable(printer, context, kFontListUnlessUnchanged);
  return 1;
}
