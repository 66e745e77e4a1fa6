// Questions about a setting's description item whose answer depends on the rules: which of a
// setting's items is usable now, and whether one of its values is disabled or unlisted.
#pragma once
#include "kolt/description.h"
#include "winsub/windows.h"

struct PrinterContext;

// Flags of PickUsableItemNode: the item must not be disabled, must not be hidden.
constexpr DWORD kPickNotDisabled = 1;
constexpr DWORD kPickNotHidden = 2;

// The item to use for a setting: for the custom width and length, the variant that is not
// disabled while the custom-size input type is 1 (the type is put back afterwards); for any
// other setting its item.
const DescItem* DescItemNode(WORD settingId, PrinterContext* context);
// The setting's item when it passes the requested tests, else the first item of the list with
// the same setting id and sub-key 0 that passes them; null when none does.
const DescItem* PickUsableItemNode(WORD settingId, PrinterContext* context, DWORD flags);
// 1 when the option code is disabled or has no rule in the setting's row, 0 when allowed, -1
// when the setting has no row.
LONG IsValueDisabledOrUnlisted(WORD settingId, DWORD optionCode, PrinterContext* context);
