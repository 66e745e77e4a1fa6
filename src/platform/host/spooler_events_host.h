// The spooler's calls into a configuration file after the host changed the machine.
#pragma once
#include <string>

namespace winsub::spooler_events {
// A new printer: a connection hears PRINTER_EVENT_ADD_CONNECTION; a local printer without a
// DEVMODE gets the driver default as its DEVMODE, then hears PRINTER_EVENT_INITIALIZE.
void AfterPrinterAdded(const std::u16string& printer, const std::u16string& driver, bool connection,
                       bool hasDevmode);
// DrvUpgradePrinter (level 1) for each printer of the driver.
void AfterDriverReinstalled(const std::u16string& driver);
}  // namespace winsub::spooler_events
