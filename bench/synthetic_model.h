// A deterministic synthetic model: N settings of three choices each, a judge per setting
// and two exclusive rows per setting, written as a description file or as an equivalent
// PPD file (the same options, choices, command text and constraints) from the same seed.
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
};

SyntheticModel MakeSyntheticModel(int settings, uint32_t seed);
std::string WriteDescription(const SyntheticModel& model);
std::string WritePpd(const SyntheticModel& model);
