#include "foundation/decoration_pending.h"

#include "foundation/pending.h"

namespace {
constexpr WORD kSettingLanguageId = 169;  // rdmLanguageID
constexpr WORD kSettingDisplayUnit = 171; // rdmDspUnit
}  // namespace

// Both read the settings through the store, so they answer truly once it holds values.
int IsMetricDisplay(PrinterContext* context) { return GetItemValue(context, kSettingDisplayUnit) == 0 ? 1 : 0; }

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
