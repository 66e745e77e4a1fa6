// The rule evaluator on synthetic models of 100, 1,000 and 2,000 settings with option rules,
// forcing rules and alerts, one judge in twenty also reading a built-in condition (the sheet
// orientation or the resolution over-check, which re-derives the resolution and paper
// settings): one change as a property sheet makes it, and every disabled and hidden judge of
// the model.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "context/printer_context.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/locks.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/values/value_checks.h"
#include "synthetic_model.h"
#include "tables/model_tables.h"
#include "winsub/host.h"
#include "winsub/machine.h"
#include "winsub/spooler.h"

namespace {

constexpr uint32_t kSeed = 20261212;

struct Change {
  WORD id;
  WORD codes[3];
};

struct RuleModel {
  PrinterContext* context = nullptr;
  std::vector<Change> changes;
};

bool IsNumberSetting(PrinterContext* context, WORD id) {
  OptionItem* item = FindItemById(context, id);
  DWORD type = item ? DescriptorType(item->descriptor) : 0;
  return (type >= 1 && type <= 6) || (type >= 16 && type <= 47);
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Installs a driver over the synthetic description of that size, adds a printer of it and
// makes a kind-0 context; once per size and run.
const RuleModel& ModelOf(int settings) {
  static std::map<int, RuleModel> models;
  auto found = models.find(settings);
  if (found != models.end()) return found->second;
  RuleModel& model = models[settings];
  SyntheticModel synthetic = MakeSyntheticModel(settings, kSeed, true, true);
  std::string name = "Rules" + std::to_string(settings);
  std::string data = winsub::machine::Root() + "/" + name + ".rpd";
  std::string driverFile = winsub::machine::Root() + "/driver-file.bin";
  FILE* file = std::fopen(data.c_str(), "wb");
  FILE* driver = std::fopen(driverFile.c_str(), "wb");
  if (!file || !driver) {
    if (file) std::fclose(file);
    if (driver) std::fclose(driver);
    return model;
  }
  std::string text = WriteDescription(synthetic);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  std::fputs("driver", driver);
  std::fclose(driver);
  winsub::machine::SetSetting("user.admin", "1");
  winsub::host::DriverSpec spec;
  spec.name = Wide(name);
  spec.driver = {driverFile, u"KOLTGR.DLL"};
  spec.data = {data, Wide(name) + u".RPD"};
  spec.config = {driverFile, u"KOLTUI.DLL"};
  winsub::host::PrinterSpec printerSpec;
  printerSpec.name = Wide(name);
  printerSpec.driver = spec.name;
  std::u16string printerName = printerSpec.name;
  HANDLE printer = nullptr;
  if (!winsub::host::AddDriver(spec) || !winsub::host::AddPrinter(printerSpec) ||
      !OpenPrinterW(printerName.data(), &printer, nullptr))
    return model;
  InitLibraryLocks();
  model.context = CreatePrinterContext(printer, printer, nullptr, 0, kModeExcApi, 0, nullptr, nullptr);
  if (!model.context) return model;
  for (const SyntheticSetting& setting : synthetic.settings) {
    Change change{FindRpdName(setting.rpdName.c_str())->settingId, {}};
    // A sheet sets text and raw settings by other means than an option code.
    if (!IsNumberSetting(model.context, change.id)) continue;
    for (int c = 0; c < 3; ++c)
      change.codes[c] =
          FindOptionValueByName(setting.choices[static_cast<size_t>(c)].symbol.c_str())->optionCode;
    model.changes.push_back(change);
  }
  return model;
}

// A change as a property sheet makes it: the code mapped in and checked; a valid value is
// written, its alert asked and its forcing rules run.
// 1 when the value was written.
int ChangeSetting(PrinterContext* context, WORD id, WORD code) {
  OptionItem* item = FindItemById(context, id);
  INT_PTR stored = MapValueIn(context, item, code);
  int check = CheckOptionValueById(item, id, static_cast<DWORD>(stored), context);
  if (check != kCheckValid && check != kCheckHidden) return 0;
  SetItemMappedValue(context, item, code);
  benchmark::DoNotOptimize(GetFirstTrueAlert(DescItemNode(id, context), context));
  benchmark::DoNotOptimize(ApplyTransactRulesById(context, id));
  return 1;
}

void BM_RuleChange(benchmark::State& run) {
  const RuleModel& model = ModelOf(static_cast<int>(run.range(0)));
  if (!model.context) {
    run.SkipWithError("no context");
    return;
  }
  size_t next = 0, round = 0;
  int64_t written = 0;
  for (auto _ : run) {
    const Change& change = model.changes[next];
    written += ChangeSetting(model.context, change.id, change.codes[(round + next) % 3]);
    if (++next == model.changes.size()) next = 0, ++round;
  }
  run.SetItemsProcessed(static_cast<int64_t>(run.iterations()));
  // The share of changes the check let through (the rest stop after the check).
  run.counters["written"] = static_cast<double>(written) / static_cast<double>(run.iterations());
}
BENCHMARK(BM_RuleChange)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Every row's own disable and hide judge and those of each of its option rules.
void BM_RuleFullCheck(benchmark::State& run) {
  const RuleModel& model = ModelOf(static_cast<int>(run.range(0)));
  if (!model.context) {
    run.SkipWithError("no context");
    return;
  }
  PrinterContext* context = model.context;
  const ConstraintRow* first = ImgFirstRow(static_cast<const DescImage*>(context->descImage));
  for (auto _ : run) {
    LONG sum = 0;
    for (const ConstraintRow* row = first; row; row = ImgRead(row).next) {
      sum += EvaluateDisableJudge(row, 0, context) + EvaluateHideJudge(row, 0, context);
      for (const OptionRule* rule = ImgLink<OptionRule>(ImgRead(row).optionRules); rule;) {
        OptionRule copy = ImgRead(rule);
        sum += EvaluateRuleCells(ImgLink<RuleCell>(copy.disableJudge), context) +
               EvaluateRuleCells(ImgLink<RuleCell>(copy.hideJudge), context);
        rule = copy.next;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RuleFullCheck)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
