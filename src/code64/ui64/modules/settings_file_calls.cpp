#include "ui64/modules/settings_file_calls.h"

#include <atomic>

#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "ui64/services/interface_session.h"

namespace {
// The file dialogs of all contexts share it: the dialog that ran last set it.
std::atomic<WORD> gLastFileNameOffset{0};
}  // namespace

const WCHAR* GetLastDialogPath(PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->lastDialogPath : nullptr;
}

void SetLastFileNameOffset(PrinterContext* context, WORD offset) {
  gLastFileNameOffset.store(offset);
  // The session keeps its own copy for the context whose dialog ran.
  InterfaceSession* session = GetInterfaceSession(context);
  if (session) session->lastFileNameOffset = offset;
}

WORD GetLastFileNameOffset() { return gLastFileNameOffset.load(); }

int IsSettingsFileWritable(PrinterContext* context, const WCHAR* file) {
  // A settings file marks itself read-only in the printer's own section; nothing else is
  // asked of it, so a missing file is writable.
  if (!context || !file) return 1;
  const WCHAR* section = PrinterNameWithServer(context);
  if (!section) return 1;
  return IniGetInt(section, u"Readonly", 0, file) == 1 ? 0 : 1;
}
