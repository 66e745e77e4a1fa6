#include "ui64/texts/value_texts.h"

#include "description/desc_image.h"
#include "foundation/number_format.h"
#include "foundation/wide_text.h"
#include "persistence/lists/user_lists.h"
#include "settings/derived_settings.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/services/decorated_strings.h"
#include "settings/services/option_names.h"
#include "settings/values/value_checks.h"
#include "tables/option_texts.h"
#include "tables/setting_ids.h"
#include "ui64/session/interface_accessors.h"
#include "ui64/session/page_lookups.h"
#include "winsub/format.h"

namespace {
constexpr UINT kStringOn = 370;
constexpr UINT kStringOff = 371;
constexpr UINT kStringOtherStamp = 96;
// The interface attribute word of a number's option item (set when the sheet starts).
constexpr uint64_t kShownWithDecimals = 0x80000000;
constexpr uint64_t kShownSigned = 0x40000000;
// The name edits of the three stamp kinds.
constexpr DWORD kTextChars = 1025;
constexpr DWORD kNumberChars = 32;
constexpr int kTextCapacity = static_cast<int>(kTextChars);

void Put(WCHAR* buffer, DWORD capacity, const WCHAR* text) { WideCopyCut(buffer, capacity, text); }

// Appends as much of text as the buffer holds.
void AppendCut(WCHAR* buffer, DWORD capacity, const WCHAR* text) {
  size_t used = WideLength(buffer);
  if (used + 1 >= capacity) return;
  WideCopyCut(buffer + used, capacity - used, text);
}

void PutString(PrinterContext* context, UINT id, WCHAR* buffer, DWORD capacity) {
  WCHAR text[kTextChars];
  LoadResourceString(context, id, text, kTextCapacity, 0);
  Put(buffer, capacity, text);
}

void PutNumber(INT_PTR value, WCHAR* buffer, DWORD capacity) {
  WCHAR text[kNumberChars];
  swprintf(text, kNumberChars, u"%d", static_cast<int>(value));
  Put(buffer, capacity, text);
}

// A value's name: its code names its string, unless the setting has no value list and its codes
// are its stored values (0, 1, ...), whose names the option-text table gives.
void FormatList(PrinterContext* context, WORD setting, INT_PTR value, WCHAR* buffer, DWORD capacity) {
  WCHAR text[kTextChars];
  LoadOptionName(context, setting, static_cast<UINT>(value), text, kTextCapacity, 0);
  if (!text[0]) {
    auto id = static_cast<int>(OptionTextId(setting, static_cast<uint32_t>(value)));
    swprintf(text, kTextChars, u"%d is not string-ID", id);
  }
  Put(buffer, capacity, text);
}

// The number in display units, with one decimal in millimetre display and two in inches when
// the item is shown with decimals, then the unit string of the node's range.
void FormatNumber(PrinterContext* context, const DescItem& node, OptionItem* item, INT_PTR value,
                  WCHAR* buffer, DWORD capacity) {
  uint64_t shown = item ? item->changeClassMask : 0;
  // Only a length turns into display units: a percentage or a count reads as it is stored.
  LONG units = (shown & kShownWithDecimals)
                   ? GetItemInDisplayUnits(context, node.settingId, static_cast<LONG>(value))
                   : static_cast<LONG>(value);
  WCHAR text[kNumberChars];
  if (!(shown & kShownWithDecimals)) {
    swprintf(text, kNumberChars, u"%d", static_cast<int>(units));
  } else {
    bool negative = (shown & kShownSigned) && units < 0;
    LONG magnitude = negative ? -units : units;
    LONG scale = IsMetricDisplay(context) ? 10 : 100;
    const WCHAR* format = scale == 10 ? u"%s%ld.%01d" : u"%s%ld.%02d";
    swprintf(text, kNumberChars, format, negative ? u"-" : u"", static_cast<LONG>(magnitude / scale),
             static_cast<int>(magnitude % scale));
    if (IsCommaDecimalLanguage(context)) CommaDecimal(text);
  }
  Put(buffer, capacity, text);
  if (!node.values) return;
  auto range = ImgLoad<NumericRange>(node.values);
  WCHAR unit[kTextChars];
  LoadResourceString(context, static_cast<UINT>(static_cast<WORD>(range.word[0])), unit, kTextCapacity, 0);
  AppendCut(buffer, capacity, unit);
}

// A text item's text (any node it has aside: some text settings sit under another name's
// node), so that its field address is never shown as a number.
bool IsTextItem(const OptionItem* item) {
  if (!item) return false;
  DWORD type = DescriptorType(item->descriptor);
  return type == kItemTypeAnsiText || type == kItemTypeWideText || type == kItemTypeAnsiTextAlt ||
         type == kItemTypeWideTextAlt;
}

void PutItemText(PrinterContext* context, OptionItem* item, WCHAR* buffer, DWORD capacity) {
  WCHAR text[kTextChars] = {};
  if (item && !GetItemText(context, item, text)) text[0] = 0;
  Put(buffer, capacity, text);
}

// A stamp kind reads as the model names it in the person's language, not in the words of the
// language the driver was first written in.
void FormatStampKind(PrinterContext* context, INT_PTR kind, WCHAR* buffer, DWORD capacity) {
  if (kind == kStampText || kind == kStampImage || kind == kStampOverlay)
    return FormatList(context, kSetting_rdmWmKind, kind, buffer, capacity);
  PutString(context, kStringOtherStamp, buffer, capacity);
}

void FormatStampName(PrinterContext* context, WCHAR* buffer, DWORD capacity) {
  WORD control = 0;
  switch (GetItemValue(context, kSetting_rdmWmKind)) {
    case kStampText:
      control = kControl_RPD_IDC_STAMP_CHAR_EDIT_NAME;
      break;
    case kStampImage:
      control = kControl_RPD_IDC_STAMP_IMAGE_EDIT_NAME;
      break;
    case kStampOverlay:
      control = kControl_RPD_IDC_OVERLAY_EDIT_NAME;
      break;
    default:
      return PutString(context, kStringOtherStamp, buffer, capacity);
  }
  WCHAR text[kTextChars] = {};
  if (!GetControlText(context, control, text)) text[0] = 0;
  Put(buffer, capacity, text);
}
}  // namespace

namespace {
// The value a list item shows is its option code: where it is not the stored value, the code's
// string names it (a key whose node this model lacks still reaches such an item).
bool PutCodeName(PrinterContext* context, OptionItem* item, INT_PTR code, WCHAR* buffer, DWORD capacity) {
  if (!item || code == GetItemValue(context, static_cast<WORD>(item->id))) return false;
  WCHAR text[kTextChars];
  LoadResourceString(context, static_cast<UINT>(code), text, kTextCapacity, 0);
  if (!text[0]) return false;
  Put(buffer, capacity, text);
  return true;
}

bool IsBitItem(const OptionItem* item) {
  DWORD type = item ? DescriptorType(item->descriptor) : 0;
  return type >= kItemTypeFirstBit && type <= kItemTypeLastBit;
}
}  // namespace

WCHAR* FormatJobUserCodeText(PrinterContext* context, WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return nullptr;
  buffer[0] = 0;
  WCHAR text[kTextChars] = {};
  if (GetItemValue(context, kSetting_rdmLogCodeUse) & 0xFF)
    GetItemTextById(context, kSetting_rdmLogCode, text, kTextCapacity);
  if (!text[0]) PutItemText(context, FindItemById(context, kSetting_rdmUserCode), text, kTextChars);
  Put(buffer, capacity, text);
  return buffer;
}

WCHAR* FormatSettingValueText(PrinterContext* context, WORD key, WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return nullptr;
  buffer[0] = 0;
  OptionItem* item = nullptr;
  INT_PTR value = GetItemValueByKeyMapped(context, key, &item);
  if (item && item->id == kSetting_rdmUserCode) return FormatJobUserCodeText(context, buffer, capacity);
  const DescItem* at = FindNodeByKey(context, key);
  DescItem node = at ? ImgRead(at) : DescItem{};
  // A key that stands for another control's (an identity) reads the setting behind that one.
  if (!item && at) {
    item = node.settingId ? FindItemById(context, node.settingId)
                          : FindItemByKey(context, static_cast<WORD>(node.subKey));
    if (!item) return buffer;
    value = GetItemMappedValue(context, item);
  }
  // Neither a setting nor a node behind the key: this model has no value to show.
  if (!item && !at) return buffer;
  // The stamp's kind and name read as words whatever node the model gives them (a number node
  // would show the stamp's slot).
  WORD settingId = item ? static_cast<WORD>(item->id) : 0;
  if (settingId == kSetting_rdmWmKind || settingId == kSetting_rdmWmID) {
    if (settingId == kSetting_rdmWmKind)
      FormatStampKind(context, value, buffer, capacity);
    else
      FormatStampName(context, buffer, capacity);
    return buffer;
  }
  switch (static_cast<BYTE>(node.type & 0xFF)) {
    case kUiPickOne:
    case kUiPickMany:
      FormatList(context, node.settingId, value, buffer, capacity);
      break;
    case kUiBoolean:
      PutString(context, value ? kStringOn : kStringOff, buffer, capacity);
      break;
    case kUiNumeric:
      // A number the model names (centring 0 reads "Off") reads by its name, not as a bare 0.
      if (node.settingId &&
          OptionTextId(node.settingId, static_cast<uint32_t>(value)) != static_cast<uint32_t>(value))
        FormatList(context, node.settingId, value, buffer, capacity);
      else
        FormatNumber(context, node, item, value, buffer, capacity);
      break;
    case kUiString:
      PutItemText(context, item, buffer, capacity);
      break;
    default: {
      if (IsTextItem(item)) {
        PutItemText(context, item, buffer, capacity);
      } else if (!at && IsBitItem(item)) {
        // A switch the description does not describe reads as a switch, not as 0 or 1.
        PutString(context, value ? kStringOn : kStringOff, buffer, capacity);
      } else if (!PutCodeName(context, item, value, buffer, capacity)) {
        PutNumber(value, buffer, capacity);
      }
    }
  }
  return buffer;
}

WCHAR* FormatSettingValueTextById(PrinterContext* context, WORD setting, WCHAR* buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return nullptr;
  buffer[0] = 0;
  OptionItem* item = nullptr;
  INT_PTR value = GetItemValue(context, setting, &item);
  if (!item) return buffer;
  if (setting == kSetting_rdmUserCode) return FormatJobUserCodeText(context, buffer, capacity);
  DWORD type = DescriptorType(item->descriptor);
  if (IsTextItem(item)) {
    PutItemText(context, item, buffer, capacity);
  } else if (type >= kItemTypeFirstBit && type <= kItemTypeLastBit) {
    PutString(context, value ? kStringOn : kStringOff, buffer, capacity);
  } else if (OptionTextId(setting, static_cast<uint32_t>(value)) != static_cast<uint32_t>(value)) {
    FormatList(context, setting, value, buffer, capacity);
  } else {
    PutNumber(value, buffer, capacity);
  }
  return buffer;
}
