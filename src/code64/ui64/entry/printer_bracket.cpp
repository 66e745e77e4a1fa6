/*
 * Wraps a printer handle's work in one object: the constructor queries what the work needs, the
 * destructor runs at most one clean-up and frees it. The handle itself stays the caller's and is
 * not closed.
 */
#include "ui64/entry/printer_bracket.h"

#include "foundation/alloc.h"
#include "foundation/printer_facts.h"
#include "ui64/entry/first_use_gate.h"
#include "ui64/install/event_cleanup.h"
#include "ui64/printer/printer_services.h"

PrinterEntryBracket::PrinterEntryBracket(HANDLE handle, int firstUseFlag)
    : printer(handle),
      printerInfo(nullptr),
      driverInfo(nullptr),
      dsNameMissing(IsDsPrinterNameMissing(handle)),
      csrQueue(0),
      ready(0) {
  printerInfo = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(handle, 2));
  driverInfo = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(handle, 3));
  csrQueue = IsCsrQueue(handle, printerInfo);
  // With -1 ready keeps 0, which then means unchecked, not failed.
  if (firstUseFlag >= 0) ready = EnsurePrinterInitialized(handle, firstUseFlag, printerInfo, driverInfo);
}

PrinterEntryBracket::~PrinterEntryBracket() {
  // A missing name takes precedence over the queue test, and both clean-ups read printerInfo, so
  // they come before the frees.
  if (dsNameMissing)
    RunCsrCleanupLocked(printer, printerInfo);
  else if (csrQueue)
    RunCsrQueueCleanup(printer, printerInfo);
  FreeMem(printerInfo);
  FreeMem(driverInfo);
}
