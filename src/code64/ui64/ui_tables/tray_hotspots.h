// The trays of the printer picture: which tray a click on the basic page's printer picture
// chooses in the input-tray or the output-tray combo box.
#pragma once
#include <cstddef>

#include "winsub/windows.h"

// Moves a hot spot while an option setting has the value 1 (a fitted option shifts the trays
// drawn below it).
struct TrayHotspotShift {
  SHORT optionSetting;  // 0 ends a list
  WORD reserved;
  LONG dx;
  LONG dy;
};

struct TrayHotspotRow {
  DWORD machineId;        // the model's machine id, the same in every row
  RECT rect;              // in the picture control's client coordinates
  WORD optionSetting;     // 0, or the row counts only while this setting is 1
  WORD trayValue;         // the tray chosen in the combo box; 0 ends the table
  WORD conditionSetting;  // 0, or the row counts only while this setting holds conditionValue
  WORD reserved;
  LONG conditionValue;
  const TrayHotspotShift* shifts;  // ended by setting 0; never null in a table row
};
static_assert(sizeof(TrayHotspotShift) == 12);
static_assert(sizeof(TrayHotspotRow) == 40);
static_assert(offsetof(TrayHotspotRow, optionSetting) == 20);
static_assert(offsetof(TrayHotspotRow, conditionValue) == 28);
static_assert(offsetof(TrayHotspotRow, shifts) == 32);

// The rows in table order, ended by a row whose tray value is 0: the input trays of combo box
// 2007 (dmDefaultSource) and the output trays of combo box 2066. The argument is not used.
const TrayHotspotRow* GetInputTrayHotspots(int unused);
const TrayHotspotRow* GetOutputTrayHotspots(int unused);
