// The texts the printer checks against a person or looks up by name: user IDs, user codes, the
// job and stored passwords, a held print's name, the stamp font's name and the image stamp's
// file. Each is taken whole or refused with its reason, never cut or cleaned into another text,
// since a changed one would hold a job for nobody, charge another account or name another font
// or file.
#pragma once
#include <cstddef>

#include "winsub/windows.h"

struct PrinterContext;

enum CredentialFault : int {
  kCredentialValid = 0,
  kCredentialTooLong,       // more characters than the field takes
  kCredentialUnterminated,  // a field filled to its last byte: its end is not known
  kCredentialBadCharacter,  // a character the field's class refuses
};

// What a credential's characters may be.
enum CredentialClass : int {
  kCredentialAlphanumeric,  // ASCII letters and digits
  kCredentialDigits,        // ASCII digits
  kCredentialName,          // printable ASCII without the double quote and the backslash
  kCredentialPath,          // any character but a control character, DEL and the double quote
};

struct CredentialRule {
  WORD settingId;
  const char* label;  // the field as a person knows it
  CredentialClass characters;
};

// The rule of a credential setting; null for any other setting.
const CredentialRule* FindCredentialRule(WORD settingId);
// The characters a credential takes: the model's string length where its description gives one,
// never more than its field holds besides the terminator.
int CredentialMaxChars(PrinterContext* context, WORD settingId);
// The class the setting's characters follow: the rule's, narrowed to digits where the model
// calls the field numeric.
CredentialClass CredentialClassOf(PrinterContext* context, const CredentialRule* rule);

// Checks the ANSI text of a field of fieldBytes bytes (its terminator included); an empty text
// is valid (no credential). Any setting without a rule is valid.
CredentialFault CheckCredentialField(PrinterContext* context, WORD settingId, const char* field,
                                     size_t fieldBytes);
// Checks a text on its way into the setting.
CredentialFault CheckCredentialText(PrinterContext* context, WORD settingId, const WCHAR* text);
// Whether one character may stand in the setting's text (a typing filter).
bool CredentialTakesChar(PrinterContext* context, WORD settingId, WCHAR character);
// The fault in words, for the line that names the field ("has a character ...").
const char* CredentialFaultText(CredentialFault fault);
// Writes "<label> (<setting>) refused: <fault>" as a line of component.
void TraceCredentialRefusal(const char* component, PrinterContext* context, WORD settingId,
                            CredentialFault fault);
