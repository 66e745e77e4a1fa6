// What the settings-file feature module keeps of the file dialogs and asks of settings files.
#pragma once
#include "winsub/types.h"

struct PrinterContext;

// The full path of the last file dialog's choice, kept for the modules; an empty text when
// none was chosen (null without a session).
const WCHAR* GetLastDialogPath(PrinterContext* context);
// The file-name offset of that path: one value for the process, as the file dialogs of every
// context record it.
void SetLastFileNameOffset(PrinterContext* context, WORD offset);
WORD GetLastFileNameOffset();
// 1 unless the printer's section of the settings file holds "Readonly" = 1.
int IsSettingsFileWritable(PrinterContext* context, const WCHAR* file);
