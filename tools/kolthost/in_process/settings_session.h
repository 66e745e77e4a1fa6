// The settings session that kolthost's settings subcommands share: the common options, the
// changes given with --set and --raw (checked against the catalogue before the system sees
// them), a fresh kind-0 context of the printer in the chosen deliverable's form, the changes
// run in order, and the JSON forms of settings values.
#pragma once
#include <string>
#include <vector>

#include "kolt/option_item.h"
#include "winsub/windows.h"

struct PrinterContext;

// How a setting's value is written and shown: a number (option codes apply), text, or raw
// bytes.
enum class SettingKind { kNumber, kText, kRaw };
SettingKind KindOfType(DWORD typeCode);

struct SessionChange {
  bool raw = false;         // --raw: the stored value, no check, no rules
  std::string name, given;  // NAME and VALUE as given
  WORD id = 0;              // the setting
  SettingKind kind = SettingKind::kNumber;
  long long number = 0;     // option code (--set) or stored value (--raw) of a number setting
  std::u16string text;      // a text setting's text
  std::vector<BYTE> bytes;  // a raw setting's bytes (field size, zero-padded)
};

struct SettingsSession {
  const char* command = "";  // for messages: "settings", "rules", ...
  std::string root, printer, form = "exc";
  std::string model;  // --model FILE
  bool json = false;
  bool resync = false;  // --resync: re-derive the derived settings after the changes
  int answer = 0;       // --answer: the answer of every alert box of a --set (0: its default button)
  std::vector<SessionChange> changes;
  std::vector<WORD> shown;   // --show NAME ... (settings only)
  bool loadLocks = false;    // --load-locks
  bool allowSave = false;    // the command takes --save
  bool save = false;         // --save: the changes are saved
  bool openMaximum = false;  // the printer opens with MAXIMUM_ALLOWED (also with --save)
  HANDLE handle = nullptr;
  PrinterContext* context = nullptr;
  // "NAME=VALUE: why" of each --set whose value does not hold after RunChanges, in order.
  std::vector<std::string> refusals;
};

// Parses the common options (and --show when allowShow); resolves every name and value.
// 0, or 2 after the one-line message.
int ParseSession(const char* command, const std::vector<std::string>& args, bool allowShow,
                 SettingsSession* session);
// Installs --model, attaches the machine, opens the printer, registers the form and makes the
// context. 0, or the exit code after the message.
int OpenSession(SettingsSession* session);
// Runs the changes in order; the JSON array of their results. With --load-locks the locked
// values are loaded after them and the member `, "lockLoad": n` follows the array; then (with
// --resync) the resolution, paper and forced settings are re-derived from them.
std::string RunChanges(SettingsSession* session);
// The DEVMODE of the session's context: *devmode (when not empty) merged first as a document
// sheet merges an incoming one, then the changes run (RunChanges), then the DEVMODE synced from
// the settings into *devmode. The changes' JSON array.
std::string DevmodeAfterChanges(SettingsSession* session, std::vector<BYTE>* devmode);
void CloseSession(SettingsSession* session);
// The devmode dump report of a DEVMODE, read with a context of the printer (without one when
// the printer cannot be opened).
std::string PrinterDevmodeReport(const char* command, const std::string& root, const std::string& printer,
                                 const std::vector<BYTE>& devmode);
// With --save, saves the context's stored settings as an apply does (the device items, then
// the work and document items): the member `, "saved": {"printerData": [s], "ini": [s],
// "refused": [{"name", "error"}]}` from the spooler's call log and the per-user INI before and
// after; *refused is set when a printer-data write was refused. Empty without --save.
std::string SaveSession(SettingsSession* session, bool* refused);
// "kolthost: COMMAND: message" on stderr; answers code.
int SessionFail(const SettingsSession& session, int code, const std::string& message);

// JSON pieces.
std::string JsonName(const char* name);   // a string, or null
std::string JsonName(const WCHAR* name);  // a string, or null
std::string JsonBool(long long value);
// A setting's value in an image: an integer, or a string for text and raw settings.
std::string JsonValue(OptionItem* item, const BYTE* image);
// [{"id", "name", "old", "new"}] of every setting whose stored value differs between before and
// the context's current image, in table order.
std::string ChangedSettingsJson(PrinterContext* context, const std::vector<BYTE>& before);
