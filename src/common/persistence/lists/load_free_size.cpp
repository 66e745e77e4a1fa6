// One custom size of the per-user lists into the custom-size settings and its slot's settings.
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/paper/free_size_codes.h"

void LoadFreeSize(PrinterContext* context, int slot) {
  constexpr DWORD kSectionChars = 64;
  WCHAR section[kSectionChars];
  if (slot < 0 || slot >= GetFreeSizeSlotCount(context) ||
      !FreeSizeKeyName(section, kSectionChars, slot, context))
    return;
  LoadFreeSizeSection(context, section);
}
