/*
 * Sets up what the services read from Windows. System facts are written as text settings of the
 * attached machine, so the fixture's set-up must come first. Folder paths are asked back through
 * the Windows API, and files go through test_machine.
 */
#include "services_machine.h"

#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "worker_client.h"

namespace services_test {

void SetWindowsVersion(DWORD major, DWORD minor, bool server) {
  winsub::machine::SetSetting("os.major", std::to_string(major));
  winsub::machine::SetSetting("os.minor", std::to_string(minor));
  // 3 is the server product type and 1 the workstation type, as Windows reports them in
  // wProductType.
  winsub::machine::SetSetting("os.product", server ? "3" : "1");
}

// 272 is 256 + 16, so the two states differ just in the terminal services bit (16).
void SetTerminalSuite(bool on) { winsub::machine::SetSetting("os.suite", on ? "272" : "256"); }

void SetUserCountry(const std::string& countryCode) {
  // A locale of the platform's table for each country code the tests use; any other code
  // is a locale the platform does not know, whose country cannot be read.
  struct Row {
    const char* country;
    const char* lcid;
  } rows[] = {{"1", "1033"}, {"2", "4105"}, {"52", "2058"}, {"44", "2057"}, {"81", "1041"}};
  // Stays in place when no row matches: "44" gives 2057, while "49" leaves 9999.
  std::string lcid = "9999";
  for (const Row& row : rows)
    if (countryCode == row.country) lcid = row.lcid;
  winsub::machine::SetSetting("locale.lcid", lcid);
}

void SetCodePage(UINT codePage) { winsub::machine::SetSetting("codepage", std::to_string(codePage)); }

std::u16string SystemDirectory() {
  // Zero-filled, so a failed call yields an empty string.
  WCHAR buffer[MAX_PATH] = {};
  GetSystemDirectoryW(buffer, MAX_PATH);
  return buffer;
}

std::u16string WindowsDirectory() {
  WCHAR buffer[MAX_PATH] = {};
  GetWindowsDirectoryW(buffer, MAX_PATH);
  return buffer;
}

void MakeDirectory(const std::u16string& path) { EXPECT_TRUE(test_machine::MakeDriveDirectory(path)); }

void WriteFile(const std::u16string& path, const std::string& bytes) {
  EXPECT_TRUE(test_machine::WriteDriveFile(path, bytes));
}

std::string ReadFileText(const std::u16string& path) { return test_machine::ReadDriveFile(path); }

void InstallTerminalServicesHelper(const std::u16string& driverDirectory) {
  // The file name is appended directly, so driverDirectory must end with a backslash, as
  // kDriverDir does.
  ASSERT_TRUE(winsub::host::InstallFile(FAKE_TSE_HELPER_PATH, driverDirectory + u"QV71N886.dll"));
}

void InstallPrintNotificationHelper() {
  ASSERT_TRUE(winsub::host::InstallFile(FAKE_NOTIFY_HELPER_PATH, SystemDirectory() + u"\\ZTQWInf.dll"));
}

}  // namespace services_test
