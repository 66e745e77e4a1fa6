/*
 * Rewrites the user's custom paper sizes and reads the installed ones from the driver-directory
 * INI. Slot sections and the count both depend on the current list language, and loading goes
 * through the context's setting items, so a caller that needs its settings kept must take a
 * snapshot, as the re-save loop does.
 */
#include "ui64/module_calls/free_size_list_files.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_codes.h"
#include "tables/setting_ids.h"
#include "winsub/wtext.h"

namespace {
constexpr DWORD kSectionChars = 64;
constexpr WCHAR kCountKey[] = u"FreeSizeCount";
// The custom-size settings a driver-directory load starts from empty.
constexpr WORD kClearedBeforeLoad[] = {kSetting_wdmFreeSizeName, kSetting_wdmFreeSizeWidth,
                                       kSetting_wdmFreeSizeLength};
}  // namespace

int ResaveFreeSizes(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  int slots = GetFreeSizeSlotCount(context);
  PushDevmodeSnapshot(context);
  // Loading overwrites the live custom-size items on each round, which is why the loop runs
  // between the snapshot's push and pop.
  for (int slot = 0; slot < slots && slot < kFreeSizeSlotCount; ++slot) {
    LoadFreeSize(context, slot);
    SaveFreeSize(context, slot);
  }
  PopDevmodeSnapshot(context, 1);
  return 1;
}

int GetDriverIniFreeSizeCount(PrinterContext* context) {
  const WCHAR* ini = context ? DriverIniPath(context) : nullptr;
  if (!ini || !ini[0]) return 0;
  WCHAR language[kLanguageCodeChars];
  // A stored count of 9 or 11 therefore reads as 0, the same as a missing key.
  ListLanguageCode(context, language, kLanguageCodeChars);
  // A list is ten slots or none.
  return IniGetInt(language, kCountKey, 0, ini) == kFreeSizeSlotCount ? kFreeSizeSlotCount : 0;
}

int SetFreeSizeCount(PrinterContext* context, int count) {
  WCHAR ini[kUserIniPathChars];
  if (!CopyUserIniPath(context, ini, true)) return 0;
  WCHAR language[kLanguageCodeChars];
  ListLanguageCode(context, language, kLanguageCodeChars);
  WCHAR text[16];
  wsprintfW(text, u"%d", count);
  return IniPutString(language, kCountKey, text, ini) ? 1 : 0;
}

int LoadDriverIniFreeSize(PrinterContext* context, int index) {
  WCHAR section[kSectionChars];
  if (!context || index < 0 || index >= kFreeSizeSlotCount ||
      !FreeSizeKeyName(section, kSectionChars, index, context))
    return 0;
  return LoadDriverIniFreeSizeSection(context, section);
}

int LoadDriverIniFreeSizeSection(PrinterContext* context, const WCHAR* section) {
  if (!context || !section) return 0;
  WCHAR ini[kUserIniPathChars];
  const WCHAR* path = DriverIniPath(context);
  if (!path || !path[0] || !WideCopy(ini, kUserIniPathChars, path)) return 0;
  // A zero value empties a text field too.
  for (WORD id : kClearedBeforeLoad) WriteItemValue(context, FindItemById(context, id), 0);
  // The scope must stay alive until the load has returned, because the load itself is not given
  // the section name.
  ListSectionScope scope(context, section);
  if (!scope.Entered()) return 0;
  return LoadSettingsFile(context->printerHandle, ini, kListMaskFreeSize, context);
}
