// What client-side rendering queues leave behind, cleaned as the spooler and an application
// reach the driver: an INITIALIZE on a printer whose settings INI and rsr file hold such
// sections, and document properties on such a queue, with and without its directory name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "full_model_host.h"
#include "test_machine.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/registry.h"
#include "winsub/spooler.h"

namespace {
constexpr char16_t kCsrHostQueue[] = u"\\\\CSR|srv\\Full";
constexpr char16_t kCsrHostOtherQueue[] = u"\\\\CSR|srv\\Other";
constexpr char16_t kCsrHostKeyRoot[] = u"SOFTWARE\\MELVO\\JOBCODE\\";
constexpr char16_t kCsrHostUserKey[] = u"SOFTWARE\\MELVO\\JOBCODE\\JCUserName";
constexpr char16_t kCsrHostMachineKey[] = u"SOFTWARE\\MELVO\\JOBCODE\\JCDriverPDL";
const std::string kCsrHostSection = "[\\\\CSR|srv\\Full]\r\nCount=1\r\nPresetList0=C:\\_kolt\\x.rsr\r\n";

class CsrCleanupHost : public FullModelHost {
 public:
  CsrCleanupHost() : FullModelHost("csr") {}

 protected:
  void Prepare() override {
    Ready();
    ASSERT_TRUE(winsub::host::Attach(root));
  }
  void TearDown() override {
    winsub::machine::Detach();
    FullModelHost::TearDown();
  }
  std::string Drive(const std::string& relative) const {
    std::stringstream text;
    text << std::ifstream(root + "/drives/c/" + relative, std::ios::binary).rdbuf();
    return text.str();
  }
  void Append(const std::string& relative, const std::string& text) const {
    std::ofstream(root + "/drives/c/" + relative, std::ios::binary | std::ios::app) << text;
  }
  static void PutValue(HKEY root, const char16_t* key, const char16_t* value) {
    test_machine::AsAdministrator([&] {
      HKEY opened = nullptr;
      if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
          ERROR_SUCCESS)
        return false;
      DWORD data = 1;
      RegSetValueExW(opened, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
      RegCloseKey(opened);
      return true;
    });
  }
  static bool HasValue(HKEY root, const char16_t* key, const char16_t* value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    bool found = RegQueryValueExW(opened, value, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return found;
  }
  // Every job-credential key exists (the walk stops at the first missing one); the last key of
  // each root holds the values looked at.
  static void PutQueueValues() {
    for (const char16_t* key : {u"JCBillingCode", u"JCDocBoxPassword", u"JCInfo1", u"JCJobID", u"JCOwnerID",
                                u"JCPrintPassword", u"JCUserID"})
      PutValue(HKEY_CURRENT_USER, (std::u16string(kCsrHostKeyRoot) + key).c_str(), u"Full");
    for (const char16_t* key : {u"JCDriverLanguage", u"JCDriverVersion"})
      PutValue(HKEY_LOCAL_MACHINE, (std::u16string(kCsrHostKeyRoot) + key).c_str(), u"Full");
    for (const char16_t* value : {kCsrHostQueue, kCsrHostOtherQueue, u"Full"}) {
      PutValue(HKEY_CURRENT_USER, kCsrHostUserKey, value);
      PutValue(HKEY_LOCAL_MACHINE, kCsrHostMachineKey, value);
    }
  }
  // The client-side rendering queue of printer Full's driver; with dsName its directory name.
  static void AddCsrQueue(bool dsName) {
    HANDLE full = test_machine::OpenPrinterHandle(u"Full", true);
    ASSERT_NE(full, nullptr);
    DWORD needed = 0;
    GetPrinterW(full, 2, nullptr, 0, &needed);
    std::string block(needed, '\0');
    ASSERT_TRUE(GetPrinterW(full, 2, reinterpret_cast<LPBYTE>(block.data()), needed, &needed));
    std::u16string driver = reinterpret_cast<PRINTER_INFO_2W*>(block.data())->pDriverName;
    ClosePrinter(full);
    ASSERT_TRUE(test_machine::AsAdministrator(
        [&] { return test_machine::AddConnection(kCsrHostQueue, u"\\\\srv", driver); }));
    if (!dsName) return;
    HANDLE queue = test_machine::OpenPrinterHandle(kCsrHostQueue, true);
    ASSERT_NE(queue, nullptr);
    char16_t name[] = u"Full";
    EXPECT_EQ(test_machine::AsAdministrator([&] {
                return SetPrinterDataExW(queue, u"DsSpooler", u"printerName", REG_SZ,
                                         reinterpret_cast<BYTE*>(name), sizeof name);
              }),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(queue);
  }
};

TEST_F(CsrCleanupHost, InitializeStripsTheSharedIniItsRsrFilesAndTheMachineValues) {
  ASSERT_NE(Drive("_kolt/QV48L856.ini").find("[Full]"), std::string::npos);
  Append("_kolt/QV48L856.ini", kCsrHostSection);
  Append("_kolt/QV48CSR.rsr", "[Full]\r\nk=1\r\n" + kCsrHostSection);
  Append("Windows/System32/KOLT.ini", "[Full]\r\n" + kCsrHostSection);
  PutQueueValues();

  HostResult r = Run("spooler event --root " + root + " --printer Full initialize");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(Drive("_kolt/QV48L856.ini").find("CSR|"), std::string::npos);
  EXPECT_NE(Drive("_kolt/QV48L856.ini").find("[Full]"), std::string::npos);
  EXPECT_EQ(Drive("_kolt/QV48CSR.rsr"), "[Full]\r\nk=1\r\n");
  // The deployment INI is not among an INITIALIZE's places.
  EXPECT_NE(Drive("Windows/System32/KOLT.ini").find("CSR|"), std::string::npos);
  EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, kCsrHostMachineKey, kCsrHostQueue));
  EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, kCsrHostMachineKey, kCsrHostOtherQueue));
  EXPECT_TRUE(HasValue(HKEY_LOCAL_MACHINE, kCsrHostMachineKey, u"Full"));
}

struct CsrQueueRow {
  const char* what;
  bool dsName;
  bool otherQueueKept;  // values of other client-side rendering queues
  bool iniKept;         // the shared settings INI's prefixed section
};

TEST_F(CsrCleanupHost, DocumentPropertiesOnACsrQueueCleansAtTheEnd) {
  const CsrQueueRow rows[] = {
      {"with its directory name: the queue's own values only", true, true, true},
      {"without it: the whole clean-up under the mutex", false, false, false},
  };
  for (const CsrQueueRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Adding the queue runs the connection's own clean-up: the places are filled after it.
    AddCsrQueue(row.dsName);
    Append("_kolt/QV48L856.ini", kCsrHostSection);
    PutQueueValues();
    HostResult r = Run("spooler docprops --root " + root +
                       " --printer '\\\\CSR|srv\\Full' --mode out --out " + dir + "/out.dm");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kCsrHostUserKey, kCsrHostQueue));
    EXPECT_EQ(HasValue(HKEY_CURRENT_USER, kCsrHostUserKey, kCsrHostOtherQueue), row.otherQueueKept);
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kCsrHostUserKey, u"Full"));
    // An application's user is no administrator: the machine's values are out of its reach.
    for (const char16_t* value : {kCsrHostQueue, kCsrHostOtherQueue, u"Full"})
      EXPECT_TRUE(HasValue(HKEY_LOCAL_MACHINE, kCsrHostMachineKey, value));
    EXPECT_EQ(Drive("_kolt/QV48L856.ini").find("CSR|") != std::string::npos, row.iniKept);
    HANDLE queue = test_machine::OpenPrinterHandle(kCsrHostQueue, true);
    ASSERT_NE(queue, nullptr);
    test_machine::AsAdministrator([&] { return DeletePrinter(queue); });
    ClosePrinter(queue);
  }
}

}  // namespace
