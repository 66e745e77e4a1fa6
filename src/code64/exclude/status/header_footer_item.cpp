// Header and footer (47): date, page number and a text printed in the margin, with one font.
#include <cstring>

#include "drv/api_frame.h"
#include "kolt/koltdrv.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/item_texts.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "status/struct_versions.h"
#include "tables/setting_ids.h"

namespace {

// Byte 0 holds the structure's version. The font name fills bytes 8 to 39, the positions and forms
// 44 to 67, and the text 68 to 100; the order, a DWORD, starts at the next multiple of four, 104.
constexpr DWORD kFlagsAt = 4;
constexpr DWORD kFontNameAt = 8;
constexpr DWORD kFontNameWidth = 32;
constexpr DWORD kFontSizeAt = 40;
constexpr DWORD kTextAt = 68;
constexpr DWORD kTextWidth = 33;
constexpr DWORD kOrderAt = 104;
// The OR of the bits in Parts (1 + 2 + 4). A new part needs its bit here too, or the mask drops it
// before the loops see it.
constexpr DWORD kAllParts = 0x7;
constexpr DWORD kTextForm = 2;

// Date, page number and text: each with its switch, position and form.
struct Part {
  DWORD bit;
  WORD on;
  WORD position;
  WORD form;
  // Byte offsets in the caller's structure, unlike the three WORDs above, which are setting ids.
  DWORD positionAt;
  DWORD formAt;
};
const Part Parts[] = {
    {0x1, kSetting_rdmHFFuncSelectDate, kSetting_rdmHFDatePosi, kSetting_rdmHFDateForm, 44, 48},
    {0x2, kSetting_rdmHFFuncSelectPage, kSetting_rdmHFPagePosi, kSetting_rdmHFPageForm, 52, 56},
    {0x4, kSetting_rdmHFFuncSelectString, kSetting_rdmHFStrPosi, kSetting_rdmHFStrForm, 60, 64},
};

// For numeric settings only: the text settings hold pointers, which a cast to DWORD would cut on
// 64-bit. SameText reads those.
DWORD Value(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetItemValue(context, setting));
}

bool IsTextPart(const Part& part) { return part.on == kSetting_rdmHFFuncSelectString; }

// Expects a version already passed through EffectiveVersion. Set and verify both ask this before
// reading byte 104, so that field of a version 1 structure is left alone.
bool WithOrder(PrinterContext* context, DWORD version) {
  return version >= 2 && IsCapabilityAvailable(context, kCapability_HeaderFooterOrder);
}

// A setting without stored text matches nothing, not even an empty text.
bool SameText(PrinterContext* context, WORD setting, const CHAR* text) {
  const auto* now = reinterpret_cast<const CHAR*>(GetItemValue(context, setting));
  return now && std::strncmp(now, text, kItemTextRoom) == 0;
}

}  // namespace

// Works in two passes: the checks come first and the settings are written only after the last of
// them, so a refusal with -1 leaves the settings as they were.
int SetHeaderFooterItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  // Any part switched on also switches the margin function on further down, so a hidden margin
  // option refuses the item, even when the flags are 0. A missing node does not refuse it.
  const DescItem* margin = FindSettingNode(kSetting_rdmFuncSelectMargin, context);
  if (margin && IsOptionHidden(margin, 0, context) > 0) return -1;
  DWORD flags = ItemU32(data, kFlagsAt) & kAllParts;
  // The caller's structure is changed: flags of 0xF come back as 0x7.
  PutItemU32(data, kFlagsAt, flags);
  if (IsItemFieldUnfit(data, kTextAt, kTextWidth) || IsItemFieldUnfit(data, kFontNameAt, kFontNameWidth)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_BAD_TEXT);
    return -1;
  }
  CHAR text[kItemTextRoom];
  CHAR font[kItemTextRoom];
  size_t textLength = ReadItemField(data, kTextAt, kTextWidth, text);
  size_t fontLength = ReadItemField(data, kFontNameAt, kFontNameWidth, font);
  // The DEVMODE's fields are as wide as the structure's: a text that fills one would be kept
  // without its terminator, and the private check would then refuse the whole DEVMODE.
  for (const Part& part : Parts) {
    // Fields of a part that is off are not judged, so they may hold anything.
    if (!(flags & part.bit)) continue;
    DWORD form = ItemU32(data, part.formAt);
    // The text counts only in form 2. There it must have 1 to 32 characters, because the 33rd byte
    // is for the terminator; in other forms an empty text passes.
    bool withText = IsTextPart(part) && form == kTextForm;
    if (!IsValueAccepted(context, part.position, ItemU32(data, part.positionAt)) ||
        !IsValueAccepted(context, part.form, form) || (withText && textLength == 0) ||
        (withText && textLength > kTextWidth - 1))
      return -1;
  }
  // Font, size and order are shared by the parts, so they are checked once, and only when at least
  // one part is on. The name may have up to 31 characters.
  if (flags) {
    if (fontLength > kFontNameWidth - 1) return -1;
    if (fontLength == 0 || !isFontInstalled(context, font)) {
      setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_FONT_MISSING);
      return -1;
    }
    if (!IsValueAccepted(context, kSetting_rdmHFFontPoint, ItemU32(data, kFontSizeAt))) return -1;
    if (WithOrder(context, version) &&
        !IsValueAccepted(context, kSetting_rdmHFFuncSelectOrder, ItemU32(data, kOrderAt)))
      return -1;
  }
  for (const Part& part : Parts) {
    bool on = (flags & part.bit) != 0;
    SetItemValue(context, part.on, on ? 1 : 0);
    // A part that is off gets only its switch cleared; its position and form keep their earlier
    // values.
    if (!on) continue;
    SetItemValue(context, part.position, ItemU32(data, part.positionAt));
    SetItemValue(context, part.form, ItemU32(data, part.formAt));
    if (IsTextPart(part) && ItemU32(data, part.formAt) == kTextForm)
      SetItemValue(context, kSetting_rdmHFString, reinterpret_cast<INT_PTR>(text));
  }
  // With no part on, the margin, font and order settings stay untouched, and the margin function
  // is not switched off.
  if (!flags) return 1;
  SetItemValue(context, kSetting_rdmFuncSelectMargin, 1);
  SetItemValue(context, kSetting_rdmHFFontName, reinterpret_cast<INT_PTR>(font));
  SetItemValue(context, kSetting_rdmHFFontPoint, ItemU32(data, kFontSizeAt));
  if (WithOrder(context, version))
    SetItemValue(context, kSetting_rdmHFFuncSelectOrder, ItemU32(data, kOrderAt));
  return 1;
}

// Reads back what SetHeaderFooterItem wrote and returns -1 at the first difference, such as a
// value changed after the set. The margin switch is not compared.
int VerifyHeaderFooterItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  DWORD flags = ItemU32(data, kFlagsAt) & kAllParts;
  CHAR text[kItemTextRoom];
  CHAR font[kItemTextRoom];
  ReadItemField(data, kTextAt, kTextWidth, text);
  ReadItemField(data, kFontNameAt, kFontNameWidth, font);
  for (const Part& part : Parts) {
    bool on = (flags & part.bit) != 0;
    // Both sides become bool first, so any non-zero stored switch counts as on.
    if ((Value(context, part.on) != 0) != on) return -1;
    if (!on) continue;
    DWORD form = ItemU32(data, part.formAt);
    if (Value(context, part.position) != ItemU32(data, part.positionAt) || Value(context, part.form) != form)
      return -1;
    if (IsTextPart(part) && form == kTextForm && !SameText(context, kSetting_rdmHFString, text)) return -1;
  }
  // The set wrote nothing further in this case, so there is nothing more to compare.
  if (!flags) return 1;
  if (!SameText(context, kSetting_rdmHFFontName, font) ||
      Value(context, kSetting_rdmHFFontPoint) != ItemU32(data, kFontSizeAt))
    return -1;
  if (WithOrder(context, version) && Value(context, kSetting_rdmHFFuncSelectOrder) != ItemU32(data, kOrderAt))
    return -1;
  return 1;
}

// Returns the byte size of the version's structure, also when out is null, so a caller can ask for
// the size before it allocates.
int GetHeaderFooterItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  const StructVersionRow* row = UsableVersionRow(id, version);
  if (!row) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  if (!out) return static_cast<int>(row->size);
  DWORD flags = 0;
  // Positions and forms are reported for parts that are off as well; only the flags tell which
  // ones are on.
  for (const Part& part : Parts) {
    if (Value(context, part.on) != 0) flags |= part.bit;
    PutItemU32(out, part.positionAt, Value(context, part.position));
    PutItemU32(out, part.formAt, Value(context, part.form));
  }
  PutItemU32(out, kFlagsAt, flags);
  CHAR text[kItemTextRoom] = {};
  const auto* setting = reinterpret_cast<const CHAR*>(GetItemValue(context, kSetting_rdmHFString));
  // Cut at 32 characters, so the terminator still fits the 33-byte field.
  if (setting) std::strncpy(text, setting, kTextWidth - 1);
  WriteItemField(out, kTextAt, kTextWidth, text, std::strlen(text));
  CHAR font[kItemTextRoom] = {};
  const auto* face = reinterpret_cast<const CHAR*>(GetItemValue(context, kSetting_rdmHFFontName));
  if (face) std::strncpy(font, face, kFontNameWidth - 1);
  WriteItemField(out, kFontNameAt, kFontNameWidth, font, std::strlen(font));
  PutItemU32(out, kFontSizeAt, Value(context, kSetting_rdmHFFontPoint));
  // The raw version may be 0, hence EffectiveVersion. From version 2 on the field is filled even
  // without the capability, with 0, so the caller does not read leftover bytes.
  if (EffectiveVersion(id, version) >= 2)
    PutItemU32(out, kOrderAt,
               IsCapabilityAvailable(context, kCapability_HeaderFooterOrder)
                   ? Value(context, kSetting_rdmHFFuncSelectOrder)
                   : 0);
  return static_cast<int>(row->size);
}
