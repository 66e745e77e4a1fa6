/*
 * Turns the arguments of a settings subcommand into an open printer context, applies the requested
 * changes to it in order and reports the results as JSON text. A SettingsSession carries the
 * shared state: ParseSession resolves each NAME=VALUE into a SessionChange before a printer is
 * opened, OpenSession adds the handle and context, and RunChanges or DevmodeAfterChanges edits the
 * context's settings image. SaveSession belongs after the changes, since it stores what the
 * context holds at that moment. CloseSession ends the sequence, also after a failed open. Parse
 * and open failures print one line through SessionFail and answer its exit code.
 */
#include "settings_session.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "bus/module_bus.h"
#include "cli.h"
#include "context/library_state.h"
#include "context/printer_context.h"
#include "deliverable_forms.h"
#include "devmode_report.h"
#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/resource_strings.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/derived_settings.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/item_store.h"
#include "settings/locks/locked_values.h"
#include "settings/locks/setting_locks.h"
#include "settings/values/option_change.h"
#include "settings/values/value_checks.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/codepage.h"
#include "winsub/errors.h"
#include "winsub/host.h"
#include "winsub/spooler.h"
#include "winsub/wtext.h"

using winsub::Utf16ToUtf8;
using winsub::Utf8ToUtf16;

namespace {

// Linear search by id. The pointer goes into the shared table itself, so callers read the row in
// place and don't free it; null means the catalogue has no such id.
const OptionItemRow* CatalogueRow(WORD id) {
  const TableVector<OptionItemRow>* table = GetOptionItemTable();
  for (WORD i = 0; i < table->count; ++i)
    if (table->rows[i].id == id) return &table->rows[i];
  return nullptr;
}

// A setting by catalogue name, RPD name or id; 0 when none.
WORD ResolveName(const std::string& name) {
  // The catalogue name wins over the RPD name, and a number is tried last, so a setting whose name
  // happens to be all digits is still found by name. Both name comparisons come before any
  // parsing.
  const TableVector<OptionItemRow>* table = GetOptionItemTable();
  for (WORD i = 0; i < table->count; ++i) {
    const WCHAR* settingName = table->rows[i].settingName;
    if (settingName && Utf16ToUtf8(settingName) == name) return static_cast<WORD>(table->rows[i].id);
  }
  const RpdNameRow* rpd = FindRpdName(name.c_str());
  if (rpd && rpd->settingId) return rpd->settingId;
  // At most five digits reach std::stoul, so it can neither throw nor overflow: "123456" is turned
  // away here, while "70000" passes and fails the 0xFFFF test below.
  if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 5) return 0;
  unsigned long id = std::stoul(name);
  // A number counts only when the catalogue has a row for it. Callers can therefore take any
  // nonzero result as an existing setting, and 0 stays free to mean "none".
  return id <= 0xFFFF && CatalogueRow(static_cast<WORD>(id)) ? static_cast<WORD>(id) : 0;
}

// The answer of an alert box: a button's name or its number.
bool ParseAnswer(const std::string& text, int* answer) {
  static const std::pair<const char*, int> kNames[] = {{"IDOK", 1},    {"IDCANCEL", 2}, {"IDABORT", 3},
                                                       {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
                                                       {"IDNO", 7}};
  for (const auto& [name, id] : kNames)
    if (text == name) return *answer = id, true;
  // Four digits keep std::stoi within an int. "0" passes this test but fails the last line,
  // because a session's answer of 0 already means the alert's default button.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *answer = std::stoi(text);
  return *answer > 0;
}

// Decimal or 0x hexadecimal, with an optional sign; false when malformed.
bool ParseInteger(const std::string& text, long long* value) {
  // The sign comes off first, then the prefix, so "-0x10" reads as base 16, magnitude 16, value
  // -16. The position never passes the end of the text, which compare() needs in order not to
  // throw on an empty string or a lone sign.
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int base = 10;
  if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
    base = 16;
    at += 2;
  }
  // Rejects an empty digit run, such as "" or "-" or "0x". The cap of 16 digits, leading zeros
  // included, keeps the magnitude within 64 bits in either base, so the loop can't wrap around
  // before the range test.
  if (at >= text.size() || text.size() - at > 16) return false;
  unsigned long long magnitude = 0;
  for (; at < text.size(); ++at) {
    // Letters are digits only after a 0x prefix: "1f" stops at the f with -1, while "0x1f" gives
    // 1, then 1 * 16 + 15 = 31.
    int digit = std::isdigit(static_cast<unsigned char>(text[at])) ? text[at] - '0'
                : base == 16 && std::isxdigit(static_cast<unsigned char>(text[at]))
                    ? std::tolower(static_cast<unsigned char>(text[at])) - 'a' + 10
                    : -1;
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  // The limit is on the magnitude, not on a signed range, so both 4294967295 and -4294967295 are
  // accepted and 4294967296 is not. *value is written only on success.
  if (magnitude > 0xFFFFFFFFull) return false;
  *value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  return true;
}

// Two hex digits per byte, without prefix or separators. Text shorter than the field is padded
// with zero bytes at the end: "0a0b" for a 4-byte field gives 0a 0b 00 00, and empty text gives a
// field of zeros. An odd digit count or more bytes than the field holds is refused.
bool ParseHex(const std::string& text, size_t size, std::vector<BYTE>* bytes) {
  if (text.size() % 2 || text.size() / 2 > size) return false;
  // The vector always gets the full field size, because RunRaw hands only its address to
  // WriteItemValue, with no length beside it.
  bytes->assign(size, 0);
  for (size_t i = 0; i < text.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      return false;
    (*bytes)[i / 2] = static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16));
  }
  return true;
}

// A value symbol of the setting, else any value symbol of that name (the description
// compiler takes the first); -1 when the vocabulary has none.
long long SymbolCode(WORD id, const std::string& name) {
  // Both parts of the symbol table are searched for the setting's own symbol before the fallback
  // by name alone, since one name may stand for different codes under different settings.
  for (int part = 1; part <= 2; ++part) {
    const TableVector<ValueSymbol>* table = GetValueSymbolTable(part);
    for (WORD i = 0; i < table->count; ++i) {
      const ValueSymbol& row = table->rows[i];
      if (row.settingId == id && row.name && name == row.name) return row.optionCode;
    }
  }
  const ValueSymbol* any = FindOptionValueByName(name.c_str());
  return any ? any->optionCode : -1;
}

// Fills *change from one NAME=VALUE word, or prints the reason and returns 2. The setting's
// catalogue type decides how VALUE is read, so the name is resolved first and the value is parsed
// by kind afterwards. No printer is needed: everything here comes from the static tables.
int ParseChange(const SettingsSession& session, bool raw, const std::string& word, SessionChange* change) {
  // Only the first '=' separates, so a text value may contain more of them: "A=b=c" is the name
  // "A" with the value "b=c".
  size_t equals = word.find('=');
  if (equals == std::string::npos) {
    std::string message = raw ? "--raw" : "--set";
    message.append(" expects NAME=VALUE, not '").append(word).append("'");
    return SessionFail(session, 2, message);
  }
  change->raw = raw;
  change->name = word.substr(0, equals);
  change->given = word.substr(equals + 1);
  change->id = ResolveName(change->name);
  const OptionItemRow* row = change->id ? CatalogueRow(change->id) : nullptr;
  if (!row) return SessionFail(session, 2, "unknown setting '" + change->name + "'");
  // The font lists' counts and heap blocks are the driver's own: a number written there is
  // freed or walked as a list when the context closes.
  if (change->id >= kSetting_rdmFontTableNum && change->id <= kSetting_rdmInstOptionFont)
    return SessionFail(session, 2,
                       "setting '" + change->name + "' is a font list the driver keeps: not settable");
  // The kind chosen here also selects the member that holds the value (number, text or bytes);
  // RunSet and RunRaw read that same member later.
  change->kind = KindOfType(DescriptorType(row->descriptor));
  const std::string& value = change->given;
  switch (change->kind) {
    case SettingKind::kText:
      change->text = Utf8ToUtf16(value);
      return 0;
    case SettingKind::kRaw:
      // --set passes a number or a text to the change transaction and has no way to carry a byte
      // block, so such settings are accepted with --raw alone.
      if (!raw) return SessionFail(session, 2, "setting '" + change->name + "' holds raw bytes: use --raw");
      if (!ParseHex(value, DescriptorSize(row->descriptor), &change->bytes))
        return SessionFail(session, 2, "malformed bytes '" + value + "' for '" + change->name + "'");
      return 0;
    case SettingKind::kNumber:
      // A plain number is tried first for both options. Symbols come next and only for --set,
      // since --raw takes the stored value itself and not an option code.
      if (ParseInteger(value, &change->number)) return 0;
      if (!raw && !value.empty() && !std::isdigit(static_cast<unsigned char>(value[0])) && value[0] != '-' &&
          value[0] != '+') {
        change->number = SymbolCode(change->id, value);
        // SymbolCode answers -1 for an unknown name, so a negative result is taken as not found.
        if (change->number >= 0) return 0;
        return SessionFail(session, 2, "unknown value symbol '" + value + "'");
      }
      // A number too wide for a setting is no malformed one: say which it is.
      if (std::string digits = value.substr(!value.empty() && (value[0] == '-' || value[0] == '+'));
          !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
        return SessionFail(session, 2, "number '" + value + "' is out of range: a setting holds 32 bits");
      return SessionFail(session, 2, "malformed number '" + value + "'");
  }
  return 0;
}

std::string JsonInt(long long value) { return std::to_string(value); }

// Two lowercase digits per byte in memory order, the form ParseHex reads back. The buffer of three
// holds the two digits and the NUL that snprintf writes.
std::string Hex(const BYTE* bytes, size_t size) {
  std::string out;
  char two[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
  }
  return out;
}

// Reads a text field in the system's ANSI code page. The field may fill its whole size without a
// NUL, so the length is bounded by size and passed on explicitly.
std::string AnsiText(const BYTE* field, size_t size) {
  size_t length = 0;
  while (length < size && field[length]) ++length;
  // MultiByteToWideChar fails on a length of 0, so an empty field is answered before the call.
  if (!length) return std::string();
  // One UTF-16 unit per byte is enough room, as a multibyte character takes at least as many bytes
  // as it yields units. The string is then cut to the count really written, or to nothing when the
  // conversion fails.
  std::u16string wide(length, u'\0');
  int chars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(field), static_cast<int>(length),
                                  wide.data(), static_cast<int>(length));
  wide.resize(chars > 0 ? static_cast<size_t>(chars) : 0);
  return Utf16ToUtf8(wide);
}

// The size is in bytes. Units are put together low byte first, so 41 00 becomes U+0041, and the
// field needs no alignment. Reading stops at the first zero unit or at the field's end; an odd
// last byte is ignored.
std::string WideText(const BYTE* field, size_t size) {
  std::u16string wide;
  for (size_t i = 0; i + 1 < size; i += 2) {
    char16_t c = static_cast<char16_t>(field[i] | (field[i + 1] << 8));
    if (!c) break;
    wide += c;
  }
  return Utf16ToUtf8(wide);
}

// One {"id", "name", "old", "new"} member of a changed list, appended when the JSON forms of
// the setting's two values differ.
void AppendChangedSetting(PrinterContext* context, WORD settingId, const BYTE* before, std::string* out) {
  // An id without an item in this context is left out of the list without a message.
  OptionItem* item = FindItemById(context, settingId);
  if (!item) return;
  std::string old = JsonValue(item, before);
  std::string now = JsonValue(item, context->settingsImage);
  // Comparing the JSON forms means that a text differing only after its terminating NUL doesn't
  // count as changed.
  if (old == now) return;
  WORD id = static_cast<WORD>(item->id);
  // The separator depends on what is already in *out, so callers can append setting after setting,
  // and those that add nothing leave no stray comma.
  if (!out->empty()) *out += ", ";
  out->append("{\"id\": ")
      .append(JsonInt(id))
      .append(", \"name\": ")
      .append(JsonName(GetItemName(context, id)));
  out->append(", \"old\": ").append(old).append(", \"new\": ").append(now).append("}");
}

}  // namespace

// The before image must have the layout and full size of the context's settings image, because
// each item's field is read at the same place in both.
std::string ChangedSettingsJson(PrinterContext* context, const std::vector<BYTE>& before) {
  std::string out;
  TableVector<OptionItem>* items = context->optionItems;
  for (WORD i = 0; i < items->count; ++i)
    AppendChangedSetting(context, static_cast<WORD>(items->rows[i].id), before.data(), &out);
  return "[" + out + "]";
}

namespace {

std::string AlertJson(const OptionChange& change) {
  if (!change.alertMessage) return "null";
  const MessageRow* row = change.alert;
  return "{\"message\": " + JsonInt(change.alertMessage) +
         ", \"name\": " + JsonName(row ? row->name : nullptr) + ", \"answer\": " + JsonInt(change.answer) +
         ", \"refused\": " + JsonBool(change.refused) + "}";
}

// The settings the change's forcing rules changed; the whole table is compared again only when
// the change's own list was cut.
std::string ForcedJson(PrinterContext* context, const OptionChange& change, const std::vector<BYTE>& before) {
  // changedCount can exceed the number of ids the change has room to list. This test also keeps
  // the loop below inside the changed array.
  if (change.changedCount > kOptionChangeListedIds) return ChangedSettingsJson(context, before);
  std::string out;
  for (int i = 0; i < change.changedCount; ++i)
    AppendChangedSetting(context, change.changed[i], before.data(), &out);
  return "[" + out + "]";
}

// Why the system refused the change before judging its value, or judged its value invalid; ""
// otherwise.
std::string ErrorText(const OptionChange& change) {
  if (change.check == kCheckNotOffered) return "the printer's model has no item for this setting";
  if (change.check == kCheckNotListed)
    return "the printer's model names this value only by its number: no list offers it";
  // A number outside the setting's values is refused, and nothing of it is stored.
  if (change.check == kCheckInvalid && !change.accepted) return "the setting does not take this value";
  return "";
}

// Gives null when ErrorText has nothing to say. A greyed value or a refusing alert thus leaves
// "error" null and shows in "check", "accepted" and the alert member instead.
std::string ErrorJson(const OptionChange& change) {
  std::string text = ErrorText(change);
  return text.empty() ? "null" : JsonString(text);
}

// Why a change's value does not hold, in the words a person reads: its error, a greyed value
// or an alert's answer; "" when it holds.
std::string RefusalText(PrinterContext* context, WORD settingId, const OptionChange& change) {
  // The order picks the most specific reason. The errors of ErrorText come first, then greying,
  // then the alert's answer, and the general sentence at the end serves a change that was not
  // accepted for none of these.
  if (std::string error = ErrorText(change); !error.empty()) return error;
  // The lock is asked about only when the locks feature is on; otherwise a disabled value is put
  // down to the printer's rules.
  if (change.check == kCheckDisabled)
    return IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsSettingLocked(context, settingId)
               ? "an administrator's lock keeps this setting"
               : "the printer's rules grey this value now";
  if (change.refused) {
    // An alert without a row or a name is shown by its message number.
    std::string name =
        change.alert && change.alert->name ? change.alert->name : std::to_string(change.alertMessage);
    return "the answer to its alert (" + name + ") refused it";
  }
  return change.accepted ? "" : "the setting does not take this value now";
}

// A change as a property sheet makes it, through the same transaction.
std::string RunSet(SettingsSession* session, const SessionChange& change) {
  PrinterContext* context = session->context;
  bool text = change.kind == SettingKind::kText;
  // ApplyOptionChange gets a bare pointer, so the buffer must already have the size of a whole
  // settings image.
  std::vector<BYTE> before(kSettingsImageBytes);
  OptionChange done;
  ApplyOptionChange(context, change.id, static_cast<INT_PTR>(change.number),
                    text ? change.text.c_str() : nullptr, before.data(), &done, session->answer);
  // A text has no stored form until it is written (cut to its field).
  std::string storedJson = text ? "null" : JsonInt(done.stored);
  if (text && done.accepted) storedJson = JsonValue(FindItemById(context, change.id), before.data());
  if (std::string why = RefusalText(context, change.id, done); !why.empty())
    session->refusals.push_back(change.name + "=" + change.given + ": " + why);
  // A value an alert's answer refused was stored too: its answer's actions are listed.
  std::string forced = done.accepted || done.refused ? ForcedJson(context, done, before) : "[]";
  return "{\"kind\": \"set\", \"id\": " + JsonInt(change.id) +
         ", \"name\": " + JsonName(GetItemName(context, change.id)) +
         ", \"value\": " + JsonString(change.given) +
         ", \"option\": " + (text ? "null" : JsonInt(change.number)) + ", \"stored\": " + storedJson +
         ", \"check\": " + JsonInt(done.check) + ", \"accepted\": " + JsonBool(done.accepted) +
         ", \"alert\": " + AlertJson(done) + ", \"stopPage\": " + JsonInt(done.stopPage) +
         ", \"forced\": " + forced + ", \"error\": " + ErrorJson(done) + "}";
}

// Writes the stored value directly, without the transaction RunSet uses. The result therefore has
// the same members as a set result, but with fixed values for check, alert, stopPage and forced,
// and "stored" is read back from the image after the write.
std::string RunRaw(SettingsSession* session, const SessionChange& change) {
  PrinterContext* context = session->context;
  OptionItem* item = FindItemById(context, change.id);
  switch (change.kind) {
    case SettingKind::kText:
      SetItemText(context, item, change.text.c_str());
      break;
    case SettingKind::kRaw:
      // The byte block travels as an address inside the INT_PTR. It belongs to the SessionChange,
      // which outlives this call.
      WriteItemValue(context, item, reinterpret_cast<INT_PTR>(change.bytes.data()));
      break;
    case SettingKind::kNumber:
      WriteItemValue(context, item, static_cast<INT_PTR>(change.number));
      break;
  }
  return "{\"kind\": \"raw\", \"id\": " + JsonInt(change.id) +
         ", \"name\": " + JsonName(GetItemName(context, change.id)) +
         ", \"value\": " + JsonString(change.given) +
         ", \"option\": null, \"stored\": " + JsonValue(item, context->settingsImage) +
         ", \"check\": null, \"accepted\": true, \"alert\": null, \"stopPage\": 0, \"forced\": [], "
         "\"error\": null}";
}

}  // namespace

// The codes fall into three groups: 7, 8, 10 and 11 are text, 1 to 6 and 16 to 47 are numbers, and
// the rest are raw bytes, so 9, 12 and 48 are raw. Parsing, writing and JSON output all rely on
// this one split; a code moved here changes all three.
SettingKind KindOfType(DWORD typeCode) {
  if (typeCode == 7 || typeCode == 8 || typeCode == 10 || typeCode == 11) return SettingKind::kText;
  if ((typeCode >= 1 && typeCode <= 6) || (typeCode >= 16 && typeCode <= 47)) return SettingKind::kNumber;
  return SettingKind::kRaw;
}

// Returns the code it was given, so a caller can print and leave in one statement.
int SessionFail(const SettingsSession& session, int code, const std::string& message) {
  std::fprintf(stderr, "kolthost: %s: %s\n", session.command, message.c_str());
  return code;
}

// Stops at the first bad argument, leaving the session partly filled. allowSave must be set by the
// caller beforehand, since it decides whether --save is known at all; without it the word ends in
// the unknown option message.
int ParseSession(const char* command, const std::vector<std::string>& args, bool allowShow,
                 SettingsSession* session) {
  // Only the pointer is kept, so the command's string must live as long as the session.
  session->command = command;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Options that need a value look at this flag before stepping i forward, which keeps args[++i]
    // inside the vector. A --set as the last word falls through to the "unknown or incomplete"
    // message.
    bool hasValue = i + 1 < args.size();
    if (word == "--json") {
      session->json = true;
    } else if (word == "--load-locks") {
      session->loadLocks = true;
    } else if (word == "--resync") {
      session->resync = true;
    } else if (word == "--answer") {
      if (!hasValue || !ParseAnswer(args[++i], &session->answer))
        return SessionFail(*session, 2, "--answer expects IDOK, IDCANCEL, IDYES, IDNO or a number");
    } else if (word == "--save" && session->allowSave) {
      session->save = true;
    } else if (word == "--show" && allowShow) {
      if (!hasValue) return SessionFail(*session, 2, "--show expects a setting name");
      // Takes every following word up to the next one that starts with "--", so "--show A B
      // --json" shows two settings and then reads --json as an option.
      while (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) {
        WORD id = ResolveName(args[++i]);
        if (!id) return SessionFail(*session, 2, "unknown setting '" + args[i] + "'");
        session->shown.push_back(id);
      }
    } else if ((word == "--root" || word == "--printer" || word == "--model" || word == "--as" ||
                word == "--set" || word == "--raw") &&
               hasValue) {
      const std::string& value = args[++i];
      if (word == "--root") session->root = value;
      if (word == "--printer") session->printer = value;
      if (word == "--model") session->model = value;
      if (word == "--as") session->form = value;
      if (word == "--set" || word == "--raw") {
        SessionChange change;
        // ParseChange has already printed its message, so only its code is passed on. Changes are
        // stored in command line order, and RunChanges keeps that order.
        if (int code = ParseChange(*session, word == "--raw", value, &change)) return code;
        session->changes.push_back(change);
      }
    } else {
      return SessionFail(*session, 2, "unknown or incomplete option '" + word + "' (try --help)");
    }
  }
  // Checks that need the complete command line come after the loop, so the options may appear in
  // any order.
  if (session->root.empty() || session->printer.empty())
    return SessionFail(*session, 2, "expected --root DIR --printer NAME");
  if (!FindDeliverableForm(session->form))
    return SessionFail(*session, 2, "--as takes exc, ui or gr, not '" + session->form + "'");
  if (!session->model.empty() && !std::filesystem::is_regular_file(session->model))
    return SessionFail(*session, 2, "no model description file " + session->model);
  return 0;
}

// The steps depend on each other: a model is installed before the machine is attached, the machine
// is attached before the printer is opened, and the handle is needed for the context. A failure
// returns at once and leaves what was opened in the session for CloseSession. Code 2 stands for a
// missing machine or printer, code 1 for a model or context that could not be made.
int OpenSession(SettingsSession* session) {
  if (!session->model.empty()) {
    std::string error;
    if (!InstallModel(session->root, session->printer, session->model, &error))
      return SessionFail(*session, 1, error);
  }
  if (!AttachExisting(session->root)) return SessionFail(*session, 2, NoMachine(session->root));
  std::u16string name = Utf8ToUtf16(session->printer);
  // A session that saves opens with what the machine's identity may have: an administrator's
  // handle writes printer data, a standard user's is refused. Others only read.
  PRINTER_DEFAULTSW saving{nullptr, nullptr, MAXIMUM_ALLOWED};
  // OpenPrinterW takes a non-const name, hence the local copy. Without saving or openMaximum no
  // defaults are passed, and the printer opens with the default access.
  if (!OpenPrinterW(name.data(), &session->handle, session->save || session->openMaximum ? &saving : nullptr))
    return SessionFail(*session, 2, "no printer \"" + session->printer + "\"");
  // The result is used without a null test: ParseSession has checked the form, and a session that
  // skips parsing keeps the default "exc".
  const DeliverableForm* form = FindDeliverableForm(session->form);
  // The host plays one process that has loaded the deliverable of the chosen form.
  AttachAsDeliverable(*form);
  session->context =
      CreatePrinterContext(session->handle, session->handle, nullptr, 0, form->mode, 0, nullptr, nullptr);
  if (!session->context || !session->context->settingsImage || !session->context->descImage)
    return SessionFail(*session, 1, "no settings context for \"" + session->printer + "\"");
  // A save writes the work items back, the chapter list among them: they are read first, or
  // the save would store the empty list of a context that never loaded it.
  if (session->save) EnsureWorkItemsLoaded(session->context);
  return 0;
}

// The result is a fragment to be placed after a member name, not always a complete JSON value:
// with --load-locks a "lockLoad" member follows the closing bracket, so the caller must be inside
// an object.
std::string RunChanges(SettingsSession* session) {
  std::string out;
  for (const SessionChange& change : session->changes)
    out += (out.empty() ? "" : ", ") + (change.raw ? RunRaw(session, change) : RunSet(session, change));
  int lockLoad = session->loadLocks ? LoadLockedValues(session->handle, session->context) : 0;
  // Comes last so that the derived settings follow from both the changes and the loaded locks.
  if (session->resync) ResyncDerivedSettings(session->context);
  if (!session->loadLocks) return "[" + out + "]";
  return "[" + out + "], \"lockLoad\": " + JsonInt(lockLoad);
}

// The incoming DEVMODE is merged before the changes run, so a --set or --raw acts on top of it. An
// empty vector means there is none, and the context keeps its own settings.
std::string DevmodeAfterChanges(SettingsSession* session, std::vector<BYTE>* devmode) {
  // The merge flags of a document sheet taking a DEVMODE in.
  constexpr DWORD kSheetMergeFlags = 0x10008;
  PrinterContext* context = session->context;
  if (!devmode->empty()) MergeDevmode(context, devmode->data(), kSheetMergeFlags);
  std::string sets = RunChanges(session);
  // The DEVMODE is the first kDevmodeBytes of the settings image and has to be synced before it is
  // copied. The copy replaces the whole vector, so the result has that size whatever size came in.
  SyncDevmodeFromSettings(context->settingsImage, context, 2);
  devmode->assign(context->settingsImage, context->settingsImage + kDevmodeBytes);
  return sets;
}

namespace {
// Every key of the per-user INI by section and key (lowercase, as the profile functions
// compare them), with the key as written and its value.
using IniKeys =
    std::map<std::pair<std::u16string, std::u16string>, std::pair<std::u16string, std::u16string>>;

// Folds only A to Z and leaves other letters as they are.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

// The NUL-separated strings of a profile block, up to its double NUL.
std::vector<std::u16string> BlockStrings(const std::vector<WCHAR>& block) {
  std::vector<std::u16string> strings;
  // Stops at an empty string, which is how a double NUL looks from here: "a", NUL, "bc", NUL, NUL
  // gives "a" and "bc". An empty block gives no strings.
  for (size_t at = 0; at < block.size() && block[at];) {
    std::u16string one(&block[at]);
    at += one.size() + 1;
    strings.push_back(one);
  }
  return strings;
}

// A null section asks for the list of section names, otherwise for the key=value lines of that
// section.
std::vector<WCHAR> ProfileBlock(const WCHAR* section, const WCHAR* path) {
  std::vector<WCHAR> block(1 << 16);
  for (;;) {
    auto size = static_cast<DWORD>(block.size());
    DWORD got = section ? GetPrivateProfileSectionW(section, block.data(), size, path)
                        : GetPrivateProfileSectionNamesW(block.data(), size, path);
    // The profile functions report a block that was too small by returning size - 2, so a smaller
    // count means that everything fitted. Otherwise the block grows fourfold, from 65536 units to
    // at most 16777216, where the loop ends whatever the count.
    if (got + 2 < size || block.size() >= (1u << 24)) break;
    block.assign(block.size() * 4, 0);
  }
  return block;
}

// Reads the whole file into a map, so that two readings can be compared around a save. A null path
// gives an empty map, and lines without '=' are skipped.
IniKeys ReadIniKeys(const WCHAR* path) {
  IniKeys keys;
  if (!path) return keys;
  for (const std::u16string& section : BlockStrings(ProfileBlock(nullptr, path))) {
    for (const std::u16string& line : BlockStrings(ProfileBlock(section.c_str(), path))) {
      size_t equals = line.find(u'=');
      if (equals == std::u16string::npos) continue;
      std::u16string key = line.substr(0, equals);
      keys[{Lower(section), Lower(key)}] = {key, line.substr(equals + 1)};
    }
  }
  return keys;
}

// The per-user INI's folder, which a user of an installed driver has (the installer makes
// it); a new machine root does not.
void MakeIniFolder(const WCHAR* iniPath) {
  if (!iniPath || !iniPath[0]) return;
  std::u16string path = iniPath;
  size_t end = path.rfind(u'\\');
  // Creates each parent folder in turn, as CreateDirectoryW makes only one level. Starting at 3
  // skips the drive root: for C:\Users\a\x.ini it makes C:\Users, then C:\Users\a. A folder that
  // already exists just makes the call fail, and the result is ignored.
  for (size_t i = 3; end != std::u16string::npos && i <= end; ++i)
    if (i == end || path[i] == u'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
}

std::string StringArray(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + JsonString(name);
  return "[" + out + "]";
}
}  // namespace

// Returns a fragment that starts with a comma, to be appended inside an open JSON object. *refused
// becomes true when either a printer-data write or the INI save fails, and the failures of both
// share one "refused" list.
std::string SaveSession(SettingsSession* session, bool* refused) {
  *refused = false;
  if (!session->save || !session->context) return std::string();
  PrinterContext* context = session->context;
  const WCHAR* iniPath = UserIniPath(context);
  MakeIniFolder(iniPath);
  // Must be read before anything is saved, because the "ini" list is found by comparing this
  // reading with a second one at the end.
  IniKeys before = ReadIniKeys(iniPath);
  // Empties the log so that only the calls of this save are reported, and not those made while
  // opening the printer or running the changes.
  winsub::spooler::ResetCallLog();
  SaveDeviceItems(session->handle, context, kStorageClassDevice, 0);
  std::string refusals;
  // Refused printer-data writes are in the spooler's log below; the INI writes say so here.
  if (!SaveWorkAndDocumentItems(session->handle, context)) {
    // Fetched before any other call can replace the thread's last error.
    DWORD error = GetLastError();
    *refused = true;
    refusals = "{\"name\": " + JsonString(Utf16ToUtf8(iniPath ? iniPath : u"")) +
               ", \"error\": " + JsonInt(error) + "}";
    std::fprintf(stderr, "kolthost: %s: the per-user INI was not written (%s)\n", session->command,
                 IniStoreErrorText(error).c_str());
  }
  std::vector<std::string> written, ini;
  for (const winsub::spooler::PrinterDataCall& call : winsub::spooler::CallLog()) {
    // The log holds other spooler calls as well; only writes count as saved or refused.
    if (call.function != "SetPrinterDataW") continue;
    if (call.result == ERROR_SUCCESS) {
      written.push_back(Utf16ToUtf8(call.valueName));
      continue;
    }
    *refused = true;
    refusals += std::string(refusals.empty() ? "" : ", ") +
                "{\"name\": " + JsonString(Utf16ToUtf8(call.valueName)) +
                ", \"error\": " + JsonInt(call.result) + "}";
  }
  // INI writes are not in the spooler's log: the keys the save added or changed.
  for (const auto& [key, value] : ReadIniKeys(iniPath)) {
    // A key is listed when it is new or its value differs. Keys that the save removed are not
    // listed, since only the second reading is walked.
    auto old = before.find(key);
    if (old == before.end() || old->second.second != value.second) ini.push_back(Utf16ToUtf8(value.first));
  }
  return ", \"saved\": {\"printerData\": " + StringArray(written) + ", \"ini\": " + StringArray(ini) +
         ", \"refused\": [" + refusals + "]}";
}

// Also serves a session whose opening failed halfway, as each part is released only if it is
// there. The context goes before the printer handle it was created with, and the pointers are
// cleared so that a second call finds nothing to do.
void CloseSession(SettingsSession* session) {
  // The string DLL a lookup loaded (bin names) is freed with the context, as a DLL's detach does.
  if (session->context) ReleaseResourceModules(session->context);
  if (session->context) DestroyPrinterContext(session->context, kDestroyNowReason);
  session->context = nullptr;
  if (session->handle) {
    // Undoes the AttachAsDeliverable of OpenSession, which runs right after the printer opens, so
    // the handle tells whether there is something to detach.
    LibraryProcessDetach();
    ClosePrinter(session->handle);
  }
  session->handle = nullptr;
}

// Null and an empty string stay apart: a missing name gives the bare word null, an empty one a
// quoted empty string.
std::string JsonName(const char* name) { return name ? JsonString(name) : "null"; }

std::string JsonName(const WCHAR* name) { return name ? JsonString(Utf16ToUtf8(name)) : "null"; }

std::string JsonBool(long long value) { return value ? "true" : "false"; }

// Reads the item's field from whichever image is passed, which lets the same function give the old
// and the new value of a change. A null item gives "0".
std::string JsonValue(OptionItem* item, const BYTE* image) {
  if (!item) return "0";
  WORD id = static_cast<WORD>(item->id);
  // A font table item is shown as the pointer kept in its slot, as an integer, so comparing two
  // images compares addresses and not the lists behind them.
  if (IsFontTableItem(id)) return JsonInt(reinterpret_cast<INT_PTR>(*GetFontTableSlot(image, id)));
  const BYTE* field = ItemFieldAddress(image, item);
  DWORD size = DescriptorSize(item->descriptor);
  DWORD type = DescriptorType(item->descriptor);
  switch (KindOfType(type)) {
    case SettingKind::kNumber:
      return JsonInt(DecodeItemValue(image, item));
    case SettingKind::kText:
      if (!field) return JsonString("");
      // Among the text types, 7 and 10 hold ANSI bytes and 8 and 11 hold UTF-16 units.
      return JsonString(type == 7 || type == 10 ? AnsiText(field, size) : WideText(field, size));
    case SettingKind::kRaw:
      return JsonString(field ? Hex(field, size) : std::string());
  }
  return "0";
}

std::string PrinterDevmodeReport(const char* command, const std::string& root, const std::string& printer,
                                 const std::vector<BYTE>& devmode) {
  SettingsSession session;
  session.command = command;
  session.root = root;
  session.printer = printer;
  // A failed open isn't fatal: its message goes to stderr and the report is made without a
  // context. The report is built before CloseSession, while the context still exists.
  bool opened = OpenSession(&session) == 0;
  std::string report = DevmodeJson(devmode, opened ? session.context : nullptr);
  CloseSession(&session);
  return report;
}
