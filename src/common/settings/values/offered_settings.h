// Whether the printer's model offers a setting at all: a setting of the document's own DEVMODE
// part reaches the job only through a command of the model, so one the model declares nothing
// for is not offered to a person or an application, on a sheet or through a settings API.
#pragma once
#include "winsub/windows.h"

struct PrinterContext;

// FALSE for a setting of the document's private part (beyond the public DEVMODE fields) that a
// control of the sheets stands for and the model declares no item for, under the setting's id
// or its key: the sheets hide that control. The chapter dialog's choices, kept in the per-user
// INI, are judged the same way. The credentials, the print type's texts and the
// chosen preset stay offered: the driver takes them to the printer itself. A context without a
// model, and an id without an item, are not judged (TRUE).
BOOL IsSettingOffered(PrinterContext* context, WORD settingId);

// FALSE for a value of a setting's value list that the model names only by a generic word and
// its number ("Personality 3"): no list of the sheets, the settings API or the help offers it,
// so no change from outside may choose it either. optionCode is the value's option code; a code
// that is no listed value of the setting is not judged (TRUE).
BOOL IsOptionValueOffered(PrinterContext* context, WORD settingId, INT_PTR optionCode);
