// Printers, drivers and registry values of the services' test machines.
#include <vector>

#include "services_machine.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"

namespace services_test {
using test_machine::AsAdministrator;

namespace {
// Shared by the whole process and not tied to a fixture: a test must call ClosePrinters, or its
// handles stay in the list for the next test.
std::vector<HANDLE> gOpened;

// The services' drivers carry no description: their tests never compile one.
const char kDriverData[] = "driver";

// Opens with all access, which OpenPrinterHandle obtains by raising the user to administrator for
// the call. A null handle is reported and returned, but not kept.
HANDLE Open(const std::u16string& name) {
  HANDLE printer = test_machine::OpenPrinterHandle(name, true);
  EXPECT_NE(printer, nullptr);
  if (printer) gOpened.push_back(printer);
  return printer;
}
}  // namespace

// The driver goes in first because the printer refers to it by name. Installing it again replaces
// it, so several printers may name the same driver.
HANDLE AddLocalPrinter(const std::u16string& printer, const std::u16string& driver) {
  EXPECT_TRUE(test_machine::InstallDriver(driver, kDriverData));
  EXPECT_TRUE(test_machine::AddPrinter(printer, driver));
  return Open(printer);
}

HANDLE AddConnection(const std::u16string& name, const std::u16string& server, const std::u16string& driver) {
  EXPECT_TRUE(test_machine::InstallDriver(driver, kDriverData));
  EXPECT_TRUE(test_machine::AddConnection(name, server, driver));
  return Open(name);
}

void ClosePrinters() {
  for (HANDLE printer : gOpened) ClosePrinter(printer);
  // Emptied so that a second call does not close the same handles again.
  gOpened.clear();
}

void SetDsSpooler(const std::u16string& printer, const std::u16string& value, const std::u16string& text) {
  EXPECT_TRUE(winsub::host::SetDsSpoolerValue(printer, value, text));
}

void SetPrinterString(HANDLE printer, const std::u16string& value, const std::u16string& text) {
  // SetPrinterDataW takes a non-const name pointer, so it gets a copy.
  std::u16string name = value;
  DWORD status = AsAdministrator([&] {
    // The byte count includes the terminating null: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    return SetPrinterDataW(printer, name.data(), REG_SZ,
                           reinterpret_cast<LPBYTE>(const_cast<char16_t*>(text.c_str())),
                           static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  });
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
}

namespace {
void SetHklmValue(const std::u16string& key, const std::u16string& value, DWORD type, const void* data,
                  DWORD bytes) {
  // Creating the key and writing the value form one administrator step. Every exit is a return
  // from the lambda, so AsAdministrator puts the earlier user state back after a failure too.
  LONG status = AsAdministrator([&] {
    HKEY opened = nullptr;
    // Opens the key if it exists and creates it otherwise, so callers need not prepare it.
    LONG result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExW(opened, value.c_str(), 0, type, static_cast<const BYTE*>(data), bytes);
    // Closed whether or not the write succeeded; the write's own result is what gets returned.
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

long long SpoolerCalls() {
  // Counts GetPrinterW and GetPrinterDriverW calls and no others. The counts run on, so a test
  // compares the values before and after the operation.
  return static_cast<long long>(winsub::spooler::CallCount("GetPrinterW") +
                                winsub::spooler::CallCount("GetPrinterDriverW"));
}
}  // namespace services_test
