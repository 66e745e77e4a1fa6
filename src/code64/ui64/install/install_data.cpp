#include "ui64/install/install_data.h"

#include <cstring>

#include "context/printer_context.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "ui64/services/context_services.h"

namespace {
constexpr WORD kKindConversion = 0x300;

// The model's defaults of a fresh context of the printer, as a DEVMODE.
int WriteDefaultImage(HANDLE printer, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo,
                      DEVMODEW* output) {
  if (!output) return 0;
  PrinterContext* context = CreateContextForKind(printer, printer, nullptr, kKindConversion, kModeInterface,
                                                 printerInfo, driverInfo);
  if (!context) return 0;
  int done = 0;
  if (context->settingsImage) {
    ApplyAllDefaults(context);
    std::memcpy(output, context->settingsImage, kDevmodeBytes);
    done = 1;
  }
  ReleasePrinterContext(context);
  return done;
}
}  // namespace

int InstallPrinterData(HANDLE printer, const PRINTER_INFO_2W* printerInfo, const DRIVER_INFO_3W* driverInfo,
                       int type, DEVMODEW* output) {
  // Stub until S7-2: type 0 writes the default settings image; other types install nothing.
  if (type == kInstallDriverDefault) return WriteDefaultImage(printer, printerInfo, driverInfo, output);
  return 1;
}

int PropagatePrinterInformation(PrinterContext*, int) {
  // Stub until S7-2: nothing propagated.
  return 1;
}

int PublishPrinterName(PrinterContext*, const PRINTER_INFO_2W*) {
  // Stub until S7-2: nothing published.
  return 1;
}

int PublishDriverFiles(PrinterContext*) {
  // Stub until S7-2: nothing published.
  return 1;
}
