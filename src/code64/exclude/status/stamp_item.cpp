// The API's own stamp (16): a text, image, overlay or security-pattern stamp kept in stamp slot
// 256 of the per-user stamp list. A set checks the caller's stamp, writes it into the settings
// only long enough to save the slot, and puts the settings back; a get reads the slot the same
// way.
#include <cstring>

#include "drv/api_frame.h"
#include "drv/caps_dispatch.h"
#include "foundation/alloc.h"
#include "kolt/koltdrv.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/values/credential_text.h"
#include "status/item_fields.h"
#include "status/item_handlers.h"
#include "status/item_texts.h"
#include "status/status_dispatch.h"
#include "status/status_items.h"
#include "status/status_support.h"
#include "status/struct_versions.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

// Byte offsets from the start of the caller's structure, whose first u32 is the version. The texts
// are packed without gaps: 44 + 33 = 77 for the font and 77 + 32 = 109 for the file, which ends at
// 369. The next u32 field starts at 372, so these offsets must not be derived from one another
// blindly.
constexpr DWORD kKindAt = 4;
constexpr DWORD kPositionAt = 8;
constexpr DWORD kOpaqueAt = 12;
constexpr DWORD kPageAt = 16;
constexpr DWORD kFontStyleAt = 20;
constexpr DWORD kEffectAt = 24;
constexpr DWORD kColorAt = 28;
constexpr DWORD kDensityAt = 32;
constexpr DWORD kSizeAt = 36;
constexpr DWORD kAngleAt = 40;
constexpr DWORD kTextAt = 44;
constexpr DWORD kTextWidth = 33;
constexpr DWORD kFontAt = 77;
constexpr DWORD kFontWidth = 32;
constexpr DWORD kFileAt = 109;
constexpr DWORD kFileWidth = 260;
// Version 2: the pattern fields.
constexpr DWORD kLinePitchAt = 372;
constexpr DWORD kTextPatternAt = 376;
constexpr DWORD kTilePatternAt = 380;
constexpr DWORD kTileColorAt = 384;
constexpr DWORD kTileDensityAt = 388;
constexpr DWORD kTileMaskAt = 392;
constexpr DWORD kTileRotateAt = 396;
constexpr DWORD kSecretPatternAt = 400;
// Version 3: two-plane print and order.
constexpr DWORD kTwoPlaneAt = 412;
constexpr DWORD kOrderAt = 416;

// The stamp text setting holds 32 characters: a text filling its 33-byte field is cut there.
constexpr DWORD kTextChars = kTextWidth - 1;
// The file field is 260 bytes wide for every kind, but a security stamp may use no more than 32
// characters of it.
constexpr size_t kSecurityFileChars = 32;

// The stamp kinds; zero prints no stamp.
constexpr DWORD kText = 1;
constexpr DWORD kImage = 2;
constexpr DWORD kOverlay = 3;
constexpr DWORD kSecurity = 128;

constexpr DWORD kMaxDensity = 100;
constexpr DWORD kMinTextSize = 6;
// The one size field has two lower limits: a text stamp may go down to 6, an image stamp to 30.
// Both share the upper limit of 999.
constexpr DWORD kMinImageSize = 30;
constexpr DWORD kMaxSize = 999;
constexpr DWORD kMaxAngle = 359;
constexpr DWORD kMaxLinePitch = 999;
// Besides 0, the one position at which a text may be turned by an angle.
constexpr DWORD kRepeatedPosition = 64;
// The setting holds 2 for a rotated tile, while the caller's field uses 1; WriteStamp and
// FillStamp translate between them.
constexpr INT_PTR kTileRotated = 2;
constexpr int kSecurityLevel = 3;

// Entries of the capability 77 list. TwoPlaneKinds turns them into bits, so these are list values
// and not bit masks.
constexpr DWORD kTwoPlaneText = 1;
constexpr DWORD kTwoPlaneImage = 2;

// The kinds the fields of a stamp follow: a security stamp with a text is a pattern-text stamp
// and takes the fields of a text stamp as well.
struct StampKind {
  // The raw number from the caller or the settings. It stays 128 for a pattern-text stamp, so code
  // that means a plain text stamp must compare with kText and not use TextLike.
  DWORD kind;
  // True for a security stamp whose text is not empty. A security stamp without a text answers
  // false to all five questions below and takes the page, file and secret pattern fields.
  bool patternText;
  bool TextLike() const { return kind == kText || patternText; }
  bool Positioned() const { return kind == kText || kind == kImage || patternText; }
  bool HasOpaque() const { return kind == kText || kind == kImage || kind == kOverlay || patternText; }
  // Security is left out although it has a file text too: that text is limited by length and not
  // tested as a usable stamp file.
  bool HasFile() const { return kind == kImage || kind == kOverlay; }
  bool PlaneKinds() const { return kind == kText || kind == kImage; }
};

// The version, the kind and bounded copies of the three texts. The number fields are not copied:
// StampAcceptable and WriteStamp read them from the caller's structure, which must therefore stay
// alive beside this one.
struct Stamp {
  DWORD version;
  StampKind kind;
  CHAR text[kItemTextRoom];
  CHAR font[kItemTextRoom];
  CHAR file[kItemTextRoom];
  size_t textLength, fontLength, fileLength;
};

DWORD Value(PrinterContext* context, WORD setting) {
  return static_cast<DWORD>(GetItemValue(context, setting));
}

bool ModelValue(WORD setting, DWORD value) { return IsModelValue(setting, static_cast<int32_t>(value)) != 0; }

// Text settings go through the same call as numbers, with the pointer carried in the value
// argument.
void SetText(PrinterContext* context, WORD setting, const CHAR* text) {
  SetItemValue(context, setting, reinterpret_cast<INT_PTR>(text));
}

// Both stamp texts of the current settings emptied.
void EmptyStampTexts(PrinterContext* context) {
  SetText(context, kSetting_wdmWmChar, "");
  SetText(context, kSetting_wdmWmImage, "");
}

// Which stamp kinds may print on two planes (capability 77): bit 0 text, bit 1 image; -1 when
// the list could not be allocated (code 100).
int TwoPlaneKinds(PrinterContext* context) {
  DWORD handle = HandleOfContext(context);
  // Both capability queries are followed by a restore from this copy, so the printer slots of the
  // context end up as they were before the call.
  PrinterSlots slots = SavePrinterSlots(context);
  int32_t count = getCapsById(handle, kCapability_TwoPlaneStamps, nullptr);
  RestorePrinterSlots(context, slots);
  // A count of zero or a negative answer means that no kind may print on two planes, which is not
  // an error.
  if (count <= 0) return 0;
  auto* list = static_cast<BYTE*>(AllocMem(static_cast<DWORD>(count) * 4));
  if (!list) {
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return -1;
  }
  int32_t filled = getCapsById(handle, kCapability_TwoPlaneStamps, list);
  RestorePrinterSlots(context, slots);
  int kinds = 0;
  // Bounded by both answers, so a second query that reports more entries than the first does not
  // carry the loop past the allocated list. A list of 1 and 2 gives 3, a list holding just 2 gives
  // 2, and other values are ignored.
  for (int32_t i = 0; i < filled && i < count; ++i) {
    DWORD value = ItemU32(list, static_cast<DWORD>(i) * 4);
    if (value == kTwoPlaneText) kinds |= 1;
    if (value == kTwoPlaneImage) kinds |= 2;
  }
  FreeMem(list);
  return kinds;
}

// The caller must have ruled out the failure value -1 first: all its bits are set, so it would
// permit both kinds here.
bool TwoPlanePermitted(int kinds, DWORD kind) {
  return (kind == kText && (kinds & 1)) || (kind == kImage && (kinds & 2));
}

// The colour and its red, green and blue from the colour table's row for its low byte.
void SetColor(PrinterContext* context, DWORD color, WORD setting, WORD red, WORD green, WORD blue) {
  // The colour number is stored even when the table has no row for it; the red, green and blue
  // settings then keep their earlier values.
  SetItemValue(context, setting, color);
  if (const WatermarkColorRow* row = findWatermarkColor(color)) {
    SetItemValue(context, red, row->red);
    SetItemValue(context, green, row->green);
    SetItemValue(context, blue, row->blue);
  }
}

// The stamp's texts, each read within its field and no longer than its setting holds.
Stamp ReadStamp(const BYTE* data, DWORD version) {
  Stamp s = {};
  s.version = version;
  // The texts are read before the kind is worked out, because the text length decides patternText.
  // Kind 128 with the text COPY becomes a pattern-text stamp, kind 128 with an empty text stays a
  // plain security stamp, and kind 1 never sets the flag.
  s.textLength = ReadItemField(data, kTextAt, kTextChars, s.text);
  s.fontLength = ReadItemField(data, kFontAt, kFontWidth, s.font);
  s.fileLength = ReadItemField(data, kFileAt, kFileWidth, s.file);
  DWORD kind = ItemU32(data, kKindAt);
  s.kind = {kind, kind == kSecurity && s.textLength > 0};
  return s;
}

// The font's name and the file's path are looked up by the printer: one its rule refuses (a
// quote, a character outside ASCII for the font, no terminator) is refused whole with the field
// named, as the sheet and the settings refuse it, never sent changed.
bool NameAcceptable(PrinterContext* context, WORD setting, const BYTE* data, DWORD at, DWORD width) {
  // The caller's raw field is checked, not the bounded copy in Stamp, since the copy no longer
  // shows whether a terminator was there.
  CredentialFault fault =
      CheckCredentialField(context, setting, reinterpret_cast<const char*>(data + at), width);
  if (fault == kCredentialValid) return true;
  TraceCredentialRefusal("api", context, setting, fault);
  setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_BAD_TEXT);
  return false;
}

// Checks 6 to 13 of a set; a failure with a code of its own sets it. A text stamp that may
// print on two planes takes no colour of its own: its colour field is zeroed, not checked.
bool StampAcceptable(PrinterContext* context, const Stamp& s, BYTE* data, int planeKinds) {
  // Fields that do not apply to the kind are passed over, so a caller may leave other values in
  // them. The data is not constant because the colour field can be rewritten here; WriteStamp must
  // get the same buffer afterwards.
  const StampKind& k = s.kind;
  // Kinds without a position, such as an overlay, may carry any number here.
  if (k.Positioned() && !ModelValue(kSetting_wdmWmPosi, ItemU32(data, kPositionAt))) return false;
  if (k.HasOpaque() && ItemU32(data, kOpaqueAt) > 1) return false;
  if (ItemU32(data, kPageAt) > 1) return false;
  DWORD angle = ItemU32(data, kAngleAt);
  DWORD size = ItemU32(data, kSizeAt);
  if (k.TextLike()) {
    if (!ModelValue(kSetting_wdmWmFontStyle, ItemU32(data, kFontStyleAt)) ||
        !ModelValue(kSetting_wdmWmEffect, ItemU32(data, kEffectAt)))
      return false;
    DWORD color = ItemU32(data, kColorAt);
    if (k.patternText) {
      // A pattern text accepts just these three colour numbers, whatever the model's colour list
      // offers.
      if (color != 0 && color != 4 && color != 5) return false;
    } else if (s.version >= 3 && TwoPlanePermitted(planeKinds, kText)) {
      // Zeroed in the caller's structure itself, so WriteStamp later reads 0 as the colour.
      PutItemU32(data, kColorAt, 0);
    } else if (!ModelValue(kSetting_wdmWmColor, color)) {
      return false;
    }
    if (ItemU32(data, kDensityAt) > kMaxDensity) return false;
    if (size < kMinTextSize || size > kMaxSize) return false;
  } else if (k.kind == kImage && (size < kMinImageSize || size > kMaxSize)) {
    return false;
  }
  if (k.TextLike()) {
    if (angle > kMaxAngle) return false;
    // A pattern text needs no such test, as it has a text by definition.
    if (k.kind == kText && s.textLength == 0) return false;
    // The name's characters are judged before the font is looked up, so a malformed name gives the
    // bad-text code and a well-formed but absent font gives the missing-font code.
    if (!NameAcceptable(context, kSetting_wdmWmFontName, data, kFontAt, kFontWidth)) return false;
    if (s.fontLength == 0 || !isFontInstalled(context, s.font)) {
      setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_FONT_MISSING);
      return false;
    }
  }
  if (k.HasFile() && !NameAcceptable(context, kSetting_wdmWmImage, data, kFileAt, kFileWidth)) return false;
  // An empty name and a file that cannot serve this kind share one code. The kind is passed on, so
  // the same file is judged as an image or as an overlay.
  if (k.HasFile() && (s.fileLength == 0 || !isUsableStampFile(context, static_cast<int>(k.kind), s.file))) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_BAD_FILE);
    return false;
  }
  if (k.kind == kSecurity && s.fileLength > kSecurityFileChars) return false;
  DWORD position = ItemU32(data, kPositionAt);
  // A turned text fits just two placements. Angle 45 with position 0 or 64 passes, angle 45 with
  // position 5 is refused, and angle 0 passes with each position accepted above.
  if (k.TextLike() && angle != 0 && position != 0 && position != kRepeatedPosition) return false;
  if (k.patternText && (ItemU32(data, kLinePitchAt) > kMaxLinePitch ||
                        !ModelValue(kSetting_wdmWmTextPattern, ItemU32(data, kTextPatternAt)) ||
                        !ModelValue(kSetting_wdmWmTilePattern, ItemU32(data, kTilePatternAt)) ||
                        !ModelValue(kSetting_wdmWmTileColor, ItemU32(data, kTileColorAt)) ||
                        ItemU32(data, kTileDensityAt) > kMaxDensity ||
                        !ModelValue(kSetting_wdmWmTileMask, ItemU32(data, kTileMaskAt))))
    return false;
  // Tested for every security stamp, with or without a text, unlike the pattern fields above.
  if (k.kind == kSecurity && !ModelValue(kSetting_wdmWmSecretPattern, ItemU32(data, kSecretPatternAt)))
    return false;
  // A field the printer does not support is neither checked nor stored; WriteStamp repeats these
  // same conditions. If they change in one place they must change in the other, or an unchecked
  // value would reach the settings.
  if (s.version >= 3 && k.PlaneKinds()) {
    if (TwoPlanePermitted(planeKinds, k.kind) && ItemU32(data, kTwoPlaneAt) > 1) return false;
    if (IsCapabilityAvailable(context, kCapability_StampOrder) && ItemU32(data, kOrderAt) > 1) return false;
  }
  return true;
}

// Overwrites the current stamp settings, so it must run between PushDevmodeSnapshot and
// PopDevmodeSnapshot, and after StampAcceptable has passed the same data. It checks nothing
// itself.
void WriteStamp(PrinterContext* context, const Stamp& s, const BYTE* data, int planeKinds) {
  const StampKind& k = s.kind;
  SetItemValue(context, kSetting_rdmWmKind, k.kind);
  if (k.TextLike()) SetItemValue(context, kSetting_wdmWmUnit, 0);
  if (k.Positioned()) SetItemValue(context, kSetting_wdmWmPosi, ItemU32(data, kPositionAt));
  SetItemValue(context, kSetting_wdmWmOpaque, ItemU32(data, kOpaqueAt));
  SetItemValue(context, kSetting_wdmWmPage, ItemU32(data, kPageAt));
  SetItemValue(context, kSetting_wdmWmStartPage, 1);
  SetItemValue(context, kSetting_wdmWmEndPage, 1);
  if (k.TextLike()) {
    SetItemValue(context, kSetting_wdmWmFontStyle, ItemU32(data, kFontStyleAt));
    SetItemValue(context, kSetting_wdmWmEffect, ItemU32(data, kEffectAt));
    SetColor(context, ItemU32(data, kColorAt), kSetting_wdmWmColor, kSetting_wdmWmColorR,
             kSetting_wdmWmColorG, kSetting_wdmWmColorB);
    SetItemValue(context, kSetting_wdmWmDensity, ItemU32(data, kDensityAt));
    // The size field is a point size for a text and a scale for an image in the branch below.
    // FillStamp picks the setting by the same split, so a saved size comes back from where it was
    // put.
    SetItemValue(context, kSetting_wdmWmFontPoint, ItemU32(data, kSizeAt));
    SetItemValue(context, kSetting_wdmWmAngle, ItemU32(data, kAngleAt));
    SetText(context, kSetting_wdmWmChar, s.text);
    SetText(context, kSetting_wdmWmFontName, s.font);
  } else if (k.kind == kImage) {
    SetItemValue(context, kSetting_wdmWmFontScale, ItemU32(data, kSizeAt));
  }
  // Security is named apart because HasFile excludes it, yet its file text is kept in the same
  // setting.
  if (k.HasFile() || k.kind == kSecurity) SetText(context, kSetting_wdmWmImage, s.file);
  if (k.patternText) {
    SetItemValue(context, kSetting_wdmWmLinePitch, ItemU32(data, kLinePitchAt));
    SetItemValue(context, kSetting_wdmWmTextPattern, ItemU32(data, kTextPatternAt));
    SetItemValue(context, kSetting_wdmWmTilePattern, ItemU32(data, kTilePatternAt));
    SetColor(context, ItemU32(data, kTileColorAt), kSetting_wdmWmTileColor, kSetting_wdmWmTileColorR,
             kSetting_wdmWmTileColorG, kSetting_wdmWmTileColorB);
    SetItemValue(context, kSetting_wdmWmTileDensity, ItemU32(data, kTileDensityAt));
    SetItemValue(context, kSetting_wdmWmTileMask, ItemU32(data, kTileMaskAt));
    // Just bit 0 of the caller's field counts: 1 and 3 are stored as 2, while 0 and 2 are stored
    // as 0.
    SetItemValue(context, kSetting_wdmWmTileRotate, (ItemU32(data, kTileRotateAt) & 1) ? kTileRotated : 0);
  }
  if (k.kind == kSecurity) {
    // For a pattern text this repeats the write made in the text branch; for a security stamp
    // without a text it stores the empty text.
    SetText(context, kSetting_wdmWmChar, s.text);
    SetItemValue(context, kSetting_wdmWmSecretPattern, ItemU32(data, kSecretPatternAt));
  }
  if (s.version >= 3 && k.PlaneKinds()) {
    if (TwoPlanePermitted(planeKinds, k.kind))
      SetItemValue(context, kSetting_wdmWMPrinterStamp2PlanePrint, ItemU32(data, kTwoPlaneAt));
    if (IsCapabilityAvailable(context, kCapability_StampOrder))
      SetItemValue(context, kSetting_wdmWMFuncSelectOrder, ItemU32(data, kOrderAt));
  }
}

// A text setting into a caller's field: at most the field's width less its terminator, cut so
// that no double-byte pair is split.
void PutSettingText(PrinterContext* context, WORD setting, BYTE* out, DWORD at, DWORD width) {
  CHAR text[kItemTextRoom] = {};
  // The setting's value is a pointer to its text. With the 33-byte text field the limit is 32
  // characters, which leaves the last byte for the terminator.
  size_t length =
      CopyAnsiAtMost(text, reinterpret_cast<const CHAR*>(GetItemValue(context, setting)), width - 1);
  WriteItemField(out, at, width, text, length);
}

// The fields of the loaded stamp; false when the list of capability 77 could not be allocated.
bool FillStamp(PrinterContext* context, BYTE* out, DWORD version, DWORD size) {
  // The kind comes from the settings, so the slot must already be loaded by SelectStamp; otherwise
  // the current settings' own stamp would be described.
  auto kind = Value(context, kSetting_rdmWmKind);
  const CHAR* text = reinterpret_cast<const CHAR*>(GetItemValue(context, kSetting_wdmWmChar));
  // The same rule as in ReadStamp, applied to the stored text. A null text pointer counts as no
  // text.
  const StampKind k = {kind, kind == kSecurity && text && text[0]};
  // The four version bytes are left alone and the rest is cleared, so a field that does not apply
  // to this kind reads as 0 or an empty text. The size must be that of the version's structure,
  // since it sets how far the clearing goes.
  std::memset(out + kKindAt, 0, size - kKindAt);
  PutItemU32(out, kKindAt, kind);
  if (k.Positioned()) PutItemU32(out, kPositionAt, Value(context, kSetting_wdmWmPosi));
  if (k.HasOpaque()) PutItemU32(out, kOpaqueAt, Value(context, kSetting_wdmWmOpaque));
  PutItemU32(out, kPageAt, Value(context, kSetting_wdmWmPage));
  if (k.TextLike()) {
    PutItemU32(out, kFontStyleAt, Value(context, kSetting_wdmWmFontStyle));
    PutItemU32(out, kEffectAt, Value(context, kSetting_wdmWmEffect));
    PutItemU32(out, kColorAt, Value(context, kSetting_wdmWmColor));
    PutItemU32(out, kDensityAt, Value(context, kSetting_wdmWmDensity));
    PutItemU32(out, kSizeAt, Value(context, kSetting_wdmWmFontPoint));
    PutItemU32(out, kAngleAt, Value(context, kSetting_wdmWmAngle));
    PutSettingText(context, kSetting_wdmWmChar, out, kTextAt, kTextWidth);
    PutSettingText(context, kSetting_wdmWmFontName, out, kFontAt, kFontWidth);
  } else if (kind == kImage) {
    PutItemU32(out, kSizeAt, Value(context, kSetting_wdmWmFontScale));
  }
  if (k.HasFile()) PutSettingText(context, kSetting_wdmWmImage, out, kFileAt, kFileWidth);
  // The pattern fields start at byte 372, beyond the older fields, so they may be written just for
  // a structure version that has them.
  if (version >= 2) {
    if (k.patternText) {
      PutItemU32(out, kLinePitchAt, Value(context, kSetting_wdmWmLinePitch));
      PutItemU32(out, kTextPatternAt, Value(context, kSetting_wdmWmTextPattern));
      PutItemU32(out, kTilePatternAt, Value(context, kSetting_wdmWmTilePattern));
      PutItemU32(out, kTileColorAt, Value(context, kSetting_wdmWmTileColor));
      PutItemU32(out, kTileDensityAt, Value(context, kSetting_wdmWmTileDensity));
      PutItemU32(out, kTileMaskAt, Value(context, kSetting_wdmWmTileMask));
      // Turns the stored 2 back into the caller's 1; any other stored value reads as 0.
      PutItemU32(out, kTileRotateAt, GetItemValue(context, kSetting_wdmWmTileRotate) == kTileRotated ? 1 : 0);
    }
    if (kind == kSecurity) {
      PutSettingText(context, kSetting_wdmWmImage, out, kFileAt, kFileWidth);
      PutItemU32(out, kSecretPatternAt, Value(context, kSetting_wdmWmSecretPattern));
    }
  }
  if (version >= 3 && k.PlaneKinds()) {
    int planeKinds = TwoPlaneKinds(context);
    if (planeKinds < 0) return false;
    if (TwoPlanePermitted(planeKinds, kind))
      PutItemU32(out, kTwoPlaneAt, Value(context, kSetting_wdmWMPrinterStamp2PlanePrint));
    if (IsCapabilityAvailable(context, kCapability_StampOrder))
      PutItemU32(out, kOrderAt, Value(context, kSetting_wdmWMFuncSelectOrder));
  }
  return true;
}

}  // namespace

// Works from the outside in: version, raw text fields, kind, then the fields of that kind. Only a
// stamp that passes all of this is written to the settings and saved to the slot.
int SetStampItem(PrinterContext* context, DWORD id, BYTE* data, BYTE*, int) {
  DWORD version = EffectiveVersion(id, ItemU32(data, 0));
  if (!UsableVersionRow(id, version)) return -1;
  // Comes before ReadStamp, which would otherwise cut a text that does not fit instead of letting
  // it be refused.
  if (IsItemFieldUnfit(data, kTextAt, kTextChars) || IsItemFieldUnfit(data, kFontAt, kFontWidth) ||
      IsItemFieldUnfit(data, kFileAt, kFileWidth)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_BAD_TEXT);
    return -1;
  }
  Stamp s = ReadStamp(data, version);
  const StampKind& k = s.kind;
  int planeKinds = 0;
  // The printer is asked just when the answer matters. For older versions and other kinds the
  // value stays 0, which permits no two-plane print.
  if (version >= 3 && k.PlaneKinds()) {
    planeKinds = TwoPlaneKinds(context);
    if (planeKinds < 0) return -1;
  }
  if (!ModelValue(kSetting_rdmWmKind, k.kind)) return -1;
  // A security stamp needs three things together: API level 3 or higher, a structure of version 2
  // or later that has the pattern fields, and the function bit.
  if (k.kind == kSecurity && (currentApiLevel() < kSecurityLevel || version < 2 || !apiFunc1Bit0(context)))
    return -1;
  EmptyStampTexts(context);
  if (!StampAcceptable(context, s, data, planeKinds)) return -1;
  PushDevmodeSnapshot(context);
  WriteStamp(context, s, data, planeKinds);
  // The result is kept until after the pop, so the snapshot is taken back whether or not the save
  // worked.
  int saved = SaveStamp(context, kScratchStamp);
  PopDevmodeSnapshot(context, 1);
  // A stamp that did not reach the per-user INI is not defined: the set fails.
  if (!saved) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_INTERNAL);
    return -1;
  }
  return 1;
}

// Loads the slot over the current settings, copies the fields out and takes the snapshot back.
// Each return after the push needs its own pop, or the settings would keep the slot's stamp.
int GetStampItem(PrinterContext* context, DWORD id, BYTE* out, DWORD version) {
  const StructVersionRow* row = UsableVersionRow(id, version);
  if (!row) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  // The size is given before the slot is looked at, so a caller can ask for it even when no stamp
  // has been saved.
  if (!out) return static_cast<int>(row->size);
  if (!hasSavedStampSlot256(context)) {
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_STAMP_MISSING);
    return -1;
  }
  DWORD effective = EffectiveVersion(id, version);
  PushDevmodeSnapshot(context);
  // Emptied inside the snapshot and before the load, so a text of the current settings cannot pass
  // for one of the slot's stamp.
  EmptyStampTexts(context);
  SelectStamp(context, kScratchStamp);
  // The kind is known only once the slot is loaded, so this refusal cannot come earlier and has to
  // pop the snapshot first.
  if (Value(context, kSetting_rdmWmKind) == kSecurity && effective < 2) {
    PopDevmodeSnapshot(context, 1);
    setApiLastError(HandleOfContext(context), KOLTDRV_ERROR_VERSION);
    return -1;
  }
  FillStamp(context, out, effective, row->size);
  PopDevmodeSnapshot(context, 1);
  return static_cast<int>(row->size);
}
