// The per-printer instance object that every operation of the driver works on.
// Only its fifteen slots are declared here; creation, reuse and destruction live with
// the context cache.
#pragma once
#include "kolt/model_records.h"
#include "winsub/windows.h"

struct ContextWorkArea;

struct PrinterContext {
  HANDLE printerHandle;        // the spooler handle the context was created for
  HANDLE secondPrinterHandle;  // a second handle of the same printer
  UINT_PTR currentPageId;
  void* optionItems;           // {u16 count, rows}
  void* pages;                 // {u16 count, rows}
  const void* rpdNames;
  const void* valueSymbols1;
  const void* valueSymbols2;
  const void* messages;
  const ModelSlot* modelRecord;  // per-context copy of the 67 slots
  BYTE* settingsImage;          // kinds 0 to 3 only
  const void* descImage;        // shared with the image cache, never freed here
  ContextWorkArea* workArea;
  HMODULE resourceModule;
  HMODULE secondResourceModule;
};
static_assert(sizeof(PrinterContext) == 15 * sizeof(void*));

// Model-record slots read by the path and language helpers.
enum : int {
  kModelSlotUserIniName = 2,
  kModelSlotFallbackDriverName = 49,
  kModelSlotDriverIniName = 51,
};

// A text slot of the context's model record; null when the context or record is missing.
const char* ModelRecordText(const PrinterContext* context, int slot);
// The same slot as wide text in buffer; null when it is missing or does not fit.
const WCHAR* ModelRecordWide(const PrinterContext* context, int slot, WCHAR* buffer, int chars);
