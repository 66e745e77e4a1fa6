// kolthost export and import: a printer's settings saved into a settings file on the machine's
// drive, and a settings file loaded into a fresh context of a printer (and stored with --save).
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "context/printer_context.h"
#include "file_session.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

namespace {
// A path the settings files take: a drive letter and a colon first.
bool IsDrivePath(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The one Windows path of the file and the mask (defaultMask unless --mask); the bit the
// command cannot take is refused. 0, or 2 after the message.
int FileAndMask(const SettingsSession& session, const FileCommandArgs& own, DWORD defaultMask,
                DWORD refusedBit, std::string* path, DWORD* mask) {
  if (own.words.size() != 1)
    return SessionFail(session, 2, "expected the file's Windows path (C:\\...) once (try --help)");
  *path = own.words[0];
  if (!IsDrivePath(*path))
    return SessionFail(session, 2, "expected a Windows path (C:\\...), not '" + *path + "'");
  *mask = defaultMask;
  if (own.Given("--mask") && !ParseMask(own.Value("--mask"), mask))
    return SessionFail(session, 2, "--mask takes hexadecimal, not '" + own.Value("--mask") + "'");
  if (*mask & refusedBit)
    return SessionFail(
        session, 2,
        "--mask " + MaskText(*mask) + " has the " + (refusedBit == kRstLoad ? "load" : "save") + " bit");
  return 0;
}

// The stored settings saved as an apply saves them: the device items, then the work and
// document items. The first refused printer-data write (0 when none).
DWORD StoreSettings(SettingsSession* session) {
  winsub::spooler::ResetCallLog();
  SaveDeviceItems(session->handle, session->context, kStorageClassDevice, 0);
  SaveWorkAndDocumentItems(session->handle, session->context);
  for (const winsub::spooler::PrinterDataCall& call : winsub::spooler::CallLog())
    if (call.function == "SetPrinterDataW" && call.result != ERROR_SUCCESS) return call.result;
  return 0;
}

void Print(const std::string& document) { std::printf("%s\n", document.c_str()); }
}  // namespace

int ExportCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  FileCommandArgs own;
  if (int code = ParseFileCommand("export", args, {"--mask"}, {}, false, &own, &session)) return code;
  std::string path;
  DWORD mask = 0;
  if (int code = FileAndMask(session, own, kRstSave, kRstLoad, &path, &mask)) return code;
  if (int code = OpenFileSession(&session)) {
    CloseSession(&session);
    return code;
  }
  std::string sets = RunChanges(&session);
  std::u16string file = winsub::Utf8ToUtf16(path);
  int result = SaveSettingsFile(session.handle, file.c_str(), mask, session.context);
  CloseSession(&session);
  Print("{\"file\": " + JsonString(path) + ", \"mask\": " + std::to_string(mask) +
        ", \"result\": " + std::to_string(result) + ", \"sets\": " + sets + "}");
  if (!result) return SessionFail(session, 1, path + " was not written");
  return 0;
}

int ImportCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  FileCommandArgs own;
  if (int code = ParseFileCommand("import", args, {"--mask"}, {"--save"}, true, &own, &session)) return code;
  std::string path;
  DWORD mask = 0;
  if (int code = FileAndMask(session, own, kRstLoad, kRstSave, &path, &mask)) return code;
  if (int code = OpenFileSession(&session)) {
    CloseSession(&session);
    return code;
  }
  // A load creates a missing file (empty, so a header mismatch): the command refuses it first.
  if (!IsMachineFile(path)) {
    CloseSession(&session);
    return SessionFail(session, 2, "no file " + path);
  }
  // A full load keeps the chosen custom sizes, stamp and quality set in the per-user INI.
  MakeUserIniFolder(session.context);
  std::string sets = RunChanges(&session);
  std::u16string file = winsub::Utf8ToUtf16(path);
  int result = LoadSettingsFile(session.handle, file.c_str(), mask, session.context);
  DWORD status = GetSettingsFileStatus(session.context);
  // Only settings that were loaded are stored.
  DWORD refused = own.Has("--save") && status == kRstStatusLoaded ? StoreSettings(&session) : 0;
  std::string report = "{\"file\": " + JsonString(path) + ", \"mask\": " + std::to_string(mask) +
                       ", \"result\": " + std::to_string(result) + ", \"status\": " + std::to_string(status) +
                       ", \"statusText\": " + JsonString(SettingsFileStatusText(status)) +
                       ", \"settings\": " + SettingsListJson(&session) + ", \"sets\": " + sets + "}";
  CloseSession(&session);
  Print(report);
  if (status != kRstStatusLoaded)
    return SessionFail(session, 1,
                       SettingsFileStatusText(status) + " (status " + std::to_string(status) + ")");
  if (refused)
    return SessionFail(session, 1, "printer data refused the save (error " + std::to_string(refused) + ")");
  return 0;
}
