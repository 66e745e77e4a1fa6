// The description file is found through the printer's driver and compiled from there.
#include <string>

#include "desc_test_support.h"
#include "description/desc_platform.h"
#include "faults.h"
#include "foundation/alloc.h"
#include "test_machine.h"
#include "winsub/errors.h"
#include "winsub/memory.h"
#include "winsub/spooler.h"

namespace {

// Follows a printer handle to the path of its description file and parses that file. SetUp
// installs a driver whose data file holds kModel, then a printer naming that driver. The tests
// open the printer, ask for the path, and own the returned string, which they release with
// FreeMem.
class DescDriverPath : public DescTest {
 protected:
  void SetUp() override {
    DescTest::SetUp();
    ASSERT_TRUE(test_machine::InstallDriver(u"KOLT Driver", kModel, u"KOLT0001.RPD"));
    ASSERT_TRUE(test_machine::AddPrinter(u"KOLT Printer", u"KOLT Driver"));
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
  // KOLT0001.RPD is 12 characters long; the folder before it is not checked.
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
  // The printer is opened before the loop, so the failures fall on the path lookup alone. FreeMem
  // also runs on the null of a failed run.
  FaultLoopResult loop = FailEachAllocation([&] {
    LPWSTR path = GetDescriptionFilePath(printer);
    FreeMem(path);
    return path != nullptr;
  });
  EXPECT_TRUE(loop.succeeded);
  ClosePrinter(printer);
}

}  // namespace
