#include "ui64/dialogs/dialog_state.h"

#include <atomic>

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"

DialogState* FindDialogState(const PrinterContext* context) {
  return FindSessionRecord(context, &InterfaceSession::dialogs);
}

DialogState* GetDialogState(PrinterContext* context) {
  return GetSessionRecord(context, &InterfaceSession::dialogs);
}

void ReleaseDialogState(PrinterContext* context) { ForgetSessionRecord(context, &InterfaceSession::dialogs); }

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
