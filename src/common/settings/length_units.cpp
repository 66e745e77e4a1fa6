// Stub until the length units: only a plain length converts; a setting's value answers 0.
#include "settings/length_units.h"

#include "settings/item_store.h"

// Mapping a setting's value to its option code needs the store, so a setting id answers 0.
LONG GetItemInDisplayUnits(PrinterContext* context, WORD settingId, LONG value) {
  if (settingId != 0) return 0;
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  long long perInch = IsMetricDisplay(context) ? 254 : 100;
  long long display = (magnitude * perInch + 1199) / 1200;
  return static_cast<LONG>(value < 0 ? -display : display);
}
