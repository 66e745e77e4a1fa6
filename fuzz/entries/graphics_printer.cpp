/*
 * Pairs the setup and teardown of the process-wide library state and the open printer handle that
 * device instances are enabled on.
 */
#include "graphics_printer.h"

#include <cstdlib>
#include <string>

#include "context/library_state.h"
#include "fuzz_entries.h"
#include "gr64/graphics_variant.h"
#include "pdev/graphics_dll.h"
#include "test_machine.h"
#include "winsub/wtext.h"

namespace {
// Stands in for the module handle the DLLs would have.
int g_moduleMark;

std::string SamplePath(const char* sample) {
  // The environment variable, read on each call, wins over the source root compiled in.
  const char* base = std::getenv("KOLT_SOURCE_DIR");
  return std::string(base ? base : KOLT_SOURCE_ROOT) + "/samples/" + sample;
}
}  // namespace

HANDLE AttachGraphicsPrinter(const char16_t* driver, const char* sample, const char16_t* printer) {
  PrepareAnsi1252();
  LibraryProcessAttach(reinterpret_cast<HINSTANCE>(&g_moduleMark), GraphicsLibraryVariant());
  GraphicsProcessAttach(reinterpret_cast<HMODULE>(&g_moduleMark));
  std::u16string name = winsub::Utf8ToUtf16(sample);
  // The && adds the printer only once its driver is installed; a failure of either aborts.
  FUZZ_CHECK(test_machine::AsAdministrator([&] {
    return test_machine::InstallDriverFromHostFile(driver, SamplePath(sample), name.c_str()) &&
           test_machine::AddPrinter(printer, driver);
  }));
  HANDLE opened = test_machine::OpenPrinterHandle(printer, true);
  FUZZ_CHECK(opened != nullptr);
  return opened;
}

void DetachGraphicsPrinter(HANDLE* printer) {
  // A null handle skips only the close; the libraries still detach, in reverse order of their
  // attach.
  if (*printer) ClosePrinter(*printer);
  *printer = nullptr;
  GraphicsProcessDetach();
  LibraryProcessDetach();
}
