/*
 * Sets up a simulated machine on which tests can enable and disable the graphics driver. SetUp
 * attaches the libraries, installs the driver and opens a printer. Devmode combines that printer's
 * stored settings with chosen values, and Enable passes the resulting bytes to DrvEnablePDEV and
 * remembers the instance. TearDown disables the instances still remembered, then undoes the setup
 * in reverse.
 */
#include "gr_machine.h"

#include <fstream>
#include <sstream>

#include "context/context_cache.h"
#include "context/library_state.h"
#include "context/printer_context.h"
#include "gr64/graphics_variant.h"
#include "pdev/graphics_dll.h"
#include "pdev/hooks.h"
#include "pdev/pdev.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "test_machine.h"
#include "winsub/host.h"

namespace {
const char16_t kDriver[] = u"MELVO fendal LT K3300 KOLT";
// Stands for the graphics DLL's module handle, which an instance only needs to exist.
int gModuleMark;
}  // namespace

void GrMachineTest::SetUp() {
  MachineTest::SetUp();
  ASSERT_TRUE(winsub::host::UseManualClock(1000000, 1700000000000LL));
  LibraryProcessAttach(reinterpret_cast<HINSTANCE>(&gModuleMark),
                       GraphicsLibraryVariant());  // as the graphics DLL registers itself
  GraphicsProcessAttach(reinterpret_cast<HMODULE>(&gModuleMark));
  // The sample is read only when the constructor got no text; binary mode keeps its bytes
  // unchanged.
  if (model_.empty()) {
    std::ifstream in(SourcePath("samples/KOLTFEND.RPD"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    model_ = text.str();
  }
  ASSERT_TRUE(test_machine::InstallDriver(kDriver, model_, u"KOLTFEND.RPD"));
  ASSERT_TRUE(test_machine::AddPrinter(printerName_, kDriver));
  printer_ = test_machine::OpenPrinterHandle(printerName_);
  ASSERT_NE(printer_, nullptr);
}

void GrMachineTest::TearDown() {
  // Instances go first, while the printer and libraries are still there. Disable is not used here
  // because it erases from the list being walked.
  for (Pdev* pdev : enabled_) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  enabled_.clear();
  if (printer_) ClosePrinter(printer_);
  GraphicsProcessDetach();
  LibraryProcessDetach();
  MachineTest::TearDown();
}

std::vector<BYTE> GrMachineTest::Devmode(const std::vector<std::pair<WORD, long long>>& values) {
  // Each DEVMODE starts from the printer's stored settings, not from what an earlier
  // instance left in a cached context.
  FlushContextCache(1);
  PrinterContext* context = AcquirePrinterContext(printer_, printer_, nullptr, 0x10000);
  EXPECT_NE(context, nullptr);
  if (!context) return {};
  for (const auto& [id, value] : values) SetItemValue(context, id, static_cast<INT_PTR>(value));
  // Must follow the SetItemValue calls, which change the context's items; this carries them into
  // the image copied below.
  SyncDevmodeFromSettings(context->settingsImage, context, 2);
  // Copied out because the image goes away with the context.
  std::vector<BYTE> devmode(context->settingsImage, context->settingsImage + kDevmodeBytes);
  // Destroyed, not released: a cached context would carry these values to the next one.
  DestroyPrinterContext(context, kDestroyNowReason);
  return devmode;
}

Pdev* GrMachineTest::Enable(std::vector<BYTE>* devmode) {
  gdiinfo_ = GDIINFO{};
  devinfo_ = DEVINFO{};
  // Non-null marks, so the check below shows that the driver cleared each entry.
  HSURF patterns[3] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(2), reinterpret_cast<HSURF>(3)};
  DHPDEV dhpdev = DrvEnablePDEV(devmode ? reinterpret_cast<DEVMODEW*>(devmode->data()) : nullptr, nullptr, 3,
                                patterns, sizeof gdiinfo_, reinterpret_cast<ULONG*>(&gdiinfo_),
                                sizeof devinfo_, &devinfo_, nullptr, nullptr, printer_);
  auto* pdev = reinterpret_cast<Pdev*>(dhpdev);
  if (pdev) {
    enabled_.push_back(pdev);
    for (HSURF pattern : patterns) EXPECT_EQ(pattern, nullptr);
  }
  return pdev;
}

Pdev* GrMachineTest::Enable(const std::vector<std::pair<WORD, long long>>& values) {
  std::vector<BYTE> devmode = Devmode(values);
  return Enable(&devmode);
}

void GrMachineTest::Disable(Pdev* pdev) {
  // Forgotten first, so TearDown does not disable it a second time.
  std::erase(enabled_, pdev);
  DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
}
