#include "ui64/texts/help_model.h"

#include "description/image_cache.h"
#include "foundation/model_record.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"

namespace {
// The help-kind word is the upper half of its model-record slot; its bit 0 means HTML Help.
constexpr int kHelpKindShift = 32;
constexpr size_t kExtensionChars = 3;
constexpr DWORD kHelpFileNameChars = 260;
}  // namespace

int IsHtmlHelpModel(PrinterContext* context) {
  return static_cast<int>((ModelRecordNumber(context, kModelSlotHelpKind) >> kHelpKindShift) & 1);
}

WCHAR* HelpFilePath(PrinterContext* context) {
  WCHAR name[kHelpFileNameChars] = {};
  if (GetHelpFileName(name, sizeof name - sizeof(WCHAR), context) && name[0])
    return DriverDirFile(context, name);
  // Without the printer's value the help file is named like the UI resource DLL.
  WCHAR* path = ResourceDllPath(context, GetImageUiResDllName(context));
  size_t length = path ? WideLength(path) : 0;
  if (length < kExtensionChars) return path;
  const WCHAR* extension = IsHtmlHelpModel(context) ? u"chm" : u"hlp";
  for (size_t i = 0; i < kExtensionChars; ++i) path[length - kExtensionChars + i] = extension[i];
  return path;
}
