// The description file is found through the printer's driver and compiled from there.
#include <fstream>
#include <string>

#include "desc_test_support.h"
#include "description/desc_platform.h"
#include "foundation/alloc.h"
#include "winsub/errors.h"
#include "winsub/faults.h"
#include "winsub/host.h"
#include "winsub/memory.h"
#include "winsub/spooler.h"

namespace {

class DescDriverPath : public DescTest {
 protected:
  void SetUp() override {
    DescTest::SetUp();
    winsub::host::DriverSpec driver;
    driver.name = u"KOLT Driver";
    int n = 0;
    for (auto* file : {&driver.driver, &driver.data, &driver.config}) {
      std::string name = "file" + std::to_string(n++);
      std::ofstream(root_ + "/" + name) << (file == &driver.data ? kModel : name);
      file->hostPath = root_ + "/" + name;
    }
    driver.driver.fileName = u"KOLTGR.DLL";
    driver.data.fileName = u"KOLT0001.RPD";
    driver.config.fileName = u"KOLTUI.DLL";
    ASSERT_TRUE(winsub::host::AddDriver(driver));
    winsub::host::PrinterSpec printer;
    printer.name = u"KOLT Printer";
    printer.driver = u"KOLT Driver";
    ASSERT_TRUE(winsub::host::AddPrinter(printer));
  }
  static constexpr const char* kModel =
      "*FileVersion: 9.01\n*OpenUI *RPD_rdmSheafer: PickOne\n*CloseUI: *RPD_rdmSheafer\n";
};

TEST_F(DescDriverPath, DataFileOfThePrintersDriver) {
  std::u16string name = u"KOLT Printer";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  LPWSTR path = GetDescriptionFilePath(printer);
  ASSERT_NE(path, nullptr);
  std::u16string text(path);
  EXPECT_GE(text.size(), 12u);
  EXPECT_EQ(text.substr(text.size() - 12), u"KOLT0001.RPD");
  DescCompilerState* state = ParseDescriptionFile(path);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(std::u16string(state->header->fileVersion), u"9.01");
  EXPECT_NE(state->header->firstItem, nullptr);
  FreeDescCompilerState(state);
  FreeMem(path);
  ClosePrinter(printer);
}

TEST_F(DescDriverPath, NoPathForABadHandle) { EXPECT_EQ(GetDescriptionFilePath(nullptr), nullptr); }

TEST_F(DescDriverPath, AllocationFailuresGiveNullAndLeakNothing) {
  std::u16string name = u"KOLT Printer";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  long long baseline = winsub::faults::LiveAllocations();
  LPWSTR path = nullptr;
  for (unsigned long long n = 1; n < 50 && !path; ++n) {
    winsub::faults::FailAllocationAt(n);
    path = GetDescriptionFilePath(printer);
    winsub::faults::FailAllocationAt(0);
    if (!path) {
      EXPECT_EQ(winsub::faults::LiveAllocations(), baseline) << n;
    }
  }
  ASSERT_NE(path, nullptr);
  FreeMem(path);
  EXPECT_EQ(winsub::faults::LiveAllocations(), baseline);
  ClosePrinter(printer);
}

}  // namespace
