// The copy of a settings file's conditions, items and "Readonly" into another file, the
// context's settings image left as it was.
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "winsub/profile.h"

namespace {
// The first read of a section; a section that fills it is read again in a larger buffer.
constexpr DWORD kSectionReadChars = 30720;
constexpr DWORD kSectionReadLimit = 16u << 20;
constexpr DWORD kReadonlyChars = 1024;

// The whole section of the file as NUL-separated lines; null when it is empty or missing, or
// a buffer cannot be had.
WCHAR* ReadWholeSection(const WCHAR* section, const WCHAR* path) {
  for (DWORD chars = kSectionReadChars; chars <= kSectionReadLimit; chars *= 2) {
    auto* buffer = static_cast<WCHAR*>(AllocMem(chars * sizeof(WCHAR)));
    if (!buffer) return nullptr;
    DWORD got = GetPrivateProfileSectionW(section, buffer, chars, path);
    if (got == 0) {
      FreeMem(buffer);
      return nullptr;
    }
    if (got < chars - 2) return buffer;
    FreeMem(buffer);
  }
  return nullptr;
}

// The target's section replaced by the source's (deleted when the source has none). False
// when a present section could not be read whole or written.
bool ReplaceSection(const WCHAR* section, const WCHAR* target, const WCHAR* source) {
  WritePrivateProfileStringW(section, nullptr, nullptr, target);
  WCHAR* lines = ReadWholeSection(section, source);
  if (!lines) return true;
  bool written = WritePrivateProfileSectionW(section, lines, target) != 0;
  FreeMem(lines);
  return written;
}
}  // namespace

int CopySettingFileConditions(const WCHAR* target, const WCHAR* source, DWORD mask, PrinterContext* context) {
  if (!context || !target || !source || !FileExists(source)) return 0;
  int result = 1;
  if (!ReplaceSection(u"condition", target, source)) result = 0;
  if (!ReplaceSection(u"disable", target, source)) result = 0;
  PushDevmodeSnapshot(context);
  HANDLE printer = context->printerHandle;
  LoadSettingsFile(printer, source, mask | kRstCopyBetweenFiles, context);
  if (!SaveSettingsFile(printer, target, mask | kRstCopyBetweenFiles, context)) result = 0;
  WCHAR readonly[kReadonlyChars];
  const WCHAR* language = CopyLanguageCode(context);
  const WCHAR* printerSection = PrinterNameWithServer(context);
  if (language && printerSection) {
    IniGetString(language, u"Readonly", u"", readonly, kReadonlyChars, source);
    if (readonly[0]) IniPutString(printerSection, u"Readonly", readonly, target);
  }
  PopDevmodeSnapshot(context, 1);
  return result;
}
