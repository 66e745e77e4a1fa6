// kolthost bidi: one acquisition of the device configuration through the driver directory's
// bidirectional DLL in a fresh kind-0 context, as the settings API asks for it, and what it
// left: the trays, memory and version blobs, and where the results are kept.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "cli.h"
#include "context/printer_context.h"
#include "device/bidi_acquire.h"
#include "device/bidi_state.h"
#include "device/device_code_lookup.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/api_state.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings_session.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/windows.h"

namespace {
// The state block's status before the pass: the pass recorded none while it stays.
constexpr DWORD kNoStatus = 0xFFFFFFFFu;

std::string Hex(const BYTE* bytes, DWORD size) {
  std::string out;
  char two[3];
  for (DWORD i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
  }
  return out;
}

std::string BlobHex(PrinterContext* context, WORD settingId) {
  OptionItem* item = FindItemById(context, settingId);
  BYTE* field = item ? ItemValueAddress(context, item) : nullptr;
  return field ? Hex(field, DescriptorSize(item->descriptor)) : std::string();
}

long long Value(PrinterContext* context, WORD settingId) {
  return settingId ? static_cast<long long>(GetItemValue(context, settingId)) : 0;
}

// Every tray whose tray field the context has set, under the lowest device code the maps give
// it (codes that share a tray's settings are one tray), in code order.
std::string TraysJson(PrinterContext* context) {
  std::set<int32_t> codes;
  for (const DeviceCodeRow* map : {GetModelTrayFieldCodeTable(), GetTrayFieldCodeTable()})
    for (const DeviceCodeRow* row = map; row && row->value; ++row) codes.insert(row->deviceCode);
  std::set<WORD> listed;
  std::string out;
  for (int32_t code : codes) {
    WORD fieldSetting = TrayFieldSettingOfCode(code);
    long long field = Value(context, fieldSetting);
    if (!field || !listed.insert(fieldSetting).second) continue;
    out += (out.empty() ? "" : ", ") + std::string("{\"code\": ") + std::to_string(code) +
           ", \"field\": " + std::to_string(field) +
           ", \"paper\": " + std::to_string(Value(context, TrayPaperSettingOfCode(code))) +
           ", \"media\": " + std::to_string(Value(context, TrayMediaSettingOfCode(code))) +
           ", \"orientation\": " + std::to_string(Value(context, TrayOrientSettingOfCode(code))) +
           ", \"locked\": " + std::to_string(Value(context, TrayLockSettingOfCode(code))) + "}";
  }
  return "[" + out + "]";
}

// Where the results are kept, read as a new context reads them: the device-result INI when it
// holds the printer's flag, else printer data.
const char* StoredIn(PrinterContext* context) {
  if (HasUserBidiFlag(context)) return IsUserBidiFlagSet(context) ? "device-result-ini" : "none";
  return IsPrinterDataBidiFlagSet(context) ? "printer-data" : "none";
}

// The device-result INI's folder, which an installed driver's data folder has; a new machine
// root does not.
void MakeResultFolder(PrinterContext* context) {
  WCHAR path[MAX_PATH] = {};
  if (!PathInDataFolder(path, MAX_PATH, kBidiResultIniName, context) || path[0] == 0) return;
  std::u16string folder = path;
  size_t end = folder.rfind(u'\\');
  for (size_t i = 3; end != std::u16string::npos && i <= end; ++i)
    if (i == end || folder[i] == u'\\') CreateDirectoryW(folder.substr(0, i).c_str(), nullptr);
}
}  // namespace

int BidiCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  session.command = "bidi";
  bool queryOnly = false;
  std::vector<std::string> common;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    bool valued = word == "--root" || word == "--printer";
    if (word == "--query-only") {
      queryOnly = true;
      continue;
    }
    if (valued && i + 1 < args.size()) {
      common.push_back(word);
      common.push_back(args[++i]);
    } else if (word == "--json") {
      common.push_back(word);
    } else {
      return SessionFail(session, 2, "unknown or incomplete option '" + word + "' (try --help)");
    }
  }
  if (int code = ParseSession("bidi", common, false, &session)) return code;
  // The driver's process has what the identity may have: an administrator's handle writes
  // printer data, a standard user's is refused and the results go to the device-result INI.
  session.openMaximum = true;
  if (int code = OpenSession(&session)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  MakeResultFolder(context);
  // The host plays the settings API, whose state block takes the failure status.
  ApiStateBlock api = {};
  api.lastDeviceQueryStatus = kNoStatus;
  void* kept = context->workArea->apiState;
  context->workArea->apiState = &api;
  int answer = AcquireDeviceConfiguration(context, nullptr, queryOnly ? kBidiQueryOnly : kBidiAutomatic);
  context->workArea->apiState = kept;

  std::string storedIn = StoredIn(context);
  std::string trays = TraysJson(context);
  std::string status =
      api.lastDeviceQueryStatus == kNoStatus ? "null" : std::to_string(api.lastDeviceQueryStatus);
  std::string out = "{\"answer\": " + std::to_string(answer) +
                    ", \"biDirect\": " + std::to_string(GetEnvironmentByte(context, kSetting_rdmBiDirect)) +
                    ", \"bidiFunc\": " + std::to_string(GetBidiFunc(context)) + ", \"storedIn\": \"" +
                    storedIn + "\", \"status\": " + status + ", \"trays\": " + trays +
                    ", \"memoryKiB\": " + std::to_string(Value(context, kSetting_rdmPrinterMemory)) +
                    ", \"memoryType\": " + std::to_string(Value(context, kSetting_rdmMemoryType)) +
                    ", \"systemVersion\": " + JsonString(BlobHex(context, kSetting_rdmSystemVersion)) +
                    ", \"emulationVersion\": " + JsonString(BlobHex(context, kSetting_rdmEmulationVersion)) +
                    "}";
  std::string text = "answer      " + std::to_string(answer) + "\nstored in   " + storedIn +
                     "\nstatus      " + status + "\ntrays       " + trays + "\nmemory KiB  " +
                     std::to_string(Value(context, kSetting_rdmPrinterMemory)) + "\n";
  CloseSession(&session);
  std::printf("%s", session.json ? (out + "\n").c_str() : text.c_str());
  if (!answer) {
    std::fprintf(stderr, "kolthost: bidi: the device configuration was not acquired (status %s)\n",
                 status.c_str());
    return 1;
  }
  return 0;
}
