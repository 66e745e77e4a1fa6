// Stub until the API's own stamp is built: the handlers of item 16 refuse a set with code 100
// (the set rolls back) and answer a get with -1 under the get's own code 100.
#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "status/item_handlers.h"

namespace {

int Unbuilt(PrinterContext* context) {
  setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_INTERNAL);
  return -1;
}

}  // namespace

int SetStampItem(PrinterContext* context, DWORD, BYTE*, BYTE*, int) { return Unbuilt(context); }
int GetStampItem(PrinterContext*, DWORD, BYTE*, DWORD) { return -1; }
