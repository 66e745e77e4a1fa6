// Settings file (1): a set applies a settings file, a get reports the preset name and comment
// it holds without changing the settings.
#include <cstring>

#include "bus/module_bus.h"
#include "drv/api_frame.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "kolt/koltdrv.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "plugins/job_credential_binding.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/item_texts.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"
#include "winsub/profile.h"

namespace {

constexpr int kSettingsFileItemBytes = 824;
constexpr DWORD kSettingsFileVersion = 1;
constexpr DWORD kPathAt = 4;
constexpr DWORD kPathWidth = 260;
constexpr int kPathChars = 261;
constexpr DWORD kLoadWhole = 0;
constexpr DWORD kLoadForReading = 0x8000;
constexpr DWORD kHeaderMismatch = 1;
constexpr DWORD kUnreadable = 2;
// The values handed on after a load, one at a time, after the user code is read in.
constexpr DWORD kHandedOn[] = {2, 4, 8, 16, 128, 2048};

// The path of the structure as wide text; code 10 unless it names an existing file by a full
// path.
bool FilePath(PrinterContext* context, const BYTE* data, WCHAR* path) {
  CHAR ansi[kItemTextRoom];
  ReadItemField(data, kPathAt, kPathWidth, ansi);
  AnsiToWide(path, ansi, kPathChars);
  if (IsAbsolutePath(path) && FileExists(path)) return true;
  setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_BAD_FILE);
  return false;
}

// The file's text of a key of the printer's section, in ANSI within the field.
void ReadPresetText(PrinterContext* context, const WCHAR* path, WORD setting, BYTE* out, DWORD at,
                    DWORD width) {
  WCHAR value[kPresetCommentWidth + 1] = {};
  const WCHAR* key = GetItemName(context, setting);
  if (key) GetPrivateProfileStringW(PrinterNameWithServer(context), key, u"", value, width, path);
  CHAR* field = reinterpret_cast<CHAR*>(out + at);
  WideToAnsi(field, value, static_cast<int>(width));
  field[width - 1] = '\0';
}

// Every backslash followed by "n" becomes CR LF, in place.
void ExpandLineBreaks(CHAR* text, size_t width) {
  for (size_t i = 0; i + 1 < width && text[i]; ++i) {
    if (text[i] == '\\' && text[i + 1] == 'n') {
      text[i] = '\r';
      text[i + 1] = '\n';
    }
  }
}

}  // namespace

int SetSettingsFileItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  // The structure is read as the one version there is (0 reads as 1), as the get reads it; a
  // later version may lay its fields out otherwise and is refused as the get refuses it.
  if (ItemU32(data, 0) > kSettingsFileVersion) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);
  if (method == 3 || method == 5 || method == 7) return -1;
  WCHAR path[kPathChars];
  if (!FilePath(context, data, path)) return -1;
  if (IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsAnySettingLocked(context) &&
      !CheckLockedSettings(context, path, PrinterNameWithServer(context), 0))
    return -1;
  // The file brings the work items; they are not to be loaded again from their store.
  context->workArea->contextStateFlags |= kStateWorkItemsLoaded;
  LoadSettingsFile(context->printerHandle, path, kLoadWhole, context);
  if (GetItemValue(context, kSetting_rdmFuncSelectMargin) == 0) ResetShiftIfMarginOff(context);
  ReadJobCredentialsIfEnabled(context, kMaskUserCode);
  for (DWORD mask : kHandedOn) WriteJobCredentialsIfEnabled(context, mask);
  DWORD status = GetSettingsFileStatus(context);
  if (status == kHeaderMismatch || status == kUnreadable) {
    setApiLastError(HandleOfContext(context),
                    status == kHeaderMismatch ? KOLTDRV_ERROR_FILE_HEADER : KOLTDRV_ERROR_BAD_FILE);
    return -1;
  }
  SaveWorkAndDocumentItems(context->printerHandle, context);
  return 1;
}

int GetSettingsFileItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!out) return kSettingsFileItemBytes;
  WCHAR path[kPathChars];
  if (!FilePath(context, out, path)) return -1;
  PushDevmodeSnapshot(context);
  LoadSettingsFile(context->printerHandle, path, kLoadForReading, context);
  DWORD status = GetSettingsFileStatus(context);
  PopDevmodeSnapshot(context, 1);
  if (status == kHeaderMismatch) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_FILE_HEADER);
    return -1;
  }
  ReadPresetText(context, path, kSetting_wdmPresetName, out, kPresetNameAt, kPresetNameWidth);
  ReadPresetText(context, path, kSetting_wdmPresetComment, out, kPresetCommentAt, kPresetCommentWidth);
  ExpandLineBreaks(reinterpret_cast<CHAR*>(out + kPresetCommentAt), kPresetCommentWidth);
  return kSettingsFileItemBytes;
}
