// The keys of one preset in the user-list section.
#include "foundation/wide_text.h"
#include "persistence/lists/user_lists.h"

// Index 3 gives "PresetList3Name" for the name kind and plain "PresetList3" for an unlisted kind.
// A key that does not fit empties the buffer and returns null.
WCHAR* PresetKeyName(WCHAR* buffer, DWORD capacity, int index, int kind) {
  if (!buffer || capacity == 0) return nullptr;
  WCHAR key[kUserListKeyChars];
  wsprintfW(key, u"PresetList%d", index);
  const WCHAR* suffix = kind == kPresetKeyName ? u"Name" : kind == kPresetKeyComment ? u"Comment" : u"";
  if (WideCopy(buffer, capacity, key) && WideAppend(buffer, capacity, suffix)) return buffer;
  buffer[0] = 0;
  return nullptr;
}
