// The printer options row's control hook: the device sheet's options page with its owner-drawn
// list of installed options, the tray list view and the tray editors below it. The row has no
// data half of its own; every option and tray setting is a device setting of the store.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/types.h"

struct PrinterContext;

// A setting and the option code it takes; a list of them ends with setting 0.
struct OptionSettingPair {
  DWORD settingId;
  LONG optionCode;
};
// One entry of a group list: a non-zero marker and the display id of a row; marker 0 ends it.
struct OptionGroupItem {
  DWORD marker;
  DWORD displayId;
};
// One 64-byte row of the option-list table; a row of display id 0 ends the table.
struct OptionListRow {
  DWORD displayId;  // the option code of the list entry, also its string id
  DWORD settingId;  // holds the option's state
  LONG value;       // the option code of that setting while the option is on
  DWORD secondSettingId;
  LONG secondValue;
  DWORD reserved;
  const OptionSettingPair* condition;  // while it holds, the entry is greyed and locked
  const OptionGroupItem* groupList;
  const OptionSettingPair* onList;   // applied when the option is switched on
  const OptionSettingPair* offList;  // applied when it is switched off
  DWORD rebuildTrays;                // 1: a toggle rebuilds the tray list view
  DWORD redrawList;                  // 1: a toggle redraws the option list
};
static_assert(sizeof(OptionListRow) == 64);
static_assert(offsetof(OptionListRow, condition) == 24 && offsetof(OptionListRow, rebuildTrays) == 56);

// The option-list table, the same for every model (modelId is not read).
const OptionListRow* GetOptionListTable(DWORD modelId);
// The first row whose display id is displayId; null when none is.
const OptionListRow* FindOptionListRow(WORD displayId, DWORD modelId);
// 1 when the row's setting, and its second setting where it has one, hold their values.
int IsOptionListRowOn(PrinterContext* context, const OptionListRow* row);

// The printer options row's control hook (the module table's control-hook form): the options
// page's answer, 0 for any other page.
int OptionPageControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                          DWORD message, uint64_t wParam, uint64_t lParam, void* privateData);
// The printer options row's event hook: the tray editors rest while the selected tray keeps no
// paper or media of its own.
int OptionPageEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);
// The options page's messages: 1 or 0 as each control's row of the page says; 0 for a null
// control and for a command or notification that names another control.
int OptionPageHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                   uint64_t wParam, uint64_t lParam);
