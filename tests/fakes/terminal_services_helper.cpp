// Stands for the terminal-services helper DLL that a driver directory may hold. It
// answers what the test put in the machine setting "fake.tse.answer" and counts its calls
// in "fake.tse.calls", so that a test sees when the system asks again.
#include <string>

#include "winsub/machine.h"

extern "C" __attribute__((visibility("default"))) int _IsTSE_WMICOM_KOLT_Printer_Driver() {
  long long calls = winsub::machine::GetSettingInt("fake.tse.calls", 0);
  winsub::machine::SetSetting("fake.tse.calls", std::to_string(calls + 1));
  return static_cast<int>(winsub::machine::GetSettingInt("fake.tse.answer", 0));
}
