#include "foundation/pending.h"
#include "foundation/printer_context.h"
#include "foundation/work_area.h"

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

// The region is the one the locale defaults chose; without a module that answers, the size
// class stays at its starting value, the small size.
int GetRegionFitPaper(PrinterContext* context) {
  uint64_t sizeClass = 1;
  BroadcastModuleEvent(context, kModuleEventRegionSizeClass, &sizeClass);
  bool letterRegion = context && context->workArea && context->workArea->defaultPaperSize == 1;
  if (sizeClass == 1) return letterRegion ? 1 : 9;
  return letterRegion ? 3 : 8;
}
