// The installation worker: which steps each install type runs (seen in the printer data, the
// settings INI and the caller's DEVMODE buffer), and a worker without a context doing nothing.
#include "ui64/install/install_worker.h"

#include <string>
#include <vector>

#include "context/printer_context.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/locks.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "ui64/entry/context_variant.h"
#include "ui64/install/install_data.h"
#include "ui_context_fixture.h"
#include "wide_text.h"
#include "winsub/host.h"

namespace {

// Runs the installation worker once per install type on a fresh printer and judges it by the
// traces it leaves. Install fetches the printer and driver information, takes the install flag and
// then the mutex, and calls InstallPrinterData. Has and WorkerIniText read the printer data and
// the INI afterwards. The caller's DEVMODE buffer is filled with this byte beforehand, so a write
// shows up as a changed buffer.
constexpr BYTE kUntouched = 0xCD;

class InstallWorkerTest : public UiContextTest {
 protected:
  InstallWorkerTest() : UiContextTest(kByTest) {}
  // Runs the worker as its callers do: under the install flag (not for a user reinstall) and
  // the global mutex, with the spooler's information of the printer.
  int Install(HANDLE printer, int type, DEVMODEW* output) {
    auto* info = static_cast<PRINTER_INFO_2W*>(QueryPrinterAlloc(printer, 2));
    auto* driver = static_cast<DRIVER_INFO_3W*>(QueryDriverAlloc(printer, 3));
    int result = 0;
    if (type == kInstallUserReinstall) {
      result = InstallPrinterData(printer, info, driver, type, output);
    } else {
      // The scope object is declared before the mutex is taken and destroyed after it is released,
      // so the flag covers the whole locked stretch.
      InstallWorkScope installWork;
      WaitGlobalMutex(nullptr);
      result = InstallPrinterData(printer, info, driver, type, output);
      ReleaseGlobalMutex(nullptr);
    }
    // Both blocks were allocated for this function, and the worker uses the raw pointers, so they
    // are freed only after it has returned.
    FreeMem(info);
    FreeMem(driver);
    return result;
  }
  static bool Has(const std::u16string& printer, const std::u16string& name) {
    for (const auto& entry : winsub::host::ListPrinterData(printer))
      if (entry.name == name) return true;
    return false;
  }
  // A key of the printer's section in the INI the worker writes as its user INI.
  std::u16string WorkerIniText(HANDLE printer, const char16_t* key) {
    // The scope must be open before the path is asked for, so that the path is looked up under the
    // same flag as in the worker.
    InstallWorkScope installWork;
    PrinterContext* context = MakeContext(printer);
    if (!context) return u"<no context>";
    // Path and section are copied into strings here because they are still needed after EndContext
    // has released the context.
    std::u16string path = UserIniPath(context), section = PrinterNameWithServer(context);
    EndContext(context);
    WCHAR text[64] = {};
    IniGetString(section.c_str(), key, u"", text, 64, path.c_str());
    return text;
  }
};

TEST_F(InstallWorkerTest, EachTypeRunsItsSteps) {
  struct Case {
    int type;
    bool writesDevmode;
    bool publishesNames;  // printer and driver names
    bool localSteps;      // driver files, bidi values reset
    bool logFileName;
    bool installVersion;  // DrvInstVersion in the worker's INI
  };
  // User reinstall leaves none of these traces. Initialize and first use of a connection leave
  // just the version, and a connection differs from the driver default only in the DEVMODE.
  const Case cases[] = {
      {kInstallDriverDefault, true, true, true, true, false},
      {kInstallConnection, false, true, true, true, false},
      {kInstallInitialize, false, false, false, false, true},
      {kInstallDeployment, true, true, true, true, false},
      {kInstallUserReinstall, false, false, false, false, false},
      {kInstallConnectionFirstUse, false, false, false, false, true},
  };
  std::vector<BYTE> driverDefault;
  for (const Case& c : cases) {
    // The digit is made by adding the type to '0', which works for types 0 to 9. A printer for
    // each type keeps one row's values out of the next.
    std::u16string name = u"Type" + std::u16string(1, u'0' + c.type);
    ASSERT_TRUE(test_machine::AddPrinter(name, kUiDriver));
    HANDLE printer = Open(name);
    ASSERT_NE(printer, nullptr);
    std::vector<BYTE> buffer(kDevmodeBytes, kUntouched);
    EXPECT_EQ(Install(printer, c.type, reinterpret_cast<DEVMODEW*>(buffer.data())), 1) << c.type;
    bool written = buffer != std::vector<BYTE>(kDevmodeBytes, kUntouched);
    EXPECT_EQ(written, c.writesDevmode) << c.type;
    // Types 0 and 5 hand out the same default.
    if (c.writesDevmode && driverDefault.empty()) driverDefault = buffer;
    // The first writing row compares the buffer with itself; the deployment row makes the real
    // comparison.
    if (c.writesDevmode) EXPECT_EQ(buffer, driverDefault) << c.type;
    for (const char16_t* value : {u"KOLTPrinterName", u"DriverName"})
      EXPECT_EQ(Has(name, value), c.publishesNames) << c.type << " " << Narrow(value);
    for (const char16_t* value : {u"SPLUserModePrinterDriver", u"BidiFlag", u"BidiExFlag", u"BidiFunc"})
      EXPECT_EQ(Has(name, value), c.localSteps) << c.type << " " << Narrow(value);
    EXPECT_EQ(Has(name, u"LogFileName"), c.logFileName) << c.type;
    EXPECT_EQ(WorkerIniText(printer, u"DrvInstVersion") == u"9.01", c.installVersion) << c.type;
  }
}

TEST_F(InstallWorkerTest, WithoutAContextNothingIsDone) {
  std::vector<BYTE> buffer(kDevmodeBytes, kUntouched);
  {
    InstallWorkScope installWork;
    // With a null printer no context can be made, so the answer is 0 instead of the 1 expected in
    // the table test.
    EXPECT_EQ(InstallPrinterData(nullptr, nullptr, nullptr, kInstallDriverDefault,
                                 reinterpret_cast<DEVMODEW*>(buffer.data())),
              0);
  }
  EXPECT_EQ(buffer, std::vector<BYTE>(kDevmodeBytes, kUntouched));
  // Read after the inner block has closed, this shows that the flag is down again even when the
  // worker gave up early.
  EXPECT_EQ(InstallWorkActive(), 0);
}

TEST_F(InstallWorkerTest, OnlyALocalQueueIsRegisteredInTheModelDatabase) {
  const std::u16string database = u"C:\\Windows\\System32\\qevdb.ini";
  ASSERT_TRUE(test_machine::WriteDriveFile(test_machine::kDriverDir + u"QV48L855.ini",
                                           "[Models1]\r\nMELVO fendal LT K3300 KOLT=fendal LT K3300\r\n"
                                           "[fendal LT K3300]\r\nResDll=QV71N876.dll\r\n"));
  ASSERT_TRUE(test_machine::AddConnection(u"\\\\srv\\Shared", u"srv", kUiDriver));
  HANDLE connection = Open(u"\\\\srv\\Shared");
  ASSERT_NE(connection, nullptr);
  // Both queues get the same install type, so the connection is the only difference. A null buffer
  // is fine because this type writes no DEVMODE.
  EXPECT_EQ(Install(connection, kInstallConnection, nullptr), 1);
  // This has to be checked before the local queue is installed, since that call creates the file.
  EXPECT_FALSE(test_machine::DriveFileExists(database));
  EXPECT_EQ(Install(printer_, kInstallConnection, nullptr), 1);
  EXPECT_NE(test_machine::ReadDriveFile(database).find("fendal LT K3300"), std::string::npos)
      << test_machine::ReadDriveFile(database);
}

}  // namespace
