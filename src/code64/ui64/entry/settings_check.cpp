/*
 * Brings a context's settings image to the driver's current layout, and sets the environment
 * values that must outlast the merge of a caller's DEVMODE. The image is kept, upgraded or reset
 * according to its sizes, model and version. For the environment, the set call comes before the
 * merge and its returned record goes to the restore call after it.
 */
#include "ui64/entry/settings_check.h"

#include <cstring>

#include "foundation/context_records.h"
#include "foundation/printer_facts.h"
#include "foundation/registry_values.h"
#include "persistence/device_store.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_versions.h"
#include "ui64/printer/job_credentials.h"
#include "winsub/spooler.h"

namespace {

// The defaults come first, so that the stored settings loaded last stand over them.
void ResetToStoredSettings(PrinterContext* context) {
  ApplyAllDefaults(context);
  FreeFontTables(context);
  LoadPrinterSettings(context);
}
}  // namespace

void SettingsImageCheck(PrinterContext* context) {
  const BYTE* image = context->settingsImage;
  WORD size = 0, extra = 0;
  std::memcpy(&size, image + kDevmodeSizeAt, sizeof size);
  std::memcpy(&extra, image + kDevmodeExtraAt, sizeof extra);
  // The sum is taken as a DWORD, so 65535 + 1 gives 65536 and cannot wrap to a small size.
  if (static_cast<DWORD>(size) + extra != kDevmodeBytes) return ResetToStoredSettings(context);
  if (IsDevmodeHeaderCurrent(image)) return;
  // An image of another model, or one not rated kVersionOlder, falls through to the reset.
  if (IsDevmodeSameModel(image) && CompareDevmodeVersion(image) == kVersionOlder) {
    UpgradePrivateDevmode(image, context);
    return;
  }
  ResetToStoredSettings(context);
}

DocumentEnvironment SetDocumentEnvironment(PrinterContext* context, DWORD mode, int style) {
  SetCallSrc(context, (mode & DM_USER_DEFAULT) ? 1 : 0);
  SetOsKind(context, kOsKindNt5);
  if (style == kEnvironmentSheet) SetPropertyType(context, 0);
  SetNoPermission(context, (mode & DM_NOPERMISSION) ? 1 : 0);
  if (style == kEnvironmentNoUi) SetServerClientMode(context, IsConnectionQueue(context) == 1 ? 1 : 0);
  DocumentEnvironment remembered = {};
  remembered.binderTool = static_cast<BYTE>(IsCompanionToolInstalled(kBinderTool, context) ? 1 : 0);
  remembered.previewTool = static_cast<BYTE>(IsCompanionToolInstalled(kPreviewTool, context) ? 1 : 0);
  SetSheaferInstalled(context, remembered.binderTool);
  SetPreviewToolInstalled(context, remembered.previewTool);
  // The refresh precedes the read, so the remembered code is the refreshed one; any value but 1 is
  // kept as 0.
  RefreshProviderUserCode(context);
  remembered.providerUserCode = static_cast<BYTE>(GetProviderUserCode(context) == 1 ? 1 : 0);
  return remembered;
}

void RestoreDocumentEnvironment(PrinterContext* context, const DocumentEnvironment& remembered) {
  SetSheaferInstalled(context, remembered.binderTool);
  SetPreviewToolInstalled(context, remembered.previewTool);
  SetUserCodeGet(context, remembered.providerUserCode);
  SetUserCodeDll(context, remembered.providerUserCode);
}
