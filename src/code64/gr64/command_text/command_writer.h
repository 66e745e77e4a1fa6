// The pieces of the job and page command text: one writer that both passes go through, the
// walk over a command group of the description image, the value formatters, the special
// value kinds and the font lines. Every writer appends at the position; with no buffer it
// only advances it, so the count pass and the fill pass run the same code.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kolt/description.h"
#include "winsub/windows.h"

struct PrinterContext;
struct OptionItem;

// Products of a value and its scale are formed this wide, so that none wraps.
__extension__ typedef __int128 CommandWide;

// A fill pass never writes past capacity: a text longer than the count it was given marks
// the writer overflowed and the whole block fails.
struct CommandWriter {
  char* buffer;  // null in the count pass
  uint32_t capacity;
  uint32_t position;
  bool overflow;
};

void WriteCommandBytes(CommandWriter* writer, const char* bytes, size_t length);
void WriteCommandString(CommandWriter* writer, const char* text);
// Overwrites the last byte written (the closing quote of the font lines).
void ReplaceLastCommandByte(CommandWriter* writer, char byte);

// Fills (fill non-zero with a buffer) or counts the group's text. The fill pass must give
// exactly fill bytes; anything else answers -1 with a length of 0.
int GroupCommandText(PrinterContext* context, const CommandBlock* group, uint32_t fill, char* buffer,
                     uint32_t* length);
int EvaluateCommandGroup(PrinterContext* context, const CommandBlock* group, CommandWriter* writer);
int EvaluateCommandList(PrinterContext* context, const CommandElement* first, CommandWriter* writer);
int FormatCommandValue(PrinterContext* context, const CommandGroupElement& node, CommandWriter* writer);
// Prefix, text and suffix, each only when present; a null pair writes the text alone. For the
// description's own texts: a value that came from a setting or a name goes through the value
// writers below.
int AppendWithAffixes(const CommandPair* pair, const char* text, size_t length, CommandWriter* writer);

// What a value text that could end its quotes or its line gets: a double quote, a control
// character (below 32, and 127). Credentials are refused, since a changed one is one the user
// does not know; any other text has its double quotes made single and its control characters
// dropped, as the printer shows it anyway.
enum class ValueText { kReplace, kRefuse };
// The last error of a page refused for a credential that breaks its field's rule.
constexpr DWORD kRefusedCredentialError = ERROR_INVALID_DATA;
// The text up to length bytes or a NUL, made safe between quotes: a double-byte character is
// copied whole when its second byte is a trail byte of the active code page; a lead byte
// without one (before a quote or a control character, or at the text's end) is dropped, or
// refuses the text, and the next byte is judged alone. out (null to count) receives at most
// length bytes. The bytes written, or -1 when the rule refuses the text.
long CopyValueText(char* out, const char* text, size_t length, ValueText rule);
// Every setting or name text of the command lines goes out through here. 0, or -1 (nothing
// written) when the rule refuses it.
int WriteValueText(CommandWriter* writer, const char* text, size_t length, ValueText rule);
// The value text between the affixes: nothing at all is written when it is refused.
int AppendValueWithAffixes(const CommandPair* pair, const char* text, size_t length, ValueText rule,
                           CommandWriter* writer);
const DescItem* FindDescItemVariant(int16_t rpdKey, int16_t subKey, PrinterContext* context);

// The value formatters of the description types.
using CommandValueFormatter = int (*)(PrinterContext* context, INT_PTR value, const DescItem& desc,
                                      OptionItem* item, CommandWriter* writer);
struct ValueFormatterRow {
  uint32_t type;
  CommandValueFormatter formatter;
};
extern const ValueFormatterRow ValueFormatterTable[];
int FormatPickOneValue(PrinterContext* context, INT_PTR value, const DescItem& desc, OptionItem* item,
                       CommandWriter* writer);
int FormatBooleanValue(PrinterContext* context, INT_PTR value, const DescItem& desc, OptionItem* item,
                       CommandWriter* writer);
int FormatNumericValue(PrinterContext* context, INT_PTR value, const DescItem& desc, OptionItem* item,
                       CommandWriter* writer);
int FormatStringValue(PrinterContext* context, INT_PTR value, const DescItem& desc, OptionItem* item,
                      CommandWriter* writer);
// The value entry of a list type whose code equals the value's low 16 bits, or null.
const DescValue* ValueEntryOfCode(const DescItem& desc, INT_PTR value);
// The multiplier and divisor of a Numeric item's record; false when it has none.
bool NumericScale(const DescItem& desc, uint16_t* multiplier, uint16_t* divisor);

// The special value kinds: true when the kind writes the value itself (written or not).
bool GenerateCommandValue(PrinterContext* context, uint64_t kind, INT_PTR value, const DescItem& desc,
                          CommandWriter* writer);

int WriteDeviceFontIds(PrinterContext* context, CommandWriter* writer);
void WriteFontSubstitutionTable(PrinterContext* context, INT_PTR value, const DescItem& desc,
                                CommandWriter* writer);
