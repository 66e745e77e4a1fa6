/*
 * Loads interface texts by string id and rewrites some of them with current values: a setting's
 * text, a paper size with its unit, the unit's own name or the range allowed for a custom size.
 * LoadResourceString fetches the text and hands it to DecorateString, which looks up the id's row
 * in a static table and calls the helper for that row's kind. The helpers change the caller's
 * buffer in place, so they need a terminated string and its true capacity. Texts that feature
 * modules decorate go out as a broadcast event that carries the same buffer.
 */
#include "settings/services/decorated_strings.h"

#include "bus/module_bus.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/number_format.h"
#include "foundation/resource_strings.h"
#include "foundation/text_convert.h"
#include "settings/derived_settings.h"
#include "settings/free_size_limits.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "tables/setting_ids.h"

namespace {
// Counted without the terminator, so buffers for a unit name are declared one character longer.
constexpr int kUnitNameChars = 16;
// Counted in characters, terminator included; the allocation multiplies it by sizeof(WCHAR).
constexpr int kScratchChars = 1025;

// Rows in kind order; within a kind the string ids ascend. The setting column of kind 2 only
// numbers its rows (slots 1-10, then the paper size and the print size).
const StringDecorationRow kStringDecorationRows[kStringDecorationRowCount + 1] = {
    {kString_PostTray1Name, kSetting_wdmPrintPostTray1Name, kDecorateSettingText},
    {kString_PostTray2Name, kSetting_wdmPrintPostTray2Name, kDecorateSettingText},
    {kString_PostTray3Name, kSetting_wdmPrintPostTray3Name, kDecorateSettingText},
    {kString_PostTray4Name, kSetting_wdmPrintPostTray4Name, kDecorateSettingText},
    {kString_PostTray5Name, kSetting_wdmPrintPostTray5Name, kDecorateSettingText},
    {kString_PostTray6Name, kSetting_wdmPrintPostTray6Name, kDecorateSettingText},
    {kString_PostTray7Name, kSetting_wdmPrintPostTray7Name, kDecorateSettingText},
    {kString_PostTray8Name, kSetting_wdmPrintPostTray8Name, kDecorateSettingText},
    {kString_PostTray9Name, kSetting_wdmPrintPostTray9Name, kDecorateSettingText},
    {kString_OutputTray1Name, kSetting_wdmPrintPostTray1Name, kDecorateSettingText},
    {kString_OutputTray2Name, kSetting_wdmPrintPostTray2Name, kDecorateSettingText},
    {kString_OutputTray3Name, kSetting_wdmPrintPostTray3Name, kDecorateSettingText},
    {kString_OutputTray4Name, kSetting_wdmPrintPostTray4Name, kDecorateSettingText},
    {kString_OutputTray5Name, kSetting_wdmPrintPostTray5Name, kDecorateSettingText},
    {kString_OutputTray6Name, kSetting_wdmPrintPostTray6Name, kDecorateSettingText},
    {kString_OutputTray7Name, kSetting_wdmPrintPostTray7Name, kDecorateSettingText},
    {kString_OutputTray8Name, kSetting_wdmPrintPostTray8Name, kDecorateSettingText},
    {kString_OutputTray9Name, kSetting_wdmPrintPostTray9Name, kDecorateSettingText},
    {kString_FinisherTray1Name, kSetting_wdmPrintPostTray1Name, kDecorateSettingText},
    {kString_FinisherTray2Name, kSetting_wdmPrintPostTray2Name, kDecorateSettingText},
    {kString_FinisherTray3Name, kSetting_wdmPrintPostTray3Name, kDecorateSettingText},
    {kString_FinisherTray4Name, kSetting_wdmPrintPostTray4Name, kDecorateSettingText},
    {kString_FinisherTray5Name, kSetting_wdmPrintPostTray5Name, kDecorateSettingText},
    {kString_FinisherTray6Name, kSetting_wdmPrintPostTray6Name, kDecorateSettingText},
    {kString_FinisherTray7Name, kSetting_wdmPrintPostTray7Name, kDecorateSettingText},
    {kString_FinisherTray8Name, kSetting_wdmPrintPostTray8Name, kDecorateSettingText},
    {kString_FinisherTray9Name, kSetting_wdmPrintPostTray9Name, kDecorateSettingText},
    {kString_FreeSizeSlot0Name, 1, kDecoratePaperSize},
    {kString_FreeSizeSlot1Name, 2, kDecoratePaperSize},
    {kString_FreeSizeSlot2Name, 3, kDecoratePaperSize},
    {kString_FreeSizeSlot3Name, 4, kDecoratePaperSize},
    {kString_FreeSizeSlot4Name, 5, kDecoratePaperSize},
    {kString_FreeSizeSlot5Name, 6, kDecoratePaperSize},
    {kString_FreeSizeSlot6Name, 7, kDecoratePaperSize},
    {kString_FreeSizeSlot7Name, 8, kDecoratePaperSize},
    {kString_FreeSizeSlot8Name, 9, kDecoratePaperSize},
    {kString_FreeSizeSlot9Name, 10, kDecoratePaperSize},
    {kString_CustomPaperSize, 11, kDecoratePaperSize},
    {kString_CustomPaperSize2, 11, kDecoratePaperSize},
    {kString_CustomPrintSize, 12, kDecoratePaperSize},
    {kString_CustomPrintSize2, 12, kDecoratePaperSize},
    {kString_UnitMillimetre, 0, kDecorateUnitName},
    {kString_UnitInch, 0, kDecorateUnitName},
    {kString_ModuleText1, 0, kDecorateByModule},
    {kString_ModuleText2, 0, kDecorateByModule},
    {kString_ModuleText3, 0, kDecorateByModule},
    {kString_ModuleText4, 0, kDecorateByModule},
    {kString_ModuleText5, 0, kDecorateByModule},
    {kString_ModuleText6, 0, kDecorateByModule},
    {kString_ModuleText7, 0, kDecorateByModule},
    {kString_ModuleText8, 0, kDecorateByModule},
    {kString_ModuleText9, 0, kDecorateByModule},
    {kString_ModuleText10, 0, kDecorateByModule},
    {kString_ModuleText11, 0, kDecorateByModule},
    {kString_ModuleText12, 0, kDecorateByModule},
    {kString_ModuleText13, 0, kDecorateByModule},
    {kString_ModuleText14, 0, kDecorateByModule},
    {kString_ModuleText15, 0, kDecorateByModule},
    {kString_ModuleText16, 0, kDecorateByModule},
    {kString_LengthRange, 0, kDecorateSizeRange},
    {kString_LengthRange2, 0, kDecorateSizeRange},
    {kString_WidthRange, 0, kDecorateSizeRange},
    {kString_WidthRange2, 0, kDecorateSizeRange},
    {kString_CustomMedia1Name, kSetting_wdmCustomMedia1Name, kDecorateCustomMedia},
    {kString_CustomMedia2Name, kSetting_wdmCustomMedia2Name, kDecorateCustomMedia},
    {kString_CustomMedia3Name, kSetting_wdmCustomMedia3Name, kDecorateCustomMedia},
    {kString_CustomMedia4Name, kSetting_wdmCustomMedia4Name, kDecorateCustomMedia},
    {kString_CustomMedia5Name, kSetting_wdmCustomMedia5Name, kDecorateCustomMedia},
    {kString_CustomMedia6Name, kSetting_wdmCustomMedia6Name, kDecorateCustomMedia},
    {kString_CustomMedia7Name, kSetting_wdmCustomMedia7Name, kDecorateCustomMedia},
    {kString_CustomMedia8Name, kSetting_wdmCustomMedia8Name, kDecorateCustomMedia},
    {kString_CustomMedia9Name, kSetting_wdmCustomMedia9Name, kDecorateCustomMedia},
    {kString_CustomMedia10Name, kSetting_wdmCustomMedia10Name, kDecorateCustomMedia},
    {kString_CustomMedia11Name, kSetting_wdmCustomMedia11Name, kDecorateCustomMedia},
    {kString_CustomMedia12Name, kSetting_wdmCustomMedia12Name, kDecorateCustomMedia},
    {kString_CustomMedia13Name, kSetting_wdmCustomMedia13Name, kDecorateCustomMedia},
    {kString_CustomMedia14Name, kSetting_wdmCustomMedia14Name, kDecorateCustomMedia},
    {kString_CustomMedia15Name, kSetting_wdmCustomMedia15Name, kDecorateCustomMedia},
    {kString_CustomMedia16Name, kSetting_wdmCustomMedia16Name, kDecorateCustomMedia},
    {0, 0, 0},
};

// Appends as much of text as fits, always terminated.
void AppendCut(WCHAR* buffer, int capacity, const WCHAR* text) {
  // Appending starts at the present end, so buffer must already be terminated and capacity must be
  // at least 1. One place is kept for the terminator: with "Tray 1" in a buffer of 8, appending
  // ":Upper" adds only the ":".
  int used = lstrlenW(buffer);
  // A null text counts as empty, and a buffer that is already full stays as it was.
  for (; text && *text && used < capacity - 1; ++text) buffer[used++] = *text;
  buffer[used] = 0;
}

// Both limits are themselves allowed: with limits 100 to 297, 50 becomes 100, 300 becomes 297 and
// 297 stays. Callers here pass the minimum before the maximum, the reverse of the order in which
// GetFreeSizeLimits fills them.
LONG Clamp(LONG value, LONG minimum, LONG maximum) {
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return value;
}

// Turns a name such as "Tray 1" into "Tray 1:Upper" when the setting's text is "Upper". The text
// is read into a heap scratch buffer first, since it may be longer than the room left after the
// name; AppendCut then cuts it to fit.
void DecorateSettingText(PrinterContext* context, LONG settingId, WCHAR* buffer, int capacity) {
  WCHAR* text = static_cast<WCHAR*>(AllocMem(kScratchChars * sizeof(WCHAR)));
  if (!text) return;
  // The colon is appended only once the text has been read, so a failed read leaves the plain name
  // without a dangling ":".
  if (GetItemTextById(context, static_cast<WORD>(settingId), text, kScratchChars)) {
    AppendCut(buffer, capacity, u":");
    AppendCut(buffer, capacity, text);
  }
  FreeMem(text);
}

// The metric flag comes from the caller, so that the unit matches the scale the caller formats its
// numbers with.
void LoadUnitName(PrinterContext* context, int metric, WCHAR* unit, int chars) {
  // Emptied before anything can fail: with no resource module the caller gets an empty unit, and
  // AppendPaperDimensions then drops the unit together with the space before it.
  unit[0] = 0;
  HMODULE module = GetResourceModule(context);
  if (module) LoadStringW(module, metric ? kString_UnitMillimetre : kString_UnitInch, unit, chars);
}

// Gets width and length from one of two sources, a stored free-size slot or the current custom
// paper or print size, and then appends them through one shared ending. The source is chosen by
// string id; the setting column of the table is not used for this kind.
void DecoratePaperSize(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity) {
  LONG width = 0;
  LONG length = 0;
  // The slot number is the distance from the first slot's id, so the ten ids must stay
  // consecutive: the id of kString_FreeSizeSlot3Name gives slot 3.
  if (stringId >= kString_FreeSizeSlot0Name && stringId <= kString_FreeSizeSlot9Name) {
    char name[64] = {};
    LONG tray = 0;
    LONG orientation = 0;
    // A slot that cannot be read leaves the loaded string without any dimensions.
    if (!ReadFreeSizeSlot(context, static_cast<int>(stringId - kString_FreeSizeSlot0Name), name, &width,
                          &length, &tray, &orientation))
      return;
    // The terminator is forced so that AnsiToWide gets an ended string even if the read filled all
    // 64 bytes.
    name[63] = 0;
    // A slot nobody named keeps the string's own name ("Custom size 1"): a bare size in the
    // list reads as a value without its choice.
    if (name[0]) AnsiToWide(buffer, name, capacity);
    // A tray and orientation without limits leave the stored size as it is.
    LONG maximum = 0;
    // Both limits are written anew by each successful call below, so the width's limits do not
    // carry over to the length.
    LONG minimum = 0;
    // The last argument picks the side: 0 asks for the width's limits, 1 for the length's.
    // DecorateSizeRange relies on the same convention.
    if (GetFreeSizeLimits(context, tray, orientation, &maximum, &minimum, 0))
      width = Clamp(width, minimum, maximum);
    if (GetFreeSizeLimits(context, tray, orientation, &maximum, &minimum, 1))
      length = Clamp(length, minimum, maximum);
  } else {
    // The ids left for this branch are the two paper and the two print strings, so whatever is not
    // paper is print. A new row of this kind with another id would show the print size.
    bool paper = stringId == kString_CustomPaperSize || stringId == kString_CustomPaperSize2;
    width = static_cast<LONG>(
        GetItemValue(context, paper ? kSetting_rdmPaperFreeSizeWidth : kSetting_rdmPrintFreeSizeWidth));
    length = static_cast<LONG>(
        GetItemValue(context, paper ? kSetting_rdmPaperFreeSizeLength : kSetting_rdmPrintFreeSizeLength));
  }
  // Read once and used for both the unit name and the number scale, so that the two cannot
  // disagree.
  int metric = IsMetricDisplay(context);
  WCHAR unit[kUnitNameChars + 1];
  LoadUnitName(context, metric, unit, kUnitNameChars + 1);
  // The stored sizes are converted to display units here, because AppendPaperDimensions only
  // places the decimal point and converts nothing.
  AppendPaperDimensions(buffer, capacity, GetItemInDisplayUnits(context, 0, width),
                        GetItemInDisplayUnits(context, 0, length), metric, unit,
                        IsCommaDecimalLanguage(context));
}

// Without a resource module the string is left as it is.
void DecorateUnitName(PrinterContext* context, WCHAR* buffer, int capacity) {
  // The module is tested before the call because LoadUnitName empties its buffer at once, which
  // would wipe out the string already loaded.
  if (GetResourceModule(context)) LoadUnitName(context, IsMetricDisplay(context), buffer, capacity);
}

// A metric limit of whole millimetres reads "10", not "10.0".
void FormatLimit(PrinterContext* context, LONG value, int metric, WCHAR* text) {
  // The scale gives the number of decimals: one for millimetres, two for inches. A converted value
  // of 105 thus reads "10.5" in metric and "1.05" in inches.
  FormatDecimal(text, metric ? 10 : 100, GetItemInDisplayUnits(context, 0, value), context);
  int length = lstrlenW(text);
  // Only a zero right after a separator is cut: "10.0" ends at its point and becomes "10", while
  // "10.5" and a separator-free "100" stay. The length test makes sure a digit is left before the
  // separator. Point and comma are both accepted, so the cut does not depend on the language.
  if (metric && length >= 3 && text[length - 1] == u'0' &&
      (text[length - 2] == u'.' || text[length - 2] == u','))
    text[length - 2] = 0;
}

// The loaded string is itself the format, with places for the minimum and the maximum. Page and
// setting values decide which tray and orientation the limits are taken for.
void DecorateSizeRange(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity) {
  WCHAR* format = static_cast<WCHAR*>(AllocMem(static_cast<DWORD>(capacity) * sizeof(WCHAR)));
  if (!format) return;
  // FillTwoTextFormat empties its output before it reads the format, so the format needs a copy of
  // its own; passing buffer as both would give an empty result.
  lstrcpynW(format, buffer, capacity);
  int metric = IsMetricDisplay(context);
  UINT_PTR page = context ? context->currentPageId : 0;
  // Only these two pages have a tray and orientation to take limits from. On other pages both
  // places show zero, written the way FormatLimit would show it in the same unit.
  if (page != kPage_RPD_IDD_DIALOG_FREESIZE && page != kPage_RPD_IDD_DIALOG_FREESIZE_INPUT) {
    const WCHAR* zero = metric ? u"0" : u"0.00";
    FillTwoTextFormat(buffer, capacity, format, zero, zero);
    FreeMem(format);
    return;
  }
  WORD traySetting = kSetting_wdmFreeSizeTray;
  WORD orientSetting = kSetting_wdmFreeSizeOrient;
  // The input page edits either the paper or the print size, told apart by wdmInputFreeSizeType; 1
  // is paper and other values are print. The other free-size page keeps the settings chosen above.
  if (page == kPage_RPD_IDD_DIALOG_FREESIZE_INPUT) {
    bool paper = GetItemValue(context, kSetting_wdmInputFreeSizeType) == 1;
    traySetting = paper ? kSetting_rdmPaperFreeSizeTray : kSetting_rdmPrintFreeSizeTray;
    orientSetting = paper ? kSetting_rdmPaperFreeSizeOrient : kSetting_rdmPrintFreeSizeOrient;
  }
  LONG maximum = 0;
  LONG minimum = 0;
  // The result is not tested: both limits start at 0, so one that the call leaves unset is shown
  // as zero.
  GetFreeSizeLimits(context, static_cast<LONG>(GetItemValue(context, traySetting)),
                    static_cast<LONG>(GetItemValue(context, orientSetting)), &maximum, &minimum,
                    (stringId == kString_LengthRange || stringId == kString_LengthRange2) ? 1 : 0);
  WCHAR minimumText[32];
  WCHAR maximumText[32];
  FormatLimit(context, minimum, metric, minimumText);
  FormatLimit(context, maximum, metric, maximumText);
  // The minimum fills the first "%s" and the maximum the second, so a translated format has to
  // name them in that order.
  FillTwoTextFormat(buffer, capacity, format, minimumText, maximumText);
  FreeMem(format);
}
}  // namespace

const StringDecorationRow* GetStringDecorationTable() { return kStringDecorationRows; }

// The scan is linear and stops at the end row, whose string id is 0; that id can therefore have no
// decoration. If an id stood in two rows, the later row would have no effect.
const StringDecorationRow* FindStringDecoration(LONG stringId) {
  if (stringId == 0) return nullptr;
  for (const StringDecorationRow* row = kStringDecorationRows; row->stringId != 0; ++row)
    if (row->stringId == stringId) return row;
  return nullptr;
}

// Passing 0 for decorate gives the bare resource text, which callers need when they examine the
// name itself.
void LoadResourceString(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity, int decorate) {
  // Without a resource DLL the text stays empty and is not decorated.
  if (LoadResourceText(context, stringId, buffer, capacity) && decorate)
    DecorateString(context, stringId, buffer, capacity);
}

void DecorateString(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity) {
  // The helpers index up to capacity - 1 without checking again, so a missing buffer or a capacity
  // below 1 has to stop here.
  if (!buffer || capacity <= 0) return;
  const StringDecorationRow* row = FindStringDecoration(static_cast<LONG>(stringId));
  if (!row) return;
  switch (row->kind) {
    case kDecorateSettingText:
      DecorateSettingText(context, row->settingId, buffer, capacity);
      break;
    case kDecoratePaperSize:
      DecoratePaperSize(context, stringId, buffer, capacity);
      break;
    case kDecorateUnitName:
      DecorateUnitName(context, buffer, capacity);
      break;
    case kDecorateByModule: {
      // The event carries the caller's buffer itself, so a module's change shows up directly in
      // the result. The parameter block lives on this stack frame and is valid only during the
      // broadcast.
      DecorateStringEventParams params = {stringId, buffer, static_cast<uint64_t>(capacity)};
      BroadcastModuleEvent(context, kModuleEventDecorateString, &params);
      break;
    }
    case kDecorateSizeRange:
      DecorateSizeRange(context, stringId, buffer, capacity);
      break;
    default:
      break;  // custom media names need build feature 12, which this build leaves out
  }
}

void AppendPaperDimensions(WCHAR* buffer, int capacity, LONG width, LONG length, int metric,
                           const WCHAR* unitName, int commaDecimal) {
  if (!buffer || capacity <= 0) return;
  // With 2100 by 2970 in tenths of a millimetre the texts are "210.0" and "297.0"; 850 in
  // hundredths of an inch gives "8.50".
  LONG scale = metric ? 10 : 100;
  WCHAR widthText[32];
  WCHAR lengthText[32];
  FormatDecimalText(widthText, scale, width, 0);
  FormatDecimalText(lengthText, scale, length, 0);
  // Holds the longest possible piece: two numbers of up to 31 characters, a unit of 16, and 8 more
  // for " (", " x ", the space before the unit, ")" and the terminator.
  constexpr int kPieceChars = 2 * 32 + kUnitNameChars + 8;
  // A space parts the name from its size and the number from its unit, so that the entry reads
  // "A4 (210.0 x 297.0 mm)" and not as one word.
  int named = buffer[0] != 0 && buffer[lstrlenW(buffer) - 1] != u' ';
  // Built apart from buffer so that the comma conversion below cannot touch a point in the name
  // already standing there.
  WCHAR piece[kPieceChars] = {};
  AppendCut(piece, kPieceChars, named ? u" (" : u"(");
  AppendCut(piece, kPieceChars, widthText);
  AppendCut(piece, kPieceChars, u" x ");
  AppendCut(piece, kPieceChars, lengthText);
  // Only the numbers take the comma: the unit name is the language's own text (an "in."
  // stays "in."), of at most 16 characters.
  if (commaDecimal) CommaDecimal(piece);
  // Added after the conversion, and cut to the length that the size of piece allows for.
  WCHAR unit[kUnitNameChars + 1] = {};
  if (unitName) lstrcpynW(unit, unitName, kUnitNameChars + 1);
  if (unit[0]) AppendCut(piece, kPieceChars, u" ");
  AppendCut(piece, kPieceChars, unit);
  AppendCut(piece, kPieceChars, u")");
  // If room runs out, the end of the dimensions is cut and the name before them is kept.
  AppendCut(buffer, capacity, piece);
}

void FillTwoTextFormat(WCHAR* buffer, int capacity, const WCHAR* format, const WCHAR* first,
                       const WCHAR* second) {
  if (!buffer || capacity <= 0) return;
  // Emptied before the format is tested, so a null format gives an empty string; format must not
  // overlap buffer.
  buffer[0] = 0;
  if (!format) return;
  // The format is a resource text, so it is never handed to the formatter: only its first
  // two "%s" take arguments, and any other directive is left as text.
  const WCHAR* texts[2] = {first ? first : u"", second ? second : u""};
  int used = 0;
  int next = 0;
  // Characters beyond the capacity are dropped one by one while the scan runs on, which leaves
  // used at most capacity - 1 and the final terminator inside the buffer.
  auto put = [&](WCHAR c) {
    if (used < capacity - 1) buffer[used++] = c;
  };
  for (const WCHAR* at = format; *at; ++at) {
    // A third "%s" fails the count test and is copied as it stands.
    if (at[0] == u'%' && at[1] == u's' && next < 2) {
      for (const WCHAR* t = texts[next++]; *t; ++t) put(*t);
      ++at;
      continue;
    }
    // A doubled percent comes out as one. Skipping its first half here also keeps "%%s" from
    // taking an argument: it gives the text "%s".
    if (at[0] == u'%' && at[1] == u'%') ++at;
    put(*at);
  }
  buffer[used] = 0;
}
