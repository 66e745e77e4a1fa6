// An exclusive handle over the sample model, for the engine's tests: the steps of a new base and
// of an update as the settings-check API takes them, and the texts they leave.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "context_machine.h"
#include "exc/command_engine.h"

// Description items the sample model lacks or gives in another form, for the commands whose
// values come from description items.
extern const char kExcFixtureItems[];

// Puts a command table in place of the built-in one for a scope.
struct CommandTableOverride {
  explicit CommandTableOverride(const TableVector<PjlCommandRow>* table) { OverrideExcCommandTable(table); }
  ~CommandTableOverride() { OverrideExcCommandTable(nullptr); }
  CommandTableOverride(const CommandTableOverride&) = delete;
  CommandTableOverride& operator=(const CommandTableOverride&) = delete;
};

class ExcEngineTest : public ContextTest {
 protected:
  void TearDown() override;
  // Installs the sample model with extra description text and opens a handle on a new printer.
  void OpenHandle(const std::string& extra = kExcFixtureItems);
  // Installs the fuller sample model as it stands and opens a handle on a new printer.
  void OpenFullModelHandle();
  void CloseHandle();
  void OpenPrinterHandle();
  int LoadBase(const std::string& text);
  int Update(const std::string& line);
  std::string BaseText() const;
  // The pending change list, dropped as a read does.
  std::string TakeChanges();
  int32_t Recorded(DWORD id) const;
  bool IsSet(DWORD id) const;

  static std::string Line(const std::string& name, const std::string& value);
  // The (name, value) pairs of a command text.
  static std::vector<std::pair<std::string, std::string>> Lines(const std::string& text);
  // A base with the four required commands and the lines given.
  static std::string BaseWith(const std::string& lines = "");

  PrinterContext* Context() const { return handle_.context; }
  ExclusiveHandle handle_{};
  BYTE flags_[kExcRecordCount] = {};
  int32_t values_[kExcRecordCount] = {};
  int printers_ = 0;
};
