// How every entry point that takes a printer handle opens and closes its work: the printer
// and driver information, the client-side rendering state, the first-use check, and the
// clean-ups that end it on every exit.
#pragma once
#include "winsub/spooler.h"
#include "winsub/windows.h"

// Opened by its constructor (the first-use answer in ready), closed by its destructor, so that
// no exit of a worker skips the clean-up.
class PrinterEntryBracket {
 public:
  // firstUseFlag: 1 with the connection checks, 0 without; -1 runs no first-use check.
  PrinterEntryBracket(HANDLE printer, int firstUseFlag);
  ~PrinterEntryBracket();
  PrinterEntryBracket(const PrinterEntryBracket&) = delete;
  PrinterEntryBracket& operator=(const PrinterEntryBracket&) = delete;

  HANDLE printer;
  PRINTER_INFO_2W* printerInfo;  // null when missing
  DRIVER_INFO_3W* driverInfo;    // null when missing
  int dsNameMissing;
  int csrQueue;
  int ready;  // the first-use answer
};
