// The display strings of option codes whose own string is not the one shown: one table for
// the interface and the settings API.
#pragma once
#include <cstdint>

struct OptionDisplayStringRow {
  uint16_t optionCode;
  uint16_t stringId;
};
static_assert(sizeof(OptionDisplayStringRow) == 4);

// The rows of data/model/option_display_strings.tsv; the generated table checks the count.
inline constexpr int kOptionDisplayStringCount = 11;
// kOptionDisplayStringCount rows and an all-zero end row.
const OptionDisplayStringRow* GetOptionDisplayStringMap();
// The string id of the first row for the code, or 0 when no row has it.
uint16_t FindOptionDisplayString(uint32_t optionCode);
// Every row in order applied to id: a row whose code equals the id so far replaces it, so a
// later row sees an earlier row's answer.
uint32_t RemapOptionDisplayString(uint32_t id);
