// The sample model's printer on the benchmark run's machine root, for benchmarks that need
// a printer context of the sample.
#pragma once
#include <cstdlib>
#include <string>

#include "context/printer_context.h"
#include "foundation/locks.h"
#include "test_machine.h"
#include "winsub/spooler.h"

namespace bench_sample {

// Installs a driver with the sample model as its data file and opens a printer of it, once
// per run and per name; null when the machine cannot be set up.
inline HANDLE SamplePrinter(const std::u16string& printerName, const std::u16string& driverName) {
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  std::string source = std::string(base ? base : ".") + "/samples/KOLTFEND.RPD";
  test_machine::SetAdministrator(true);  // measured as an administrator's contexts
  if (!test_machine::InstallDriverFromHostFile(driverName, source, u"KOLTFEND.RPD") ||
      !test_machine::AddPrinter(printerName, driverName))
    return nullptr;
  HANDLE opened = test_machine::OpenPrinterHandle(printerName);
  if (opened) InitLibraryLocks();
  return opened;
}

// A kind-0 context of the printer, as the benchmarks of contexts make it.
inline PrinterContext* CreateSampleContext(HANDLE printer) {
  return CreatePrinterContext(printer, printer, nullptr, 0, 0x80000000, 0, nullptr, nullptr);
}

}  // namespace bench_sample
