// kolthost stored: what a new kind-0 context loaded of the printer's stored settings, item by
// item with the store that keeps it (printer data or the per-user INI) and whether the value
// is there, and the lengths of the three font lists.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/store/store_items.h"
#include "settings/item_store.h"
#include "settings_session.h"
#include "tables/setting_ids.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"

using winsub::Utf16ToUtf8;

namespace {
// The type a grouped value is stored as, so that its value shows the whole container: the
// lock word, a lock byte, the job actions' decimal word. 0 for a value of one item.
DWORD GroupType(const std::u16string& valueName) {
  if (valueName == u"rdmLockInfo") return kItemTypeU32Alt;
  if (valueName == u"rdmLock000InfoBit" || valueName == u"rdmLock001InfoBit") return kItemTypeU8;
  if (valueName == u"rdmAction") return kItemTypeU16;
  return 0;
}

bool IsFontListItem(uint64_t id) { return id >= kSetting_rdmFontTableNum && id <= kSetting_rdmOptionFont; }

bool InPrinterData(HANDLE printer, const WCHAR* valueName) {
  BYTE probe = 0;
  DWORD stored = 0;
  DWORD rc = ReadPrinterDataSized(printer, &probe, sizeof(probe), valueName, &stored);
  return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
}

bool InIni(const WCHAR* section, const WCHAR* key, const WCHAR* path) {
  // A default no stored value can be: the key's absence, not an empty value.
  const WCHAR kMissing[] = u"\x01missing\x01";
  WCHAR value[16];
  GetPrivateProfileStringW(section, key, kMissing, value, 16, path);
  return std::u16string(value) != kMissing;
}

std::string ItemJson(SettingsSession* session, OptionItem* item) {
  PrinterContext* context = session->context;
  const WCHAR* valueName = StoredValueName(item);
  bool printerData = item->storageKind == 1;
  const WCHAR* section = printerData        ? nullptr
                         : item->iniSection ? item->iniSection
                                            : PrinterNameWithServer(context);
  bool present = printerData ? InPrinterData(session->handle, valueName)
                             : InIni(section, valueName, UserIniPath(context));
  std::string value;
  if (DWORD type = GroupType(valueName)) {
    ItemAlias alias(item, valueName, type);
    value = JsonValue(item, context->settingsImage);
  } else {
    value = JsonValue(item, context->settingsImage);
  }
  auto id = static_cast<WORD>(item->id);
  return "{\"id\": " + std::to_string(id) + ", \"name\": " + JsonName(GetItemName(context, id)) +
         ", \"store\": " + (printerData ? "\"printer-data\"" : "\"ini\"") +
         ", \"valueName\": " + JsonName(valueName) + ", \"section\": " + JsonName(section) +
         ", \"present\": " + JsonBool(present) + ", \"value\": " + value + "}";
}
}  // namespace

int StoredCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  // Only the printer and the form: the context is the stored settings as a new one loads them.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    bool valued = word == "--root" || word == "--printer" || word == "--as";
    if (valued && i + 1 < args.size()) {
      ++i;
    } else if (word != "--json") {
      session.command = "stored";
      return SessionFail(session, 2, "unknown or incomplete option '" + word + "' (try --help)");
    }
  }
  if (int code = ParseSession("stored", args, false, &session)) return code;
  session.openMaximum = true;
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  std::string items;
  TableVector<OptionItem>* table = context->optionItems;
  for (WORD i = 0; i < table->count; ++i) {
    auto* item = const_cast<OptionItem*>(&table->rows[i]);
    bool stored =
        item->storageKind == 2 || (item->storageKind == 1 && StorageClassOf(item) == kStorageClassDevice);
    // A group member is stored under its head's value; the font lists are counted below.
    if (!stored || !StoredValueName(item) || IsFontListItem(item->id)) continue;
    items += (items.empty() ? "" : ", ") + ItemJson(&session, item);
  }
  std::string out =
      "{\"printer\": " + JsonString(session.printer) + ", \"as\": " + JsonString(session.form) +
      ", \"items\": [" + items +
      "], \"fontLists\": {\"device\": " + std::to_string(GetItemValue(context, kSetting_rdmDeviceFontNum)) +
      ", \"option\": " + std::to_string(GetItemValue(context, kSetting_rdmOptionFontNum)) +
      ", \"substitution\": " + std::to_string(GetItemValue(context, kSetting_rdmFontTableNum)) + "}}";
  CloseSession(&session);
  std::printf("%s\n", out.c_str());
  return 0;
}
