// A printer context over a compiled description snippet, for the settings core's tests.
#pragma once
#include <string>

#include "context_machine.h"
#include "foundation/context_records.h"

class SettingsTest : public ContextTest {
 protected:
  // Installs a driver with description (the model's version line is prepended) and creates a
  // kind-0 context of a new printer over it.
  PrinterContext* Open(const std::string& description = "") {
    InstallDriver(std::string("*FileVersion: 9.01\n") + description);
    HANDLE printer = AddPrinter(u"P" + std::u16string(1, static_cast<char16_t>(u'0' + printers_++)));
    context_ = Acquire(printer);
    return context_;
  }
  void TearDown() override {
    if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
    context_ = nullptr;
    ContextTest::TearDown();
  }
  PrinterContext* context_ = nullptr;
  int printers_ = 0;
};
