// The string ids of the options whose code is not the string their name loads by: the options of
// settings without a value list, whose codes are their stored values (0, 1, ...).
#pragma once
#include <cstdint>

struct OptionTextRow {
  uint16_t settingId;
  uint16_t optionCode;
  uint16_t stringId;
};

// The rows, ended by an all-zero row (generated from data/model/option_texts.tsv).
const OptionTextRow* GetOptionTextTable();
// The string id of the option's name: the table's row for the setting and code, else the code.
uint32_t OptionTextId(uint32_t settingId, uint32_t optionCode);
