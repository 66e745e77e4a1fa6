#include "foundation/pending.h"
#include "foundation/printer_context.h"
#include "foundation/work_area.h"

// No settings image exists yet, so no setting has a value and no write marks a change.
DWORD GetItemValue(PrinterContext*, WORD) { return 0; }
DWORD SetItemValue(PrinterContext*, WORD, DWORD) { return 0; }

int GetHelpFileName(WCHAR* buffer, DWORD bytes, PrinterContext* context) {
  if (!buffer || bytes == 0 || !context) return 0;
  DWORD type = 0;
  DWORD needed = 0;
  WCHAR name[] = u"HelpFileName";
  if (GetPrinterDataW(context->printerHandle, name, &type, reinterpret_cast<LPBYTE>(buffer), bytes,
                      &needed) != ERROR_SUCCESS)
    return 0;
  buffer[bytes / sizeof(WCHAR) - 1] = 0;
  return 1;
}

namespace {
constexpr WORD kSettingLanguageId = 169;   // rdmLanguageID
constexpr WORD kSettingDisplayUnit = 171;  // rdmDspUnit
}  // namespace

// Both read the settings through the store, so they answer truly once it holds values.
int IsMetricDisplay(PrinterContext* context) {
  return GetItemValue(context, kSettingDisplayUnit) == 0 ? 1 : 0;
}

int IsCommaDecimalLanguage(PrinterContext* context) {
  DWORD language = GetItemValue(context, kSettingLanguageId);
  return (language >= 2 && language <= 15) ? 1 : 0;
}

// Only the plain conversion of a length: mapping a setting's value to its option code needs
// the store, so a setting id answers 0.
LONG GetItemInDisplayUnits(PrinterContext* context, WORD settingId, LONG value) {
  if (settingId != 0) return 0;
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  long long perInch = IsMetricDisplay(context) ? 254 : 100;
  long long display = (magnitude * perInch + 1199) / 1200;
  return static_cast<LONG>(value < 0 ? -display : display);
}

// No paper-limit table is read yet: no row matches.
int GetFreeSizeLimits(PrinterContext*, LONG, LONG, LONG* maximum, LONG* minimum, int) {
  if (maximum) *maximum = 0;
  if (minimum) *minimum = 0;
  return 0;
}

// The work area keeps no custom-size cache yet.
int ReadFreeSizeSlot(PrinterContext*, int, char*, LONG*, LONG*, LONG*, LONG*) { return 0; }

// No settings image exists yet, so no setting has a text.
WCHAR* GetItemTextById(PrinterContext*, WORD, WCHAR*, int) { return nullptr; }

// No feature module exists yet, so no module answers.
void BroadcastModuleEvent(PrinterContext*, DWORD, void*) {}

// No settings image exists yet, so nothing is stored.
DWORD SetItemBytes(PrinterContext*, WORD, const void*, DWORD) { return 0; }

// The region is the one the locale defaults chose; without a module that answers, the size
// class stays at its starting value, the small size.
int GetRegionFitPaper(PrinterContext* context) {
  uint64_t sizeClass = 1;
  BroadcastModuleEvent(context, kModuleEventRegionSizeClass, &sizeClass);
  bool letterRegion = context && context->workArea && context->workArea->defaultPaperSize == 1;
  if (sizeClass == 1) return letterRegion ? 1 : 9;
  return letterRegion ? 3 : 8;
}
