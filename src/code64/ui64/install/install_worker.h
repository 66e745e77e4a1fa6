// The installation worker's propagation of the driver directory's printer information into the
// settings INIs. InstallPrinterData and PropagatePrinterInformation are declared with the other
// installation steps (install_data.h).
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// What PropagatePrinterInformation copies besides PrinterInformation and the custom sizes.
enum : int {
  kPropagateLists = 0,       // the driver directory's lists
  kPropagateRstVersion = 1,  // only its RstVersion
};
// Where it copies to.
enum : int {
  kPropagateToSharedIni = 0,  // the shared settings INI in the data folder
  kPropagateToUserIni = 1,    // the user INI of the context
};
// PropagatePrinterInformation with a target; under the global mutex. Always 1.
int PropagatePrinterInformationEx(PrinterContext* context, int kind, int target);
