// A machine with one printer whose graphics DLL is the given shared object (or a dummy
// file), for the job and printer-DC tests.
#pragma once
#include <fstream>
#include <string>

#include "machine_fixture.h"
#include "winsub/host.h"
#include "winsub/spooler.h"

class GdiMachineTest : public MachineTest {
 protected:
  void InstallPrinter(const std::string& graphicsDll, const std::string& configDll) {
    winsub::host::DriverSpec driver;
    driver.name = u"KOLT Test Driver";
    std::string dummy = root_ + "/dummy.bin";
    std::ofstream(dummy) << "dummy";
    driver.driver = {graphicsDll.empty() ? dummy : graphicsDll, u"TESTGR.DLL"};
    driver.data = {dummy, u"TEST.DAT"};
    driver.config = {configDll.empty() ? dummy : configDll, u"TESTUI.DLL"};
    ASSERT_TRUE(winsub::host::AddDriver(driver));
    winsub::host::PrinterSpec printer;
    printer.name = u"Test Printer";
    printer.driver = driver.name;
    ASSERT_TRUE(winsub::host::AddPrinter(printer));
  }
  HANDLE OpenTestPrinter() {
    std::u16string name = u"Test Printer";
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE printer = nullptr;
    return OpenPrinterW(name.data(), &printer, &defaults) ? printer : nullptr;
  }
};
