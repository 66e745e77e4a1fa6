// Copy protection (55): a copy guard, a text pattern, or both, printed over the page.
#include <cstring>

#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "settings/item_store.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/item_texts.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"

namespace {

// Size of the whole item, reported for a null buffer and returned after filling. The last field
// handled here ends at 152, so the remaining 20 bytes are not written by the get.
constexpr int kCopyProtectItemBytes = 172;
constexpr DWORD kModeAt = 4;
constexpr DWORD kColorAt = 8;
constexpr DWORD kDensityAt = 12;
constexpr DWORD kMaskAt = 16;
constexpr DWORD kSwitchPatternAt = 20;
// The two text fields are packed without gaps: 24 + 65 = 89 starts the font name, and 89 + 35 =
// 124 starts the font size. Changing either width moves everything behind it.
constexpr DWORD kTextAt = 24;
constexpr DWORD kTextWidth = 65;
constexpr size_t kTextMax = 64;
constexpr DWORD kFontAt = 89;
constexpr DWORD kFontWidth = 35;
constexpr DWORD kFontSizeAt = 124;
constexpr DWORD kFontStyleAt = 128;
constexpr DWORD kAngleAt = 132;
constexpr DWORD kPositionAt = 136;
constexpr DWORD kPitchAt = 140;
constexpr DWORD kReverseAt = 144;
constexpr DWORD kBackgroundAt = 148;

// The modes of the item. They are not stored as such: the store holds a main switch, a copy guard
// switch and a text, and the mode is worked out from these three.
constexpr DWORD kOff = 0;
constexpr DWORD kGuardOnly = 1;
constexpr DWORD kPattern = 2;
constexpr DWORD kGuardAndPattern = 3;
// A position value that asks for a repeated pattern. It is kept as the repeat switch and never
// written to the position setting.
constexpr DWORD kRepeated = 64;
// Values of the background field, where 0 means neither. The 3 here has nothing to do with mode 3.
constexpr DWORD kOutline = 3;
constexpr DWORD kWhiteBackground = 255;

// For numeric settings only. Text settings hold an address, which this cast would cut to 32 bits,
// so they are read through GetItemValue directly.
DWORD Value(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetItemValue(context, setting));
}

// The value lies within the numeric range of the setting's description item; no range refuses.
bool InRangeRecord(PrinterContext* context, WORD setting, DWORD value) {
  // The item's values may be read as a NumericRange only if its base type is numeric, so this test
  // must stay ahead of the cast.
  if (DescBaseType(DescItemType(setting, context)) != kUiNumeric) return false;
  const auto* range = static_cast<const NumericRange*>(DescItemValues(setting, context, nullptr));
  if (!range) return false;
  NumericRange copy = ImgRead(range);
  // The comparison is signed: 0xFFFFFFFF counts as -1 and fits a range with a negative minimum,
  // which an unsigned comparison would refuse.
  auto v = static_cast<int32_t>(value);
  return v >= copy.minimum && v <= copy.maximum;
}

// A setting without a text matches nothing, not even an empty string.
bool SameText(PrinterContext* context, WORD setting, const CHAR* text) {
  const auto* now = reinterpret_cast<const CHAR*>(GetItemValue(context, setting));
  return now && std::strncmp(now, text, kItemTextRoom) == 0;
}

// A missing and an empty text count as the same. This test separates guard only from guard with
// pattern, so set, verify and get all depend on it.
bool EmptyText(PrinterContext* context) {
  const auto* now = reinterpret_cast<const CHAR*>(GetItemValue(context, kSetting_rdmCopyProtectChar));
  return !now || !now[0];
}

// The item's fields decoded once, so that checking, writing and verifying work on the same values.
// The texts are held as its own copies, together with the lengths found when reading them.
struct Pattern {
  DWORD mode, color, density, mask, switchPattern, fontSize, fontStyle, angle, position, pitch, reverse,
      background;
  CHAR text[kItemTextRoom];
  CHAR font[kItemTextRoom];
  size_t textLength, fontLength;
};

Pattern ReadPattern(const BYTE* data) {
  Pattern p = {};
  p.mode = ItemU32(data, kModeAt);
  p.color = ItemU32(data, kColorAt);
  p.density = ItemU32(data, kDensityAt);
  p.mask = ItemU32(data, kMaskAt);
  p.switchPattern = ItemU32(data, kSwitchPatternAt);
  p.fontSize = ItemU32(data, kFontSizeAt);
  p.fontStyle = ItemU32(data, kFontStyleAt);
  p.angle = ItemU32(data, kAngleAt);
  p.position = ItemU32(data, kPositionAt);
  p.pitch = ItemU32(data, kPitchAt);
  p.reverse = ItemU32(data, kReverseAt);
  p.background = ItemU32(data, kBackgroundAt);
  p.textLength = ReadItemField(data, kTextAt, kTextWidth, p.text);
  p.fontLength = ReadItemField(data, kFontAt, kFontWidth, p.font);
  return p;
}

// The angle matters for a repeated pattern and for position 0. The check, the write and the verify
// share this test so that they agree on when the field counts.
bool AngleApplies(const Pattern& p) { return p.position == kRepeated || p.position == 0; }

// Steps 4 to 8 of a set: every field the pattern uses must fit its setting.
bool PatternAcceptable(PrinterContext* context, const Pattern& p) {
  // Colour, density, mask and pattern switching belong to the text pattern without a guard; in
  // mode 3 these fields are ignored. A mask of 0 means no mask and so needs no check against the
  // list.
  if (p.mode == kPattern &&
      (!IsValueAccepted(context, kSetting_rdmCopyProtectColor, p.color) ||
       !IsValueAccepted(context, kSetting_rdmCopyProtectDensity, p.density) ||
       (p.mask != 0 && !IsValueAccepted(context, kSetting_rdmCopyProtectTileMask, p.mask)) ||
       p.switchPattern > 1))
    return false;
  // Only the upper limit is tested, so an empty text passes here.
  if (p.textLength > kTextMax) return false;
  // This refusal reports its own error code, unlike the other refusals in this function. An empty
  // name is caught before the font lookup.
  if (p.fontLength == 0 || !isFontInstalled(context, p.font)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_FONT_MISSING);
    return false;
  }
  if (!InRangeRecord(context, kSetting_rdmCopyProtectFontPoint, p.fontSize) ||
      !IsValueAccepted(context, kSetting_rdmCopyProtectFontStyle, p.fontStyle))
    return false;
  bool repeated = p.position == kRepeated;
  if (!repeated && !IsValueAccepted(context, kSetting_rdmCopyProtectPosi, p.position)) return false;
  // Pitch and reverse are used by a repeated pattern only, so other positions may carry any value
  // in them.
  if (repeated && (!InRangeRecord(context, kSetting_rdmCopyProtectLinePitch, p.pitch) || p.reverse > 1))
    return false;
  if (AngleApplies(p) && !InRangeRecord(context, kSetting_rdmCopyProtectAngle, p.angle)) return false;
  return p.background == 0 || p.background == kOutline || p.background == kWhiteBackground;
}

// A text setting takes its value as an address. The pattern texts passed here live in a local of
// SetCopyProtectItem, so the address is good only until that function returns.
void SetText(PrinterContext* context, WORD setting, const CHAR* text) {
  SetItemValue(context, setting, reinterpret_cast<INT_PTR>(text));
}

// Expects a pattern that PatternAcceptable has passed, as nothing is checked here. Fields that do
// not apply are skipped, which leaves their settings at the earlier values, apart from the angle.
void WritePattern(PrinterContext* context, const Pattern& p) {
  SetItemValue(context, kSetting_rdmCopyProtectFuncSelectCopyGuard, p.mode == kGuardAndPattern ? 1 : 0);
  SetText(context, kSetting_rdmCopyProtectChar, p.text);
  if (p.mode == kPattern) {
    SetItemValue(context, kSetting_rdmCopyProtectColor, p.color);
    SetItemValue(context, kSetting_rdmCopyProtectDensity, p.density);
    SetItemValue(context, kSetting_rdmCopyProtectFuncSelectMaskPattern, p.mask != 0 ? 1 : 0);
    if (p.mask != 0) SetItemValue(context, kSetting_rdmCopyProtectTileMask, p.mask);
    SetItemValue(context, kSetting_rdmCopyProtectFuncSelectSwitchPattern, p.switchPattern);
    // White background and outline exclude each other, so switching one on clears the other.
    if (p.background == kWhiteBackground) {
      SetItemValue(context, kSetting_rdmCopyProtectFuncSelectWhiteBackground, 1);
      SetItemValue(context, kSetting_rdmCopyProtectFuncSelectOutline, 0);
    }
  }
  bool repeated = p.position == kRepeated;
  if (repeated) {
    SetItemValue(context, kSetting_rdmCopyProtectFuncSelectRepeat, 1);
    SetItemValue(context, kSetting_rdmCopyProtectFuncSelectReverse, p.reverse);
    SetItemValue(context, kSetting_rdmCopyProtectLinePitch, p.pitch);
  } else {
    SetItemValue(context, kSetting_rdmCopyProtectPosi, p.position);
    SetItemValue(context, kSetting_rdmCopyProtectFuncSelectRepeat, 0);
  }
  // The angle is written in every case, with 0 where it does not apply, so that an angle from an
  // earlier request does not linger.
  SetItemValue(context, kSetting_rdmCopyProtectAngle, AngleApplies(p) ? p.angle : 0);
  // Background 3 turns the outline on and 0 turns it off; both clear the white background.
  if (p.background == kOutline || p.background == 0) {
    SetItemValue(context, kSetting_rdmCopyProtectFuncSelectOutline, p.background == kOutline ? 1 : 0);
    SetItemValue(context, kSetting_rdmCopyProtectFuncSelectWhiteBackground, 0);
  }
  SetText(context, kSetting_rdmCopyProtectChar, p.text);
  SetText(context, kSetting_rdmCopyProtectFontName, p.font);
  SetItemValue(context, kSetting_rdmCopyProtectFontPoint, p.fontSize);
  SetItemValue(context, kSetting_rdmCopyProtectFontStyle, p.fontStyle);
}

// Compares only the fields that count for the requested mode and position. An empty stored text
// fails first, since both pattern modes need one.
bool PatternHolds(PrinterContext* context, const Pattern& p) {
  if (EmptyText(context)) return false;
  if (p.mode == kPattern) {
    // No mask is stored as a cleared switch while the tile mask keeps its old value, so a request
    // with mask 0 has to be compared with the switch.
    bool maskSame = p.mask != 0 ? Value(context, kSetting_rdmCopyProtectTileMask) == p.mask
                                : Value(context, kSetting_rdmCopyProtectFuncSelectMaskPattern) == 0;
    if (Value(context, kSetting_rdmCopyProtectColor) != p.color ||
        Value(context, kSetting_rdmCopyProtectDensity) != p.density || !maskSame ||
        Value(context, kSetting_rdmCopyProtectFuncSelectSwitchPattern) != p.switchPattern ||
        (p.background == kWhiteBackground &&
         Value(context, kSetting_rdmCopyProtectFuncSelectWhiteBackground) == 0))
      return false;
  }
  if (p.position == kRepeated) {
    if (Value(context, kSetting_rdmCopyProtectFuncSelectRepeat) == 0 ||
        (Value(context, kSetting_rdmCopyProtectFuncSelectReverse) != 0) != (p.reverse != 0) ||
        Value(context, kSetting_rdmCopyProtectLinePitch) != p.pitch)
      return false;
  } else if (Value(context, kSetting_rdmCopyProtectPosi) != p.position) {
    return false;
  }
  if (AngleApplies(p) && Value(context, kSetting_rdmCopyProtectAngle) != p.angle) return false;
  bool outline = Value(context, kSetting_rdmCopyProtectFuncSelectOutline) != 0;
  bool white = Value(context, kSetting_rdmCopyProtectFuncSelectWhiteBackground) != 0;
  if (p.background == kOutline && (!outline || white)) return false;
  if (p.background == 0 && (outline || white)) return false;
  return SameText(context, kSetting_rdmCopyProtectChar, p.text) &&
         SameText(context, kSetting_rdmCopyProtectFontName, p.font) &&
         Value(context, kSetting_rdmCopyProtectFontPoint) == p.fontSize &&
         Value(context, kSetting_rdmCopyProtectFontStyle) == p.fontStyle;
}

void CopySettingText(PrinterContext* context, WORD setting, BYTE* out, DWORD at, DWORD width) {
  CHAR text[kItemTextRoom] = {};
  const auto* now = reinterpret_cast<const CHAR*>(GetItemValue(context, setting));
  // Copies at most width - 1 characters, 64 for the text and 34 for the font, into a zeroed
  // buffer, so the result stays terminated. The width must not exceed kItemTextRoom. A missing
  // text gives an empty field.
  if (now) std::memcpy(text, now, strnlen(now, width - 1));
  WriteItemField(out, at, width, text, std::strlen(text));
}

}  // namespace

int SetCopyProtectItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  Pattern p = ReadPattern(data);
  if (p.mode == kOff) {
    // Turning the item off clears the main switch only; the pattern settings remain for the next
    // time.
    SetItemValue(context, kSetting_rdmFuncSelectCopyProtect, 0);
    return 1;
  }
  SetItemValue(context, kSetting_rdmFuncSelectCopyProtect, 1);
  if (p.mode == kGuardOnly) {
    SetItemValue(context, kSetting_rdmCopyProtectFuncSelectCopyGuard, 1);
    // The empty text is what marks guard only. If the old text stayed, the get would report mode 3
    // and the verify of mode 1 would fail.
    SetText(context, kSetting_rdmCopyProtectChar, "");
    return 1;
  }
  if (p.mode != kPattern && p.mode != kGuardAndPattern) return -1;
  // The text fields are tested only once a pattern mode is known, so their content cannot refuse
  // mode 0 or 1.
  if (IsItemFieldUnfit(data, kTextAt, kTextWidth) || IsItemFieldUnfit(data, kFontAt, kFontWidth)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_BAD_TEXT);
    return -1;
  }
  if (!PatternAcceptable(context, p)) return -1;
  WritePattern(context, p);
  return 1;
}

// A text pattern without a text is accepted by the set and fails here.
int VerifyCopyProtectItem(PrinterContext* context, DWORD, BYTE* data, BYTE*, int) {
  Pattern p = ReadPattern(data);
  // A request for off passes without a look at the main switch.
  if (p.mode == kOff) return 1;
  if (Value(context, kSetting_rdmFuncSelectCopyProtect) == 0) return -1;
  bool guard = Value(context, kSetting_rdmCopyProtectFuncSelectCopyGuard) != 0;
  if (p.mode == kGuardOnly) return guard && EmptyText(context) ? 1 : -1;
  if (p.mode == kGuardAndPattern && !guard) return -1;
  return PatternHolds(context, p) ? 1 : -1;
}

int GetCopyProtectItem(PrinterContext* context, DWORD, BYTE* out, DWORD) {
  if (!IsCapabilityAvailable(context, kCapability_CopyProtect)) return -1;
  if (!out) return kCopyProtectItemBytes;
  bool on = Value(context, kSetting_rdmFuncSelectCopyProtect) != 0;
  bool guard = Value(context, kSetting_rdmCopyProtectFuncSelectCopyGuard) != 0;
  bool text = !EmptyText(context);
  // Rebuilds the mode from the switches and the text: guard without text gives 1, guard with text
  // 3, text alone 2. Neither gives 0, even with the main switch on.
  PutItemU32(out, kModeAt, !on ? 0 : guard && !text ? 1 : guard ? 3 : text ? 2 : 0);
  PutItemU32(out, kColorAt, Value(context, kSetting_rdmCopyProtectColor));
  PutItemU32(out, kDensityAt, Value(context, kSetting_rdmCopyProtectDensity));
  // Reports 0 while the mask switch is off, the same meaning that 0 has in a set, although the
  // tile mask setting may still hold a number.
  PutItemU32(out, kMaskAt,
             Value(context, kSetting_rdmCopyProtectFuncSelectMaskPattern) != 0
                 ? Value(context, kSetting_rdmCopyProtectTileMask)
                 : 0);
  PutItemU32(out, kSwitchPatternAt, Value(context, kSetting_rdmCopyProtectFuncSelectSwitchPattern));
  CopySettingText(context, kSetting_rdmCopyProtectChar, out, kTextAt, kTextWidth);
  CopySettingText(context, kSetting_rdmCopyProtectFontName, out, kFontAt, kFontWidth);
  PutItemU32(out, kFontSizeAt, Value(context, kSetting_rdmCopyProtectFontPoint));
  PutItemU32(out, kFontStyleAt, Value(context, kSetting_rdmCopyProtectFontStyle));
  PutItemU32(out, kAngleAt, Value(context, kSetting_rdmCopyProtectAngle));
  // The repeat switch takes precedence and is turned back into 64; the stored position then goes
  // unreported.
  PutItemU32(out, kPositionAt,
             Value(context, kSetting_rdmCopyProtectFuncSelectRepeat) != 0
                 ? kRepeated
                 : Value(context, kSetting_rdmCopyProtectPosi));
  PutItemU32(out, kPitchAt, Value(context, kSetting_rdmCopyProtectLinePitch));
  PutItemU32(out, kReverseAt, Value(context, kSetting_rdmCopyProtectFuncSelectReverse));
  // Undoes the mapping of the set. The outline is tested first and wins if both switches are on.
  DWORD background = Value(context, kSetting_rdmCopyProtectFuncSelectOutline) != 0 ? kOutline
                     : Value(context, kSetting_rdmCopyProtectFuncSelectWhiteBackground) != 0
                         ? kWhiteBackground
                         : 0;
  PutItemU32(out, kBackgroundAt, background);
  return kCopyProtectItemBytes;
}
