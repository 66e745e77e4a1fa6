#include "ui64/sheet/sheet_state.h"

#include "foundation/context_records.h"
#include "ui64/session/interface_session.h"
#include "winsub/memory.h"
#include "winsub/user.h"

SheetState* FindSheetState(const PrinterContext* context) {
  InterfaceSession* session = FindInterfaceSession(context);
  return session ? session->sheet : nullptr;
}

SheetState* GetSheetState(PrinterContext* context) {
  InterfaceSession* session = GetInterfaceSession(context);
  if (!session) return nullptr;
  if (!session->sheet) session->sheet = static_cast<SheetState*>(GlobalAlloc(GPTR, sizeof(SheetState)));
  return session->sheet;
}

void ReleaseSheetState(PrinterContext* context) {
  SheetState* sheet = FindSheetState(context);
  if (!sheet) return;
  if (sheet->helpMenu) DestroyMenu(sheet->helpMenu);
  if (sheet->acquisitionSnapshot) GlobalFree(sheet->acquisitionSnapshot);
  GlobalFree(sheet);
  FindInterfaceSession(context)->sheet = nullptr;
}
