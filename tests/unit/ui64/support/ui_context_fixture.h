// An interface-mode context of the sample printer in context_, made at set-up after what
// PrepareMachine puts on the machine and destroyed at tear-down: the ground of most of the
// interface DLL's tests. A fixture whose tests make the context themselves (with flags, driver
// information or another printer) passes kByTest and uses InterfaceContext.
#pragma once
#include <gtest/gtest.h>

#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "ui_fixture.h"

class UiContextTest : public UiTest {
 protected:
  enum ContextMaking { kAtSetUp, kByTest };
  explicit UiContextTest(ContextMaking making = kAtSetUp) : making_(making) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UiTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(PrepareMachine());
    if (making_ == kByTest) return;
    context_ = InterfaceContext(printer_);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    DestroyContext();
    UiTest::TearDown();
  }
  // What the machine holds before the context is made; nothing here.
  virtual void PrepareMachine() {}

  // A new interface-mode context of printer, the caller's to destroy.
  static PrinterContext* InterfaceContext(HANDLE printer, WORD flags = 0,
                                          const DRIVER_INFO_3W* driver = nullptr) {
    return CreatePrinterContext(printer, printer, nullptr, flags, kModeInterface, 0, nullptr, driver);
  }
  // context_ becomes a context of printer; the one before is destroyed first.
  void ReplaceContext(HANDLE printer) {
    DestroyContext();
    context_ = InterfaceContext(printer);
    ASSERT_NE(context_, nullptr);
  }
  // For a tear-down that must end the context before it undoes its own set-up.
  void DestroyContext() {
    if (context_) DestroyPrinterContext(context_, kDestroyNowReason);
    context_ = nullptr;
  }

  PrinterContext* context_ = nullptr;

 private:
  ContextMaking making_;
};
