// Destruction of a printer context, after the cache has refused it or given it up.
#include "context/context_cache.h"
#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "foundation/resource_strings.h"
#include "modules/module_table.h"
#include "persistence/device_store.h"
#include "plugins/job_credential_binding.h"
#include "settings/rules/rule_stack.h"
#include "tables/page_tables.h"

namespace {
// The side records live in the rows' block (see CopyOptionItems).
void FreeOptionItems(TableVector<OptionItem>* items) {
  if (!items) return;
  FreeMem(const_cast<OptionItem*>(items->rows));
  FreeMem(items);
}

void FreePages(TableVector<PageRecord>* pages) {
  // The graphics DLL's contexts use the static table itself.
  if (!pages || pages == GetPageTable()) return;
  if (pages->rows)
    for (WORD i = 0; i < pages->count; ++i) FreeMem(const_cast<ControlRecord*>(pages->rows[i].controls));
  FreeMem(const_cast<PageRecord*>(pages->rows));
  FreeMem(pages);
}

void FreeDriverInfo(DRIVER_INFO_3W* info) {
  if (!info) return;
  FreeMem(info->pDriverPath);
  FreeMem(info->pHelpFile);
  FreeMem(info);
}

void FreePrinterInfo(PRINTER_INFO_2W* info) {
  if (!info) return;
  FreeMem(info->pServerName);
  FreeMem(info->pPrinterName);
  FreeMem(info->pShareName);
  FreeMem(info->pDriverName);
  FreeMem(info->pDevMode);
  FreeMem(info);
}

void FreeContext(PrinterContext* context) {
  const LibraryVariant* variant = GetLibraryVariant();
  ContextWorkArea* area = context->workArea;
  if (area) {
    // A credential cycle left open would keep the DLL loaded and its store open for good.
    CloseJobCredentialStore(context);
    UnloadJobCredentialPlugin(&area->jobCredential, context);
    FreeSavedImageLists(context);
    FreeMem(area->savedImage);
    FreeMem(area->defaultImage);
    area->savedImage = area->defaultImage = nullptr;
  }
  FreeFontTables(context);
  ReleaseResourceModules(context);
  if (context->descImage) FreeRuleStack(context);
  FreeOptionItems(context->optionItems);
  FreePages(context->pages);
  FreeMem(const_cast<ModelSlot*>(context->modelRecord));
  FreeMem(context->settingsImage);
  if (area) {
    if (variant->releaseInterfaceObjects) variant->releaseInterfaceObjects(context);
    for (BYTE* image : area->undoImages) FreeMem(image);
    FreeMem(area->pendingFontTable);
  }
  DestroyModuleInstances(context);
  if (area) {
    FreeDriverInfo(area->driverInfo);
    FreePrinterInfo(area->printerInfo);
  }
  FreeMem(area);
  FreeMem(context);
}
}  // namespace

void DestroyPrinterContext(PrinterContext* context, WORD reason) {
  if (!context) return;
  if (reason != kDestroyNowReason) {
    context = CacheReleasedContext(context, reason);
    if (!context) return;
  }
  FreeContext(context);
}
