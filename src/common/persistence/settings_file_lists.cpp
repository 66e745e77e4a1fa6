// Stub until the per-user lists: custom sizes, stamps and quality sets are neither stored nor loaded (answers
// 0); the stamp count is read.
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "persistence/settings_file_steps.h"

int SaveFreeSize(PrinterContext*, int) { return 0; }
void StoreFreeSize(PrinterContext*, int) {}
void StoreSrcFreeSize(PrinterContext*, int) {}
int LoadSrcFreeSize(PrinterContext*, int) { return 0; }
int GetStampCount(PrinterContext* context) {
  const WCHAR* ini = UserIniPath(context);
  const WCHAR* section = CopyLanguageCode(context);
  if (!ini || !section) return 0;
  return static_cast<int>(IniGetInt(section, u"StampCount", 0, ini));
}
int SelectStamp(PrinterContext*, int) { return 0; }
int SaveStamp(PrinterContext*, int) { return 0; }
void LoadQualityEntry(PrinterContext*, int) {}
int SaveQualityEntry(PrinterContext*, int) { return 0; }
DWORD EnsureWorkItemsLoaded(PrinterContext*) { return 0; }
int AppendPresetEntry(PrinterContext*, const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }
