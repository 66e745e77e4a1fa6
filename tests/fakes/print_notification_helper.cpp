// Stands for the print-notification helper DLL of the system directory. Its answers come
// from machine settings a test sets:
//   fake.notify.capability_status / fake.notify.capability   the capability export
//   fake.notify.value_status / fake.notify.value             the value export
// It records the printer name it was given in "fake.notify.printer" and counts value
// queries in "fake.notify.value_calls".
#include <string>

#include "winsub/machine.h"
#include "winsub/types.h"

namespace {
DWORD Setting(const char* name) { return static_cast<DWORD>(winsub::machine::GetSettingInt(name, 0)); }
}  // namespace

extern "C" __attribute__((visibility("default"))) DWORD ZTGetPrintNotificationCapability(const char* printer,
                                                                                         DWORD* capability) {
  winsub::machine::SetSetting("fake.notify.printer", printer ? printer : "<null>");
  if (capability) *capability = Setting("fake.notify.capability");
  return Setting("fake.notify.capability_status");
}

extern "C" __attribute__((visibility("default"))) DWORD ZTGetPrintNotificationValue(DWORD* value) {
  winsub::machine::SetSetting("fake.notify.value_calls",
                              std::to_string(Setting("fake.notify.value_calls") + 1));
  if (value) *value = Setting("fake.notify.value");
  return Setting("fake.notify.value_status");
}
