#include "settings/item_store.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/pending_api_support.h"

// These items change nothing a later comparison could miss, or the rules may legitimately
// replace what was asked, so their changes are reported through the changed-item bitmap only.
int VerifyAcceptsAll(PrinterContext*, DWORD, BYTE*, BYTE*, int) { return 1; }

int VerifySwitchedFunction(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  WORD key = findStatusKey(id, nullptr);
  if (!key) return -1;
  if (ItemU32(data, kFunctionSwitchAt) == 0) return 1;
  return GetItemValue(context, key) != 0 ? 1 : -1;
}
