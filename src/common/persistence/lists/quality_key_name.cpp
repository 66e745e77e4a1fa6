// The key a quality set of the per-user lists is kept under.
#include "foundation/wide_text.h"
#include "persistence/device_store.h"

WCHAR* QualityKeyName(WCHAR* buffer, DWORD capacity, int index) {
  WCHAR key[kUserListKeyChars];
  wsprintfW(key, u"QualityList%d", index);
  return WideCopy(buffer, capacity, key) ? buffer : nullptr;
}
