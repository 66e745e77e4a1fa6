// The environment bytes of a new default image: who builds it, on which system, for which queue.
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/os_env.h"
#include "foundation/printer_facts.h"
#include "foundation/registry_values.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/environment_setters.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
// Turns every non-zero answer into 1 before it becomes a byte. A plain cast to BYTE keeps only the
// low 8 bits, so 256 would turn into 0.
BYTE Flag(INT_PTR value) { return value != 0 ? 1 : 0; }
}  // namespace

void InitEnvironmentItems(PrinterContext* context) {
  if (!context || !context->settingsImage) return;
  SetCallSrcOn(context);
  if (IsNt5OrLater())
    SetOsKindNt5(context);
  else
    SetOsKindNt4(context);
  // Null without a work area; the session check below is still made, with the printer handle and
  // no driver block.
  const DRIVER_INFO_3W* driverInfo = context->workArea ? context->workArea->driverInfo : nullptr;
  SetTse(context, Flag(IsTerminalServicesCachedEx(context->printerHandle, driverInfo)));
  SetAdmin(context, Flag(IsAdministratorForContext(context)));
  SetBatchInstOn(context);
  SetPrintLogOff(context);
  SetBiDirectOff(context);
  SetNoPermissionOff(context);
  // SyncDerivedItems writes this byte and the next two again from the same sources when the image
  // changes, so the two places must stay alike.
  SetPresentUIMode(context, Flag(GetItemValue(context, kSetting_rdmUIModeChange)));
  SetBidiSupport(context, Flag(IsBidiEnabledQueue(context)));
  SetServerClientMode(context, Flag(IsConnectionQueue(context)));
  SetUserCodeFix(context, Flag(GetItemValue(context, kSetting_rdmLogCodeUse)));
  SetUserCodeGetOff(context);
  SetPropertyTypeOff(context);
  SetUserCodeDllOff(context);
  bool probe = GetLibraryVariant()->settingsForm.probesCompanionToolsAtStart;
  // Where the variant does not probe, the tool check is not called and the byte is still written,
  // as 0.
  SetSheaferInstalled(context, probe ? Flag(IsCompanionToolInstalled(kBinderTool, context)) : 0);
  SetPreviewToolInstalled(context, probe ? Flag(IsCompanionToolInstalled(kPreviewTool, context)) : 0);
}
