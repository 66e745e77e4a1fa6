/*
 * Checks the text of the settings listed in kCredentialRules: codes, passwords, job names and the
 * stamp's font and file. A check looks up the setting's rule, lets the model's description narrow
 * the character class, tests the characters and then compares the length with the item's field
 * size and the model's limit. A setting without a rule passes. The answer is a fault code, which
 * TraceCredentialRefusal turns into a trace line that names the setting and its limits but not the
 * text.
 */
#include "settings/values/credential_text.h"

#include <cstring>

#include "description/desc_image.h"
#include "foundation/trace.h"
#include "settings/item_store.h"
#include "settings/rules/rule_queries.h"
#include "tables/setting_ids.h"

namespace {
struct NamedRule {
  CredentialRule rule;
  const char* settingName;
};

// rdmUserCode and rdmLogCode share a label, so the setting name beside it is what tells them apart
// in the trace.
constexpr NamedRule kCredentialRules[] = {
    {{kSetting_rdmUserID, "the user ID", kCredentialAlphanumeric}, "rdmUserID"},
    {{kSetting_rdmUserCode, "the user code", kCredentialAlphanumeric}, "rdmUserCode"},
    {{kSetting_rdmLogCode, "the user code", kCredentialDigits}, "rdmLogCode"},
    {{kSetting_rdmJOBPassword, "the job password", kCredentialDigits}, "rdmJOBPassword"},
    {{kSetting_rdmStoredPassword, "the stored job's password", kCredentialAlphanumeric}, "rdmStoredPassword"},
    // A stored job's passwords are PINs typed at the printer's panel, as the settings API's
    // job type takes them: digits only.
    {{kSetting_rdmSavePrintPassword, "the saved print's password", kCredentialDigits},
     "rdmSavePrintPassword"},
    {{kSetting_rdmPrintAndSavePassword, "the print-and-save password", kCredentialDigits},
     "rdmPrintAndSavePassword"},
    // The printer finds a held job by this name: a changed one is another job's.
    {{kSetting_rdmPausePrintFileName, "the held print's name", kCredentialName}, "rdmPausePrintFileName"},
    // The printer reads font names in ASCII only, and no file name holds a double quote.
    {{kSetting_wdmWmFontName, "the stamp font's name", kCredentialName}, "wdmWmFontName"},
    {{kSetting_wdmWmImage, "the image stamp's file", kCredentialPath}, "wdmWmImage"},
};

const NamedRule* FindNamedRule(WORD settingId) {
  for (const NamedRule& row : kCredentialRules)
    if (row.rule.settingId == settingId) return &row;
  return nullptr;
}

// Plain ASCII ranges, whatever the locale: a full-width digit such as 0xFF11 is not a digit here.
bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }
bool IsLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ClassTakes(CredentialClass characters, unsigned c) {
  switch (characters) {
    case kCredentialDigits:
      return IsDigit(c);
    case kCredentialAlphanumeric:
      return IsDigit(c) || IsLetter(c);
    case kCredentialName:
      return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\';
    case kCredentialPath:
      // Unlike a name, a path may hold the backslash and characters past ASCII: 0xE9 passes here
      // and fails above.
      return c >= 0x20 && c != 0x7F && c != '"';
  }
  return false;
}

// The model's string description of the setting, if it has one.
bool ReadStringSpec(PrinterContext* context, WORD settingId, StringSpec* spec) {
  const DescItem* found = context ? DescItemNode(settingId, context) : nullptr;
  if (!found) return false;
  DescItem node = ImgRead(found);
  if (!node.values || DescBaseType(node.type) != kUiString) return false;
  *spec = ImgRead(static_cast<const StringSpec*>(node.values));
  return true;
}

int FieldChars(PrinterContext* context, WORD settingId) {
  OptionItem* item = context ? FindItemById(context, settingId) : nullptr;
  if (!item) return 0;
  auto bytes = static_cast<int>(DescriptorSize(item->descriptor));
  DWORD type = DescriptorType(item->descriptor);
  if (type == kItemTypeWideText || type == kItemTypeWideTextAlt) bytes /= 2;
  // One character is kept for the terminator: a wide field of 64 bytes takes 31 characters. An
  // unknown item gives 0, under which only empty text fits.
  return bytes > 0 ? bytes - 1 : 0;
}
}  // namespace

const CredentialRule* FindCredentialRule(WORD settingId) {
  const NamedRule* row = FindNamedRule(settingId);
  return row ? &row->rule : nullptr;
}

int CredentialMaxChars(PrinterContext* context, WORD settingId) {
  int chars = FieldChars(context, settingId);
  StringSpec spec{};
  // The model can only lower the limit: for a field of 31 characters, a limit of 8 gives 8, while
  // 40 or 0 leaves 31.
  if (ReadStringSpec(context, settingId, &spec) && spec.lengthLimit > 0 && spec.lengthLimit < chars)
    chars = spec.lengthLimit;
  return chars;
}

CredentialClass CredentialClassOf(PrinterContext* context, const CredentialRule* rule) {
  StringSpec spec{};
  // A numeric description turns any class into digits; any other leaves the table's class. The
  // rule must not be null.
  if (ReadStringSpec(context, rule->settingId, &spec) && spec.charClass == kCharNumeric)
    return kCredentialDigits;
  return rule->characters;
}

CredentialFault CheckCredentialField(PrinterContext* context, WORD settingId, const char* field,
                                     size_t fieldBytes) {
  const CredentialRule* rule = FindCredentialRule(settingId);
  if (!rule || !field || fieldBytes == 0) return kCredentialValid;
  size_t length = strnlen(field, fieldBytes);
  // Eight characters in an 8-byte field leave no room for a terminator, and this is reported
  // before any character is looked at.
  if (length == fieldBytes) return kCredentialUnterminated;
  CredentialClass characters = CredentialClassOf(context, rule);
  for (size_t i = 0; i < length; ++i)
    if (!ClassTakes(characters, static_cast<unsigned char>(field[i]))) return kCredentialBadCharacter;
  if (length > static_cast<size_t>(CredentialMaxChars(context, settingId))) return kCredentialTooLong;
  return kCredentialValid;
}

CredentialFault CheckCredentialText(PrinterContext* context, WORD settingId, const WCHAR* text) {
  const CredentialRule* rule = FindCredentialRule(settingId);
  if (!rule || !text) return kCredentialValid;
  CredentialClass characters = CredentialClassOf(context, rule);
  size_t length = 0;
  // The loop has no bound but the terminator, so the text must have one. Length is complete only
  // when every character passed.
  for (; text[length]; ++length)
    if (!ClassTakes(characters, text[length])) return kCredentialBadCharacter;
  if (length > static_cast<size_t>(CredentialMaxChars(context, settingId))) return kCredentialTooLong;
  return kCredentialValid;
}

bool CredentialTakesChar(PrinterContext* context, WORD settingId, WCHAR character) {
  const CredentialRule* rule = FindCredentialRule(settingId);
  // With a rule, control characters are refused in every class, so a caller that passes keystrokes
  // has to let backspace (0x08) through itself. Length is not considered.
  return !rule || ClassTakes(CredentialClassOf(context, rule), character);
}

const char* CredentialFaultText(CredentialFault fault) {
  // The fault phrases follow the word "it" in the trace line, so a new one has to start with a
  // verb.
  switch (fault) {
    case kCredentialValid:
      return "valid";
    case kCredentialTooLong:
      return "is longer than the field takes";
    case kCredentialUnterminated:
      return "fills its whole field, so its end is not known";
    case kCredentialBadCharacter:
      return "holds a character the field does not take";
  }
  return "not valid";
}

void TraceCredentialRefusal(const char* component, PrinterContext* context, WORD settingId,
                            CredentialFault fault) {
  const NamedRule* row = FindNamedRule(settingId);
  if (!row) return;
  const CredentialRule* rule = &row->rule;
  const char* kind = "letters and digits";
  if (CredentialClassOf(context, rule) == kCredentialDigits) kind = "digits";
  if (rule->characters == kCredentialName) kind = "printable ASCII characters but \" and \\";
  if (rule->characters == kCredentialPath) kind = "characters, no double quote or control character";
  // A line reads, for a limit of 8: the user code (rdmUserCode) refused: it is longer than the
  // field takes (at most 8 letters and digits).
  TraceLine(component, "%s (%s) refused: it %s (at most %d %s)", rule->label, row->settingName,
            CredentialFaultText(fault), CredentialMaxChars(context, settingId), kind);
}
