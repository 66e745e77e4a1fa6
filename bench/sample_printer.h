// The sample model's driver and one printer of it, installed once per run for the benchmarks
// that measure contexts and settings images.
#pragma once
#include <cstdlib>
#include <string>

#include "context/printer_context.h"
#include "foundation/locks.h"
#include "test_machine.h"
#include "winsub/windows.h"

// A handle to the "Bench" printer of the sample model, without a stored DEVMODE; null when the
// machine cannot be set up.
inline HANDLE SamplePrinter() {
  static HANDLE printer = [] {
    const char* base = std::getenv("KOLT_SOURCE_DIR");
    std::string source = std::string(base ? base : ".") + "/samples/KOLTFEND.RPD";
    test_machine::SetAdministrator(true);  // the contexts are measured as an administrator's
    if (!test_machine::InstallDriverFromHostFile(u"KOLT Bench Driver", source, u"KOLTFEND.RPD") ||
        !test_machine::AddPrinter(u"Bench", u"KOLT Bench Driver"))
      return HANDLE{nullptr};
    HANDLE opened = test_machine::OpenPrinterHandle(u"Bench");
    if (opened) InitLibraryLocks();
    return opened;
  }();
  return printer;
}

// A kind-0 context of the printer as the interface DLL asks for one.
inline PrinterContext* CreateSampleContext(HANDLE printer) {
  return CreatePrinterContext(printer, printer, nullptr, 0, 0x80000000, 0, nullptr, nullptr);
}
