// Authentication mode (54, get only).
#include "settings/item_store.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/status_dispatch.h"
#include "tables/setting_ids.h"

namespace {

constexpr DWORD kAuthenticationCapability = 82;

}  // namespace

int GetAuthenticationModeItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!IsCapabilityAvailable(context, kAuthenticationCapability)) return -1;
  if (!out) return kSimpleItemBytes;
  bool mode = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationMode) != 0;
  bool secure = GetItemValue(context, kSetting_rdmPrnFuncAuthenticationSecureMode) != 0;
  PutItemU32(out, 4, !mode ? 0 : secure ? 2 : 1);
  return kSimpleItemBytes;
}
