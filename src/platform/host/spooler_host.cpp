/*
 * Registers printer drivers, printers and connections as registry keys, and copies driver files
 * into the driver directory. AddDriver has to come before AddPrinter, which refuses a printer
 * whose driver has no key; AddConnection is an AddPrinter with the server filled in. Once the keys
 * are written, the driver's configuration file is told through spooler_events, which finds it by
 * reading those same keys. A failure partway is answered with false, and what was already written
 * stays.
 */
#include <filesystem>

#include "kernel/registry_store.h"
#include "spooler/spooler_store.h"
#include "spooler_events_host.h"
#include "winsub/host.h"
#include "winsub/registry.h"
#include "winsub/wtext.h"

namespace fs = std::filesystem;

namespace winsub::host {
namespace {
// The size is in bytes and includes the terminator: "RAW" is stored as (3 + 1) * 2 = 8 bytes.
bool PutText(const std::u16string& path, const char16_t* name, const std::u16string& text) {
  return internal::RegStoreSetValue(path, name, REG_SZ, text.c_str(), (text.size() + 1) * 2) == 0;
}

bool PutDword(const std::u16string& path, const char16_t* name, uint32_t value) {
  return internal::RegStoreSetValue(path, name, REG_DWORD, &value, 4) == 0;
}

// Copy one file into the driver directory; answers its Windows path, empty on failure.
std::u16string CopyDriverFile(const DriverFile& file) {
  // Without a name of its own the file keeps the last part of its host path.
  std::u16string name =
      file.fileName.empty() ? Utf8ToUtf16(fs::path(file.hostPath).filename().string()) : file.fileName;
  std::u16string target = std::u16string(internal::kDriverDirectory) + u"\\" + name;
  return InstallFile(file.hostPath, target) ? target : std::u16string();
}
}  // namespace

bool AddDriver(const DriverSpec& driver) {
  if (driver.name.empty()) return false;
  std::u16string path = internal::DriverKeyPath(internal::kSpoolEnvironment, driver.name);
  // Files are copied before the driver's key is touched, so a file that cannot be copied leaves an
  // earlier registration's values in place.
  std::u16string driverPath = CopyDriverFile(driver.driver), dataFile = CopyDriverFile(driver.data),
                 configFile = CopyDriverFile(driver.config);
  if (driverPath.empty() || dataFile.empty() || configFile.empty()) return false;
  std::u16string helpFile;
  // Help is optional: no host path leaves HelpFile empty, but a help file that is named and cannot
  // be copied fails the whole call.
  if (!driver.help.hostPath.empty() && (helpFile = CopyDriverFile(driver.help)).empty()) return false;
  std::u16string dependents;  // a multi-string without its final terminator
  for (const DriverFile& file : driver.dependents) {
    std::u16string target = CopyDriverFile(file);
    if (target.empty()) return false;
    // Each path brings its own terminator, and the + 1 in the size below adds the one that ends
    // the list. Two paths of 10 characters give 22 units here and (22 + 1) * 2 = 46 bytes stored.
    dependents += target + u'\0';
  }
  // This must be asked before the tree is deleted, or each driver would look new. Deleting first
  // keeps values of the old registration out of the new one.
  bool reinstalled = internal::RegStoreKeyExists(path);
  internal::RegStoreDeleteTree(path);
  bool ok = internal::RegStoreCreateKey(path, nullptr) && PutText(path, u"Name", driver.name) &&
            PutText(path, u"Environment", internal::kSpoolEnvironment) &&
            PutDword(path, u"Version", driver.version) && PutText(path, u"DriverPath", driverPath) &&
            PutText(path, u"DataFile", dataFile) && PutText(path, u"ConfigFile", configFile) &&
            PutText(path, u"HelpFile", helpFile) &&
            internal::RegStoreSetValue(path, u"DependentFiles", REG_MULTI_SZ, dependents.c_str(),
                                       (dependents.size() + 1) * 2) == 0 &&
            PutText(path, u"MonitorName", u"") && PutText(path, u"DefaultDataType", u"RAW");
  // Runs after the values are written, because the upgrade call loads the file named by the new
  // ConfigFile value.
  if (ok && reinstalled) spooler_events::AfterDriverReinstalled(driver.name);
  return ok;
}

bool AddPrinter(const PrinterSpec& printer) {
  // A comma stands for a backslash in a printer's key, as ListPrinters shows, so a name with a
  // real comma could not be listed back correctly.
  if (printer.name.empty() || printer.name.find(u',') != std::u16string::npos) return false;
  if (!internal::RegStoreKeyExists(internal::DriverKeyPath(internal::kSpoolEnvironment, printer.driver)))
    return false;
  std::u16string path = internal::PrinterKeyPath(printer.name);
  // A reinstalled printer keeps its printer data, as the spooler keeps it across driver updates.
  bool ok = internal::RegStoreCreateKey(path, nullptr) && PutText(path, u"Name", printer.name) &&
            PutText(path, u"Server", printer.server) && PutText(path, u"Share", printer.share) &&
            PutText(path, u"Port", printer.port) && PutText(path, u"Driver", printer.driver) &&
            PutText(path, u"Comment", printer.comment) && PutText(path, u"Location", printer.location) &&
            PutDword(path, u"Attributes", printer.attributes) &&
            internal::RegStoreCreateKey(internal::PrinterDataPath(printer.name, internal::kPrinterDriverData),
                                        nullptr);
  // Without a DEVMODE nothing is written here; for a local printer AfterPrinterAdded then asks the
  // driver for its default.
  if (ok && !printer.devmode.empty())
    ok = internal::RegStoreSetValue(path, u"DevMode", REG_BINARY, printer.devmode.data(),
                                    printer.devmode.size()) == 0;
  // A server name is what makes the printer a connection. The answer of the driver's event does
  // not change the result of this function.
  if (ok)
    spooler_events::AfterPrinterAdded(printer.name, printer.driver, !printer.server.empty(),
                                      !printer.devmode.empty());
  return ok;
}

bool AddConnection(const std::u16string& server, const std::u16string& printer,
                   const std::u16string& driver) {
  PrinterSpec spec;
  // The server may come with or without its leading backslashes: \\srv and srv both give the
  // server \\srv and, for printer Laser, the name \\srv\Laser.
  std::u16string host = server.rfind(u"\\\\", 0) == 0 ? server.substr(2) : server;
  spec.name = u"\\\\" + host + u"\\" + printer;
  spec.server = u"\\\\" + host;
  spec.driver = driver;
  spec.port = u"";
  spec.attributes = 0x10;  // PRINTER_ATTRIBUTE_NETWORK
  return AddPrinter(spec);
}

bool SetDsSpoolerValue(const std::u16string& printer, const std::u16string& name,
                       const std::u16string& text) {
  // The printer must exist already; otherwise creating the data key would leave data for a printer
  // that was never added.
  if (!internal::RegStoreKeyExists(internal::PrinterKeyPath(printer))) return false;
  std::u16string path = internal::PrinterDataPath(printer, u"DsSpooler");
  return internal::RegStoreCreateKey(path, nullptr) && PutText(path, name.c_str(), text);
}

std::vector<std::u16string> ListPrinters() {
  std::vector<std::u16string> keys, names;
  internal::RegStoreSubkeys(u"SPOOL\\Printers", &keys);
  // Each key is copied because it is edited: ,,srv,Laser is listed as \\srv\Laser.
  for (std::u16string key : keys) {
    for (char16_t& c : key)
      if (c == u',') c = u'\\';
    names.push_back(key);
  }
  return names;
}

// Reads one level of keys below Data and labels each value with the key it came from; values
// directly in Data and in deeper keys are not listed.
std::vector<PrinterDataEntry> ListPrinterData(const std::u16string& printer) {
  std::vector<PrinterDataEntry> out;
  std::vector<std::u16string> keys;
  std::u16string base = internal::PrinterKeyPath(printer) + u"\\Data";
  internal::RegStoreSubkeys(base, &keys);
  for (const std::u16string& key : keys) {
    std::vector<internal::RegValueRow> rows;
    internal::RegStoreValues((base + u'\\').append(key), &rows);
    for (const internal::RegValueRow& row : rows)
      out.push_back(PrinterDataEntry{key, row.name, row.type, row.data});
  }
  return out;
}
}  // namespace winsub::host
