/*
 * Finds, makes and releases a context's sheet record, all through the session's sheet member.
 */
#include "ui64/sheet/sheet_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/memory.h"
#include "winsub/user.h"

SheetState* FindSheetState(const PrinterContext* context) {
  return FindSessionRecord(context, &InterfaceSession::sheet);
}

SheetState* GetSheetState(PrinterContext* context) {
  return GetSessionRecord(context, &InterfaceSession::sheet);
}

void ReleaseSheetState(PrinterContext* context) {
  // Uses the lookup that makes nothing, so a release without a record ends here.
  SheetState* sheet = FindSheetState(context);
  if (!sheet) return;
  if (sheet->helpMenu) DestroyMenu(sheet->helpMenu);
  if (sheet->acquisitionSnapshot) GlobalFree(sheet->acquisitionSnapshot);
  // Comes last because the handles freed above are read from the record; callerInput and
  // callerOutput are not freed here.
  ForgetSessionRecord(context, &InterfaceSession::sheet);
}
