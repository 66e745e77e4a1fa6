// A printer context with its work area and a model record for the services' tests, built
// by hand so that each test sets only the slots it needs, without a created context.
#pragma once
#include <memory>

#include "context/printer_context.h"
#include "foundation/context_records.h"

struct TestContext {
  PrinterContext context{};
  ContextWorkArea area{};
  ModelSlot model[67]{};

  explicit TestContext(HANDLE printer = nullptr) {
    context.printerHandle = printer;
    context.workArea = &area;
    context.modelRecord = model;
    area.mutexUseFlag = 1;
    area.adminCheckFlag = 1;
    SetModelText(kModelSlotUserIniName, "QV48L856.ini");
    SetModelText(kModelSlotFallbackDriverName, "JP");
    SetModelText(kModelSlotDriverIniName, "QV48L855.ini");
  }
  void SetModelText(int slot, const char* text) { model[slot].text = text; }
  PrinterContext* operator->() { return &context; }
  PrinterContext* get() { return &context; }
};

inline std::unique_ptr<TestContext> MakeTestContext(HANDLE printer = nullptr) {
  return std::make_unique<TestContext>(printer);
}
