#include "ui64/dialogs/dialog_state.h"

#include <atomic>

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/memory.h"

DialogState* FindDialogState(const PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->dialogs : nullptr;
}

DialogState* GetDialogState(PrinterContext* context) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session) return nullptr;
  if (!session->dialogs) session->dialogs = static_cast<DialogState*>(GlobalAlloc(GPTR, sizeof(DialogState)));
  return session->dialogs;
}

void ReleaseDialogState(PrinterContext* context) {
  DialogState* dialogs = FindDialogState(context);
  if (!dialogs) return;
  GlobalFree(dialogs);
  FindInterfaceSession(context)->dialogs = nullptr;
}

namespace {
// The file dialogs of all contexts share it: the dialog that ran last set it.
std::atomic<WORD> gLastFileNameOffset{0};
}  // namespace

const WCHAR* GetLastDialogPath(PrinterContext* context) {
  DialogState* dialogs = FindDialogState(context);
  return dialogs ? dialogs->lastDialogPath : nullptr;
}

void SetLastFileNameOffset(PrinterContext* context, WORD offset) {
  gLastFileNameOffset.store(offset);
  // The dialogs' record keeps its own copy for the context whose dialog ran.
  DialogState* dialogs = GetDialogState(context);
  if (dialogs) dialogs->lastFileNameOffset = offset;
}

WORD GetLastFileNameOffset() { return gLastFileNameOffset.load(); }
