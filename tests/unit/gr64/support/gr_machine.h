// A machine with the sample model's driver and a printer of it, the common library attached
// as the graphics DLL's DllMain attaches it, and DEVMODEs made from the printer's settings
// with chosen values, for the tests that enable device instances.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "machine_fixture.h"
#include "winsub/ddi.h"
#include "winsub/windows.h"

struct Pdev;

class GrMachineTest : public MachineTest {
 protected:
  // The driver's description text (the sample model's when empty) and the printer's name.
  explicit GrMachineTest(std::string model = {}, std::u16string printerName = u"Sample")
      : model_(std::move(model)), printerName_(std::move(printerName)) {}
  void SetUp() override;
  void TearDown() override;

  // The printer's default DEVMODE (1236 bytes) with these stored values written first.
  std::vector<BYTE> Devmode(const std::vector<std::pair<WORD, long long>>& values = {});
  // DrvEnablePDEV over the sample printer with that DEVMODE (null: none); GDIINFO and DEVINFO
  // land in gdiinfo_ and devinfo_.
  Pdev* Enable(std::vector<BYTE>* devmode);
  Pdev* Enable(const std::vector<std::pair<WORD, long long>>& values = {});
  void Disable(Pdev* pdev);

  HANDLE printer_ = nullptr;
  GDIINFO gdiinfo_{};
  DEVINFO devinfo_{};
  std::vector<Pdev*> enabled_;

 private:
  std::string model_;
  std::u16string printerName_;
};
