/*
 * Fills sixteen settings in a row, starting at kSetting_wdmSpecial1, with integers read from an
 * INI file. LoadUserFunctions walks the numbers 1 to 16 and reads number n only when build feature
 * bit n - 1 is on; otherwise its setting becomes 0. FindFunctionSource runs at most once per call,
 * at the first bit that is on, and its file and section serve the rest of the loop.
 */
#include "settings/services/user_functions.h"

#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/security.h"

namespace {
constexpr WORD kFunctionCount = 16;
constexpr DWORD kSectionKindChars = 16;

// Where the function values live: the user-information file and its section.
struct FunctionSource {
  WCHAR file[MAX_PATH];
  WCHAR section[kIniSectionChars + 1];
};

// The printer's section in the driver INI gives the path, which has to be expanded before that
// file can be asked for its section kind. A kind other than the three leaves name null, so the
// search fails.
bool FindFunctionSource(PrinterContext* context, FunctionSource* source) {
  const WCHAR* driverIni = DriverIniPath(context);
  const WCHAR* printer = PrinterNameWithServer(context);
  if (!driverIni || !driverIni[0] || !printer || !printer[0]) return false;
  // The key is spelled as the deployment tools write it.
  if (!IniGetString(printer, u"UserInfomationFile", u"", source->file, MAX_PATH, driverIni)) return false;
  if (!ExpandSystemPrefix(source->file, MAX_PATH, context)) return false;
  WCHAR kind[kSectionKindChars] = {};
  if (!IniGetString(u"Common", u"SectionName", u"", kind, kSectionKindChars, source->file)) return false;
  if (lstrcmpiW(kind, u"User") == 0) {
    DWORD size = kIniSectionChars + 1;
    return GetUserNameW(source->section, &size) && source->section[0];
  }
  const WCHAR* name = nullptr;
  if (lstrcmpiW(kind, u"Driver") == 0)
    name = DriverName(context);
  else if (lstrcmpiW(kind, u"Printer") == 0)
    name = PrinterNameWithServer(context);
  return name && name[0] && WideCopy(source->section, kIniSectionChars + 1, name);
}

// "Function<n>" for n from 1 to 16.
void FunctionKey(WORD n, WCHAR* key) {
  static const WCHAR kPrefix[] = u"Function";
  WideCopy(key, 12, kPrefix);
  WCHAR* at = key + WideLength(kPrefix);
  // 16 gives the digits 1 and 6, while 8 gives one digit; with the prefix that is at most 10
  // characters and a terminator, within the caller's 12.
  if (n >= 10) *at++ = static_cast<WCHAR>(u'0' + n / 10);
  *at++ = static_cast<WCHAR>(u'0' + n % 10);
  *at = 0;
}
}  // namespace

void LoadUserFunctions(PrinterContext* context) {
  FunctionSource source;
  int found = 0;  // 0 not looked for yet, 1 found, -1 failed: this and every later switch are 0
  for (WORD n = 1; n <= kFunctionCount; ++n) {
    auto id = static_cast<WORD>(kSetting_wdmSpecial1 + n - 1);
    if (found >= 0 && TestFeatureBit(n - 1U)) {
      if (found == 0) found = FindFunctionSource(context, &source) ? 1 : -1;
      if (found > 0) {
        WCHAR key[12];
        FunctionKey(n, key);
        SetItemValue(context, id, static_cast<INT_PTR>(IniGetInt(source.section, key, 0, source.file)));
        continue;
      }
    }
    SetItemValue(context, id, 0);
  }
}
