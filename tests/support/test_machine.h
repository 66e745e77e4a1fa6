// A Windows machine for tests and benchmarks, over winsub's host operations: drivers
// installed from description text, printers and connections, files of the virtual drive.
// Works on the machine root the process is attached to; no test framework needed.
#pragma once
#include <string>

#include "winsub/windows.h"

namespace test_machine {
// The directory the platform installs every driver's files in.
inline const std::u16string kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// Installs (or replaces) a driver whose data file, named dataFileName in the driver
// directory, holds the description text; its graphics and interface files are stand-ins.
bool InstallDriver(const std::u16string& driver, const std::string& description,
                   const std::u16string& dataFileName = u"KOLT.RPD");
// The same with the data file copied from a file of the host (the sample model).
bool InstallDriverFromHostFile(const std::u16string& driver, const std::string& hostPath,
                               const std::u16string& dataFileName);

// A local printer of an installed driver, with the DEVMODE bytes the spooler keeps for it
// (none when empty).
bool AddPrinter(const std::u16string& name, const std::u16string& driver, const std::string& devmode = {});
// A client connection queue of that name to a printer on `server` (a network queue).
bool AddConnection(const std::u16string& name, const std::u16string& server, const std::u16string& driver);
// Opens a printer: with all access as an administrator would, or with the default access.
// Null when it cannot be opened; the caller closes it.
HANDLE OpenPrinterHandle(const std::u16string& name, bool allAccess = false);

// Files of the virtual drive, by Windows path. A write creates the missing folders and
// sets the last-write time when unixMs is not 0.
bool MakeDriveDirectory(const std::u16string& path);
bool WriteDriveFile(const std::u16string& path, const std::string& bytes, long long unixMs = 0);
std::string ReadDriveFile(const std::u16string& path);
bool DriveFileExists(const std::u16string& path);

// Runs one set-up step as an administrator, as an installer would.
void SetAdministrator(bool on);
bool IsAdministrator();
template <class Step>
auto AsAdministrator(Step step) {
  bool before = IsAdministrator();
  SetAdministrator(true);
  auto result = step();
  SetAdministrator(before);
  return result;
}
}  // namespace test_machine
