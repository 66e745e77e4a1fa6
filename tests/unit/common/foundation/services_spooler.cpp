// Printers, drivers and registry values of the services' test machines.
#include <fstream>
#include <vector>

#include "services_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"

namespace services_test {
namespace {
// Handles obtained by Open and not yet closed. The list outlives a single test, so a fixture whose
// tests add printers has to call ClosePrinters in its teardown.
std::vector<HANDLE> gOpened;

// Runs one set-up step as an administrator, as an installer would.
template <class F>
auto AsAdministrator(F step) {
  // The earlier setting is put back after the step, so the code under test does not keep running
  // as an administrator. The step has to return a value, which is held while the setting is
  // restored.
  std::string before = winsub::machine::GetSetting("user.admin", "0");
  winsub::machine::SetSetting("user.admin", "1");
  auto result = step();
  winsub::machine::SetSetting("user.admin", before);
  return result;
}

// One small host file, written anew on each call, is the source of the driver, data and config
// files; only the installed names differ.
bool InstallDriver(const std::u16string& driver) {
  std::string file = winsub::machine::Root() + "/driver-file.bin";
  std::ofstream(file, std::ios::binary) << "driver";
  winsub::host::DriverSpec spec;
  spec.name = driver;
  spec.driver = {file, u"KOLTGR.DLL"};
  spec.data = {file, u"KOLT.RPD"};
  spec.config = {file, u"KOLTUI.DLL"};
  return winsub::host::AddDriver(spec);
}

// The name is copied because OpenPrinterW takes a non-const pointer. Full access is the reason for
// the administrator step. A failed open is reported as a test failure and returns null, and
// nothing is added to the list.
HANDLE Open(const std::u16string& name) {
  std::u16string copy = name;
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  bool opened = AsAdministrator([&] { return OpenPrinterW(copy.data(), &printer, &defaults) != 0; });
  EXPECT_TRUE(opened);
  if (opened) gOpened.push_back(printer);
  return printer;
}
}  // namespace

// The driver is installed before the queue that names it. Failures are recorded as expectations
// and do not stop the function, so the result can be null.
HANDLE AddLocalPrinter(const std::u16string& printer, const std::u16string& driver) {
  EXPECT_TRUE(InstallDriver(driver));
  winsub::host::PrinterSpec spec;
  spec.name = printer;
  spec.driver = driver;
  EXPECT_TRUE(winsub::host::AddPrinter(spec));
  return Open(printer);
}

HANDLE AddConnection(const std::u16string& name, const std::u16string& server, const std::u16string& driver) {
  EXPECT_TRUE(InstallDriver(driver));
  winsub::host::PrinterSpec spec;
  spec.name = name;
  spec.server = server;
  spec.driver = driver;
  spec.port = u"";
  spec.attributes = 0x10;  // a network queue
  EXPECT_TRUE(winsub::host::AddPrinter(spec));
  return Open(name);
}

// The list is emptied after closing, so a second call closes no handle twice.
void ClosePrinters() {
  for (HANDLE printer : gOpened) ClosePrinter(printer);
  gOpened.clear();
}

void SetDsSpooler(const std::u16string& printer, const std::u16string& value, const std::u16string& text) {
  EXPECT_TRUE(winsub::host::SetDsSpoolerValue(printer, value, text));
}

// The byte count includes the terminator: a text of 3 characters is passed as 8 bytes.
void SetPrinterString(HANDLE printer, const std::u16string& value, const std::u16string& text) {
  std::u16string name = value;
  DWORD status = AsAdministrator([&] {
    return SetPrinterDataW(printer, name.data(), REG_SZ,
                           reinterpret_cast<LPBYTE>(const_cast<char16_t*>(text.c_str())),
                           static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  });
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
}

namespace {
// Creates the key if it is missing and opens it otherwise. The opened key is closed whether or not
// the value could be written, and the first error is the one reported.
void SetHklmValue(const std::u16string& key, const std::u16string& value, DWORD type, const void* data,
                  DWORD bytes) {
  LONG status = AsAdministrator([&] {
    HKEY opened = nullptr;
    LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExW(opened, value.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(opened);
    return result;
  });
  EXPECT_EQ(status, ERROR_SUCCESS);
}
}  // namespace

void SetHklmString(const std::u16string& key, const std::u16string& value, const std::u16string& text) {
  SetHklmValue(key, value, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

void SetHklmDword(const std::u16string& key, const std::u16string& value, DWORD data) {
  SetHklmValue(key, value, REG_DWORD, &data, sizeof(data));
}

void SetUserEnvAvailable(bool available) {
  winsub::machine::SetSetting("builtin.userenv.dll", available ? "1" : "0");
}

// A running total of two query functions only, so opening or changing a printer does not move it.
// Compare two readings; a single one says little.
long long SpoolerCalls() {
  return static_cast<long long>(winsub::spooler::CallCount("GetPrinterW") +
                                winsub::spooler::CallCount("GetPrinterDriverW"));
}
}  // namespace services_test
