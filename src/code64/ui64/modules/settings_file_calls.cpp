#include "ui64/modules/settings_file_calls.h"

#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "ui64/services/interface_session.h"

const WCHAR* GetLastDialogPath(PrinterContext* context) {
  // Stub until S6-1: the path is kept in the interface session, where the launcher put it.
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->lastDialogPath : nullptr;
}

void SetLastFileNameOffset(PrinterContext* context, WORD offset) {
  // Stub until S6-1: the offset is kept beside the path.
  InterfaceSession* session = GetInterfaceSession(context);
  if (session) session->lastFileNameOffset = offset;
}

int IsSettingsFileWritable(PrinterContext* context, const WCHAR* file) {
  // A settings file marks itself read-only in the printer's own section; nothing else is
  // asked of it, so a missing file is writable.
  if (!context || !file) return 1;
  const WCHAR* section = PrinterNameWithServer(context);
  if (!section) return 1;
  return IniGetInt(section, u"Readonly", 0, file) == 1 ? 0 : 1;
}
