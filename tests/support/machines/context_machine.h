// A machine with the model's driver and printers for the context and image-cache tests,
// a manual clock, and the common library's locks set up as a deliverable's attach does.
#pragma once
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "machine_fixture.h"
#include "winsub/windows.h"

class ContextTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The driver's data file as the machine names it.
  static const char16_t kDataFile[];
  // A small description of the model's own version.
  static const char kDescription[];
  // Installs (or replaces) the driver with a description file of that text.
  void InstallDriver(const std::string& description);
  // Adds a local printer of the driver, with the DEVMODE bytes the spooler keeps for it (none
  // when empty), and opens a handle to it.
  HANDLE AddPrinter(const std::u16string& name, const std::string& devmode = {});
  HANDLE OpenAnother(const std::u16string& name);
  // Adds a client connection queue of the driver to a printer on a server, and opens it.
  HANDLE AddConnectionQueue(const std::u16string& name);
  void Advance(unsigned long long ms);
  PrinterContext* Acquire(HANDLE printer, WORD flags = 0, DWORD mode = 0x80000000, int variant = 0);
  // Writes a file of the virtual drive, and sets its last-write time (Unix ms, 0 keeps it).
  void WriteFileBytes(const std::u16string& path, const std::string& bytes, long long unixMs = 0);
  std::string ReadFileBytes(const std::u16string& path);
  bool FileExists(const std::u16string& path);
  std::vector<HANDLE> opened_;
};
