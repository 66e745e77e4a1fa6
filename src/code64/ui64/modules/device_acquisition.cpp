#include "ui64/modules/device_acquisition.h"

#include "kolt/feature_modules.h"
#include "modules/module_bus.h"

void AcquireViaModules(PrinterContext* context, HWND parent) {
  // Stub until S6-3: the event goes to the landed print-type module as it stands.
  AcquireDeviceConfigEventParams params = {parent, 0};
  BroadcastModuleEvent(context, kModuleEventAcquireDeviceConfig, &params);
}

void RefreshBidiStateUi(PrinterContext*, HWND) {
  // Stub until S6-3: the stored device configuration stays as the context loaded it.
}

void ApplyAcquiredTrayDefaults(PrinterContext*) {
  // Stub until S6-3: the tray settings keep their values.
}

int IsBidiExFlagSet(PrinterContext*) {
  // Stub until S6-3: the acquired tray defaults count as committed, so nothing is pending.
  return 1;
}

void SetBidiExFlag(PrinterContext*) {
  // Stub until S6-3: the flag is not written.
}
