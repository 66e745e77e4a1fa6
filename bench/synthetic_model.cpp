// The synthetic model generator. Names come from the model's own vocabulary, so that the
// compiler resolves every one of them; a small linear congruential generator makes the
// choices, so the same seed gives the same files on every machine.
#include "synthetic_model.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "tables/model_tables.h"

namespace {

struct Random {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

std::vector<std::string> SettingNames() {
  std::vector<std::string> names;
  const TableVector<RpdNameRow>* table = GetRpdNameTable();
  for (WORD i = 0; i < table->count; ++i) {
    const RpdNameRow& row = table->rows[i];
    if (row.settingId != 0 && std::strncmp(row.name, "RPD_", 4) == 0) names.emplace_back(row.name);
  }
  return names;
}

// Value symbols by the name that finds them first, so that each stands for one code.
std::vector<std::string> ChoiceSymbols() {
  std::vector<std::string> symbols;
  std::set<std::string> seen;
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* table = GetValueSymbolTable(part);
    for (WORD i = 0; i < table->count; ++i) {
      const ValueSymbol& row = table->rows[i];
      if (row.valueFlag == 1 && seen.insert(row.name).second) symbols.emplace_back(row.name);
    }
  }
  return symbols;
}

std::string CommandText(Random& random, int setting, int choice) {
  char text[96];
  // No percent sign: it escapes the next byte in a description's quoted text, not in a PPD's.
  std::snprintf(text, sizeof(text), "\"<1B>E@PJL SET OPTION%d=%d VALUE=%u<0D0A>\"", setting, choice,
                random.Next() % 100000u);
  return text;
}

// The built-in condition the judge of a setting also reads, or null: every twentieth judge,
// the sheet orientation and the resolution over-check in turn. Each comparison holds with the
// model's defaults (a portrait page that needs no drop to 600 dpi).
const char* ConditionOf(int setting) {
  if (setting % 20 != 0) return nullptr;
  return setting / 20 % 2 == 0 ? "RPD_PrintPaperOrient == 0" : "RPD_ResolutionOverCheck == 1";
}

bool HasItemRule(int setting) { return setting % 2 == 0; }
bool HasTransact(int setting) { return setting % 5 == 0; }
bool HasAlert(int setting) { return setting % 10 == 0; }

// The judge of another setting, a fixed distance away, so that a rule of setting s depends
// on a setting that a round robin of changes reaches too.
std::string JudgeOf(const SyntheticModel& model, int setting, int distance) {
  int count = static_cast<int>(model.settings.size());
  return "Judge" + std::to_string((setting + distance) % count + 1);
}

// Item: choice 0 disabled and choice 1 hidden by other settings' judges. Transact: one or
// (every second one) two assignments to the next settings. Alert: one message with a judge.
// Each statement's number is its setting's index + 1.
std::string RuleStatements(const SyntheticModel& model) {
  std::string out;
  int count = static_cast<int>(model.settings.size());
  for (int s = 0; s < count; ++s) {
    const SyntheticSetting& setting = model.settings[static_cast<size_t>(s)];
    std::string number = std::to_string(s + 1);
    if (HasItemRule(s)) {
      out += "*Item " + number + ": { { " + setting.choices[0].symbol + " " + JudgeOf(model, s, 3) +
             " NULL NULL } { " + setting.choices[1].symbol + " NULL " + JudgeOf(model, s, 4) + " NULL } }\n";
    }
    if (HasTransact(s)) {
      out += "*Action " + number + ": {";
      for (int a = 1; a <= 1 + (s / 5) % 2; ++a) {
        const SyntheticSetting& target = model.settings[static_cast<size_t>((s + a) % count)];
        out += " " + target.rpdName + " " + target.choices[static_cast<size_t>(a)].symbol;
      }
      out += " }\n*Transact " + number + ": { { " + JudgeOf(model, s, 7) + " Action" + number + " } }\n";
    }
    if (HasAlert(s)) {
      out += "*Alert " + number + ": { { " + JudgeOf(model, s, 9) +
             " RPD_DuplexOnMessage MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce NULL } }\n";
    }
  }
  return out;
}

}  // namespace

SyntheticModel MakeSyntheticModel(int count, uint32_t seed, bool rules, bool conditions) {
  static const std::vector<std::string> names = SettingNames();
  static const std::vector<std::string> symbols = ChoiceSymbols();
  Random random{seed};
  SyntheticModel model;
  model.rules = rules;
  model.conditions = conditions;
  for (int i = 0; i < count; ++i) {
    SyntheticSetting setting;
    setting.rpdName = names[static_cast<size_t>(i) % names.size()];
    setting.subKey = i / static_cast<int>(names.size());
    size_t first = random.Next() % (symbols.size() - 3);
    for (int c = 0; c < 3; ++c)
      setting.choices.push_back({symbols[first + static_cast<size_t>(c)], CommandText(random, i, c)});
    setting.defaultChoice = static_cast<int>(random.Next() % 3);
    model.settings.push_back(setting);
  }
  for (int i = 0; i < count; ++i) {
    int choice = static_cast<int>(random.Next() % 3);
    model.constraints.push_back({(i + 1) % count, i, choice, false});
    model.constraints.push_back(
        {static_cast<int>(random.Next() % static_cast<uint32_t>(count)), i, choice, true});
  }
  return model;
}

std::string WriteDescription(const SyntheticModel& model) {
  std::string out = "*% Synthetic model description\n*FileVersion: 9.01\n*UIResDLLName: \"KOLTRES.DLL\"\n";
  char line[256];
  for (const SyntheticSetting& s : model.settings) {
    if (s.subKey) {
      std::snprintf(line, sizeof(line), "*OpenUI *%s %d: PickOne\n", s.rpdName.c_str(), s.subKey);
    } else {
      std::snprintf(line, sizeof(line), "*OpenUI *%s: PickOne\n", s.rpdName.c_str());
    }
    out += line;
    for (const SyntheticChoice& c : s.choices)
      out += "*" + s.rpdName + " " + c.symbol + ": " + c.command + "\n";
    out += "*Default" + s.rpdName + ": " + s.choices[static_cast<size_t>(s.defaultChoice)].symbol + "\n";
    out += "*CloseUI: *" + s.rpdName + "\n";
  }
  // One judge per constrained setting and choice; its number is the setting's index + 1.
  for (size_t i = 0; i < model.constraints.size(); i += 2) {
    const SyntheticConstraint& c = model.constraints[i];
    const SyntheticSetting& judged = model.settings[static_cast<size_t>(c.judged)];
    const char* symbol = judged.choices[static_cast<size_t>(c.choice)].symbol.c_str();
    if (const char* condition = model.conditions ? ConditionOf(c.judged) : nullptr) {
      std::snprintf(line, sizeof(line), "*Judge %d: (%s == %s) && (%s)\n", c.judged + 1,
                    judged.rpdName.c_str(), symbol, condition);
    } else {
      std::snprintf(line, sizeof(line), "*Judge %d: %s == %s\n", c.judged + 1, judged.rpdName.c_str(),
                    symbol);
    }
    out += line;
  }
  if (model.rules) out += RuleStatements(model);
  // Rows of eight fields: owner, disable judge, hide judge, item, alert, two transacts, lock.
  // A setting's node links the first row of its name, so that row carries its rules.
  std::set<std::string> owned;
  for (size_t i = 0; i < model.constraints.size(); i += 2) {
    out += "*Exclusive: {\n";
    for (size_t r = i; r < i + 2; ++r) {
      const SyntheticConstraint& c = model.constraints[r];
      const std::string& owner = model.settings[static_cast<size_t>(c.owner)].rpdName;
      std::string judge = "Judge" + std::to_string(c.judged + 1);
      std::string item = "NULL", alert = "NULL", transact = "NULL";
      if (model.rules && owned.insert(owner).second) {
        std::string number = std::to_string(c.owner + 1);
        if (HasItemRule(c.owner)) item = "Item" + number;
        if (HasAlert(c.owner)) alert = "Alert" + number;
        if (HasTransact(c.owner)) transact = "Transact" + number;
      }
      std::snprintf(line, sizeof(line), "  { %s %s %s %s %s %s NULL NULL }\n", owner.c_str(),
                    c.hide ? "NULL" : judge.c_str(), c.hide ? judge.c_str() : "NULL", item.c_str(),
                    alert.c_str(), transact.c_str());
      out += line;
    }
    out += "}\n";
  }
  return out;
}

std::string WritePpd(const SyntheticModel& model) {
  std::string out =
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"9.01\"\n*LanguageVersion: English\n"
      "*LanguageEncoding: ISOLatin1\n*PCFileName: \"SYNTH.PPD\"\n*Manufacturer: \"Synthetic\"\n"
      "*Product: \"(Synthetic)\"\n*ModelName: \"Synthetic\"\n*ShortNickName: \"Synthetic\"\n"
      "*NickName: \"Synthetic\"\n*PSVersion: \"(3010.000) 0\"\n";
  char line[256];
  for (size_t i = 0; i < model.settings.size(); ++i) {
    const SyntheticSetting& s = model.settings[i];
    // PPD keywords hold at most 40 bytes: the choices are C0, C1, C2 with the value
    // symbols as their translation strings.
    std::snprintf(line, sizeof(line), "*OpenUI *Opt%zu/%s: PickOne\n*DefaultOpt%zu: C%d\n", i,
                  s.rpdName.c_str(), i, s.defaultChoice);
    out += line;
    for (size_t c = 0; c < s.choices.size(); ++c) {
      std::snprintf(line, sizeof(line), "*Opt%zu C%zu/%s: %s\n", i, c, s.choices[c].symbol.c_str(),
                    s.choices[c].command.c_str());
      out += line;
    }
    std::snprintf(line, sizeof(line), "*CloseUI: *Opt%zu\n", i);
    out += line;
  }
  for (const SyntheticConstraint& c : model.constraints) {
    std::snprintf(line, sizeof(line), "*UIConstraints: *Opt%d C%d *Opt%d\n", c.judged, c.choice, c.owner);
    out += line;
  }
  return out;
}
