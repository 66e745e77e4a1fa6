// An interface-mode context of the sample printer in context_, made at set-up after what
// PrepareMachine puts on the machine and destroyed at tear-down: the ground of most of the
// interface DLL's tests. A fixture whose tests make the context themselves (with flags, driver
// information or another printer) passes kByTest and uses InterfaceContext. Any other context a
// test needs (beside context_, or for one step) comes from MakeContext: the fixture destroys it
// at tear-down, also when the test stops early, unless the test ends it with EndContext first.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
    DestroyAllContexts();
    UiTest::TearDown();
  }
  // What the machine holds before the context is made; nothing here.
  virtual void PrepareMachine() {}

  // A new interface-mode context of printer, the caller's to destroy.
  static PrinterContext* InterfaceContext(HANDLE printer, WORD flags = 0,
                                          const DRIVER_INFO_3W* driver = nullptr) {
    return CreatePrinterContext(printer, printer, nullptr, flags, kModeInterface, 0, nullptr, driver);
  }
  // A context of printer beside context_ (interface mode unless the caller's mode word says
  // otherwise), or null; the fixture's until EndContext or tear-down.
  PrinterContext* MakeContext(HANDLE printer, WORD flags = 0, DWORD mode = kModeInterface) {
    PrinterContext* context =
        CreatePrinterContext(printer, printer, nullptr, flags, mode, 0, nullptr, nullptr);
    if (context) extras_.push_back(context);
    return context;
  }
  // Destroys a context of MakeContext now, for a step that needs it gone before the next.
  void EndContext(PrinterContext* context) {
    auto found = std::find(extras_.begin(), extras_.end(), context);
    if (found == extras_.end()) return;
    extras_.erase(found);
    DestroyPrinterContext(context, kDestroyNowReason);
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
  // context_, then the contexts of MakeContext in the order they were made.
  void DestroyAllContexts() {
    DestroyContext();
    for (PrinterContext* context : extras_) DestroyPrinterContext(context, kDestroyNowReason);
    extras_.clear();
  }

  PrinterContext* context_ = nullptr;

 private:
  ContextMaking making_;
  std::vector<PrinterContext*> extras_;
};
