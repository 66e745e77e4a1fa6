/*
 * Redirects settings-file loads and saves to another section of the per-user INI by swapping the
 * context's printer name for the length of one call. The load and save entry points share one
 * helper, which copies the INI path, enters the scope, runs the operation and lets the destructor
 * restore the name. Single texts are read directly from the user-list section, without the swap.
 */
#include "persistence/lists/list_sections.h"

#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"

bool CopyUserIniPath(PrinterContext* context, WCHAR* path, bool cached) {
  path[0] = 0;
  if (!context || !context->workArea) return false;
  ContextWorkArea* area = context->workArea;
  const WCHAR* ini =
      cached ? UserIniPathEx(context, area->printerInfo, area->driverInfo) : UserIniPath(context);
  // The work area's path buffer is rebuilt by every lookup, the settings-file code's too.
  return ini && ini[0] && WideCopy(path, kUserIniPathChars, ini);
}

void ListLanguageCode(PrinterContext* context, WCHAR* code, DWORD capacity) {
  AnsiToWide(code, LanguageCode(context), static_cast<int>(capacity));
}

ListSectionScope::ListSectionScope(PrinterContext* context, const WCHAR* section) {
  if (!context || !context->workArea || !section || WideLength(section) >= kPrinterNameChars) return;
  ContextWorkArea* area = context->workArea;
  // Fill the name cache first, so that the name put back is the real one.
  if (!PrinterNameWithServer(context)) return;
  // Each scope saves the buffer before overwriting it, which makes nesting work. With real name P
  // and sections A then B, the inner scope keeps P in outer_, A in the buffer and B as the name;
  // leaving it brings back A and P.
  WideCopy(outer_, kSectionBufferChars, area->sectionBuffer);
  WideCopy(area->sectionBuffer, kSectionBufferChars, area->printerName);
  WideCopy(area->printerName, kPrinterNameChars, section);
  area_ = area;
}

ListSectionScope::~ListSectionScope() {
  if (!area_) return;
  // The name must come back first, because the next copy overwrites the buffer that holds it.
  WideCopy(area_->printerName, kPrinterNameChars, area_->sectionBuffer);
  WideCopy(area_->sectionBuffer, kSectionBufferChars, outer_);
}

namespace {
int RunInSection(PrinterContext* context, const WCHAR* section, DWORD mask,
                 int (*operation)(HANDLE, const WCHAR*, DWORD, PrinterContext*)) {
  WCHAR ini[kUserIniPathChars];
  // The path is copied before the scope opens, while the context still carries its real printer
  // name.
  if (!CopyUserIniPath(context, ini, true)) return 0;
  ListSectionScope scope(context, section);
  if (!scope.Entered()) return 0;
  return operation(context->printerHandle, ini, mask, context);
}
}  // namespace

int LoadListSection(PrinterContext* context, const WCHAR* section, DWORD mask) {
  return RunInSection(context, section, mask, LoadSettingsFile);
}

int SaveListSection(PrinterContext* context, const WCHAR* section, DWORD mask) {
  return RunInSection(context, section, mask, SaveSettingsFile);
}

bool ReadUserListText(PrinterContext* context, const WCHAR* key, WCHAR* text, DWORD capacity) {
  if (!text || capacity == 0) return false;
  text[0] = 0;
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = GetUserIniSection(context);
  if (!key || !section || !section[0] || !CopyUserIniPath(context, ini, false)) return false;
  // A missing key still returns true with an empty text, so callers must test the text itself.
  IniGetString(section, key, u"", text, capacity, ini);
  return true;
}

// The user-list section of the per-user INI: the server-qualified printer name, built from the
// context's cached printer information. The INI access turns its brackets into commas.
WCHAR* GetUserIniSection(PrinterContext* context) {
  if (!context || !context->workArea) return nullptr;
  return PrinterNameWithServerEx(context, context->workArea->printerInfo);
}
