// Host operations on a machine root that are not part of Windows: making a machine,
// its settings, and placing files in its virtual drive. Used by kolthost and tests.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "winsub/machine.h"

namespace winsub::host {
// Attach to dir, creating the standard tree and the default machine settings that are
// not yet set. Answers false when the root cannot be made.
bool InitMachine(const std::string& dir);
// Attach to an existing or new root without touching its settings.
bool Attach(const std::string& dir);
// Every machine setting with its value, sorted by name.
std::vector<std::pair<std::string, std::string>> ListSettings();
bool SetSetting(const std::string& name, const std::string& value);
// This process runs as that user ("user.name"), whatever the root's setting says; other
// processes of the root are not affected. An empty name goes back to the root's user.
void RunAsUser(const std::string& name);
// Copy a host file into the virtual drive under a Windows path, making its folders.
bool InstallFile(const std::string& hostSource, const std::u16string& windowsPath);

// ---- Spooler installs (what a setup program and the spooler do on Windows) ----
// A driver file: a host file and the name it gets in the driver directory (its own name
// when empty).
struct DriverFile {
  std::string hostPath;
  std::u16string fileName;
};
struct DriverSpec {
  std::u16string name;
  DriverFile driver, data, config, help;  // help may have no host path
  std::vector<DriverFile> dependents;
  uint32_t version = 3;
};
// Copy the driver's files into C:\Windows\System32\spool\drivers\x64\3 and register it
// for "Windows x64". Reinstalling replaces files and facts.
bool AddDriver(const DriverSpec& driver);

struct PrinterSpec {
  std::u16string name;  // "\\server\printer" for a connection
  std::u16string driver;
  std::u16string server;  // empty for a local printer
  std::u16string port = u"LPT1:";
  std::u16string share, comment, location;
  uint32_t attributes = 0x40;  // PRINTER_ATTRIBUTE_LOCAL
  std::string devmode;         // default DEVMODE bytes, or none
};
// Add or replace a printer of an installed driver. The printer events of the interface
// DLL are not sent yet.
bool AddPrinter(const PrinterSpec& printer);
// A connection queue "\\server\printer" to a server's printer.
bool AddConnection(const std::u16string& server, const std::u16string& printer, const std::u16string& driver);
// A published name under the printer-data key "DsSpooler" (e.g. "shortServerName").
bool SetDsSpoolerValue(const std::u16string& printer, const std::u16string& name, const std::u16string& text);

// Printer names, sorted.
std::vector<std::u16string> ListPrinters();
struct PrinterDataEntry {
  std::u16string key, name;
  uint32_t type;
  std::string data;
};
// Every printer-data value of a printer, by key then name.
std::vector<PrinterDataEntry> ListPrinterData(const std::u16string& printer);

// The machine's clock (shared by every process of the root). The manual clock starts at
// the given tick count and wall time (Unix milliseconds) and moves only when advanced.
bool UseManualClock(unsigned long long tickMs, long long unixMs);
bool AdvanceClock(unsigned long long ms);
bool UseRealClock();

// PNG pictures: 8-bit RGB rows, width x 3 bytes each, top row first. Write answers false
// (removing a partial file) when the file cannot be written; Read false when it is not a
// PNG it can read, giving any PNG back as 8-bit RGB.
bool WritePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgb);
bool ReadPng(const std::string& path, uint32_t* width, uint32_t* height, std::vector<uint8_t>* rgb);

// The spooler calls configuration files with its own account's rights (an administrator's) for
// the scope of its calls; the machine's user comes back after.
class SpoolerRights {
 public:
  SpoolerRights() : was_(winsub::machine::GetSetting("user.admin", "0")) {
    winsub::machine::SetSetting("user.admin", "1");
  }
  ~SpoolerRights() { winsub::machine::SetSetting("user.admin", was_); }
  SpoolerRights(const SpoolerRights&) = delete;
  SpoolerRights& operator=(const SpoolerRights&) = delete;

 private:
  std::string was_;
};
}  // namespace winsub::host
