// Machine set-up for the services' tests: printers, drivers, registry values, system
// facts and the fake helper DLLs, over winsub's host operations.
#pragma once
#include <string>

#include "machine_fixture.h"
#include "test_machine.h"
#include "winsub/windows.h"

namespace services_test {
using test_machine::kDriverDir;
// Installs a driver and a local printer using it; answers a handle opened with all access.
HANDLE AddLocalPrinter(const std::u16string& printer, const std::u16string& driver);
// A client connection queue of the given name to a printer on `server`; answers a handle.
HANDLE AddConnection(const std::u16string& name, const std::u16string& server, const std::u16string& driver);
// Closes every printer handle the two calls above opened.
void ClosePrinters();
void SetDsSpooler(const std::u16string& printer, const std::u16string& value, const std::u16string& text);
void SetPrinterString(HANDLE printer, const std::u16string& value, const std::u16string& text);
void SetHklmString(const std::u16string& key, const std::u16string& value, const std::u16string& text);
void SetHklmDword(const std::u16string& key, const std::u16string& value, DWORD data);
// Windows version of the machine: 6.1 workstation is Windows 7.
void SetWindowsVersion(DWORD major, DWORD minor, bool server = false);
void SetTerminalSuite(bool on);
void SetUserCountry(const std::string& countryCode);
void SetCodePage(UINT codePage);
void SetUserEnvAvailable(bool available);
// Number of spooler calls made in this machine so far.
long long SpoolerCalls();
void InstallTerminalServicesHelper(const std::u16string& driverDirectory);
void InstallPrintNotificationHelper();
// The system directory as the machine reports it, e.g. C:\Windows\system32.
std::u16string SystemDirectory();
std::u16string WindowsDirectory();
void MakeDirectory(const std::u16string& path);
void WriteFile(const std::u16string& path, const std::string& bytes);
std::string ReadFileText(const std::u16string& path);
}  // namespace services_test
