// The rows of the per-user preset list as the maintenance dialog's list shows them (a row's
// text is its preset's name, its item data the option code whose string is the preset's key;
// without a window the row is the key of that position): names and
// comments read and written, rows exchanged and removed, each in one write of the printer's
// section that drops the preset snapshots; and the presets that share a name.
#pragma once
#include "kolt/page_records.h"
#include "ui64/session/page_messages.h"
#include "winsub/user.h"

struct PrinterContext;

// Characters of a preset's file, name or comment as the list holds them.
constexpr DWORD kPresetValueChars = 1025;

// File, name and comment of one preset entry.
struct PresetEntryTexts {
  WCHAR file[kPresetValueChars];
  WCHAR name[kPresetValueChars];
  WCHAR comment[kPresetValueChars];
};

// The per-user INI key of the preset a row of a preset list stands for (at most capacity
// characters): the string of the option code the row carries. A person reads the preset's name
// in the row, never the key. false when the row carries no such code.
bool PresetEntryKey(PrinterContext* context, const ControlRecord* list, int row, WCHAR* key, int capacity);

// What GetPresetRowText reads.
enum : int { kPresetRowName = 1, kPresetRowComment = 2 };
// The Name or Comment of the preset the list row stands for into destination
// (1025 characters); 1 when read.
int GetPresetRowText(PrinterContext* context, const ControlRecord* control, int row, int which,
                     WCHAR* destination);

// With index -1: the later preset of the first pair (by list order) that shares a name. With
// an index: the name in the dialog's name edit against every other preset; on a match the
// index itself when the other is preset 0 or the index is above 0, else the other. -1 when
// no name is shared.
int FindDuplicatePresetName(PrinterContext* context, HWND dialog, int index);
// FindDuplicatePresetName, and on a match kDuplicateNameMessage posted to the dialog; the row
// found or -1.
int PostDuplicatePresetName(PrinterContext* context, HWND dialog, int index);

// Exchanges the values of two keys of a section of the per-user INI in one section write, so
// that neither value is ever missing; 1 when written.
int SwapIniValues(PrinterContext* context, const WCHAR* section, const WCHAR* keyA, const WCHAR* keyB);
// Exchanges file, name and comment of the presets whose keys rows a and b of the list show, in
// one write; drops the preset snapshots. 1 when written.
int SwapPresetRows(PrinterContext* context, const ControlRecord* list, int rowA, int rowB);
// Writes name and comment of the row's preset; drops the preset snapshots. 1 when written.
int WritePresetRowText(PrinterContext* context, const ControlRecord* list, int row, const WCHAR* name,
                       const WCHAR* comment);
// Empties file, name and comment of the row's preset and lowers the count by one; drops the
// preset snapshots. The settings file stays where it is. 1 when written.
int DeletePresetRow(PrinterContext* context, const ControlRecord* list, int row);
// The list of count rows without the row, written as one unit: a process stopped at any moment
// leaves the list as it was or without the row, never a list in which the row moved half way.
// The settings file stays where it is. 1 when written.
int RemovePresetRowInOneWrite(PrinterContext* context, const ControlRecord* list, int row, int count);
// RemovePresetRowInOneWrite over the list's preset count.
int RemovePresetRow(PrinterContext* context, const ControlRecord* list, int row);
