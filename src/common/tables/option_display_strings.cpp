/*
 * Scans the display string map up to its zero code: one lookup stops at the first match, the other
 * chains matches, and code 0 matches nothing.
 */
#include "tables/option_display_strings.h"

uint16_t FindOptionDisplayString(uint32_t optionCode) {
  for (const OptionDisplayStringRow* row = GetOptionDisplayStringMap(); row->optionCode; ++row)
    if (row->optionCode == optionCode) return row->stringId;
  return 0;
}

uint32_t RemapOptionDisplayString(uint32_t id) {
  for (const OptionDisplayStringRow* row = GetOptionDisplayStringMap(); row->optionCode; ++row)
    if (row->optionCode == id) id = row->stringId;
  return id;
}
