// The values a printer command may take under the current settings: the condition chains of
// the command tables, the command lookup by setting, and the two-pass value and keyword lists
// that the settings API and the sort capability read.
#pragma once
#include <cstdint>

#include "kolt/pjl_records.h"
#include "winsub/windows.h"

struct PrinterContext;

// The one failure answer of the value queries: no usable command row, no values, or no memory.
inline constexpr int kCommandValuesFailed = 255;

// Chain-row connector bit that joins a row to the next inside one alternative.
inline constexpr DWORD kChainJoinAnd = 0x2;
// Command-row flag: check each value by setting it on a trial copy.
inline constexpr uint64_t kPjlTrialSet = 0x8;

// A chain is a list of clauses that must all hold. A clause ends at a row whose connector is
// non-zero without the join bit; inside it, alternatives end at rows with connector 0 and one
// of them must hold; an alternative's rows are joined by the join bit and must all hold. A
// row holds when its setting's current value equals its value. An empty chain holds.
int EvaluateConditionChain(PrinterContext* context, const PjlConditionChain* chain);
// The same with each row's device item id mapped to its model-support setting; a row whose id
// lies in no range is left out, as if it were not in the chain.
int EvaluateOptionSupportChain(PrinterContext* context, const PjlConditionChain* chain);
// The model-support setting of a device item id, or 0 when no range covers it.
WORD OptionSupportSettingOf(DWORD deviceItemId);

// The first command row of the setting (rows without a setting skipped), when its class
// shares a bit with classBits and, for an option-list row with an installed-option chain,
// that chain holds; else null.
const PjlCommandRow* FindCommandRow(PrinterContext* context, WORD settingId, uint64_t classBits);
// 1 when the value may be chosen and the N-up lock allows it. A row with the trial flag sets
// the value and its linked pairs on the current settings, re-derives, and takes the value when
// each kept its value (the DEVMODE part of the image is put back after); any other row takes
// the value when its availability chain holds.
int IsCommandValueUsable(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value);
int IsNupValueAllowedByLock(PrinterContext* context, const PjlCommandRow* row, const PjlValueRow* value);

// The usable values of the setting's job command in table order (with filter, fallback rows
// left out); a locked value the command lists is the only answer. count gets the number found.
// 0 done (also with none found), 1 values missing or capacity too small, kCommandValuesFailed.
// Nothing is written past capacity.
int CollectValidCommandValues(PrinterContext* context, WORD settingId, int capacity, int32_t* values,
                              int* count, int filter);
int GetValidCommandValues(PrinterContext* context, WORD settingId, int capacity, int32_t* values, int* count);
// The keywords of the usable values, each with its terminator, then one more terminator;
// needed gets the bytes that takes (0 when no value is usable). Answers as above.
int GetValidCommandValueNames(PrinterContext* context, WORD settingId, int capacity, char* buffer,
                              int* needed);

// 1 when the sort command currently allows anything other than the single value 0.
int HasSortChoice(PrinterContext* context);
