// A deterministic synthetic model: N settings of three choices each, a judge per setting
// and two exclusive rows per setting, written as a description file or as an equivalent
// PPD file (the same options, choices, command text and constraints) from the same seed.
// With rules on, the description also carries option rules, forcing rules and alerts for
// the rule benchmarks, and with conditions on one judge in twenty also reads a built-in
// condition; the PPD and the compile figures use the model without them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SyntheticChoice {
  std::string symbol;   // a value symbol of the vocabulary
  std::string command;  // quoted command text as written in both files
};

struct SyntheticSetting {
  std::string rpdName;  // an RPD name of the vocabulary
  int subKey;           // 0 for the main block of the name, else a variant
  std::vector<SyntheticChoice> choices;
  int defaultChoice;
};

// Setting `owner` is disabled (or hidden) while setting `judged` holds choice `choice`.
struct SyntheticConstraint {
  int owner;
  int judged;
  int choice;
  bool hide;
};

struct SyntheticModel {
  std::vector<SyntheticSetting> settings;
  std::vector<SyntheticConstraint> constraints;
  // An Item rule for every second setting, a Transact of one or two actions for every
  // fifth and an Alert for every tenth, hung on the setting's own Exclusive row.
  bool rules = false;
  // The judge of every twentieth setting also reads a built-in condition, the sheet
  // orientation (839) and the resolution over-check (855, which re-derives the resolution and
  // paper settings) in turn, chosen so that the judge keeps the truth of its own comparison
  // while the defaults hold.
  bool conditions = false;
};

SyntheticModel MakeSyntheticModel(int settings, uint32_t seed, bool rules = false, bool conditions = false);
std::string WriteDescription(const SyntheticModel& model);
std::string WritePpd(const SyntheticModel& model);
