// kolthost settings and rules: a printer's settings and the state of its rules (rows, built-in
// conditions, feed direction) after the changes given, on a fresh kind-0 context.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"
#include "context/printer_context.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "file_session.h"
#include "settings/defaults/item_defaults.h"
#include "settings/item_store.h"
#include "settings/rules/conditions.h"
#include "settings/rules/rule_eval.h"
#include "settings_session.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"

namespace {

std::string Int(long long value) { return std::to_string(value); }

// Key 0 means the setting has no keyword, so the table is not searched for it.
const char* RpdNameOfKey(WORD key) {
  const RpdNameRow* row = key ? FindRpdNameByKey(key) : nullptr;
  return row ? row->name : nullptr;
}

// The option is cut to 16 bits for the lookup, so -1 is looked up as 65535. A value without a
// symbol gives null, which the report shows as no name.
const char* ValueName(WORD id, long long option) {
  const ValueSymbol* symbol = FindOptionValue(id, static_cast<WORD>(option));
  return symbol ? symbol->name : nullptr;
}

}  // namespace

// Also the Setting of the reports of import and presets apply.
std::string SettingJson(PrinterContext* context, OptionItem* item) {
  WORD id = static_cast<WORD>(item->id);
  WORD key = static_cast<WORD>(item->key);
  // Only number settings have an option code and a value name; for the others both are null in the
  // report and the mapped value is not asked for.
  bool number = KindOfType(DescriptorType(item->descriptor)) == SettingKind::kNumber;
  long long option = number ? GetItemMappedValue(context, item) : 0;
  // Null when the printer's description has no node for this setting. "node" is then null, and
  // "disabled" and "hidden" are false because there is nothing to evaluate.
  const DescItem* node = DescFindItemNode(id, context);
  std::string out = "{\"id\": " + Int(id) + ", \"name\": " + JsonName(GetItemName(context, id)) +
                    ", \"rpdName\": " + JsonName(RpdNameOfKey(key)) + ", \"key\": " + Int(key) +
                    ", \"block\": " + Int(DescriptorBlock(item->descriptor)) +
                    ", \"offset\": " + Int(static_cast<long long>(item->offset)) +
                    ", \"size\": " + Int(DescriptorSize(item->descriptor)) +
                    ", \"type\": " + Int(DescriptorType(item->descriptor)) +
                    ", \"value\": " + JsonValue(item, context->settingsImage);
  out += ", \"option\": " + (number ? Int(option) : std::string("null"));
  out += ", \"valueName\": " + JsonName(number ? ValueName(id, option) : nullptr);
  out += ", \"node\": " + (node ? Int(DescItemRawType(id, context)) : std::string("null"));
  out += ", \"disabled\": " + JsonBool(node ? IsOptionDisabled(node, 0, context) : 0);
  out += ", \"hidden\": " + JsonBool(node ? IsOptionHidden(node, 0, context) : 0);
  // The lock is asked by id, so it is reported even for a setting without a node.
  out += ", \"locked\": " + JsonBool(IsKeptByLock(context, id)) + "}";
  return out;
}

namespace {

// A judge's value, or null for none.
std::string JudgeJson(uint64_t judge, PrinterContext* context) {
  // Keeps "no rule" apart from "a rule that is false": a link of 0 gives null, anything else gives
  // true or false.
  return judge ? JsonBool(EvaluateRuleCells(ImgLink<RuleCell>(judge), context)) : "null";
}

// Each option code's rule that applies: the first for that code.
std::string OptionsJson(const ConstraintRow& row, WORD settingId, PrinterContext* context) {
  std::string out;
  // Codes already reported. With rules for the codes 1, 2 and 1, the third is dropped because the
  // first rule for 1 is the one that applies.
  std::vector<int16_t> seen;
  for (const OptionRule* at = ImgLink<OptionRule>(row.optionRules); at;) {
    OptionRule rule = ImgRead(at);
    // Moves on before the shadow test. The for statement has no step of its own, so a continue
    // taken before this line would loop forever on the same rule.
    at = rule.next;
    // Codes are compared as signed 16-bit values, so 65535 and -1 count as the same code; the
    // report prints the code as stored.
    int16_t code = static_cast<int16_t>(rule.optionCode);
    bool shadowed = false;
    for (int16_t s : seen) shadowed = shadowed || s == code;
    if (shadowed) continue;
    seen.push_back(code);
    out += std::string(out.empty() ? "" : ", ") + "{\"code\": " + Int(rule.optionCode) +
           ", \"name\": " + JsonName(ValueName(settingId, rule.optionCode)) +
           ", \"disabled\": " + JudgeJson(rule.disableJudge, context) +
           ", \"hidden\": " + JudgeJson(rule.hideJudge, context) + "}";
  }
  return "[" + out + "]";
}

std::string AlertsJson(const ConstraintRow& row, PrinterContext* context) {
  std::string out;
  for (const AlertRule* at = ImgLink<AlertRule>(row.alerts); at;) {
    AlertRule rule = ImgRead(at);
    at = rule.next;
    const MessageRow* message = FindMessage(context, rule.messageId);
    // An alert without a judge never fires. This is the opposite of a forcing rule, which holds
    // when it has no judge.
    bool fires = rule.judge && EvaluateRuleCells(ImgLink<RuleCell>(rule.judge), context) != 0;
    out += std::string(out.empty() ? "" : ", ") + "{\"message\": " + Int(rule.messageId) +
           ", \"name\": " + JsonName(message ? message->name : nullptr) + ", \"fires\": " + JsonBool(fires) +
           "}";
  }
  return "[" + out + "]";
}

std::string ActionsJson(uint64_t first, PrinterContext* context) {
  std::string out;
  for (const TransactAction* at = ImgLink<TransactAction>(first); at;) {
    TransactAction action = ImgRead(at);
    at = action.next;
    // The kind decides what targetId means: a page is looked up among the page records, anything
    // else among the settings. An id that is not found still appears with its number and a null
    // name.
    bool page = action.kind == kActionPage;
    const PageRecord* record = page ? FindPageRecord(context, action.targetId) : nullptr;
    std::string name =
        page ? JsonName(record ? record->name : nullptr) : JsonName(GetItemName(context, action.targetId));
    out += std::string(out.empty() ? "" : ", ") + "{\"kind\": \"" + (page ? "page" : "setting") +
           "\", \"target\": " + Int(action.targetId) + ", \"name\": " + name +
           ", \"value\": " + Int(action.value) + "}";
  }
  return "[" + out + "]";
}

// The forcing rules as the evaluator would take them, without running any action: a rule
// on the judge of the rule before it is not asked again while that judge is false.
std::string TransactJson(const ConstraintRow& row, PrinterContext* context) {
  std::string out;
  uint64_t previousJudge = 0;
  bool previousHeld = true;
  for (const TransactRule* at = ImgLink<TransactRule>(row.transact); at;) {
    TransactRule rule = ImgRead(at);
    at = rule.next;
    // A rule without a judge holds. It is reported with "judge" null, so it can be told from one
    // whose judge was read as true.
    bool holds = true;
    if (rule.judge) holds = EvaluateRuleCells(ImgLink<RuleCell>(rule.judge), context) != 0;
    // "judge" shows this rule's own reading, while "fires" also looks at the rule before. If two
    // neighbouring rules share a judge and the first reading was false, the second does not fire,
    // whatever its own reading gives. Testing rule.judge first keeps rules without a judge from
    // matching the starting value 0.
    bool fires = holds && !(rule.judge && rule.judge == previousJudge && !previousHeld);
    // Updated for each rule, with or without a judge, so only the direct neighbour counts: in the
    // order A, B, A, the last rule is judged afresh.
    previousJudge = rule.judge;
    previousHeld = holds;
    out += std::string(out.empty() ? "" : ", ") + "{\"judge\": " + (rule.judge ? JsonBool(holds) : "null") +
           ", \"fires\": " + JsonBool(fires) + ", \"actions\": " + ActionsJson(rule.action, context) + "}";
  }
  return "[" + out + "]";
}

std::string RowJson(const ConstraintRow* at, PrinterContext* context) {
  ConstraintRow row = ImgRead(at);
  WORD key = static_cast<WORD>(row.rpdKey);
  // A row whose key is 0 or unknown is still reported, with a null name. Its setting id is then 0,
  // and the option names are looked up under that id.
  const RpdNameRow* rpd = key ? FindRpdNameByKey(key) : nullptr;
  WORD settingId = rpd ? rpd->settingId : 0;
  return "{\"key\": " + Int(row.rpdKey) + ", \"name\": " + JsonName(rpd ? rpd->name : nullptr) +
         ", \"disabled\": " + JudgeJson(row.disableJudge, context) +
         ", \"hidden\": " + JudgeJson(row.hideJudge, context) +
         ", \"options\": " + OptionsJson(row, settingId, context) +
         ", \"alerts\": " + AlertsJson(row, context) +
         ", \"firstAlert\": " + Int(FirstTrueAlertInList(ImgLink<AlertRule>(row.alerts), context)) +
         ", \"transact\": " + TransactJson(row, context) + "}";
}

// Every built-in condition with a keyword, in id order, read as a rule reads it. Reading
// RPD_ResolutionOverCheck re-derives the resolution and paper settings, so the conditions are
// read after the rows.
std::string ConditionsJson(PrinterContext* context) {
  // Both bounds are inclusive; they select the built-in conditions by setting id from the shared
  // keyword table.
  const WORD kFirstCondition = 743, kLastCondition = 934;
  std::vector<std::pair<WORD, const char*>> keywords;
  const TableVector<RpdNameRow>* names = GetRpdNameTable();
  for (WORD i = 0; i < names->count; ++i) {
    const RpdNameRow& row = names->rows[i];
    if (row.settingId < kFirstCondition || row.settingId > kLastCondition || !row.name) continue;
    bool known = false;
    // Several keywords may share one setting id. The first in table order is kept, so each
    // condition is read and reported once.
    for (const auto& k : keywords) known = known || k.first == row.settingId;
    if (!known) keywords.emplace_back(row.settingId, row.name);
  }
  // Pairs sort by id first, and the ids are unique by now, so the comparison never gets as far as
  // the keyword pointers.
  std::sort(keywords.begin(), keywords.end());
  std::string out;
  for (const auto& [id, keyword] : keywords) {
    // A rule of two cells, made on the spot: read the setting's value, then end. Going through the
    // evaluator gives the value a real rule would see.
    const RuleCell read[] = {{kRuleSettingValue, id}, {kRuleOperator, kOpEnd}};
    out += std::string(out.empty() ? "" : ", ") + "{\"id\": " + Int(id) +
           ", \"keyword\": " + JsonName(keyword) + ", \"value\": " + Int(EvaluateRuleCells(read, context)) +
           "}";
  }
  return "[" + out + "]";
}

// Leaves the JSON object open, so the caller has to add its own fields and the closing brace. sets
// is inserted as it stands and must already be JSON.
std::string Header(const SettingsSession& session, const std::string& sets) {
  return "{\"printer\": " + JsonString(session.printer) + ", \"as\": " + JsonString(session.form) +
         ", \"sets\": " + sets;
}

// The report is JSON with or without --json.
void Print(const std::string& document) { std::printf("%s\n", document.c_str()); }

}  // namespace

int SettingsCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  // Set before ParseSession is called, since that call is handed the session. RulesCommand leaves
  // the field alone.
  session.allowSave = true;
  if (int code = ParseSession("settings", args, true, &session)) return code;
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  // RunChanges runs here, while the header is being built, so the settings listed below already
  // carry the changes.
  std::string out = Header(session, RunChanges(&session)) + ", \"settings\": [";
  bool first = true;
  TableVector<OptionItem>* items = context->optionItems;
  for (WORD i = 0; i < items->count; ++i) {
    OptionItem* item = FindItemById(context, static_cast<WORD>(items->rows[i].id));
    if (!item) continue;
    // An empty filter list shows every setting; otherwise a setting must match one of the ids in
    // it.
    bool shown = session.shown.empty();
    for (WORD id : session.shown) shown = shown || id == item->id;
    if (!shown) continue;
    out += (first ? "" : ", ") + SettingJson(context, item);
    first = false;
  }
  out += "]";
  bool refused = false;
  // Saves after the settings were listed and adds its part to the same object. The refusal comes
  // back through the flag, so the report is printed in full either way.
  out += SaveSession(&session, &refused) + "}";
  CloseSession(&session);
  Print(out);
  // A refused write is the system failing to keep the settings.
  return refused ? 1 : 0;
}

int RulesCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  if (int code = ParseSession("rules", args, false, &session)) return code;
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  std::string out = Header(session, RunChanges(&session)) + ", \"rows\": [";
  bool first = true;
  // Each row's link to the next is read through ImgRead, as RowJson does for the row itself, and
  // not through the pointer directly.
  for (const ConstraintRow* at = ImgFirstRow(static_cast<const DescImage*>(context->descImage)); at;
       at = ImgRead(at).next) {
    out += (first ? "" : ", ") + RowJson(at, context);
    first = false;
  }
  out += "], \"conditions\": " + ConditionsJson(context);
  // Asked after the conditions, so it reflects the settings as they stand once those have been
  // read.
  out += ", \"feedDirection\": " + Int(GetFinishingFeedDirection(context)) + "}";
  CloseSession(&session);
  Print(out);
  return 0;
}
