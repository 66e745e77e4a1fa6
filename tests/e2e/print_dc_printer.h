// The printer the DC tests print on: the sample model's driver with koltgr, the given
// configuration DLL and the stand-in spool DLL, and its printer "Sample"; the stand-in leaves
// each job's capture in the spool folder.
#pragma once
#include <string>

#include "machine_fixture.h"
#include "winsub/host.h"
#include "winsub/wtext.h"

inline bool InstallPrintDcPrinter(const char* configPath) {
  static const char16_t kDriver[] = u"MELVO fendal LT K3300 KOLT";
  winsub::host::DriverSpec driver;
  driver.name = kDriver;
  driver.driver = {KOLTGR_PATH, u"KOLTGR.DLL"};
  driver.config = {configPath, u"QV48L816.DLL"};
  driver.data = {SourcePath("samples/KOLTFEND.RPD"), u"KOLTFEND.RPD"};
  driver.dependents = {{SPOOL_CAPTURE_PATH, u"QV48N894.DLL"}};
  if (!winsub::host::AddDriver(driver)) return false;
  winsub::host::PrinterSpec printer;
  printer.name = u"Sample";
  printer.driver = kDriver;
  return winsub::host::AddPrinter(printer);
}

// The stand-in's file of a job, by extension (u".prn" the bytes, u".log" the calls).
inline std::u16string SpoolCapturePath(unsigned long job, const char16_t* extension) {
  return u"C:\\Windows\\System32\\spool\\PRINTERS\\" + winsub::Utf8ToUtf16(std::to_string(job)) + extension;
}
