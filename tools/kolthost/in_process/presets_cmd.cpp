// kolthost presets: a user's lists for a printer (presets, quality sets, the stamp count and the
// custom sizes), a preset added to the list, and a preset applied to a fresh context.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "context/printer_context.h"
#include "file_session.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/settings_file.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_cache.h"
#include "settings/paper/free_size_codes.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"

namespace {
constexpr int kPresetSlots = kPresetSnapshotSlots;
// A count read from the file bounds the walk; no user keeps more quality sets than this, and a
// damaged count is not walked to its end.
constexpr int kQualityListLimit = 256;

std::string Int(long long value) { return std::to_string(value); }

// Reads one text of the user's lists by its key and returns it as UTF-8, ready for JsonString.
std::string ListText(PrinterContext* context, const WCHAR* key) {
  WCHAR text[kListPathChars];
  ReadUserListText(context, key, text, kListPathChars);
  return winsub::Utf16ToUtf8(text);
}

// The key of a list entry followed by a suffix ("Name", "Comment").
std::u16string Suffixed(const WCHAR* key, const char16_t* suffix) { return std::u16string(key) + suffix; }

// Builds three keys for each slot and reads the text behind each one. "index" is the position in
// the list, not a running number, so a skipped slot leaves a gap and the later entries keep the
// index that presets apply expects.
std::string PresetsJson(PrinterContext* context) {
  std::string out;
  int count = GetPresetCount(context);
  // The count comes from the user's file, so the slot limit bounds the walk as well.
  for (int i = 0; i < count && i < kPresetSlots; ++i) {
    WCHAR path[kUserListKeyChars], name[kUserListKeyChars], comment[kUserListKeyChars];
    // If one of the three keys cannot be made, the whole slot is left out rather than shown with
    // parts missing.
    if (!PresetKeyName(path, kUserListKeyChars, i, kPresetKeyPath) ||
        !PresetKeyName(name, kUserListKeyChars, i, kPresetKeyName) ||
        !PresetKeyName(comment, kUserListKeyChars, i, kPresetKeyComment))
      continue;
    out += (out.empty() ? "" : ", ") + std::string("{\"index\": ") + Int(i) +
           ", \"path\": " + JsonString(ListText(context, path)) +
           ", \"name\": " + JsonString(ListText(context, name)) +
           ", \"comment\": " + JsonString(ListText(context, comment)) + "}";
  }
  return "[" + out + "]";
}

std::string QualityJson(PrinterContext* context) {
  std::string out;
  int count = GetQualityCount(context);
  for (int i = 0; i < count && i < kQualityListLimit; ++i) {
    WCHAR key[kUserListKeyChars];
    if (!QualityKeyName(key, kUserListKeyChars, i)) continue;
    // An entry's path is stored under the key itself and its name under the same key with "Name"
    // added, so one QualityKeyName call serves both. The comma depends on out being empty because
    // entries may have been skipped.
    out += (out.empty() ? "" : ", ") + std::string("{\"index\": ") + Int(i) +
           ", \"path\": " + JsonString(ListText(context, key)) +
           ", \"name\": " + JsonString(ListText(context, Suffixed(key, u"Name").c_str())) + "}";
  }
  return "[" + out + "]";
}

// Turns a name in a fixed byte array into UTF-8 by way of UTF-16. The name may fill the array with
// no terminating zero, so the scan stops at capacity.
std::string AnsiName(const char* name, size_t capacity) {
  size_t length = 0;
  while (length < capacity && name[length]) ++length;
  // One UTF-16 unit per byte is enough room: a double-byte character shrinks to one unit, and no
  // code page yields more units than bytes.
  std::u16string wide(length, u'\0');
  // MultiByteToWideChar treats a length of 0 as an error, so an empty name skips the call. As the
  // length is given explicitly, the result has no terminating zero to strip.
  int chars = length ? MultiByteToWideChar(CP_ACP, 0, name, static_cast<int>(length), wide.data(),
                                           static_cast<int>(length))
                     : 0;
  // A failed conversion returns 0 and leaves an empty name instead of a run of zero characters.
  wide.resize(chars > 0 ? static_cast<size_t>(chars) : 0);
  return winsub::Utf16ToUtf8(wide);
}

// The ten slots of the work area's cache, filled from the per-user INI as a property sheet
// fills it.
std::string CustomSizesJson(PrinterContext* context) {
  // Has to come before the slots are read, since the loop looks only at the cache and never at the
  // INI.
  LoadAllFreeSizes(context);
  std::string out;
  for (int slot = 0; slot < kFreeSizeSlots; ++slot) {
    const FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
    // A slot the cache does not return is skipped; the others keep their own slot number in the
    // report.
    if (!cached) continue;
    out += (out.empty() ? "" : ", ") + std::string("{\"slot\": ") + Int(slot) +
           ", \"name\": " + JsonString(AnsiName(cached->name, sizeof cached->name)) +
           ", \"width\": " + Int(cached->width) + ", \"length\": " + Int(cached->length) +
           ", \"tray\": " + Int(cached->tray) + ", \"orientation\": " + Int(cached->orientation) + "}";
  }
  return "[" + out + "]";
}

void Print(const std::string& document) { std::printf("%s\n", document.c_str()); }

// Looks at the first two characters only: "C:\a" and "C:a" pass, while "\\server\a" and "a" do
// not. The cast is needed because isalpha is undefined for negative char values, which bytes of
// UTF-8 text can be.
bool IsDrivePath(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}
}  // namespace

int PresetsCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  FileCommandArgs own;
  if (int code = ParseFileCommand("presets", args, {}, {}, false, &own, &session)) return code;
  // Words left over after parsing are not ignored, so a mistyped subcommand gives an error instead
  // of the plain listing.
  if (!own.words.empty())
    return SessionFail(session, 2, "unknown subcommand or word '" + own.words[0] + "' (try --help)");
  if (int code = OpenFileSession(&session)) {
    // The session is closed after a failed open as well, because the open may have got part of the
    // way.
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  // The whole report is gathered into a string while the context is alive; it is printed only
  // after the session is closed.
  std::string report = "{\"presets\": " + PresetsJson(context) + ", \"quality\": " + QualityJson(context) +
                       ", \"stampCount\": " + Int(GetStampCount(context)) +
                       ", \"customSizes\": " + CustomSizesJson(context) + "}";
  CloseSession(&session);
  Print(report);
  return 0;
}

int PresetsAddCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  FileCommandArgs own;
  if (int code = ParseFileCommand("presets add", args, {"--name", "--comment"}, {}, false, &own, &session))
    return code;
  // Exactly one word is accepted. A path with spaces that was not quoted arrives as several words
  // and is refused here.
  if (own.words.size() != 1)
    return SessionFail(session, 2, "expected the preset file's Windows path (C:\\...) once (try --help)");
  const std::string& path = own.words[0];
  if (!IsDrivePath(path))
    return SessionFail(session, 2, "expected a Windows path (C:\\...), not '" + path + "'");
  // A name the list would change (cut, broken at a line, characters turned into "?") is
  // refused before anything is written.
  if (int fault = PresetNameFault(winsub::Utf8ToUtf16(own.Value("--name")).c_str()))
    return SessionFail(session, 2, std::string("--name refused: ") + PresetNameFaultText(fault));
  // The comment is tested like the name, also before the session is opened, so a refusal leaves
  // the user's list untouched.
  if (int fault = PresetCommentFault(winsub::Utf8ToUtf16(own.Value("--comment")).c_str()))
    return SessionFail(session, 2, std::string("--comment refused: ") + PresetCommentFaultText(fault));
  if (int code = OpenFileSession(&session)) {
    CloseSession(&session);
    return code;
  }
  if (!IsMachineFile(path)) {
    CloseSession(&session);
    return SessionFail(session, 2, "no file " + path);
  }
  PrinterContext* context = session.context;
  MakeUserIniFolder(context);
  // Taken just before the append, because this count is the index the new entry gets: with 3
  // presets before and 4 after, the new one is at index 3.
  int before = GetPresetCount(context);
  // Refused here so that no entry is appended beyond the slots that the listing and presets apply
  // can reach.
  if (before >= kPresetSlots) {
    CloseSession(&session);
    return SessionFail(session, 1, "the preset list is full (" + Int(kPresetSlots) + " presets)");
  }
  std::u16string file = winsub::Utf8ToUtf16(path);
  // An option not given passes no text: the list writer names the preset "NoName".
  std::u16string name = winsub::Utf8ToUtf16(own.Value("--name"));
  std::u16string comment = winsub::Utf8ToUtf16(own.Value("--comment"));
  // The call's own result is not used; the count read afterwards decides whether the preset was
  // added. Given() separates an option left out, which passes null, from one given with an empty
  // value.
  AddPresetIfAllowed(UserIniPath(context), file.c_str(), own.Given("--name") ? name.c_str() : nullptr,
                     own.Given("--comment") ? comment.c_str() : nullptr, 0, context);
  int after = GetPresetCount(context);
  CloseSession(&session);
  // Another process may have appended at the same time: the entry is the one at the old count
  // only when the count rose by one.
  if (after != before + 1) return SessionFail(session, 1, "the preset was not added");
  Print("{\"index\": " + Int(before) + ", \"count\": " + Int(after) + "}");
  return 0;
}

int PresetsApplyCommand(const std::vector<std::string>& args) {
  SettingsSession session;
  FileCommandArgs own;
  if (int code = ParseFileCommand("presets apply", args, {}, {}, true, &own, &session)) return code;
  // Digits only and at most two of them, so stoi can neither throw nor overflow. "-1" and "+1" are
  // refused here, "07" means 7, and a number such as "99" gets through to the check against the
  // list.
  if (own.words.size() != 1 || own.words[0].empty() ||
      own.words[0].find_first_not_of("0123456789") != std::string::npos || own.words[0].size() > 2)
    return SessionFail(session, 2, "expected one preset index (0 to 15)");
  int index = std::stoi(own.words[0]);
  if (int code = OpenFileSession(&session)) {
    CloseSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  int count = GetPresetCount(context);
  // Needs the open session, since the count is in the user's file. The slot limit is checked too,
  // in case the file holds a larger count.
  if (index >= count || index >= kPresetSlots) {
    CloseSession(&session);
    return SessionFail(session, 2, "no preset " + Int(index) + " (the list holds " + Int(count) + ")");
  }
  // The changes given on the command line run first, so the preset is applied on top of them.
  std::string sets = RunChanges(&session);
  ApplyPresetByIndex(context, index);
  // Read right after the preset is applied, while the context still exists; both the report and
  // the exit code use it.
  DWORD status = GetSettingsFileStatus(context);
  std::string report = "{\"index\": " + Int(index) + ", \"status\": " + Int(status) +
                       ", \"settings\": " + SettingsListJson(&session) + ", \"sets\": " + sets + "}";
  CloseSession(&session);
  Print(report);
  // The report is printed even if the preset did not load, so the caller can see the settings as
  // they were left; the exit code is then 1.
  if (status != kRstStatusLoaded)
    return SessionFail(session, 1, SettingsFileStatusText(status) + " (status " + Int(status) + ")");
  return 0;
}
