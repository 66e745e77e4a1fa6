// kolthost's installer side of the preset list: the default configuration presets installed
// from an installer list (as the driver's installation does), and the list rebuilt against it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli.h"
#include "context/library_state.h"
#include "context/printer_context.h"
#include "deliverable_forms.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/paths.h"
#include "persistence/device_store.h"
#include "persistence/lists/default_presets.h"
#include "persistence/lists/user_lists.h"
#include "winsub/files.h"
#include "winsub/security.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

using winsub::Utf16ToUtf8;
using winsub::Utf8ToUtf16;

namespace {
// Used by presets install when --flags is not given.
constexpr DWORD kFirstInstallationFlags = 0x143;
constexpr DWORD kListTextChars = 600;

struct PresetsOptions {
  // Set by RunPresets before the options are parsed, so that parse errors already name the right
  // command.
  const char* command = "";
  std::string root, printer, installer;
  DWORD flags = kFirstInstallationFlags;
  bool json = false;
};

// Hands back the code it was given, so a caller can print the message and return in one statement.
int PresetsFail(const PresetsOptions& options, int code, const std::string& message) {
  std::fprintf(stderr, "kolthost: %s: %s\n", options.command, message.c_str());
  return code;
}

// 0, or 2 after the message.
int ParsePresetsOptions(const std::vector<std::string>& args, bool takesFlags, PresetsOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An option that needs a value but stands last fails this test and falls through to the final
    // branch, hence the wording "unknown or incomplete".
    bool hasValue = i + 1 < args.size();
    if (word == "--json") {
      options->json = true;
    } else if ((word == "--root" || word == "--printer" || word == "--installer") && hasValue) {
      // Picks the field the next word goes into. When an option is repeated, the last value wins.
      std::string& target = word == "--root"      ? options->root
                            : word == "--printer" ? options->printer
                                                  : options->installer;
      target = args[++i];
    } else if (word == "--flags" && takesFlags && hasValue) {
      const std::string& text = args[++i];
      char* end = nullptr;
      // Base 16 with or without a prefix: "143" and "0x143" both give 323.
      unsigned long value = std::strtoul(text.c_str(), &end, 16);
      // strtoul would accept a leading minus and wrap the value, so it is refused by hand. An
      // empty text would otherwise read as 0.
      if (text.empty() || text[0] == '-' || *end || value > 0xFFFFFFFFul)
        return PresetsFail(*options, 2, "--flags takes a hexadecimal number, not '" + text + "'");
      options->flags = static_cast<DWORD>(value);
    } else {
      return PresetsFail(*options, 2, "unknown or incomplete option '" + word + "' (try --help)");
    }
  }
  // Checked after the loop, so the options may come in any order. --installer is not required,
  // because OpenPresetsSession can find a list itself.
  if (options->root.empty() || options->printer.empty())
    return PresetsFail(*options, 2, "expected --root DIR --printer NAME");
  return 0;
}

// Makes each missing folder of a Windows path's directory, as the installer does for the
// per-user files.
void MakeDirectoryOf(const std::u16string& path) {
  size_t end = path.rfind(u'\\');
  // Starts at position 3 to pass over the "C:\" root, then makes each prefix in turn, parents
  // first, since CreateDirectoryW makes one level only. "C:\a\b\x.ini" gives "C:\a" and then
  // "C:\a\b"; the file name itself is not made. Folders that already exist make the call fail,
  // which does no harm as the result is ignored.
  for (size_t at = path.find(u'\\', 3); at != std::u16string::npos && at <= end;
       at = path.find(u'\\', at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

// The first of the driver's files whose language section lists default configuration files.
std::u16string DriverInstallerList(HANDLE printer, const WCHAR* language) {
  DWORD needed = 0;
  // The first call passes no buffer and is expected to fail; it is made for the size it leaves in
  // needed.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> block(needed + 8);
  // Returns an empty path when no size came back or the second call fails, which the caller treats
  // as no list found.
  if (!needed || !GetPrinterDriverW(printer, nullptr, 3, block.data(), needed, &needed)) return u"";
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(block.data());
  // pDependentFiles is a run of zero-terminated names closed by an empty one. Each step skips a
  // name and its zero, and the loop ends at the empty name or at once if the pointer is null.
  for (const WCHAR* file = info->pDependentFiles; file && *file; file += lstrlenW(file) + 1) {
    std::u16string path = file;
    // A bare file name is taken to lie beside the driver file: with a driver path "C:\d\x.dll",
    // "y.ini" becomes "C:\d\y.ini". Names that already contain a backslash are used unchanged.
    if (path.find(u'\\') == std::u16string::npos && info->pDriverPath) {
      std::u16string driverPath = info->pDriverPath;
      path.insert(0, driverPath.substr(0, driverPath.rfind(u'\\') + 1));
    }
    // The default of 0 covers files that are not lists at all, so they are passed over like lists
    // without presets for this language.
    if (IniGetInt(language, u"NumDeficonfiles", 0, path.c_str()) != 0) return path;
  }
  return u"";
}

// Has no destructor, so RunPresets must call ClosePresetsSession on each path once opening has
// been tried, failures included.
struct PresetsSession {
  HANDLE printer = nullptr;
  PrinterContext* context = nullptr;
  std::u16string installer;
};

void ClosePresetsSession(PresetsSession* session) {
  // The context goes before the printer handle it was created with. Both tests allow for a session
  // that failed part of the way through opening.
  if (session->context) DestroyPrinterContext(session->context, kDestroyNowReason);
  if (session->printer) {
    LibraryProcessDetach();
    ClosePrinter(session->printer);
  }
}

// Opens the printer and its context, and finds the installer list: --installer, else the
// per-user "DefaultRst", else the one installed with the driver, recorded as "DefaultRst"
// when the user has none yet. 0, or the exit code after the message.
int OpenPresetsSession(const PresetsOptions& options, PresetsSession* session) {
  if (!AttachExisting(options.root)) return PresetsFail(options, 2, NoMachine(options.root));
  std::u16string name = Utf8ToUtf16(options.printer);
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, MAXIMUM_ALLOWED};
  if (!OpenPrinterW(name.data(), &session->printer, &defaults))
    return PresetsFail(options, 2, "no printer \"" + options.printer + "\"");
  // The interface DLL installs and rebuilds the presets: its process.
  const DeliverableForm& form = InterfaceForm();
  AttachAsDeliverable(form);
  session->context =
      CreatePrinterContext(session->printer, session->printer, nullptr, 0, form.mode, 0, nullptr, nullptr);
  // The context may exist without its settings image. It stays in the session, so the caller's
  // close still destroys it.
  if (!session->context || !session->context->settingsImage)
    return PresetsFail(options, 1, "no settings context for \"" + options.printer + "\"");
  const WCHAR* ini = UserIniPath(session->context);
  if (!ini || !ini[0]) return PresetsFail(options, 1, "no per-user INI for \"" + options.printer + "\"");
  // The folder has to exist before the INI is written, which happens for "DefaultRst" at the end
  // of this function.
  MakeDirectoryOf(ini);
  WCHAR copy[MAX_PATH];
  // Only the folder part of this path matters: MakeDirectoryOf stops at the last backslash, so no
  // X.rsd is made.
  if (MakeRsrFileName(copy, u"X.rsd", MAX_PATH, session->context)) MakeDirectoryOf(copy);
  WCHAR recorded[kPresetTextChars];
  // Kept in a flag because it is needed twice: to choose the list, and to decide below whether
  // "DefaultRst" is written.
  bool hasRecord = GetDefaultRstPath(recorded, session->context) != 0;
  if (!options.installer.empty())
    session->installer = Utf8ToUtf16(options.installer);
  else if (hasRecord)
    session->installer = recorded;
  else
    session->installer = DriverInstallerList(session->printer, CopyLanguageCode(session->context));
  if (session->installer.empty())
    return PresetsFail(options, 2, "no installer list (give --installer WINPATH)");
  // Written when the user has no record or when --installer names a list, which replaces the old
  // record. A recorded list that was merely reused is not written again. RunPresets passes no list
  // path to RebuildPresetList, only the context.
  if (!hasRecord || !options.installer.empty())
    IniPutString(GetUserIniSection(session->context), u"DefaultRst", session->installer.c_str(), ini);
  return 0;
}

std::string UserListText(PrinterContext* context, int index, int kind) {
  WCHAR key[kUserListKeyChars];
  // Zeroed so that a key that cannot be made yields an empty text.
  WCHAR text[kListTextChars] = {};
  if (PresetKeyName(key, kUserListKeyChars, index, kind))
    IniGetString(GetUserIniSection(context), key, u"", text, kListTextChars, UserIniPath(context));
  return Utf16ToUtf8(text);
}

// The per-user preset list as [{"index", "path", "name", "comment"}].
std::string PresetsInstallListJson(PrinterContext* context) {
  std::string out = "[";
  int count = GetPresetCount(context);
  // Unlike the listing of kolthost presets, no slot is skipped here, so i alone tells whether a
  // comma is due.
  for (int i = 0; i < count && i < kPresetSnapshotSlots; ++i) {
    out += (i ? ", " : "") + std::string("{\"index\": ") + std::to_string(i) +
           ", \"path\": " + JsonString(UserListText(context, i, kPresetKeyPath)) +
           ", \"name\": " + JsonString(UserListText(context, i, kPresetKeyName)) +
           ", \"comment\": " + JsonString(UserListText(context, i, kPresetKeyComment)) + "}";
  }
  return out + "]";
}

void PrintPresetList(PrinterContext* context) {
  int count = GetPresetCount(context);
  for (int i = 0; i < count && i < kPresetSnapshotSlots; ++i)
    std::printf("  %2d  %s\n      %s\n      %s\n", i, UserListText(context, i, kPresetKeyName).c_str(),
                UserListText(context, i, kPresetKeyComment).c_str(),
                UserListText(context, i, kPresetKeyPath).c_str());
}

// Runs install (or rebuild) and reports; a result of 0 exits 1.
int RunPresets(const std::vector<std::string>& args, bool rebuild) {
  PresetsOptions options;
  options.command = rebuild ? "presets rebuild" : "presets install";
  // Only install takes --flags; with rebuild the option is reported as unknown.
  if (int code = ParsePresetsOptions(args, !rebuild, &options)) return code;
  PresetsSession session;
  if (int code = OpenPresetsSession(options, &session)) {
    ClosePresetsSession(&session);
    return code;
  }
  PrinterContext* context = session.context;
  // The list printed below is read from the INI after this call, so it shows the outcome and not
  // the earlier state.
  int result = rebuild ? RebuildPresetList(context, 0)
                       : InstallDefaultConfigPresets(session.installer.c_str(), CopyLanguageCode(context),
                                                     options.flags, context, 0, nullptr);
  if (options.json) {
    std::printf("{\"result\": %d, ", result);
    if (!rebuild) std::printf("\"flags\": %u, ", options.flags);
    std::printf("\"presets\": %s}\n", PresetsInstallListJson(context).c_str());
  } else {
    std::printf("%s from %s: result %d\n", rebuild ? "rebuilt" : "installed",
                Utf16ToUtf8(session.installer).c_str(), result);
    PrintPresetList(context);
  }
  // Closed only after the report, which still needs the context and the installer path.
  ClosePresetsSession(&session);
  if (!result) return PresetsFail(options, 1, "result 0");
  return 0;
}
}  // namespace

int PresetsInstallCommand(const std::vector<std::string>& args) { return RunPresets(args, false); }

int PresetsRebuildCommand(const std::vector<std::string>& args) { return RunPresets(args, true); }
