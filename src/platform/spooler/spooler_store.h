// winsub-internal layout of the spooler's private registry tree, shared with the host
// operations that install drivers and printers.
//   SPOOL\Drivers\<environment>\<driver>   Name, Version, DriverPath, DataFile, ConfigFile,
//                                           HelpFile, DependentFiles, MonitorName, DefaultDataType
//   SPOOL\Printers\<printer>                Name, Server, Share, Port, Driver, Comment, Location,
//                                           Attributes, DevMode
//   SPOOL\Printers\<printer>\Data\<key>     printer data ("PrinterDriverData", "DsSpooler", ...)
#pragma once
#include <string>

#include "winsub/types.h"

namespace winsub::internal {
// Defined in spooler.cpp for the spooler's other files.
void CountSpoolerCall(const char* function);
bool IsPrinterHandle(void* printer);
// Defined in print_jobs.cpp: a closed handle's open document ends with it, so that a later
// handle at the same address starts clean.
void ForgetOpenJob(void* printer);
// Defined in spooler_driver_calls.cpp, for the dialog calls too: the printer's name as its
// handle reads it (level 2), empty when unknown;
std::u16string PrinterNameOfHandle(HANDLE printer);
// and the configuration file of the printer's driver as a Windows path, empty when unknown.
std::u16string PrinterConfigFile(HANDLE printer);

inline const char16_t kSpoolEnvironment[] = u"Windows x64";
inline const char16_t kDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
inline const char16_t kPrinterDriverData[] = u"PrinterDriverData";

// A printer name as one registry component: a connection's backslashes become commas,
// which printer names cannot hold.
inline std::u16string PrinterKeyPath(const std::u16string& printer) {
  std::u16string component = printer;
  for (char16_t& c : component)
    if (c == u'\\') c = u',';
  return u"SPOOL\\Printers\\" + component;
}
inline std::u16string DriverKeyPath(const std::u16string& environment, const std::u16string& driver) {
  return u"SPOOL\\Drivers\\" + environment + u"\\" + driver;
}
inline std::u16string PrinterDataPath(const std::u16string& printer, const std::u16string& key) {
  return PrinterKeyPath(printer) + u"\\Data\\" + key;
}
}  // namespace winsub::internal
