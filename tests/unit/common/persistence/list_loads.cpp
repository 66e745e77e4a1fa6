/*
 * Plays the part of the settings-file walk for the list tests. While Record is installed as the
 * load observer, each load is logged in gLoads and then, depending on its mask, items of the
 * context are filled from the INI section named by the context's printer name. The log outlives
 * StopListLoads and is emptied by StartListLoads or ClearListLoads.
 */
#include "list_loads.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
std::vector<ListLoad> gLoads;

constexpr DWORD kStampMask = 0x20;
constexpr DWORD kFreeSizeMask = 0x80;
constexpr DWORD kSrcFreeSizeMask = 0x200;
constexpr uint64_t kStampGroup = 0xC0;

// Items of these descriptor types take the value as text; the others go through the number parser
// in TakeKey.
bool IsText(const OptionItem* item) {
  DWORD type = DescriptorType(item->descriptor);
  return type == 7 || type == 8 || type == 10 || type == 11;
}

// One item from its key in the section; a missing key leaves it as it is.
void TakeKey(PrinterContext* context, OptionItem* item, const WCHAR* section, const WCHAR* path) {
  const WCHAR* key = item ? GetItemName(context, static_cast<WORD>(item->id)) : nullptr;
  if (!key) return;
  WCHAR value[260];
  // The default \x1 tells a missing key from an empty one, which goes on to store empty text or 0.
  if (IniGetString(section, key, u"\x1", value, 260, path) == 1 && value[0] == 1) return;
  if (IsText(item)) {
    SetItemText(context, item, value);
    return;
  }
  // Parsing stops at the first non-digit: "-12" gives -12, "12ab" gives 12.
  long long number = 0;
  bool negative = value[0] == u'-';
  for (const WCHAR* c = value + (negative ? 1 : 0); *c >= u'0' && *c <= u'9'; ++c)
    number = number * 10 + (*c - u'0');
  WriteItemValue(context, item, static_cast<INT_PTR>(negative ? -number : number));
}

// Relies on the five items having consecutive ids, starting with the name.
void TakeRange(PrinterContext* context, WORD first, const WCHAR* section, const WCHAR* path) {
  for (WORD id = first; id < first + 5; ++id) TakeKey(context, FindItemById(context, id), section, path);
}

void Record(HANDLE, const WCHAR* path, DWORD mask, PrinterContext* context) {
  std::u16string section = context && context->workArea ? context->workArea->printerName : u"";
  gLoads.push_back({path ? path : u"<null>", mask, section, context ? GetSettingsFileStatus(context) : 0});
  if (!context || !path) return;
  if (mask == kFreeSizeMask) TakeRange(context, kSetting_wdmFreeSizeName, section.c_str(), path);
  if (mask == kSrcFreeSizeMask) TakeRange(context, kSetting_wdmSrcFreeSizeName, section.c_str(), path);
  if (mask == kStampMask) {
    for (int i = 0; i < context->optionItems->count; ++i) {
      auto* item = const_cast<OptionItem*>(&context->optionItems->rows[i]);
      if (item->flags & kStampGroup) TakeKey(context, item, section.c_str(), path);
    }
  }
}
}  // namespace

void StartListLoads() {
  gLoads.clear();
  ObserveSettingsFileLoads(Record);
}

void StopListLoads() { ObserveSettingsFileLoads(nullptr); }

const std::vector<ListLoad>& ListLoads() { return gLoads; }

void ClearListLoads() { gLoads.clear(); }
