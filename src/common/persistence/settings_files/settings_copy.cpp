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
#include "persistence/settings_files/settings_walk.h"
#include "settings/item_store.h"
#include "winsub/profile.h"

namespace {
// The first read of a section; a section that fills it is read again in a larger buffer.
constexpr DWORD kSectionReadChars = 30720;
constexpr DWORD kSectionReadLimit = 16u << 20;
constexpr DWORD kReadonlyChars = 1024;

// The whole section of the file as NUL-separated lines into *lines; *lines stays null when
// the section is empty or missing. False when a buffer cannot be had.
bool ReadWholeSection(const WCHAR* section, const WCHAR* path, WCHAR** lines) {
  *lines = nullptr;
  for (DWORD chars = kSectionReadChars; chars <= kSectionReadLimit; chars *= 2) {
    auto* buffer = static_cast<WCHAR*>(AllocMem(chars * sizeof(WCHAR)));
    if (!buffer) return false;
    DWORD got = GetPrivateProfileSectionW(section, buffer, chars, path);
    if (got == 0) {
      FreeMem(buffer);
      return true;
    }
    if (got < chars - 2) {
      *lines = buffer;
      return true;
    }
    FreeMem(buffer);
  }
  return false;
}

// The target's section replaced by the source's in one section write, so the target never
// goes without it; deleted only when the source has none. False when the source's section
// could not be read whole or the target not written.
bool ReplaceSection(const WCHAR* section, const WCHAR* target, const WCHAR* source) {
  WCHAR* lines = nullptr;
  if (!ReadWholeSection(section, source, &lines)) return false;
  if (!lines) {
    WritePrivateProfileStringW(section, nullptr, nullptr, target);
    return true;
  }
  bool written = WritePrivateProfileSectionW(section, lines, target) != 0;
  FreeMem(lines);
  return written;
}

// Whether the file holds the section with at least one line.
bool HasSectionLines(const WCHAR* section, const WCHAR* path) {
  WCHAR probe[4];
  return section && GetPrivateProfileSectionW(section, probe, 4, path) > 0;
}
}  // namespace

int CopySettingFileConditions(const WCHAR* target, const WCHAR* source, DWORD mask, PrinterContext* context) {
  if (!context || !target || !source || !FileExists(source)) return 0;
  int result = 1;
  if (!ReplaceSection(u"condition", target, source)) result = 0;
  if (!ReplaceSection(u"disable", target, source)) result = 0;
  PushDevmodeSnapshot(context);
  HANDLE printer = context->printerHandle;
  // The items come from the source's language section: without one there is nothing to
  // copy, and a save would write the context's own settings in their place.
  WCHAR section[kPrinterNameChars];
  bool hasItems = ChooseSettingsSection(context, kRstLoad | kRstCopyBetweenFiles, section) &&
                  HasSectionLines(section, source);
  if (hasItems) {
    LoadSettingsFile(printer, source, mask | kRstCopyBetweenFiles, context);
    if (!SaveSettingsFile(printer, target, mask | kRstCopyBetweenFiles, context)) result = 0;
  }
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
