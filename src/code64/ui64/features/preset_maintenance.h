// The preset maintenance dialog: its list of the per-user presets, moved, named, commented,
// deleted and imported row by row (the rows' writes are modules/preset_list_rows.h's); the
// buttons' enabled states; the device values its refresh remembers for the preset page to
// write back.
#pragma once
#include <cstdint>

#include "kolt/page_records.h"
#include "winsub/user.h"

struct PrinterContext;

// The maintenance dialog's controls and messages: 1 when the message was handled (consumed).
INT_PTR PresetMaintenanceHook(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                              UINT message, WPARAM wParam, LPARAM lParam);
// The presets row's event hook: event 3 for the maintenance buttons writes their disabled
// bits and the handled flag and answers 1; 0 for everything else.
int PresetEventHook(PrinterContext* context, DWORD event, void* params, void* privateData);

// Adds the files of the file dialog's text (one path, or a folder and names separated by
// blanks) as presets, each named from its file or its file name; stops at 16 presets with
// one message. 1.
int ImportPresetFiles(PrinterContext* context, PageRecord* page, ControlRecord* list,
                      const WCHAR* dialogText);
// 1 when the selected preset has no name (after the message and the focus back to the name
// edit when the name edit was left empty).
int CheckPresetNameGiven(PrinterContext* context, PageRecord* page, ControlRecord* list, int row);

// The device values the maintenance refresh read (option item index and option code), ended
// by a zero pair.
struct RememberedDeviceValue {
  int32_t itemIndex;
  int32_t optionCode;
};
// Remembers the current option codes of the device items (not the installed options), in
// place of what was remembered before.
void RememberDeviceValues(PrinterContext* context);
// Writes the remembered device values back into the settings, frees them and rebuilds the
// tray and paper choices; 1 when there were any.
int WriteBackRememberedDeviceValues(PrinterContext* context);
// Frees them without writing (the dialog starts again).
void ForgetRememberedDeviceValues(PrinterContext* context);
