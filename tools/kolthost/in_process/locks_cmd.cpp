// kolthost locks: the administrator's setting locks as the device sheet's apply makes them: the
// changes, the lock groups stored in printer data, then the locks carried into the user's
// preset and quality files (event 60, then 59); the report shows each lock and what every
// listed file holds of the locked settings and their companions.
#include <cstdio>
#include <string>
#include <vector>

#include "bus/module_bus.h"
#include "cli.h"
#include "context/printer_context.h"
#include "foundation/paths.h"
#include "modules/lock_module.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings_session.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"

using winsub::Utf16ToUtf8;

namespace {

// The walks of the lock module stop there too: sixteen preset slots, and a bound on a
// damaged quality count.
constexpr int kPresetFiles = 16;
constexpr int kQualityFiles = 256;
constexpr DWORD kTextChars = 260;
constexpr WCHAR kMissing[] = u"\x01missing\x01";

// The value of key in section of file; false when the key is not there.
bool ReadKey(const WCHAR* section, const std::u16string& key, const WCHAR* file, std::u16string* value) {
  WCHAR text[kTextChars] = {};
  GetPrivateProfileStringW(section, key.c_str(), kMissing, text, kTextChars, file);
  *value = text;
  return *value != kMissing;
}

std::string LocksJson(PrinterContext* context) {
  std::string out;
  const LockGroupRow* groups = GetLockGroupTable();
  for (int g = 0; g < kLockGroupCount; ++g) {
    WORD bit = groups[g].lockBit;
    out += std::string(out.empty() ? "" : ", ") + JsonName(GetItemName(context, bit)) + ": " +
           (GetItemValue(context, bit) ? "1" : "0");
  }
  return "{" + out + "}";
}

// The settings a file of the kind holds under lock: every group but resolution for a preset
// file, the resolution and its W/H pair for a quality file.
std::vector<WORD> LockedSettings(bool quality) {
  if (quality) return {kSetting_rdmDstResolutionBoth, kSetting_rdmDstResolutionW, kSetting_rdmDstResolutionH};
  std::vector<WORD> ids;
  const LockGroupRow* groups = GetLockGroupTable();
  for (int g = 0; g < kLockGroupCount - 1; ++g)
    for (int i = 0; i < kLockGroupSettings && groups[g].settings[i]; ++i)
      ids.push_back(groups[g].settings[i]);
  return ids;
}

std::string FileJson(PrinterContext* context, const std::u16string& path, bool quality) {
  const WCHAR* section = PrinterNameWithServer(context);
  std::string keys, companions;
  for (WORD id : LockedSettings(quality)) {
    const WCHAR* name = GetItemName(context, id);
    if (!name || !name[0] || !section) continue;
    std::u16string key = name, value;
    if (ReadKey(section, key, path.c_str(), &value))
      keys += std::string(keys.empty() ? "" : ", ") + JsonString(Utf16ToUtf8(key)) + ": " +
              JsonString(Utf16ToUtf8(value));
    if (ReadKey(section, key + u"Lock", path.c_str(), &value))
      companions += std::string(companions.empty() ? "" : ", ") + JsonString(Utf16ToUtf8(key + u"Lock")) +
                    ": " + JsonString(Utf16ToUtf8(value));
  }
  return "{\"path\": " + JsonString(Utf16ToUtf8(path)) +
         ", \"kind\": " + (quality ? "\"quality\"" : "\"preset\"") + ", \"keys\": {" + keys +
         "}, \"companions\": {" + companions + "}}";
}

// Every file the preset list and the quality list name, in list order.
std::string FilesJson(PrinterContext* context) {
  const WCHAR* ini = UserIniPath(context);
  const WCHAR* list = GetUserIniSection(context);
  std::string out;
  if (!ini || !list) return "[]";
  for (bool quality : {false, true}) {
    int count = quality ? GetQualityCount(context) : GetPresetCount(context);
    int bound = quality ? kQualityFiles : kPresetFiles;
    for (int n = 0; n < count && n < bound; ++n) {
      WCHAR key[kUserListKeyChars];
      bool named = quality ? QualityKeyName(key, kUserListKeyChars, n) != nullptr
                           : PresetKeyName(key, kUserListKeyChars, n, kPresetKeyPath) != nullptr;
      std::u16string path;
      if (!named || !ReadKey(list, key, ini, &path) || path.empty()) continue;
      out += (out.empty() ? "" : ", ") + FileJson(context, path, quality);
    }
  }
  return "[" + out + "]";
}

// The printer-data writes the save's call log shows refused: "NAME (error N)" each.
std::string RefusedWrites() {
  std::string refused;
  for (const winsub::spooler::PrinterDataCall& call : winsub::spooler::CallLog()) {
    if (call.function != "SetPrinterDataW" || call.result == ERROR_SUCCESS) continue;
    refused += std::string(refused.empty() ? "" : ", ") + Utf16ToUtf8(call.valueName) + " (error " +
               std::to_string(call.result) + ")";
  }
  return refused;
}

}  // namespace

int LocksCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  if (int code = ParseSession("locks", args, false, &session)) return code;
  session.openMaximum = true;
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  RunChanges(&session);
  winsub::spooler::ResetCallLog();
  SaveDeviceItems(session.handle, context, kStorageClassDevice, 0);
  std::string refused = RefusedWrites();
  // The values the locks fix, as the device sheet's apply stores them: what a job's merge
  // loads in the place of the user's choice.
  if (refused.empty()) {
    StoreLockedValues(session.handle, context);
    refused = RefusedWrites();
  }
  // Locks that are not stored are not the administrator's: the files keep what they hold.
  if (refused.empty()) {
    BroadcastModuleEvent(context, kModuleEventBeforeLocksChanged, nullptr);
    BroadcastModuleEvent(context, kModuleEventLocksChanged, nullptr);
  }
  std::string out = "{\"locks\": " + LocksJson(context) + ", \"files\": " + FilesJson(context) + "}";
  CloseSession(&session);
  std::printf("%s\n", out.c_str());
  if (!refused.empty()) return SessionFail(session, 1, "cannot store " + refused);
  return 0;
}
