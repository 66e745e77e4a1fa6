// Whether a delivered settings file is meant for this printer: its option conditions, its
// switch per driver and the tint-block key test, and the preset list entry it may become.
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/preset_list.h"
#include "persistence/settings_file.h"
#include "persistence/settings_files/settings_file_steps.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "winsub/profile.h"

namespace {
// Decides from a settings file's own INI sections whether it applies to the current printer, and
// adds accepted files to the preset list. AddPresetIfAllowed applies up to three tests in turn:
// the driver switch, the numbered option conditions and the key test. For the conditions,
// EvalConditionOptions reads one expression at a time, EvalExpression walks it with
// ScanConditionToken, and TermValue asks the option rules about each name. A null context or path
// passes the first two tests but fails the key test.
constexpr WCHAR kConditionSection[] = u"condition";
constexpr WCHAR kDisableSection[] = u"disable";
// A condition expression holds at most 259 characters.
constexpr DWORD kExpressionChars = 260;
constexpr DWORD kNameChars = 128;

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

// A term: the option named is disabled on the condition node; unknown names are false.
bool TermValue(const DescItem* node, const WCHAR* name, int negated, PrinterContext* context) {
  char ansi[kNameChars];
  DWORD i = 0;
  for (; name[i] && i + 1 < kNameChars; ++i) {
    if (name[i] > 0x7E) return false;  // the symbol names are ASCII
    ansi[i] = static_cast<char>(name[i]);
  }
  ansi[i] = 0;
  const ValueSymbol* symbol = FindOptionValueByName(ansi);
  // This comes before negation is applied, so an unknown name is false with "!" in front of it
  // too.
  if (!symbol) return false;
  bool disabled = IsOptionDisabled(node, symbol->optionCode, context) != 0;
  return negated ? !disabled : disabled;
}

// Left to right, "|" binding tighter than "&". An empty first term is false.
bool EvalExpression(const DescItem* node, const WCHAR* text, PrinterContext* context) {
  bool value = false;
  bool afterOr = false;
  const WCHAR* p = text;
  for (;;) {
    WCHAR name[kNameChars];
    int negated = 0;
    int andAfter = 0;
    int consumed = ScanConditionToken(p, name, kNameChars, &negated, &andAfter);
    // An empty name ends the walk with the value so far: "A&" gives A's value, and in "A||B" with
    // A false the result is false without B being read.
    if (!name[0]) return value;
    // Once one alternative is true, the rest of its "|" run is skipped. In "A|B&C" with A true, B
    // is not evaluated, the "&" ends the run, and C decides the result.
    if (!(value && afterOr)) value = TermValue(node, name, negated, context);
    // A run that ends false at "&" settles the whole expression, so later terms are not looked up.
    if (!value && andAfter) return false;
    // Anything but "&" counts as "or", so two names parted only by a blank are alternatives.
    afterOr = !andAfter;
    if (consumed <= 0) return value;
    p += consumed;
  }
}

// Both numbers must be 0 to 9, since each becomes a single digit. Group 1 with alternative 2 gives
// "ConditionOption1_2", 18 characters and a terminator, which the caller's 32 hold.
void ConditionKey(WCHAR* key, int group, int alternative) {
  const WCHAR prefix[] = u"ConditionOption";
  int at = 0;
  for (; prefix[at]; ++at) key[at] = prefix[at];
  key[at++] = static_cast<WCHAR>(u'0' + group);
  key[at++] = u'_';
  key[at++] = static_cast<WCHAR>(u'0' + alternative);
  key[at] = 0;
}

DWORD ExtensionKind(const WCHAR* path) {
  int length = 0;
  const WCHAR* extension = FileExtensionPart(path, &length);
  // The length test is needed because the comparisons below only check how the extension begins.
  if (!extension || length != 3) return 0;
  if (WideStartsWithNoCase(extension, u"rsr")) return 1;
  if (WideStartsWithNoCase(extension, u"rsd")) return 2;
  return 0;
}
}  // namespace

// Answers the characters consumed, including one operator, so that the caller can step straight to
// the next term. " !A & B" gives the name "A", negated, with andOut 1 and 5 consumed. A blank
// right after "!" leaves the name empty.
int ScanConditionToken(const WCHAR* text, WCHAR* nameOut, DWORD nameChars, int* negatedOut, int* andOut) {
  if (nameOut && nameChars) nameOut[0] = 0;
  if (negatedOut) *negatedOut = 0;
  if (andOut) *andOut = 0;
  if (!text || !nameOut || nameChars == 0) return 0;
  const WCHAR* p = text;
  while (IsBlank(*p)) ++p;
  if (*p == u'!') {
    if (negatedOut) *negatedOut = 1;
    ++p;
  }
  DWORD n = 0;
  while (*p && !IsBlank(*p) && *p != u'|' && *p != u'&') {
    // A name that is too long is cut but still read to its end, so its tail is not taken for
    // another term.
    if (n + 1 < nameChars) nameOut[n++] = *p;
    ++p;
  }
  nameOut[n] = 0;
  while (IsBlank(*p)) ++p;
  if (*p == u'|' || *p == u'&') {
    if (andOut) *andOut = *p == u'&' ? 1 : 0;
    ++p;
  }
  return static_cast<int>(p - text);
}

int EvalConditionOptions(const WCHAR* path, PrinterContext* context) {
  if (!context || !path) return 1;
  const RpdNameRow* row = FindRpdName("RPD_ConditionOption");
  const DescItem* node = row ? FindControlNode(row->key, context) : nullptr;
  if (!node) return 1;
  WCHAR key[32];
  WCHAR expression[kExpressionChars];
  // Every group that has keys must hold, and one true alternative is enough for a group. With 0_0
  // false, 0_1 true and 1_0 false, group 0 holds and group 1 rejects the file.
  for (int group = 0; group <= 9; ++group) {
    bool present = false;
    bool holds = false;
    for (int alternative = 0; alternative <= 9 && !holds; ++alternative) {
      ConditionKey(key, group, alternative);
      GetPrivateProfileStringW(kConditionSection, key, u"", expression, kExpressionChars, path);
      // The first empty key ends the group, so alternatives must be numbered from 0 without gaps;
      // a group with no keys is passed over.
      if (!expression[0]) break;
      present = true;
      holds = EvalExpression(node, expression, context);
    }
    if (present && !holds) return 0;
  }
  return 1;
}

int IsSettingsFileEnabledForDriver(const WCHAR* path, PrinterContext* context) {
  if (!context || !path) return 1;
  const WCHAR* driver = DriverName(context);
  if (!driver || !driver[0]) return 1;
  // A driver the section does not list reads as 0, which leaves the file enabled.
  return IniGetInt(kDisableSection, driver, 0, path) == 0 ? 1 : 0;
}

int IsSettingsFileAllowedByKey(const WCHAR* path, PrinterContext* context) {
  if (!context || !path) return 0;
  if (GetItemValue(context, kSetting_rdmFunc2SelectTintBlockUI) == 0) return 1;
  const WCHAR* key = GetItemName(context, kSetting_rdmFuncSelectWaterMark);
  if (!key) return 0;
  const WCHAR* section = nullptr;
  // The extension decides which section holds the key; a file of another kind is refused.
  switch (ExtensionKind(path)) {
    case 1:
      section = GetUserIniSection(context);
      break;
    case 2:
      section = CopyLanguageCode(context);
      break;
    default:
      return 0;
  }
  if (!section) return 0;
  return IniGetInt(section, key, 0, path) == 0 ? 1 : 0;
}

int AcceptSettingsFile(const WCHAR*, PrinterContext*) { return 1; }

// Answers 1 for a rejected file as well as for an added one, so the result does not tell whether
// the list grew.
int AddPresetIfAllowed(const WCHAR*, const WCHAR* file, const WCHAR* name, const WCHAR* comment, DWORD flags,
                       PrinterContext* context) {
  if (!context || !file) return 1;
  if ((flags & kPresetAddChecked) &&
      !(IsSettingsFileEnabledForDriver(file, context) && EvalConditionOptions(file, context) &&
        IsSettingsFileAllowedByKey(file, context)))
    return 1;
  bool named = name && name[0];
  // Without a name the comment is dropped too, even when one was given.
  AppendPresetEntry(context, file, named ? name : u"NoName", named && comment ? comment : u"");
  return 1;
}

int HasSettingsHeader(const WCHAR* path, PrinterContext* context) {
  if (!context || !path) return 0;
  const WCHAR* section = PrinterNameWithServer(context);
  if (!section || !section[0]) return 0;
  WCHAR value[16];
  // The default "*" marks a missing key, so a file that really holds "*" counts as having no
  // header.
  IniGetString(section, u"RstVersion", u"*", value, 16, path);
  return WideEqual(value, u"*") ? 0 : 1;
}
