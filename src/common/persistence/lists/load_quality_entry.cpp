// A user quality set of the per-user lists into the settings: the quality items of its file
// and, outside the graphics DLL, its name.
#include "foundation/context_records.h"
#include "foundation/library_variant.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"

int LoadQualityFileByKey(PrinterContext* context, const WCHAR* key) {
  WCHAR path[kListPathChars];
  if (!context || !ReadUserListText(context, key, path, kListPathChars)) return 0;
  int result = LoadSettingsFile(context->printerHandle, path, kListMaskQuality, context);
  if (!GetLibraryVariant()->settingsForm.skipsQualityEntryName) ReadQualityEntryName(context, key);
  return result;
}

void LoadQualityEntry(PrinterContext* context, int entry) {
  WCHAR key[kUserListKeyChars];
  if (QualityKeyName(key, kUserListKeyChars, entry)) LoadQualityFileByKey(context, key);
}
