/*
 * Turns setting values into command text and back, choosing the conversion by a row's value type
 * or by a range header. Each direction mirrors the other: both walk the same description records,
 * and numbers pass through Scale with the two factors swapped. Strings go round the value: reading
 * stores the text in the setting, and writing fetches it from there. The writers append to a
 * caller's TextBuffer and leave it to the caller to take back partial output.
 */
#include "exc/value_text.h"

#include <cstring>

#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/text_convert.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "winsub/codepage.h"

namespace {
// Option items whose values are lengths at the device resolution.
constexpr uint64_t kSpecialResolutionLength = 2;
// Scales against the device resolution: with both factors 1 and a resolution of 600, the text 300
// becomes 300 x 1200 / 600 = 600.
constexpr uint32_t kLengthUnitsPerInch = 1200;

bool IsWideTextType(DWORD type) {
  return type == kItemTypeWideText || type == kItemTypeWideTextAlt || type == 13;
}
bool IsAnsiTextType(DWORD type) { return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt; }

bool ReadBooleanWords(const DescItem* item, BooleanValues* words) {
  if (!item) return false;
  DescItem node = ImgRead(item);
  // The type is tested before the cast because the layout behind values depends on it.
  if (DescBaseType(node.type) != kUiBoolean || !node.values) return false;
  *words = ImgRead(static_cast<const BooleanValues*>(node.values));
  return true;
}

// The first value entry of a list item, or null when the item holds no list.
const DescValue* FirstValueEntry(const DescItem* item) {
  if (!item) return nullptr;
  DescItem node = ImgRead(item);
  return ImgIsListType(node.type) ? static_cast<const DescValue*>(node.values) : nullptr;
}

bool IsResolutionLength(PrinterContext* context, DWORD settingId) {
  OptionItem* item = settingId <= 0xFFFF ? FindItemById(context, static_cast<WORD>(settingId)) : nullptr;
  return item && item->specialCode == kSpecialResolutionLength;
}

uint32_t DeviceResolution(PrinterContext* context) {
  return static_cast<uint32_t>(GetItemValue(context, kSetting_rdmDstResolutionW));
}

// v x multiplier / divisor in unsigned 32-bit arithmetic. A zero divisor (a zero factor or
// resolution in the model) gives 0 instead of a fault; a zero quotient of a non-zero value
// becomes 1 when roundUp is set.
uint32_t Scale(uint32_t v, uint32_t multiplier, uint32_t divisor, bool zeroFactor, bool roundUp) {
  // zeroFactor is passed separately since a zero in the multiplier would not show in the divisor;
  // the quotient would be 0 and roundUp would turn it into 1.
  if (zeroFactor || divisor == 0) return 0;
  // Multiplying before dividing keeps the fraction: 3 x 10 / 4 gives 7, while dividing first would
  // give 0.
  uint32_t q = v * multiplier / divisor;
  return (q == 0 && roundUp) ? 1 : q;
}

int32_t DescNumberToValue(PrinterContext* context, const DescItem* item, DWORD settingId, const char* text) {
  int32_t v = LeadingDecimal(text);
  DescNumericRange range;
  // Without a range record the number is returned unscaled. Zero leaves here too, so that rounding
  // up cannot make it 1.
  if (!ReadDescNumericRange(item, &range) || v == 0) return v;
  auto u = static_cast<uint32_t>(v);
  uint32_t tf = range.textFactor, sf = range.settingFactor;
  if (IsResolutionLength(context, settingId)) {
    uint32_t resolution = DeviceResolution(context);
    return static_cast<int32_t>(
        Scale(u, sf * kLengthUnitsPerInch, tf * resolution, tf == 0 || sf == 0 || resolution == 0, true));
  }
  // With settingFactor 1 and textFactor 10, the text 25 gives 2, and 5 gives 1 because a non-zero
  // number is not allowed to vanish.
  return static_cast<int32_t>(Scale(u, sf, tf, tf == 0 || sf == 0, true));
}

int32_t DescValueToNumber(PrinterContext* context, const DescItem* item, DWORD settingId, int32_t v) {
  DescNumericRange range;
  // Here a missing range record gives 0, whereas DescNumberToValue passes the number through.
  if (!ReadDescNumericRange(item, &range)) return 0;
  if (v == 0) return 0;
  auto u = static_cast<uint32_t>(v);
  uint32_t tf = range.textFactor, sf = range.settingFactor;
  if (IsResolutionLength(context, settingId)) {
    uint32_t resolution = DeviceResolution(context);
    // The inverse of the reading direction: with factors 1 and a resolution of 600, the value 600
    // gives 600 x 600 / 1200 = 300.
    return static_cast<int32_t>(
        Scale(u, tf * resolution, sf * kLengthUnitsPerInch, tf == 0 || sf == 0 || resolution == 0, true));
  }
  return static_cast<int32_t>(Scale(u, tf, sf, tf == 0 || sf == 0, true));
}

// Cuts an ANSI text to fit a field of size bytes with its terminator, never inside a
// double-byte pair.
size_t FittingBytes(const char* text, size_t size) {
  size_t n = std::strlen(text);
  // Has to come before the loop, where size - 1 would wrap for a size of 0.
  if (size == 0) return 0;
  if (n < size) return n;
  size_t cut = 0;
  while (cut < size - 1) {
    size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[cut])) ? 2 : 1;
    // A pair that would cross the limit is dropped whole. With size 5, three single bytes and one
    // pair, the cut stays at 3, because 3 + 2 exceeds 4.
    if (cut + step > size - 1) break;
    cut += step;
  }
  return cut;
}

void StoreSettingText(PrinterContext* context, DWORD settingId, const char* text) {
  OptionItem* item = settingId <= 0xFFFF ? FindItemById(context, static_cast<WORD>(settingId)) : nullptr;
  if (!item || !text) return;
  DWORD size = DescriptorSize(item->descriptor);
  DWORD type = DescriptorType(item->descriptor);
  // A setting that holds a number is left untouched; its field is no place for text.
  if (!IsWideTextType(type) && !IsAnsiTextType(type)) return;
  if (IsWideTextType(type)) {
    // The descriptor's size is in bytes, so a wide field of 64 bytes takes 32 characters.
    int chars = static_cast<int>(size / 2);
    if (chars < 1) return;
    auto* wide = static_cast<WCHAR*>(AllocMem(static_cast<DWORD>(chars + 1) * 2));
    if (!wide) return;
    AnsiToWide(wide, text, chars);
    SetMappedValue(context, static_cast<WORD>(settingId), reinterpret_cast<INT_PTR>(wide));
    FreeMem(wide);
    return;
  }
  auto* ansi = static_cast<char*>(AllocMem(size + 1));
  if (!ansi) return;
  std::memcpy(ansi, text, FittingBytes(text, size));
  SetMappedValue(context, static_cast<WORD>(settingId), reinterpret_cast<INT_PTR>(ansi));
  FreeMem(ansi);
}

// The setting's text in double quotes; nothing for an empty text.
int AppendQuotedSettingText(TextBuffer* buffer, PrinterContext* context, DWORD settingId) {
  OptionItem* item = settingId <= 0xFFFF ? FindItemById(context, static_cast<WORD>(settingId)) : nullptr;
  const BYTE* field = item ? ItemValueAddress(context, item) : nullptr;
  if (!field) return 0;
  DWORD size = DescriptorSize(item->descriptor);
  DWORD type = DescriptorType(item->descriptor);
  // A setting that holds a number has no text to quote.
  if (!IsWideTextType(type) && !IsAnsiTextType(type)) return 0;
  char* ansi = nullptr;
  if (IsWideTextType(type)) {
    // Counts up to the first character whose two bytes are both zero or to the end of the field,
    // so a completely filled field needs no terminator.
    DWORD chars = 0;
    while (chars < size / 2 && (field[2 * size_t{chars}] || field[2 * size_t{chars} + 1])) ++chars;
    auto* wide = static_cast<WCHAR*>(AllocMem((chars + 1) * 2));
    // Allows two ANSI bytes for each wide character plus the terminator: three characters get 8
    // bytes.
    ansi = static_cast<char*>(AllocMem(2 * chars + 2));
    if (wide && ansi) {
      std::memcpy(wide, field, size_t{chars} * 2);
      WideToAnsi(ansi, wide, static_cast<int>(2 * chars + 2));
    }
    FreeMem(wide);
    // Without the wide copy ansi was never filled, so it is released and the failure reported. A
    // missing ansi is caught by the shared test below.
    if (!wide) {
      FreeMem(ansi);
      return -1;
    }
  } else {
    ansi = static_cast<char*>(AllocMem(size + 1));
    // The length is bounded by the field's size because the stored text may fill it without a
    // terminator.
    if (ansi) std::memcpy(ansi, field, strnlen(reinterpret_cast<const char*>(field), size));
  }
  if (!ansi) return -1;
  int answer = 0;
  if (ansi[0]) {
    // If an append fails midway, the opening quote may already be in the buffer; the -1 tells the
    // caller.
    answer = (AppendByte(buffer, '"') == 0 && AppendText(buffer, ansi) == 0 && AppendByte(buffer, '"') == 0)
                 ? 1
                 : -1;
  }
  FreeMem(ansi);
  return answer;
}

int AppendWord(TextBuffer* buffer, const char* word) {
  // A missing word gives 0, but an empty one counts as written and gives 1.
  if (!word) return 0;
  return AppendText(buffer, word) == 0 ? 1 : -1;
}
}  // namespace

bool ReadDescNumericRange(const DescItem* item, DescNumericRange* range) {
  // On a false answer the range is left unfilled, so callers must test the result before reading
  // it.
  if (!item) return false;
  DescItem node = ImgRead(item);
  if (DescBaseType(node.type) != kUiNumeric || !node.values) return false;
  NumericRange record = ImgRead(static_cast<const NumericRange*>(node.values));
  range->defaultValue = static_cast<uint16_t>(record.word[kNumericDefaultWord]);
  // The unsigned cast keeps a stored 0xFFFF as 65535 instead of -1, as the unsigned arithmetic in
  // Scale needs.
  range->textFactor = static_cast<uint16_t>(record.word[kNumericTextFactorWord]);
  range->settingFactor = static_cast<uint16_t>(record.word[kNumericSettingFactorWord]);
  range->minimum = static_cast<uint32_t>(record.minimum);
  range->maximum = static_cast<uint32_t>(record.maximum);
  return true;
}

int32_t LeadingDecimal(const char* text) {
  if (!text) return 0;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint32_t v = 0;
  // Stops at the first character that is not a digit, so 12.7 gives 12, and a leading blank gives
  // 0. Unsigned arithmetic makes an overlong number wrap: 4294967297 gives 1.
  for (; *text >= '0' && *text <= '9'; ++text) v = v * 10 + static_cast<uint32_t>(*text - '0');
  return static_cast<int32_t>(negative ? 0u - v : v);
}

INT_PTR DescTextToValue(PrinterContext* context, const DescItem* item, DWORD settingId, uint64_t type,
                        const char* text) {
  if (!text) text = "";
  switch (type) {
    case kPjlPickOne:
      // The match is exact and case-sensitive, and the first entry wins when a keyword occurs
      // twice. No match gives 0, which cannot be told from an option code of 0.
      for (const DescValue* at = FirstValueEntry(item); at;) {
        DescValue entry = ImgRead(at);
        if (entry.commandText && std::strcmp(entry.commandText, text) == 0)
          return static_cast<INT_PTR>(entry.optionCode);
        at = entry.next;
      }
      return 0;
    case kPjlBoolean: {
      BooleanValues words{};
      // Only the exact true word gives 1; the false word, an unknown word and a missing record all
      // give 0.
      return ReadBooleanWords(item, &words) && words.trueText && std::strcmp(words.trueText, text) == 0 ? 1
                                                                                                        : 0;
    }
    case kPjlNumeric:
      return DescNumberToValue(context, item, settingId, text);
    case kPjlString:
      StoreSettingText(context, settingId, text);
      return 0;
    default:
      return 0;
  }
}

int AppendDescValueText(TextBuffer* buffer, PrinterContext* context, const DescItem* item, DWORD settingId,
                        uint64_t type, INT_PTR value) {
  switch (type) {
    case kPjlPickOne:
      for (const DescValue* at = FirstValueEntry(item); at;) {
        DescValue entry = ImgRead(at);
        // Compares the low 16 bits only, so a value of -1 finds the option code 0xFFFF.
        if (static_cast<WORD>(entry.optionCode) == static_cast<WORD>(value))
          return AppendWord(buffer, entry.commandText);
        at = entry.next;
      }
      return 0;
    case kPjlBoolean: {
      BooleanValues words{};
      if (!ReadBooleanWords(item, &words)) return 0;
      // Any non-zero value selects the true word.
      return AppendWord(buffer, value ? words.trueText : words.falseText);
    }
    case kPjlNumeric:
      return AppendDecimal(buffer,
                           DescValueToNumber(context, item, settingId, static_cast<int32_t>(value))) == 0
                 ? 1
                 : -1;
    case kPjlString:
      return AppendQuotedSettingText(buffer, context, settingId);
    default:
      return 0;
  }
}

int32_t RangeTextToValue(const PjlRangeHeader* range, const char* text) {
  int32_t v = LeadingDecimal(text);
  if (!range) return v;
  // Unlike the description item's numbers, these do not round up: with settingFactor 1 and
  // textFactor 10, the text 5 gives 0.
  return static_cast<int32_t>(Scale(static_cast<uint32_t>(v), range->settingFactor, range->textFactor,
                                    range->textFactor == 0 || range->settingFactor == 0, false));
}

int AppendRangeValueText(TextBuffer* buffer, const PjlRangeHeader* range, int32_t value) {
  if (!range) return AppendDecimal(buffer, value);
  // Swaps the factors to go back: with textFactor 10 and settingFactor 1, the value 3 is written
  // as 30.
  return AppendDecimal(buffer, static_cast<int32_t>(Scale(
                                   static_cast<uint32_t>(value), range->textFactor, range->settingFactor,
                                   range->textFactor == 0 || range->settingFactor == 0, false)));
}

int AppendDecimal(TextBuffer* buffer, int32_t value) {
  // The longest number, -2147483648, needs 11 characters and a terminator. Digits are filled in
  // from the end because the remainders yield the lowest digit first.
  char digits[16];
  char* at = digits + sizeof(digits) - 1;
  *at = '\0';
  // Negated as unsigned because the lowest int32_t has no positive counterpart.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The body runs at least once, so that 0 is written as one digit.
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *--at = '-';
  return AppendText(buffer, at);
}
