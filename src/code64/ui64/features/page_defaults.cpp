#include "ui64/features/page_defaults.h"

#include <cstring>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "kolt/model_records.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/paper_sync.h"
#include "settings/settings_image.h"
#include "tables/setting_ids.h"
#include "ui64/controls/page_refresh.h"
#include "ui64/session/page_lookups.h"
#include "winsub/prsht.h"
#include "winsub/user.h"

namespace {
constexpr int kPaperChangeClass = 1;  // the paper and scale follow the paper size
constexpr DWORD kDeviceBlock = 2;     // the printer's own settings: trays, options, memory

// The preset's own identity is no setting of a page: which preset is selected follows from
// the settings once they are restored.
bool IsPresetIdentity(WORD settingId) {
  return settingId == kSetting_rdmPresetNo || settingId == kSetting_wdmPresetName ||
         settingId == kSetting_wdmPresetComment;
}

// The item's field of the default image into the current one; true when it differed.
bool RestoreItem(PrinterContext* context, OptionItem* item, const BYTE* defaults) {
  const BYTE* from = ItemFieldAddress(defaults, item);
  BYTE* to = ItemValueAddress(context, item);
  DWORD size = DescriptorSize(item->descriptor);
  if (!from || !to || size == 0 || std::memcmp(from, to, size) == 0) return false;
  if (IsFontTableItem(static_cast<WORD>(item->id))) return false;
  INT_PTR value = DecodeItemValue(defaults, item);
  // A switch is one bit of a word its neighbours share (N-up beside Scale to): only its own bit
  // is restored, so another page's switch keeps its state.
  if (IsBitItemType(DescriptorType(item->descriptor))) {
    if (ReadItemValue(context, item) == value) return false;
    WriteItemValue(context, item, value);
    return true;
  }
  // A number goes through the store, which passes its change classes on; a text or a block of
  // bytes is copied whole and marked as the store marks.
  WriteItemValue(context, item, value);
  if (std::memcmp(from, to, size) != 0) {
    std::memcpy(to, from, size);
    item->flags = (item->flags & ~kItemChangeStateMask) | kItemChanged;
  }
  return true;
}
}  // namespace

int RestoreDefaults(PrinterContext* context, PageRecord* page, bool wholeSheet) {
  if (!context || !context->workArea || !context->pages || !page) return 0;
  BYTE* defaults = BuildDefaultDevmode(context, context->workArea->contextKind);
  if (!defaults) return 0;
  int restored = 0;
  const PageRecord* rows = context->pages->rows;
  for (WORD p = 0; p < context->pages->count; ++p) {
    const PageRecord& each = rows[p];
    if (!wholeSheet && each.pageId != page->pageId) continue;
    for (int16_t i = 0; i < each.controlCount; ++i) {
      auto* item = static_cast<OptionItem*>(const_cast<void*>(each.controls[i].optionItem));
      if (!item || IsPresetIdentity(static_cast<WORD>(item->id))) continue;
      // Reset brings the document's settings back, not the printer's: the paper in each tray
      // and the options fitted are the administrator's (or the printer's report), and the
      // document's defaults know none of them (every tray's paper read "not reported" after it).
      if (wholeSheet && DescriptorBlock(item->descriptor) == kDeviceBlock) continue;
      // A setting the administrator locked keeps the locked value: the job prints that value
      // whatever the sheet holds, so the sheet must not show another.
      if (IsSettingLocked(context, static_cast<WORD>(item->id))) continue;
      if (RestoreItem(context, item, defaults)) ++restored;
    }
  }
  FreeMem(defaults);
  // The paper and scale that follow from the restored paper size.
  SyncPaperAndScale(context, kPaperChangeClass);
  RefreshPage(context, page, 1);
  if (restored && page->window)
    SendMessageW(GetParent(page->window), PSM_CHANGED, reinterpret_cast<WPARAM>(page->window), 0);
  return restored;
}

int RestoreDialogDefaults(PrinterContext* context, const PageRecord* page) {
  PageRecord* own = ContextPage(context, page);
  return own ? RestoreDefaults(context, own, false) : 0;
}
