// Creation of a printer context: a clone of the template with its own copies of the option
// items, pages and model record, a work area, the description image and the settings images.
#include <cstring>

#include "context/context_cache.h"
#include "context/option_items.h"
#include "context/printer_context.h"
#include "context/work_area.h"
#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "foundation/text_convert.h"
#include "modules/module_table.h"
#include "persistence/device_store.h"
#include "settings/free_size_limits.h"
#include "settings/rules/rule_stack.h"
#include "settings/settings_image.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {
// The least of a caller's DEVMODE that is copied, whatever its size words say.
constexpr DWORD kDevmodeHeaderBytes = 72;

void* AllocCopy(const void* source, DWORD bytes) {
  void* block = AllocMem(bytes);
  if (block && source) std::memcpy(block, source, bytes);
  return block;
}

// The rows and their side records share one block, the sides after the rows: thousands of
// items would otherwise be thousands of small allocations per context. Each item still has
// its own side record; nothing frees or replaces one of them alone.
TableVector<OptionItem>* CopyOptionItems() {
  const TableVector<OptionItemRow>* table = GetOptionItemTable();
  auto* vector = static_cast<TableVector<OptionItem>*>(AllocMem(sizeof(TableVector<OptionItem>)));
  if (!vector) return nullptr;
  const WORD count = table->count;
  static_assert(sizeof(OptionItem) % alignof(OptionItemSide) == 0, "the sides follow the rows aligned");
  constexpr DWORD kItemBytes = sizeof(OptionItem) + sizeof(OptionItemSide);
  auto* rows = static_cast<OptionItem*>(AllocMem(static_cast<DWORD>(count) * kItemBytes));
  if (!rows) return vector;  // an empty copy; creation goes on
  auto* sides = reinterpret_cast<OptionItemSide*>(rows + count);
  vector->rows = rows;
  vector->count = count;
  for (WORD i = 0; i < count; ++i) FillOptionItem(table->rows[i], &rows[i], &sides[i]);
  return vector;
}

TableVector<PageRecord>* CopyPages() {
  const TableVector<PageRecord>* table = GetPageTable();
  auto* vector = static_cast<TableVector<PageRecord>*>(AllocMem(sizeof(TableVector<PageRecord>)));
  if (!vector) return nullptr;
  auto* rows = static_cast<PageRecord*>(AllocCopy(table->rows, table->count * sizeof(PageRecord)));
  if (!rows) return vector;
  vector->rows = rows;
  vector->count = table->count;
  for (WORD i = 0; i < table->count; ++i) {
    PageRecord& page = rows[i];
    WORD count = page.controlCount > 0 && page.controls ? static_cast<WORD>(page.controlCount) : 0;
    // A control list that cannot be copied leaves the page without controls, never
    // pointing at the static rows, which destruction would then free.
    page.controls = count ? static_cast<const ControlRecord*>(AllocCopy(
                                page.controls, static_cast<DWORD>(count) * DWORD{sizeof(ControlRecord)}))
                          : nullptr;
    if (!page.controls) page.controlCount = 0;
  }
  return vector;
}

DRIVER_INFO_3W* CopyDriverInfo(const DRIVER_INFO_3W* info) {
  if (!info) return nullptr;
  auto* copy = static_cast<DRIVER_INFO_3W*>(AllocCopy(info, sizeof(DRIVER_INFO_3W)));
  if (!copy) return nullptr;
  copy->pDriverPath = AllocWideCopy(info->pDriverPath);
  copy->pHelpFile = AllocWideCopy(info->pHelpFile);
  return copy;
}

// The caller's DEVMODE is copied into a block of the full private size, but only the bytes
// it says it has are read from it.
LPDEVMODEW CopyDevmode(const void* devmode) {
  if (!devmode) return nullptr;
  const BYTE* bytes = static_cast<const BYTE*>(devmode);
  DWORD size = winsub::LoadU16(bytes + kDevmodeSizeAt) + winsub::LoadU16(bytes + kDevmodeExtraAt);
  if (size < kDevmodeHeaderBytes) size = kDevmodeHeaderBytes;
  if (size > DevmodeSize()) size = DevmodeSize();
  void* copy = AllocMem(DevmodeSize());
  if (copy) std::memcpy(copy, devmode, size);
  return static_cast<LPDEVMODEW>(copy);
}

PRINTER_INFO_2W* CopyPrinterInfo(const PRINTER_INFO_2W* info) {
  if (!info) return nullptr;
  auto* copy = static_cast<PRINTER_INFO_2W*>(AllocCopy(info, sizeof(PRINTER_INFO_2W)));
  if (!copy) return nullptr;
  copy->pServerName = AllocWideCopy(info->pServerName);
  copy->pPrinterName = AllocWideCopy(info->pPrinterName);
  copy->pShareName = AllocWideCopy(info->pShareName);
  copy->pDriverName = AllocWideCopy(info->pDriverName);
  copy->pDevMode = CopyDevmode(info->pDevMode);
  return copy;
}

void StoreHelpLanguage(PrinterContext* context) {
  const LibraryVariant* variant = GetLibraryVariant();
  if (!variant->helpLanguage) {
    CopyHelpLanguage(context);
    return;
  }
  const char* code = variant->helpLanguage(context);
  AnsiToWide(context->workArea->languageCode, code ? code : "", kLanguageCodeChars);
}

// info is the caller's block or the queried one; only the caller's is kept as a copy.
void FillWorkArea(PrinterContext* context, WORD flags, DWORD mode, const PRINTER_INFO_2W* info,
                  const PRINTER_INFO_2W* callerInfo, const DRIVER_INFO_3W* driverInfo) {
  ContextWorkArea* area = context->workArea;
  CachePrinterInfo(info, context);
  area->driverInfo = CopyDriverInfo(driverInfo);
  area->printerInfo = CopyPrinterInfo(callerInfo);
  for (BYTE*& image : area->undoImages) image = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
  area->mutexUseFlag = (flags & kCreateNoMutex) ? 0 : 1;
  area->adminCheckFlag = (flags & kCreateNoAdminCheck) ? 0 : 1;
  area->contextKind = flags & kContextKindMask;
  area->modeWord = mode;
  WORD kind = area->contextKind;
  if (kind == 0 || kind == 1 || kind == 3) DriverName(context);
  area->modelFlags = ModelEntryFlags(FindModelEntry(context, area->driverName));
  StoreHelpLanguage(context);
  area->savedImage = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
  area->defaultImage = static_cast<BYTE*>(AllocMem(SettingsImageSize()));
}

// Kinds 0 to 3: image, rule stack, settings image and snapshot. 0 when there is no image
// or no settings image, since every reader of such a context takes both for granted.
int FillSettings(PrinterContext* context, WORD flags) {
  context->descImage = GetDescriptionImage(context);
  if (!context->descImage) return 0;
  AllocRuleStack(context);
  WORD kind = flags & kContextKindMask;
  context->settingsImage = BuildDefaultDevmode(context, kind);
  if (!context->settingsImage) return 0;
  if (kind == 0 || (flags & kCreateLoadDeviceSettings)) {
    LoadPrinterSettings(context);
    if (kind == 0 && GetLibraryVariant()->afterStoredSettings)
      GetLibraryVariant()->afterStoredSettings(context);
  }
  TakeSavedImage(context);
  return 1;
}
}  // namespace

PrinterContext* CreatePrinterContext(HANDLE printer, HANDLE secondPrinter, void* opaque, WORD flags,
                                     DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo) {
  const LibraryVariant* hooks = GetLibraryVariant();
  if (hooks->extraContextMode) mode |= hooks->extraContextMode();
  const PRINTER_INFO_2W* callerInfo = printerInfo;
  PRINTER_INFO_2W* queried = nullptr;
  if (!printerInfo) printerInfo = queried = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
  if (mode == kModeGraphicsRequest) mode = kModeGraphics;

  PrinterContext* context =
      FindCachedContext(printer, secondPrinter, opaque, flags, mode, variant, printerInfo);
  if (context) {
    FreeMem(queried);
    return context;
  }
  context = static_cast<PrinterContext*>(AllocMem(sizeof(PrinterContext)));
  if (context) {
    *context = *GetTemplateContext();
    // The template's image is static; a context's own comes with its settings, if at all.
    context->settingsImage = nullptr;
    context->printerHandle = printer;
    context->secondPrinterHandle = secondPrinter;
    context->optionItems = CopyOptionItems();
    context->pages =
        hooks->sharesStaticPages ? const_cast<TableVector<PageRecord>*>(GetPageTable()) : CopyPages();
    context->modelRecord =
        static_cast<const ModelSlot*>(AllocCopy(GetModelRecord(), kModelRecordSlots * sizeof(ModelSlot)));
    context->workArea = AllocWorkArea();
  }
  // Every later step needs the work area: without one the context is given up.
  if (context && !context->workArea) {
    DestroyPrinterContext(context, kDestroyNowReason);
    context = nullptr;
  }
  if (context) {
    FillWorkArea(context, flags, mode, printerInfo, callerInfo, driverInfo);
    CreateModuleInstances(context);
    if (IsSettingsKind(flags & kContextKindMask) && !FillSettings(context, flags)) {
      DestroyPrinterContext(context, kDestroyNowReason);
      context = nullptr;
    }
  }
  FreeMem(queried);
  if (context) ApplyModelFreeSizeLimits(context);
  return context;
}

PrinterContext* AcquirePrinterContextEx(HANDLE printer, HANDLE secondPrinter, void* opaque, WORD flags,
                                        DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo) {
  return CreatePrinterContext(printer, secondPrinter, opaque, flags, mode, variant, printerInfo, nullptr);
}

PrinterContext* AcquirePrinterContext(HANDLE printer, HANDLE secondPrinter, void* opaque, DWORD mode) {
  return CreatePrinterContext(printer, secondPrinter, opaque, 0, mode, 0, nullptr, nullptr);
}

void ReleasePrinterContext(PrinterContext* context) { DestroyPrinterContext(context, kReleaseReason); }
