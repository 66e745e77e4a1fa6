// Contexts of the model family's two drivers for the paper-size module's tests, with the
// display unit, the inch custom-size mode and the page controls at hand.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "../settings/settings_fixture.h"
#include "foundation/library_variant.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "test_machine.h"

// The model list's entries: position 0 keeps the default limits, position 1 has its own.
inline const char16_t kFirstModel[] = u"MELVO fendal LT K3300 KOLT";
inline const char16_t kSecondModel[] = u"MELVO fendal LT K4400 KOLT";

class PaperSizeTest : public SettingsTest {
 protected:
  void TearDown() override {
    RegisterLibraryVariant(nullptr);
    SettingsTest::TearDown();
  }
  // A kind-0 context of a new printer of the named driver.
  PrinterContext* OpenModel(const std::u16string& driver) {
    EXPECT_TRUE(test_machine::InstallDriver(driver, "*FileVersion: 9.01\n", u"KOLTMODEL.RPD"));
    std::u16string name = u"Paper" + std::u16string(1, static_cast<char16_t>(u'0' + printers_++));
    EXPECT_TRUE(test_machine::AddPrinter(name, driver));
    HANDLE printer = OpenAnother(name);
    context_ = printer ? Acquire(printer) : nullptr;
    return context_;
  }
  // Lengths shown in inches (0.01 inch) or millimetres (0.1 mm).
  void ShowInches(bool inches) { SetItemValue(context_, kSetting_rdmDspUnit, inches ? 1 : 0); }
  // The user paper size shown in inches while the input dialog edits the paper size.
  void EnterInchMode() {
    ShowInches(true);
    SetItemValue(context_, kSetting_dmPaperSize, 256);
    SetItemValue(context_, kSetting_wdmInputFreeSizeType, 1);
  }
  // The context's own copy of a control, which the framework writes at run time.
  ControlRecord* Control(WORD pageId, WORD controlId) {
    const PageRecord* page = FindPageRecord(context_, pageId);
    return page ? const_cast<ControlRecord*>(FindControlById(context_, page, controlId)) : nullptr;
  }
  INT_PTR Value(WORD settingId) { return GetItemValue(context_, settingId); }
};
