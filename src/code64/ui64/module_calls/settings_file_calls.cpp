#include "ui64/module_calls/settings_file_calls.h"

#include "foundation/ini_access.h"
#include "foundation/paths.h"

int IsSettingsFileWritable(PrinterContext* context, const WCHAR* file) {
  // A settings file marks itself read-only in the printer's own section; nothing else is
  // asked of it, so a missing file is writable.
  if (!context || !file) return 1;
  const WCHAR* section = PrinterNameWithServer(context);
  if (!section) return 1;
  return IniGetInt(section, u"Readonly", 0, file) == 1 ? 0 : 1;
}
