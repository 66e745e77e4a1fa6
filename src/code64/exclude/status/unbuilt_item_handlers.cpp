// Handlers not built yet: a set refuses with code 100 (and rolls back), a verify refuses, a get
// answers -1 under the get's own code 100.
#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "status/item_handlers.h"

namespace {

int Unbuilt(PrinterContext* context) {
  setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_INTERNAL);
  return -1;
}

}  // namespace

int GetTrayInfoItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetLoadShareItem(PrinterContext* context, DWORD, BYTE*, BYTE*, int) { return Unbuilt(context); }
int VerifyLoadShareItem(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return -1; }
int GetLoadShareItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
int SetStampItem(PrinterContext* context, DWORD, BYTE*, BYTE*, int) { return Unbuilt(context); }
int GetStampItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
