// The value formatters: a setting's current value turned into its command text between the
// description item's prefix and suffix.
#include <cstdio>
#include <cstring>

#include "command_text/command_writer.h"
#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"
#include "settings/item_store.h"
#include "settings/values/credential_text.h"
#include "tables/setting_ids.h"

namespace {
// Item type codes whose field holds UTF-16 text.
constexpr DWORD kWideTextTypeA = 11;
constexpr DWORD kWideTextTypeB = 13;

// The credentials the printer checks: changed, they would hold the job for a user or a password
// nobody knows, or charge another account.
constexpr WORD kCredentialSettings[] = {
    kSetting_rdmUserID,         kSetting_rdmUserCode,          kSetting_rdmLogCode,
    kSetting_rdmJOBPassword,    kSetting_wdmJOBPassword,       kSetting_rdmStoredPassword,
    kSetting_wdmStoredPassword, kSetting_rdmSavePrintPassword, kSetting_rdmPrintAndSavePassword};

ValueText RuleOf(const OptionItem* item) {
  for (WORD id : kCredentialSettings)
    if (item && item->id == id) return ValueText::kRefuse;
  if (item && FindCredentialRule(static_cast<WORD>(item->id))) return ValueText::kRefuse;
  return ValueText::kReplace;
}

// A credential that breaks its field's rule stops the job: the person reads which field and
// why, and the application gets an error of its own rather than a write fault.
bool RefusesCredential(PrinterContext* context, const OptionItem* item, const char* field, size_t bytes) {
  auto id = static_cast<WORD>(item->id);
  CredentialFault fault = CheckCredentialField(context, id, field, bytes);
  if (fault == kCredentialValid) return false;
  TraceCredentialRefusal("job", context, id, fault);
  SetLastError(kRefusedCredentialError);
  return true;
}

// Any other refused credential: a double quote, a control character or a lead byte without
// its trail byte.
void RefusedForItsCharacters(PrinterContext* context, const OptionItem* item) {
  CHAR name[64] = {};
  if (const WCHAR* wide = GetItemName(context, static_cast<WORD>(item->id)))
    WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name - 1, nullptr, nullptr);
  TraceLine("job", "%s refused: it holds a character that would end its quotes or its line", name);
  SetLastError(kRefusedCredentialError);
}

size_t WideLength(const BYTE* field, size_t maxChars) {
  size_t n = 0;
  for (; n < maxChars; ++n) {
    WCHAR c;
    std::memcpy(&c, field + 2 * n, sizeof c);
    if (!c) break;
  }
  return n;
}

// A wide field converted to ANSI; an empty text or a failed allocation writes nothing. -1 when
// the rule refuses the text.
int WriteWideField(const BYTE* field, size_t maxChars, const DescItem& desc, ValueText rule,
                   CommandWriter* writer) {
  size_t chars = WideLength(field, maxChars);
  if (chars == 0) return 0;
  int result = 0;
  auto* wide = static_cast<WCHAR*>(AllocMem(static_cast<DWORD>((chars + 1) * sizeof(WCHAR))));
  auto* ansi = static_cast<char*>(AllocMem(static_cast<DWORD>(2 * chars + 2)));
  if (wide && ansi) {
    std::memcpy(wide, field, chars * sizeof(WCHAR));
    WideToAnsi(ansi, wide, static_cast<int>(2 * chars + 1));
    result = AppendValueWithAffixes(desc.commandPair, ansi, std::strlen(ansi), rule, writer);
  }
  FreeMem(wide);
  FreeMem(ansi);
  return result;
}
}  // namespace

const ValueFormatterRow ValueFormatterTable[] = {
    {kUiPickOne, FormatPickOneValue},  {kUiBoolean, FormatBooleanValue},
    {kUiNumeric, FormatNumericValue},  {kUiString, FormatStringValue},
    {kUiPickPage, FormatPickOneValue}, {kUiPickSlot, FormatPickOneValue},
    {kUiFontTbl, FormatPickOneValue},  {0, nullptr},
};

const DescValue* ValueEntryOfCode(const DescItem& desc, INT_PTR value) {
  auto code = static_cast<uint64_t>(value & 0xFFFF);
  for (auto* at = static_cast<const DescValue*>(desc.values); at;) {
    DescValue entry = ImgRead(at);
    if (entry.optionCode == code) return at;
    at = entry.next;
  }
  return nullptr;
}

// The text factor multiplies, the setting factor divides: the reading the settings-check API
// uses to turn command text back into values.
bool NumericScale(const DescItem& desc, uint16_t* multiplier, uint16_t* divisor) {
  if (!desc.values || DescBaseType(desc.type) != kUiNumeric) return false;
  auto range = ImgLoad<NumericRange>(desc.values);
  *multiplier = static_cast<uint16_t>(range.word[kNumericTextFactorWord]);
  *divisor = static_cast<uint16_t>(range.word[kNumericSettingFactorWord]);
  return true;
}

int FormatPickOneValue(PrinterContext*, INT_PTR value, const DescItem& desc, OptionItem*,
                       CommandWriter* writer) {
  const DescValue* entry = ValueEntryOfCode(desc, value);
  if (!entry) return 0;
  const char* text = ImgRead(entry).commandText;
  if (text) AppendWithAffixes(desc.commandPair, text, std::strlen(text), writer);
  return 0;
}

int FormatBooleanValue(PrinterContext*, INT_PTR value, const DescItem& desc, OptionItem*,
                       CommandWriter* writer) {
  if (!desc.values) return 0;
  auto texts = ImgLoad<BooleanValues>(desc.values);
  const char* text = value != 0 ? texts.trueText : texts.falseText;
  if (text) AppendWithAffixes(desc.commandPair, text, std::strlen(text), writer);
  return 0;
}

int FormatNumericValue(PrinterContext*, INT_PTR value, const DescItem& desc, OptionItem*,
                       CommandWriter* writer) {
  uint16_t multiplier = 0, divisor = 0;
  if (!NumericScale(desc, &multiplier, &divisor) || divisor == 0) return 0;
  // Signed, so that a negative setting keeps its sign; wide enough that no product wraps.
  auto q = static_cast<int64_t>(static_cast<CommandWide>(value) * multiplier / divisor);
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int32_t>(static_cast<uint32_t>(q)));
  AppendWithAffixes(desc.commandPair, digits, static_cast<size_t>(n), writer);
  return 0;
}

int FormatStringValue(PrinterContext* context, INT_PTR value, const DescItem& desc, OptionItem* item,
                      CommandWriter* writer) {
  if (value == 0) return -1;
  const auto* field = reinterpret_cast<const BYTE*>(value);
  DWORD type = DescriptorType(item->descriptor);
  DWORD size = DescriptorSize(item->descriptor);
  int result = 0;
  if (type == kWideTextTypeA || type == kWideTextTypeB) {
    result = WriteWideField(field, size / 2, desc, RuleOf(item), writer);
  } else {
    if (RefusesCredential(context, item, reinterpret_cast<const char*>(field), size)) return -1;
    // A full field carries no terminator: read no further than the field.
    size_t length = strnlen(reinterpret_cast<const char*>(field), size);
    if (length == 0) return 0;
    result = AppendValueWithAffixes(desc.commandPair, reinterpret_cast<const char*>(field), length,
                                    RuleOf(item), writer);
  }
  if (result < 0) RefusedForItsCharacters(context, item);
  return result;
}
