/*
 * Saves settings files into a user's own folder from a separate process and lists them as that
 * user's presets. The identity is taken before the session opens the printer and makes its
 * context. The folder exists before "ready" is printed, and saving starts only behind the gate, so
 * that workers waiting on the same gate begin together.
 */
#include "user_verbs.h"

#include <string>

#include "foundation/paths.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "winsub/host.h"
#include "worker_session.h"

namespace {
// The files a user's saves go round: fewer than the list's 16 slots, so every one is listed.
constexpr int kFilesPerUser = 8;
constexpr DWORD kPresetItems = 0x4;

// The folder and those above it, as the installation leaves a user's data folder.
void MakeFolders(const std::u16string& folder) {
  // The search starts at index 3, past a drive root: C:\a\b makes C:\a here and C:\a\b after the
  // loop. Results are ignored because the call also fails for a folder that already exists.
  for (size_t at = folder.find(u'\\', 3); at != std::u16string::npos; at = folder.find(u'\\', at + 1))
    CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
}

// A null path, or one without a backslash, gives an empty folder.
std::u16string FolderOf(const WCHAR* path) {
  std::u16string text = path ? path : u"";
  size_t slash = text.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : text.substr(0, slash);
}
}  // namespace

int SaveUserPresetsVerb(char** args) {
  winsub::host::RunAsUser(args[1]);
  worker::LibrarySession session(args[0]);
  if (!session.context) {
    worker::Say("no context");
    return 1;
  }
  const int count = std::atoi(args[2]);
  const std::string tag = args[3];
  std::u16string folder = FolderOf(UserIniPath(session.context));
  MakeFolders(folder);
  worker::Say("ready");
  if (!worker::PassGate(args[4])) {
    worker::Say("no gate");
    return 1;
  }
  int saved = 0;
  for (int i = 0; i < count; ++i) {
    int slot = i % kFilesPerUser;
    WCHAR name[16];
    wsprintfW(name, u"\\user%04d.rst", slot);
    std::u16string file = folder + name;
    saved += SaveSettingsFile(session.printer, file.c_str(), kPresetItems, session.context) == 1 ? 1 : 0;
    // With COUNT 10, saves 8 and 9 write user0000.rst and user0001.rst again, which saves 0 and 1
    // have already listed.
    if (i >= kFilesPerUser) continue;
    std::u16string preset = winsub::Utf8ToUtf16(tag + "-" + std::to_string(slot));
    std::u16string comment = winsub::Utf8ToUtf16("by " + tag);
    AppendPresetEntry(session.context, file.c_str(), preset.c_str(), comment.c_str());
  }
  worker::Say("saved " + std::to_string(saved));
  return 0;
}
