// Printer events and driver upgrades from the spooler: the set-up and clean-up of a printer's
// stored data, under the spooler's identity where the event asks it.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

BOOL PrinterEventWorker(LPWSTR printerName, INT driverEvent, DWORD flags, LPARAM lParam);
BOOL OnPrinterInitialize(LPWSTR printerName);
// Always TRUE.
BOOL OnPrinterDelete(LPWSTR printerName);
BOOL OnAddConnection(LPWSTR printerName);
// Always TRUE.
BOOL OnDeleteConnection(LPWSTR printerName);
// Level 1 only: FALSE with 87 for another level, a null info or a printer that does not open.
BOOL UpgradePrinterWorker(DWORD level, LPBYTE info);
