// What export, import and presets share: their own options taken apart from the settings
// session's, a session whose printer opens with what the machine's identity may have (the
// commands write printer data and the per-user INI), and the settings list of a report.
#pragma once
#include <string>
#include <vector>

#include "settings_session.h"

struct FileCommandArgs {
  std::vector<std::string> words;                           // the words that are no option, in order
  std::vector<std::pair<std::string, std::string>> values;  // the command's own options with their value
  std::vector<std::string> flags;                           // the command's own flags given
  bool Has(const char* flag) const;
  // The value of the last option of that name; empty when it was not given.
  std::string Value(const char* name) const;
  bool Given(const char* name) const;
};

// Parses args: the command's own options (valueOptions each take a value, flagOptions none)
// and its words go into own, the rest to ParseSession. 0, or 2 after the one-line message.
int ParseFileCommand(const char* command, const std::vector<std::string>& args,
                     const std::vector<const char*>& valueOptions,
                     const std::vector<const char*>& flagOptions, bool allowShow, FileCommandArgs* own,
                     SettingsSession* session);
// OpenSession with the printer opened with MAXIMUM_ALLOWED, so that an administrator's
// context writes printer data. 0, or the exit code after the message.
int OpenFileSession(SettingsSession* session);
// The per-user INI's folder, made when missing (an installed driver's user has it; a new
// machine root does not).
void MakeUserIniFolder(PrinterContext* context);

// 1 when the Windows path names a file of the machine's drive (not a folder).
bool IsMachineFile(const std::string& path);
// A mask given as hexadecimal ("0x" optional); false when malformed or over 32 bits.
bool ParseMask(const std::string& text, DWORD* mask);
// "0x..." of a mask, for messages.
std::string MaskText(DWORD mask);
// The JSON array of the settings the session shows (every setting without --show), each as
// the settings command's Setting.
std::string SettingsListJson(SettingsSession* session);
// The settings command's Setting of one item.
std::string SettingJson(PrinterContext* context, OptionItem* item);
// "loaded", "header mismatch", "unreadable" or "locked setting differs"; "status N" else.
std::string SettingsFileStatusText(DWORD status);
