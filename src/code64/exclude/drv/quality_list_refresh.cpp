/*
 * Walks the numbered default files in the installer's language section and adds the ones the
 * user's list lacks to the user's INI. Each file is resolved to an existing path, compared by bare
 * name through IsListed, and written by AppendEntry. The running count is both the next free index
 * and the range IsListed searches, so a file appended earlier in the same run is already found
 * there.
 */
#include "drv/quality_list_refresh.h"

#include "foundation/context_records.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/path_text.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "winsub/format.h"

namespace {

constexpr DWORD kKeyChars = 40;

bool IsListed(PrinterContext* context, int count, const WCHAR* fileName) {
  WCHAR key[kUserListKeyChars];
  WCHAR listed[kListPathChars];
  // An entry that cannot be read is passed over, and the search goes on behind it.
  for (int i = 0; i < count; ++i) {
    if (!QualityKeyName(key, kUserListKeyChars, i) || !ReadUserListText(context, key, listed, kListPathChars))
      continue;
    const WCHAR* name = FileNamePart(listed);
    if (name && WideEqualNoCase(name, fileName)) return true;
  }
  return false;
}

// The count is written last, so an entry whose file key failed is not counted. Index 4 writes its
// file, then its name, then a count of 5.
bool AppendEntry(const WCHAR* ini, const WCHAR* section, int index, const WCHAR* file, const WCHAR* name) {
  WCHAR key[kUserListKeyChars + 8];
  WCHAR text[16];
  if (!QualityKeyName(key, kUserListKeyChars, index) || !IniPutString(section, key, file, ini)) return false;
  // The name key is the file key with a suffix, built in the same buffer, which is why the buffer
  // has 8 characters to spare.
  WideAppend(key, kUserListKeyChars + 8, u"Name");
  IniPutString(section, key, name, ini);
  wsprintfW(text, u"%d", index + 1);
  return IniPutString(section, u"QualityCount", text, ini) != 0;
}

}  // namespace

int RefreshQualityListFromDefaults(PrinterContext* context) {
  WCHAR installer[kPresetTextChars];
  WCHAR ini[kUserIniPathChars];
  const WCHAR* language = context ? CopyLanguageCode(context) : nullptr;
  const WCHAR* section = context ? GetUserIniSection(context) : nullptr;
  if (!language || !section || !GetDefaultRstPath(installer, context) ||
      !CopyUserIniPath(context, ini, false))
    return 0;
  UINT number = IniGetInt(language, u"NumDefqualityfiles", 0, installer);
  if (number > kMaxDefaultFiles) number = kMaxDefaultFiles;
  int count = GetQualityCount(context);
  int appended = 0;
  WCHAR key[kKeyChars];
  WCHAR file[MAX_PATH];
  WCHAR name[kPresetTextChars];
  WCHAR comment[kPresetTextChars];
  // Installer keys count from 1, while list indexes count from 0.
  for (UINT n = 1; n <= number; ++n) {
    wsprintfW(key, u"Defqualityfiles%u", n);
    IniGetString(language, key, u"", file, MAX_PATH, installer);
    // A file that is not there cannot be a quality set.
    if (!file[0] || !ResolveExistingConfigFile(file, MAX_PATH, context) || !FileExists(file)) continue;
    const WCHAR* fileName = FileNamePart(file);
    if (!fileName || !fileName[0] || IsListed(context, count, fileName)) continue;
    // A preset without a readable name is listed under its file name. The comment is read along
    // with the name but not stored.
    if (!ReadPresetNameAndComment(file, language, name, comment)) WideCopy(name, kPresetTextChars, fileName);
    // After a failed write the run ends, and the entries appended until then are still reported.
    if (!AppendEntry(ini, section, count, file, name)) break;
    ++count;
    ++appended;
  }
  return appended;
}
