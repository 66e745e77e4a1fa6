// The interface DLL's code run in the test process as the DLL runs it: its variant attached,
// the sample model's driver installed and its printer "Sample" added by an administrator.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/library_state.h"
#include "machine_fixture.h"
#include "settings/devmode/devmode_layout.h"
#include "test_machine.h"
#include "ui64/entry/context_variant.h"
#include "winsub/host.h"
#include "winsub/spooler.h"

inline constexpr char16_t kUiDriver[] = u"MELVO fendal LT K3300 KOLT";
inline constexpr char16_t kUiPrinter[] = u"Sample";

class UiTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(winsub::host::UseManualClock(1000000, 1700000000000LL));
    LibraryProcessAttach(nullptr, InterfaceLibraryVariant());
    ASSERT_TRUE(test_machine::InstallDriverFromHostFile(kUiDriver, SourcePath("samples/KOLTFEND.RPD"),
                                                        u"KOLTFEND.RPD"));
    ASSERT_TRUE(test_machine::AddPrinter(kUiPrinter, kUiDriver));
    test_machine::SetAdministrator(true);
    printer_ = Open(kUiPrinter);
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    for (HANDLE printer : opened_) ClosePrinter(printer);
    test_machine::SetAdministrator(false);
    LibraryProcessDetach();
    MachineTest::TearDown();
  }
  HANDLE Open(const std::u16string& name, bool allAccess = true) {
    HANDLE printer = test_machine::OpenPrinterHandle(name, allAccess);
    if (printer) opened_.push_back(printer);
    return printer;
  }
  // A whole DEVMODE buffer of the driver's size.
  static std::vector<BYTE> DevmodeBuffer() { return std::vector<BYTE>(kDevmodeBytes + 64, 0); }
  static DEVMODEW* AsDevmode(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

  HANDLE printer_ = nullptr;
  std::vector<HANDLE> opened_;
};
