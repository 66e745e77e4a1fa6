/*
 * Loads a plug-in, has it build a property page and hands that page to the open device sheet. Each
 * thing gained on the way (module, exports, interface table, object) goes into the session's
 * binding at once, so a load that stops halfway can be undone from the binding alone. The same
 * binding carries the plug-in to the unload at the end. Apart from that, the code writes a
 * capability value to the printer's data.
 */
#include "ui64/session/toolbar_plugin.h"

#include <cstring>

#include "bus/module_bus.h"
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "plugins/plugin_registry.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/session/interface_accessors.h"
#include "ui64/session/interface_session.h"
#include "winsub/modules.h"

namespace {
constexpr WCHAR kCapabilityValueName[] = u"RCapability";
constexpr BYTE kColourMachineBit = 0x1;

// Frees what was loaded; the assigned and found flags stay as recorded.
void Unload(ToolbarPluginBinding& binding) {
  // The order matters: the object is destroyed through the table, the table is given back through
  // a function in the module, and so the module goes last. Each field is nulled once released, so
  // a second call does nothing.
  if (binding.object && binding.interfaceTable) binding.interfaceTable->destroy(binding.object);
  binding.object = nullptr;
  if (binding.interfaceTable && binding.disposeInterface) binding.disposeInterface(binding.interfaceTable);
  binding.interfaceTable = nullptr;
  if (binding.module) FreeLibrary(binding.module);
  binding.module = nullptr;
  binding.getInterface = nullptr;
  binding.disposeInterface = nullptr;
}

void FillStartRecord(PrinterContext* context, const ModelEntry& model, ToolbarStartRecord& record) {
  std::memset(&record, 0, sizeof record);
  record.size = sizeof record;
  record.printerName = PrinterNameWithServer(context);
  // The sense is inverted: the context records a missing permission, the plug-in is told of a
  // present one.
  record.mayChangePrinter = GetNoPermission(context) ? 0 : 1;
  record.colour = GetDmMachineTypeBits(context->settingsImage) & kColourMachineBit;
  record.authenticationMode =
      static_cast<uint32_t>(GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode));
  // The three words that follow the name in the model list's entry.
  std::memcpy(record.modelValues, reinterpret_cast<const BYTE*>(&model) + sizeof model.name,
              sizeof record.modelValues);
  record.kind = kToolbarRecordKind;
  record.revision = kToolbarRecordRevision;
}

// Loads the plug-in from path and asks it for its page; the page, or null.
HPROPSHEETPAGE MakePage(PrinterContext* context, ToolbarPluginBinding& binding, const char* path) {
  // A failure at any step below returns null and leaves what was gained in the binding; the caller
  // unloads it.
  binding.module = LoadLibraryA(path);
  if (!binding.module) return nullptr;
  const ModelEntry* model = FindModelEntry(context, context->workArea->driverName);
  if (!model) return nullptr;
  binding.getInterface =
      winsub::ProcAs<ToolbarGetInterface>(GetProcAddress(binding.module, kToolbarGetInterfaceExport));
  binding.disposeInterface =
      winsub::ProcAs<ToolbarDisposeInterface>(GetProcAddress(binding.module, kToolbarDisposeInterfaceExport));
  if (!binding.getInterface || !binding.disposeInterface) return nullptr;
  ToolbarInterface* table = nullptr;
  if (binding.getInterface(kToolbarInterfaceVersion, &table) != 0 || !table) return nullptr;
  // Stored only after the call succeeded with a table, so Unload never gives back one that was not
  // handed out.
  binding.interfaceTable = table;
  void* object = nullptr;
  if (table->create(&object) != 0 || !object) return nullptr;
  binding.object = object;
  ToolbarStartRecord record;
  FillStartRecord(context, *model, record);
  HPROPSHEETPAGE page = nullptr;
  if (table->createPage(&record, &page, object) != 0) return nullptr;
  return page;
}
}  // namespace

int IsToolbarPluginBuilt(PrinterContext* context) {
  return TestFeatureBit(kToolbarFeatureBit) && IsBuildFeatureOn(context, kToolbarBuildFeature, 0) ? 1 : 0;
}

int LoadQuarnUiPlugin(PrinterContext* context) {
  InterfaceSession* session = context && context->workArea ? GetInterfaceSession(context) : nullptr;
  if (!session) return 0;
  ToolbarPluginBinding& binding = session->toolbar;
  char path[kPluginPathBytes] = {};
  binding.assigned = IsQuarnPluginAssigned(context);
  binding.found = FindQuarnPluginPath(context, path);
  // Releases a plug-in left from an earlier load, whose handles the new load would overwrite. It
  // leaves the two flags just set alone.
  Unload(binding);
  if (!binding.assigned || !binding.found) return 0;
  HPROPSHEETPAGE page = MakePage(context, binding, path);
  // A nonzero answer means the sheet took the page, which then belongs to the sheet and must not
  // be destroyed here.
  if (page && session->sheetCallback &&
      session->sheetCallback(session->sheetHandle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(page),
                             0))
    return 1;
  // A page the sheet did not take is destroyed while the module is still loaded, as its procedures
  // may lie there.
  if (page) DestroyPropertySheetPage(page);
  Unload(binding);
  return 0;
}

void UnloadQuarnUiPlugin(PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  if (!session) return;
  ToolbarPluginBinding& binding = session->toolbar;
  if (binding.assigned && binding.found && binding.module) Unload(binding);
}

int WriteRCapability(HANDLE printer, DWORD value) {
  // SetPrinterDataW takes a non-const name, hence the writable copy; the size counts the
  // terminator, 12 characters for the 11 letters.
  WCHAR name[sizeof kCapabilityValueName / sizeof(WCHAR)];
  std::memcpy(name, kCapabilityValueName, sizeof name);
  return SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value) ==
                 ERROR_SUCCESS
             ? 1
             : 0;
}

int WriteRCapabilityIfBuilt(HANDLE printer, PrinterContext* context) {
  // 0 stands both for a plug-in that is not built in and for a failed write.
  return IsToolbarPluginBuilt(context) ? WriteRCapability(printer, 1) : 0;
}
