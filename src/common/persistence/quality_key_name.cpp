// Stub until the per-user lists: builds the quality-set key "QualityList%d"; the lists' other keys and
// operations are not built.
#include "foundation/wide_text.h"
#include "persistence/device_store.h"

WCHAR* QualityKeyName(WCHAR* buffer, DWORD capacity, int index) {
  WCHAR key[kUserListKeyChars];
  wsprintfW(key, u"QualityList%d", index);
  return WideCopy(buffer, capacity, key) ? buffer : nullptr;
}
