/*
 * Splits a command line between the command and its settings session, swaps the session's printer
 * handle for one with wider access, and supplies the path, mask and report helpers around a
 * settings file. ParseFileCommand comes first, since it fills the session that OpenFileSession
 * then opens and re-creates. MakeUserIniFolder and SettingsListJson work on the context that
 * results, so a context pointer taken before OpenFileSession is stale after it. Parsing and
 * opening return 0 or an exit code whose message has already been given.
 */
#include "file_session.h"

#include <cstdio>

#include "cli.h"
#include "context/printer_context.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "kolt/settings_file.h"
#include "settings/item_store.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"

bool FileCommandArgs::Has(const char* flag) const {
  for (const std::string& f : flags)
    if (f == flag) return true;
  return false;
}

// Later entries overwrite earlier ones, so a repeated option takes its last value. An empty result
// can also be a value given as empty; Given tells the two apart.
std::string FileCommandArgs::Value(const char* name) const {
  std::string value;
  for (const auto& [option, given] : values)
    if (option == name) value = given;
  return value;
}

bool FileCommandArgs::Given(const char* name) const {
  for (const auto& entry : values)
    if (entry.first == name) return true;
  return false;
}

namespace {
bool Listed(const std::vector<const char*>& names, const std::string& word) {
  for (const char* name : names)
    if (word == name) return true;
  return false;
}

// The session's options that take a value.
const std::vector<const char*> kSessionValueOptions = {"--root", "--printer", "--model",
                                                       "--as",   "--set",     "--raw"};
}  // namespace

int ParseFileCommand(const char* command, const std::vector<std::string>& args,
                     const std::vector<const char*>& valueOptions,
                     const std::vector<const char*>& flagOptions, bool allowShow, FileCommandArgs* own,
                     SettingsSession* session) {
  // Set before the loop because a failure inside it hands the session to SessionFail before
  // ParseSession has run.
  session->command = command;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (Listed(valueOptions, word)) {
      if (i + 1 >= args.size()) return SessionFail(*session, 2, word + " expects a value");
      // The next word is the value whatever it looks like, even one that starts with "--"; the
      // increment keeps it from being parsed again.
      own->values.emplace_back(word, args[++i]);
    } else if (Listed(flagOptions, word)) {
      own->flags.push_back(word);
    } else if (Listed(kSessionValueOptions, word)) {
      rest.push_back(word);
      // The value travels with its option, or it would land among the command's own words:
      // "--printer P" adds both to rest. A missing value is left for ParseSession to deal with.
      if (i + 1 < args.size()) rest.push_back(args[++i]);
    } else if (word == "--show") {
      // The names that follow belong to --show, as in the settings command.
      rest.push_back(word);
      while (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) rest.push_back(args[++i]);
    } else if (word.compare(0, 2, "--") == 0) {
      rest.push_back(word);  // the session refuses what it does not know
    } else {
      // Words after --show don't get here, as that branch takes them up to the next "--" word. A
      // file path must therefore stand before --show or after a later option.
      own->words.push_back(word);
    }
  }
  return ParseSession(command, rest, allowShow, session);
}

int OpenFileSession(SettingsSession* session) {
  if (int code = OpenSession(session)) return code;
  // The session opens its printer for use only; the context is made again on a handle with
  // what the machine's identity may have, in the same caller mode.
  std::u16string name = winsub::Utf8ToUtf16(session->printer);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, MAXIMUM_ALLOWED};
  HANDLE handle = nullptr;
  // The new handle is opened while the old one is still in place, so on failure the session keeps
  // its old handle and context for the caller's CloseSession.
  if (!OpenPrinterW(name.data(), &handle, &defaults))
    return SessionFail(*session, 2, "no printer \"" + session->printer + "\"");
  // Read before the context is destroyed, because the mode lives in the context's work area.
  DWORD mode = session->context->workArea->modeWord;
  DestroyPrinterContext(session->context, kDestroyNowReason);
  ClosePrinter(session->handle);
  session->handle = handle;
  session->context = CreatePrinterContext(handle, handle, nullptr, 0, mode, 0, nullptr, nullptr);
  // The session already holds the new handle and whatever context came back, so callers close the
  // session on this failure too.
  if (!session->context || !session->context->settingsImage || !session->context->descImage)
    return SessionFail(*session, 1, "no settings context for \"" + session->printer + "\"");
  return 0;
}

void MakeUserIniFolder(PrinterContext* context) {
  const WCHAR* iniPath = UserIniPath(context);
  if (!iniPath || !iniPath[0]) return;
  std::u16string path = iniPath;
  // The scan starts at index 3 to skip "C:\". For "C:\a\b\k.ini" the last backslash is at 6, so it
  // creates "C:\a" at 4 and "C:\a\b" at 6. Parents come before children, and results are ignored
  // because a folder may already exist. A file directly in the root creates nothing.
  size_t end = path.rfind(u'\\');
  // Each folder from the drive's first one down to the file's own.
  for (size_t i = 3; end != std::u16string::npos && i <= end; ++i)
    if (i == end || path[i] == u'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

bool IsMachineFile(const std::string& path) {
  std::u16string wide = winsub::Utf8ToUtf16(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ParseMask(const std::string& text, DWORD* mask) {
  size_t at = text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0 ? 2 : 0;
  // Refuses empty text and a bare "0x". Leading zeros count towards the eight digits, so the
  // shifts below cannot push bits out of the 32.
  if (at >= text.size() || text.size() - at > 8) return false;
  DWORD value = 0;
  for (; at < text.size(); ++at) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    // Each digit moves the earlier ones up four bits: "0x1f" goes from 1 to 31. The caller's mask
    // is written only after the last digit, so malformed text leaves its default alone.
    value = value << 4 | static_cast<DWORD>(digit);
  }
  *mask = value;
  return true;
}

std::string MaskText(DWORD mask) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", mask);
  return text;
}

std::string SettingsListJson(SettingsSession* session) {
  PrinterContext* context = session->context;
  std::string out;
  TableVector<OptionItem>* items = context->optionItems;
  for (WORD i = 0; i < items->count; ++i) {
    // The table row supplies only the id; the item reported is the context's own, and a row
    // without one is skipped.
    OptionItem* item = FindItemById(context, static_cast<WORD>(items->rows[i].id));
    if (!item) continue;
    // An empty list selects everything. Otherwise a match only sets the flag, so a setting named
    // twice is still listed once, in table order.
    bool shown = session->shown.empty();
    for (WORD id : session->shown) shown = shown || id == item->id;
    if (shown) out += (out.empty() ? "" : ", ") + SettingJson(context, item);
  }
  return "[" + out + "]";
}

std::string SettingsFileStatusText(DWORD status) {
  switch (status) {
    case kRstStatusLoaded:
      return "loaded";
    case kRstStatusHeaderMismatch:
      return "header mismatch";
    case kRstStatusUnreadable:
      return "unreadable";
    case kRstStatusLockedDiffers:
      return "locked setting differs";
  }
  return "status " + std::to_string(status);
}
