// The device store's tests: the sample model's printer, opened with all access by an
// administrator, fresh kind-0 contexts destroyed rather than parked, and helpers for its
// printer data, the per-user INI and the spooler's call log.
#pragma once
#include <string>
#include <vector>

#include "context_machine.h"
#include "foundation/context_records.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"

class StoreTest : public ContextTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new kind-0 context of the printer (the administrator's handle unless another is given).
  PrinterContext* Fresh(HANDLE printer = nullptr);
  void Destroy(PrinterContext* context);
  // A handle of the printer as a standard user opens it.
  HANDLE OpenAsStandardUser();

  // The value's bytes, or "<missing>".
  std::string Data(const std::u16string& name);
  DWORD DataType(const std::u16string& name);
  void PutData(const std::u16string& name, const std::string& bytes, DWORD type = REG_BINARY);
  void DropData(const std::u16string& name);
  // Drops the font-list counts the fixture's first context seeded, as on a new printer.
  void ForgetFontLists();

  // Value names of the logged calls of one function since the last reset, in order.
  std::vector<std::u16string> Logged(const char* function);
  std::vector<winsub::spooler::PrinterDataCall> LoggedCalls(const char* function);

  // A key of the printer's section of the per-user INI ("<missing>" when absent).
  std::u16string Ini(PrinterContext* context, const std::u16string& key);
  void PutIni(PrinterContext* context, const std::u16string& key, const std::u16string& value);
  // The per-user INI's bytes as the machine's disk holds them.
  std::string IniBytes(PrinterContext* context);
  void PutIniBytes(PrinterContext* context, const std::string& bytes);

  static const char16_t kPrinter[];
  HANDLE printer_ = nullptr;
  std::vector<PrinterContext*> contexts_;
};
