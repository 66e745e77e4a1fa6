// A printer of a sample model with the graphics DLL attached, for the entries that enable device
// instances over it.
#pragma once
#include "winsub/spooler.h"

// Attaches the common and graphics libraries, installs the sample model (a file of samples/) under
// the driver name, adds the printer and opens it with full access; aborts when any step fails.
HANDLE AttachGraphicsPrinter(const char16_t* driver, const char* sample, const char16_t* printer);
// Closes the printer (null after) and detaches the libraries.
void DetachGraphicsPrinter(HANDLE* printer);
