/*
 * Maps a setting's option to its string id; the scan ends on setting id 0, so option code 0 can
 * still match.
 */
#include "tables/option_texts.h"

uint32_t OptionTextId(uint32_t settingId, uint32_t optionCode) {
  for (const OptionTextRow* row = GetOptionTextTable(); row->settingId; ++row)
    if (row->settingId == settingId && row->optionCode == optionCode) return row->stringId;
  return optionCode;
}
