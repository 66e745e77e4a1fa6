// The job-start, page-start and page-end texts: the description image's command groups walked
// against the context's current settings.
#include "command_text/command_text.h"

#include <cstring>

#include "command_text/command_writer.h"
#include "description/desc_image.h"
#include "foundation/context_records.h"
#include "foundation/text_checks.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "winsub/codepage.h"

namespace {
// The largest text a block may carry; a count past it fails rather than wrap.
constexpr uint32_t kMaxCommandText = 0x7FFFFFFF;

// Without a context or a description image the group is null, which EvaluateCommandGroup treats as
// empty text, not as a failure.
const CommandBlock* GroupOf(PrinterContext* context, int slot) {
  if (!context || !context->descImage) return nullptr;
  return ImgCommandBlock(static_cast<const DescImage*>(context->descImage), slot);
}
}  // namespace

void WriteCommandBytes(CommandWriter* writer, const char* bytes, size_t length) {
  if (writer->overflow || length == 0) return;
  // Compared with the room left, because position + length could wrap. Position never passes
  // capacity, so the subtraction cannot. A piece that does not fit is left out whole, and the flag
  // stops all later writes.
  if (length > writer->capacity - writer->position) {
    writer->overflow = true;
    return;
  }
  if (writer->buffer) std::memcpy(writer->buffer + writer->position, bytes, length);
  writer->position += static_cast<uint32_t>(length);
}

void WriteCommandString(CommandWriter* writer, const char* text) {
  if (text) WriteCommandBytes(writer, text, std::strlen(text));
}

void ReplaceLastCommandByte(CommandWriter* writer, char byte) {
  if (writer->overflow || writer->position == 0) return;
  if (writer->buffer) writer->buffer[writer->position - 1] = byte;
}

int AppendWithAffixes(const CommandPair* pair, const char* text, size_t length, CommandWriter* writer) {
  CommandPair affixes = pair ? ImgRead(pair) : CommandPair{};
  WriteCommandString(writer, affixes.prefix);
  if (text) WriteCommandBytes(writer, text, length);
  WriteCommandString(writer, affixes.suffix);
  return 0;
}

namespace {
bool EndsQuoteOrLine(BYTE b) { return b == '"' || b < 0x20 || b == 0x7F; }
}  // namespace

long CopyValueText(char* out, const char* text, size_t length, ValueText rule) {
  if (!text) return 0;
  UINT codePage = GetACP();
  long n = 0;
  // Stops at length or at a NUL, whichever comes first. Under kReplace the bytes A, double quote,
  // tab, B give A, single quote, B, so n is 3. n advances the same way with or without out, which
  // lets callers measure first.
  for (size_t i = 0; i < length && text[i];) {
    auto b = static_cast<BYTE>(text[i]);
    if (IsDBCSLeadByteEx(codePage, b)) {
      if (i + 1 < length && IsDbcsTrailByte(codePage, static_cast<BYTE>(text[i + 1]))) {
        if (out) {
          out[n] = text[i];
          out[n + 1] = text[i + 1];
        }
        n += 2;
        i += 2;
        continue;
      }
      // A lead byte without its trail byte would take the next byte of the line as its own (the
      // closing quote, a CR): it never goes out, and the byte after it is judged alone.
      if (rule == ValueText::kRefuse) return -1;
      ++i;
      continue;
    }
    ++i;
    if (EndsQuoteOrLine(b)) {
      if (rule == ValueText::kRefuse) return -1;
      if (b != '"') continue;
      b = '\'';
    }
    if (out) out[n] = static_cast<char>(b);
    ++n;
  }
  return n;
}

int WriteValueText(CommandWriter* writer, const char* text, size_t length, ValueText rule) {
  // Counting first settles refusal and size before a byte is written. A refusal is reported even
  // when the writer has already overflowed.
  long n = CopyValueText(nullptr, text, length, rule);
  if (n < 0) return -1;
  if (writer->overflow || n == 0) return 0;
  if (static_cast<size_t>(n) > writer->capacity - writer->position) {
    // Overflow is not returned as an error here; GroupCommandText reads the flag and fails the
    // block.
    writer->overflow = true;
    return 0;
  }
  if (writer->buffer) CopyValueText(writer->buffer + writer->position, text, length, rule);
  writer->position += static_cast<uint32_t>(n);
  return 0;
}

int AppendValueWithAffixes(const CommandPair* pair, const char* text, size_t length, ValueText rule,
                           CommandWriter* writer) {
  // The check must precede the prefix, which could not be taken back. The same text and rule then
  // pass in WriteValueText, so its result needs no test.
  if (CopyValueText(nullptr, text, length, rule) < 0) return -1;
  CommandPair affixes = pair ? ImgRead(pair) : CommandPair{};
  WriteCommandString(writer, affixes.prefix);
  WriteValueText(writer, text, length, rule);
  WriteCommandString(writer, affixes.suffix);
  return 0;
}

const DescItem* FindDescItemVariant(int16_t rpdKey, int16_t subKey, PrinterContext* context) {
  if (!context || !context->descImage) return nullptr;
  for (const DescItem* at = ImgFirstItem(static_cast<const DescImage*>(context->descImage)); at;) {
    DescItem item = ImgRead(at);
    // An item carrying kUiIdentity matches whatever the subKey, and the first match in the chain
    // wins. The address in the image is returned, not the local copy.
    if (item.rpdKey == rpdKey && (item.subKey == subKey || (item.type & kUiIdentity))) return at;
    at = item.next;
  }
  return nullptr;
}

int FormatCommandValue(PrinterContext* context, const CommandGroupElement& node, CommandWriter* writer) {
  OptionItem* item = FindItemByKey(context, node.rpdKey);
  const DescItem* found = FindDescItemVariant(static_cast<int16_t>(node.rpdKey), node.argument, context);
  // A setting or description that cannot be found ends the whole command text with -1.
  if (!item || !found) return -1;
  DescItem desc = ImgRead(found);
  INT_PTR value = GetItemMappedValue(context, item);
  // The special kinds get the value first; only when they decline it does the type's own formatter
  // run.
  if (item->specialCode != 0 && GenerateCommandValue(context, item->specialCode, value, desc, writer))
    return 0;
  // The identity flag is masked off so that the type can equal a table row.
  uint16_t type = desc.type & static_cast<uint16_t>(~kUiIdentity);
  if (type & kUiTypeUnknown) return 0;
  int result = 0;
  // The table ends at a null formatter. A type without a row writes nothing and leaves the result
  // at 0.
  for (const ValueFormatterRow* row = ValueFormatterTable; row->formatter; ++row) {
    if (row->type != type) continue;
    result = row->formatter(context, value, desc, item, writer);
    break;
  }
  if (type == kUiFontTbl) WriteFontSubstitutionTable(context, value, desc, writer);
  return result;
}

int EvaluateCommandList(PrinterContext* context, const CommandElement* first, CommandWriter* writer) {
  int result = 0;
  for (const CommandElement* at = first; at;) {
    CommandElement head = ImgRead(at);
    switch (head.kind) {
      case kElementGroupType:
        result = FormatCommandValue(context, ImgLoad<CommandGroupElement>(at), writer);
        break;
      case kElementStringType: {
        auto literal = ImgLoad<CommandStringElement>(at);
        // The stored length is one more than the bytes sent: 5 writes 4. Requiring more than 1
        // also keeps a length of 0 from wrapping in the subtraction.
        if (literal.text && literal.length > 1) WriteCommandBytes(writer, literal.text, literal.length - 1);
        break;
      }
      case kElementBlock:
        // Blocks nest by recursion through EvaluateCommandGroup, into the same writer.
        result = EvaluateCommandGroup(context, ImgLoad<CommandBlockElement>(at).block, writer);
        break;
      case kElementFontType:
        result = WriteDeviceFontIds(context, writer);
        break;
      default:
        result = -1;
        break;
    }
    // Only -1 ends the walk. Any other result lasts until a later element replaces it; literals
    // leave it alone.
    if (result == -1) return -1;
    at = head.next;
  }
  return result;
}

int EvaluateCommandGroup(PrinterContext* context, const CommandBlock* group, CommandWriter* writer) {
  if (!group || !writer) return 0;
  CommandBlock block = ImgRead(group);
  // A judge of 0 means no condition, so the then chain is taken. A null chain on the chosen side
  // gives empty text and 0.
  bool holds = block.judge == 0 || EvaluateRuleCells(ImgLink<RuleCell>(block.judge), context) != 0;
  return EvaluateCommandList(context, holds ? block.thenChain : block.elseChain, writer);
}

int GroupCommandText(PrinterContext* context, const CommandBlock* group, uint32_t fill, char* buffer,
                     uint32_t* length) {
  // A fill of 0 or a null buffer makes this the count pass, limited only by kMaxCommandText.
  bool filling = fill != 0 && buffer;
  CommandWriter writer = {filling ? buffer : nullptr, filling ? fill : kMaxCommandText, 0, false};
  int result = EvaluateCommandGroup(context, group, &writer);
  // The fill pass must give exactly the text counted: a different text means the settings
  // moved between the passes, and a block of half-written bytes must not go out.
  if (result < 0 || writer.overflow || (filling && writer.position != fill)) {
    if (length) *length = 0;
    return -1;
  }
  if (length) *length = writer.position;
  // Counting answers 1 when there is text to fetch: a text of 120 bytes gives 1 and a length of
  // 120, and the fill pass with 120 then gives 0.
  if (!filling && result == 0 && writer.position > 0) return 1;
  return result;
}

// For a fill, capacity must be the exact length the count pass gave, not just the size of the
// buffer: a larger number fails too. The page texts below follow the same rule.
int JobStartCommandText(PrinterContext* context, uint32_t capacity, char* buffer, uint32_t* length) {
  return GroupCommandText(context, GroupOf(context, kBlockJobStart), capacity, buffer, length);
}

int PageStartCommandText(PrinterContext* context, uint32_t capacity, char* buffer, uint32_t* length) {
  return GroupCommandText(context, GroupOf(context, kBlockPageStart), capacity, buffer, length);
}

int PageEndCommandText(PrinterContext* context, uint32_t capacity, char* buffer, uint32_t* length) {
  return GroupCommandText(context, GroupOf(context, kBlockPageEnd), capacity, buffer, length);
}
