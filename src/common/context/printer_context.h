// The per-printer instance object that every operation of the driver works on, its
// creation from the template context, and its release into and reuse from the cache.
#pragma once
#include "kolt/model_records.h"
#include "kolt/option_item.h"
#include "kolt/page_records.h"
#include "winsub/windows.h"

struct ContextWorkArea;

struct PrinterContext {
  HANDLE printerHandle;        // the spooler handle the context was created for
  HANDLE secondPrinterHandle;  // a second handle of the same printer
  UINT_PTR currentPageId;
  TableVector<OptionItem>* optionItems;  // per-context copy
  TableVector<PageRecord>* pages;        // per-context copy (the static table in koltgr)
  const TableVector<RpdNameRow>* rpdNames;
  const TableVector<ValueSymbol>* valueSymbols1;
  const TableVector<ValueSymbol>* valueSymbols2;
  const TableVector<MessageRow>* messages;
  const ModelSlot* modelRecord;  // per-context copy of the 67 slots
  BYTE* settingsImage;           // kinds 0 to 3 only
  const void* descImage;         // shared with the image cache, never freed here
  ContextWorkArea* workArea;
  HMODULE resourceModule;
  HMODULE secondResourceModule;
};
static_assert(sizeof(PrinterContext) == 15 * sizeof(void*));

// Creation flags.
constexpr WORD kContextKindMask = 0xFF;
constexpr WORD kCreateNoMutex = 0x100;
constexpr WORD kCreateNoAdminCheck = 0x200;
constexpr WORD kCreateLoadDeviceSettings = 0x400;
constexpr WORD kCreateReuseWithFlags = 0x800;
constexpr WORD kCreateAnyHandle = 0x1000;

// Destruction reasons.
constexpr WORD kReleaseReason = 0;
constexpr WORD kReleaseCapabilityReason = 4;
constexpr WORD kDestroyNowReason = 5;

// Kinds 0 to 3 carry the description image, the rule stack and the settings images.
inline bool IsSettingsKind(WORD kind) { return kind <= 3; }

PrinterContext* CreatePrinterContext(HANDLE printer, HANDLE secondPrinter, void* opaque, WORD flags,
                                     DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo,
                                     const DRIVER_INFO_3W* driverInfo);
PrinterContext* AcquirePrinterContextEx(HANDLE printer, HANDLE secondPrinter, void* opaque, WORD flags,
                                        DWORD mode, int variant, const PRINTER_INFO_2W* printerInfo);
PrinterContext* AcquirePrinterContext(HANDLE printer, HANDLE secondPrinter, void* opaque, DWORD mode);
void ReleasePrinterContext(PrinterContext* context);
void DestroyPrinterContext(PrinterContext* context, WORD reason);

// The context cache.
int FlushContextCache(int all);
PrinterContext* FindCachedContext(HANDLE printer, HANDLE secondPrinter, void* opaque, WORD flags, DWORD mode,
                                  int variant, const PRINTER_INFO_2W* printerInfo);
PrinterContext* CacheReleasedContext(PrinterContext* context, WORD reason);
void ResetContextCache();
// Number of parked contexts in table 1 or 2 (for the host tool and tests).
int CachedContextCount(int table);

PrinterContext* GetTemplateContext();
int TakeSavedImage(PrinterContext* context);
int FreeSavedImageLists(PrinterContext* context);

// The model list of model record slot 64.
const ModelEntry* FindModelEntry(PrinterContext* context, const WCHAR* name);
const ModelEntry* GetModelEntry(PrinterContext* context, int index);
int GetModelEntryCount(PrinterContext* context);
DWORD ModelEntryFlags(const ModelEntry* entry);

WCHAR* PrinterNameAlloc(HANDLE printer);
DWORD CurrentTickCount();
WCHAR* GetPrinterSection(PrinterContext* context);
WCHAR* GetLanguageSection(PrinterContext* context);
WCHAR* GetLanguageSectionCached(PrinterContext* context);
const char* GetLanguageSectionDirect(PrinterContext* context);

// Model-record slots read by the common library.
enum : int {
  kModelSlotUserIniName = 2,
  kModelSlotFallbackDriverName = 49,
  kModelSlotDriverIniName = 51,
  kModelSlotDescriptionVersion = 57,
  kModelSlotModelList = 64,
};

// A text slot of the context's model record; null when the context or record is missing.
const char* ModelRecordText(const PrinterContext* context, int slot);
// The same slot as wide text in buffer; null when it is missing or does not fit.
const WCHAR* ModelRecordWide(const PrinterContext* context, int slot, WCHAR* buffer, int chars);
