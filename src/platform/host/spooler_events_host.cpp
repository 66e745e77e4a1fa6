// What the spooler asks a printer's configuration file when the machine changes: the driver
// default and PRINTER_EVENT_INITIALIZE of a new local printer, PRINTER_EVENT_ADD_CONNECTION of
// a new connection, DrvUpgradePrinter for each printer of a reinstalled driver. The spooler
// makes these calls with an administrator's rights, as its own account has them.
#include "spooler_events_host.h"

#include <string>
#include <vector>

#include "kernel/registry_store.h"
#include "spooler/spooler_store.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/modules.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace winsub::spooler_events {
namespace {
using winsub::internal::RegValueRow;

std::u16string TextValue(const std::u16string& path, const char16_t* name) {
  RegValueRow row;
  if (winsub::internal::RegStoreGetValue(path, name, &row) != 0 || row.data.size() < 2) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(row.data.data()), row.data.size() / 2);
  while (!text.empty() && text.back() == 0) text.pop_back();
  return text;
}

std::u16string ConfigFileOfDriver(const std::u16string& driver) {
  return TextValue(winsub::internal::DriverKeyPath(winsub::internal::kSpoolEnvironment, driver),
                   u"ConfigFile");
}

// The driver's configuration file, loaded for one call, and one export of it.
class ConfigFile {
 public:
  explicit ConfigFile(const std::u16string& driver) {
    std::u16string path = ConfigFileOfDriver(driver);
    module_ = path.empty() ? nullptr : LoadLibraryW(path.c_str());
  }
  ~ConfigFile() {
    if (module_) FreeLibrary(module_);
  }
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;
  template <class Proc>
  Proc Export(const char* name) const {
    return module_ ? winsub::ProcAs<Proc>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_ = nullptr;
};

void Log(const char* function, const std::u16string& printer, long long argument, const std::string& answer) {
  winsub::spooler::AppendDriverCall(std::string(function) + " " + winsub::Utf16ToUtf8(printer) + " " +
                                    std::to_string(argument) + " -> " + answer);
}

// One pass of DrvConvertDevMode for the driver default, logged with the size the file asked
// for or wrote.
BOOL AskDriverDefault(PFN_DrvConvertDevMode convert, const std::u16string& printer, DEVMODEW* out,
                      LONG* needed) {
  std::u16string name = printer;
  BOOL answer = convert(name.data(), nullptr, out, needed, CDM_DRIVER_DEFAULT);
  Log("DrvConvertDevMode", printer, CDM_DRIVER_DEFAULT,
      std::to_string(answer) + ", needed " + std::to_string(*needed));
  return answer;
}

// The driver default of the configuration file, asked in two passes (size, then the
// DEVMODE); empty when the file lacks the export or does not answer TRUE with it.
std::string DriverDefault(const ConfigFile& config, const std::u16string& printer) {
  auto convert = config.Export<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  if (!convert) {
    Log("DrvConvertDevMode", printer, CDM_DRIVER_DEFAULT, "no export");
    return {};
  }
  LONG needed = 0;
  AskDriverDefault(convert, printer, nullptr, &needed);
  if (needed <= 0) return {};
  std::string devmode(static_cast<size_t>(needed), '\0');
  LONG written = needed;
  if (!AskDriverDefault(convert, printer, reinterpret_cast<DEVMODEW*>(devmode.data()), &written)) return {};
  if (written <= 0 || written > needed) return {};
  devmode.resize(static_cast<size_t>(written));
  return devmode;
}

void SendEvent(const ConfigFile& config, const std::u16string& printer, int event) {
  auto send = config.Export<PFN_DrvPrinterEvent>("DrvPrinterEvent");
  if (!send) {
    Log("DrvPrinterEvent", printer, event, "no export");
    return;
  }
  std::u16string name = printer;
  Log("DrvPrinterEvent", printer, event, std::to_string(send(name.data(), event, 0, 0)));
}
}  // namespace

void AfterPrinterAdded(const std::u16string& printer, const std::u16string& driver, bool connection,
                       bool hasDevmode) {
  winsub::host::SpoolerRights rights;
  ConfigFile config(driver);
  if (connection) {
    SendEvent(config, printer, PRINTER_EVENT_ADD_CONNECTION);
    return;
  }
  if (!hasDevmode) {
    std::string devmode = DriverDefault(config, printer);
    if (!devmode.empty())
      winsub::internal::RegStoreSetValue(winsub::internal::PrinterKeyPath(printer), u"DevMode", REG_BINARY,
                                         devmode.data(), devmode.size());
  }
  SendEvent(config, printer, PRINTER_EVENT_INITIALIZE);
}

void AfterDriverReinstalled(const std::u16string& driver) {
  std::vector<std::u16string> keys;
  winsub::internal::RegStoreSubkeys(u"SPOOL\\Printers", &keys);
  winsub::host::SpoolerRights rights;
  ConfigFile config(driver);
  auto upgrade = config.Export<PFN_DrvUpgradePrinter>("DrvUpgradePrinter");
  // The files are replaced where they were, so the old driver directory is the driver directory.
  std::u16string directory = winsub::internal::kDriverDirectory;
  for (const std::u16string& key : keys) {
    std::u16string path = u"SPOOL\\Printers\\" + key;
    if (winsub::FoldCase(TextValue(path, u"Driver")) != winsub::FoldCase(driver)) continue;
    std::u16string name = TextValue(path, u"Name");
    if (!upgrade) {
      Log("DrvUpgradePrinter", name, 1, "no export");
      continue;
    }
    DRIVER_UPGRADE_INFO_1 info = {name.data(), directory.data()};
    Log("DrvUpgradePrinter", name, 1, std::to_string(upgrade(1, reinterpret_cast<LPBYTE>(&info))));
  }
}
}  // namespace winsub::spooler_events
