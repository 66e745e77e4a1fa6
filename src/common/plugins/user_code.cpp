// User code from the installer INI: the printer's section (named with its server) and the
// machine-wide most recently used code.
#include "plugins/user_code.h"

#include "foundation/alloc.h"
#include "foundation/files.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/printer_facts.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
constexpr WCHAR kUserCodeIni[] = u"QV71N856.ini";
constexpr WCHAR kRecentSection[] = u"MELVO UserCode";
constexpr WCHAR kRecentKey[] = u"MRUUserCode";
constexpr WCHAR kInUseKey[] = u"UserCode";
constexpr WCHAR kCodeKey[] = u"UserCodeString";
constexpr WCHAR kFixKey[] = u"UserCodeFIX";
constexpr WCHAR kNotInUse[] = u"0";  // the integer 0 as "%d" writes it
constexpr DWORD kTextChars = 260;

void StoreText(PrinterContext* context, WORD settingId, const WCHAR* text) {
  if (OptionItem* item = FindItemById(context, settingId)) SetItemText(context, item, text);
}
}  // namespace

int LoadUserCodeDefaults(PrinterContext* context) {
  auto* path = static_cast<WCHAR*>(AllocMem(kTextChars * sizeof(WCHAR)));
  auto* code = static_cast<WCHAR*>(AllocMem(kTextChars * sizeof(WCHAR)));
  auto* probe = static_cast<WCHAR*>(AllocMem(kTextChars * sizeof(WCHAR)));
  if (!path || !code || !probe) {
    FreeMem(path);
    FreeMem(code);
    FreeMem(probe);
    return 0;
  }
  PathInDataFolder(path, kTextChars, kUserCodeIni, context);
  const WCHAR* section = PrinterNameWithServer(context);
  if (!section) section = u"";
  INT inUse = 0;
  // "UserCode" is what a later load looks for, so it is written last: a load cut short before
  // it leaves a file that the next load completes as an uninterrupted one would have.
  if (!path[0]) {
    // No data folder: nothing to read, and nowhere to create the entries.
  } else if (FileExists(path)) {
    bool hasCode = IniGetString(section, kInUseKey, u"", probe, kTextChars, path) > 0;
    if (hasCode) {
      inUse = static_cast<INT>(IniGetInt(section, kInUseKey, 0, path));
      IniGetString(section, kCodeKey, u"", code, kTextChars, path);
    } else {
      IniGetString(kRecentSection, kRecentKey, u"", code, kTextChars, path);
      IniPutString(section, kCodeKey, code, path);
      IniPutString(section, kInUseKey, kNotInUse, path);
    }
  } else {
    IniPutString(kRecentSection, kRecentKey, u"", path);
    IniPutString(section, kCodeKey, u"", path);
    IniPutString(section, kInUseKey, kNotInUse, path);
  }
  auto fix = static_cast<INT>(IniGetInt(section, kFixKey, 0, path));
  SetItemValue(context, kSetting_rdmLogCodeUse, inUse);
  StoreText(context, kSetting_rdmLogCode, code);
  StoreText(context, kSetting_rdmDllLogCode, code);
  SetUserCodeFix(context, static_cast<BYTE>(fix));
  FreeMem(path);
  FreeMem(code);
  FreeMem(probe);
  return 1;
}

int LoadUserCodeUnlessServerCode(PrinterContext* context) {
  if (IsConnectionQueue(context) && GetItemValue(context, kSetting_rdmServerLogCode) != 0) return 1;
  return LoadUserCodeDefaults(context);
}

int LoadUserCodeIfEnabled(PrinterContext* context) {
  return IsUserCodeDefaultsEnabled() ? LoadUserCodeUnlessServerCode(context) : 1;
}
