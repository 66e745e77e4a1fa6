// The work area's custom-size cache, filled once per context from the per-user lists. The
// loads pass through the custom-size settings, so they run under an undo snapshot that puts
// the settings back; only the slots' own settings keep what the cache holds.
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_codes.h"

namespace {
// Change-state bit: the cache of this context is filled.
constexpr DWORD kFreeSizesCached = 0x4000000;
}  // namespace

void LoadAllFreeSizes(PrinterContext* context) {
  if (!context || !context->workArea || (GetChangeState(context) & kFreeSizesCached)) return;
  int slots = GetFreeSizeSlotCount(context);
  PushDevmodeSnapshot(context);
  for (int slot = 0; slot < slots; ++slot) {
    LoadFreeSize(context, slot);
    StoreFreeSize(context, slot);
  }
  PopDevmodeSnapshot(context, 1);
  for (int slot = 0; slot < slots; ++slot) ApplyFreeSizeSlotItems(context, slot);
  MarkChanged(context, kFreeSizesCached);
}

// One custom size of the per-user lists into the custom-size settings and its slot's settings.
// A slot the lists do not hold (a driver INI without a list of its own leaves them empty) is
// the installed size rather than a size of nothing with no orientation.
void LoadFreeSize(PrinterContext* context, int slot) {
  constexpr DWORD kSectionChars = 64;
  WCHAR section[kSectionChars];
  if (slot < 0 || slot >= GetFreeSizeSlotCount(context) ||
      !FreeSizeKeyName(section, kSectionChars, slot, context))
    return;
  if (!UserListHoldsFreeSize(context, slot)) {
    ApplyInstalledFreeSize(context, slot);
    return;
  }
  LoadFreeSizeSection(context, section);
}
