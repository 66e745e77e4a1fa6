#include "foundation/resource_strings.h"

#include "description/image_cache.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/number_format.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "modules/feature_modules.h"
#include "settings/derived_settings.h"
#include "settings/item_store.h"
#include "settings/length_units.h"

namespace {
constexpr LONG kFirstSlotString = 109;  // custom-size slots 0-9 name strings 109-118
constexpr LONG kLastSlotString = 118;
constexpr UINT kMetricUnitString = 153;
constexpr UINT kInchUnitString = 154;
constexpr int kUnitNameChars = 16;
constexpr int kScratchChars = 1025;

constexpr UINT_PTR kFreeSizeListPage = 1017;
constexpr UINT_PTR kFreeSizeInputPage = 1041;

enum : WORD {
  kPaperFreeSizeWidth = 340,
  kPaperFreeSizeLength = 341,
  kPaperFreeSizeTray = 342,
  kPaperFreeSizeOrient = 343,
  kPrintFreeSizeWidth = 344,
  kPrintFreeSizeLength = 345,
  kPrintFreeSizeTray = 346,
  kPrintFreeSizeOrient = 347,
  kFreeSizeTray = 938,
  kFreeSizeOrient = 939,
  kInputFreeSizeType = 1048,
};

// Rows in kind order; within a kind the string ids ascend. The setting column of kind 2 only
// numbers its rows (slots 1-10, then the paper size and the print size).
const StringDecorationRow kStringDecorationRows[kStringDecorationRowCount + 1] = {
    {29, 1495, 1},    {30, 1496, 1},    {31, 1497, 1},    {32, 1498, 1},    {33, 1499, 1},
    {34, 1500, 1},    {35, 1501, 1},    {36, 1502, 1},    {37, 1503, 1},    {813, 1495, 1},
    {814, 1496, 1},   {815, 1497, 1},   {816, 1498, 1},   {817, 1499, 1},   {818, 1500, 1},
    {819, 1501, 1},   {820, 1502, 1},   {821, 1503, 1},   {50017, 1495, 1}, {50018, 1496, 1},
    {50019, 1497, 1}, {50020, 1498, 1}, {50021, 1499, 1}, {50022, 1500, 1}, {50023, 1501, 1},
    {50024, 1502, 1}, {50025, 1503, 1}, {109, 1, 2},      {110, 2, 2},      {111, 3, 2},
    {112, 4, 2},      {113, 5, 2},      {114, 6, 2},      {115, 7, 2},      {116, 8, 2},
    {117, 9, 2},      {118, 10, 2},     {752, 11, 2},     {13379, 11, 2},   {753, 12, 2},
    {13383, 12, 2},   {153, 0, 3},      {154, 0, 3},      {565, 0, 4},      {566, 0, 4},
    {567, 0, 4},      {568, 0, 4},      {569, 0, 4},      {570, 0, 4},      {571, 0, 4},
    {572, 0, 4},      {573, 0, 4},      {574, 0, 4},      {575, 0, 4},      {576, 0, 4},
    {577, 0, 4},      {578, 0, 4},      {579, 0, 4},      {580, 0, 4},      {13273, 0, 5},
    {13274, 0, 5},    {13275, 0, 5},    {13276, 0, 5},    {13708, 1554, 6}, {13709, 1555, 6},
    {13710, 1556, 6}, {13711, 1557, 6}, {13712, 1558, 6}, {13713, 1559, 6}, {13714, 1560, 6},
    {13715, 1561, 6}, {13716, 1562, 6}, {13717, 1563, 6}, {13718, 1564, 6}, {13719, 1565, 6},
    {13720, 1566, 6}, {13721, 1567, 6}, {13722, 1568, 6}, {13723, 1569, 6}, {0, 0, 0},
};

// Appends as much of text as fits, always terminated.
void AppendCut(WCHAR* buffer, int capacity, const WCHAR* text) {
  int used = lstrlenW(buffer);
  for (; text && *text && used < capacity - 1; ++text) buffer[used++] = *text;
  buffer[used] = 0;
}

LONG Clamp(LONG value, LONG minimum, LONG maximum) {
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return value;
}

void DecorateSettingText(PrinterContext* context, LONG settingId, WCHAR* buffer, int capacity) {
  WCHAR* text = static_cast<WCHAR*>(AllocMem(kScratchChars * sizeof(WCHAR)));
  if (!text) return;
  if (GetItemTextById(context, static_cast<WORD>(settingId), text, kScratchChars)) {
    AppendCut(buffer, capacity, u":");
    AppendCut(buffer, capacity, text);
  }
  FreeMem(text);
}

void LoadUnitName(PrinterContext* context, int metric, WCHAR* unit, int chars) {
  unit[0] = 0;
  HMODULE module = GetResourceModule(context);
  if (module) LoadStringW(module, metric ? kMetricUnitString : kInchUnitString, unit, chars);
}

void DecoratePaperSize(PrinterContext* context, LONG stringId, WCHAR* buffer, int capacity) {
  LONG width = 0;
  LONG length = 0;
  if (stringId >= kFirstSlotString && stringId <= kLastSlotString) {
    char name[64] = {};
    LONG tray = 0;
    LONG orientation = 0;
    if (!ReadFreeSizeSlot(context, stringId - kFirstSlotString, name, &width, &length, &tray, &orientation))
      return;
    name[63] = 0;
    AnsiToWide(buffer, name, capacity);
    // A tray and orientation without limits leave the stored size as it is.
    LONG maximum = 0;
    LONG minimum = 0;
    if (GetFreeSizeLimits(context, tray, orientation, &maximum, &minimum, 0))
      width = Clamp(width, minimum, maximum);
    if (GetFreeSizeLimits(context, tray, orientation, &maximum, &minimum, 1))
      length = Clamp(length, minimum, maximum);
  } else {
    bool paper = stringId == 752 || stringId == 13379;
    width = static_cast<LONG>(GetItemValue(context, paper ? kPaperFreeSizeWidth : kPrintFreeSizeWidth));
    length = static_cast<LONG>(GetItemValue(context, paper ? kPaperFreeSizeLength : kPrintFreeSizeLength));
  }
  int metric = IsMetricDisplay(context);
  WCHAR unit[kUnitNameChars + 1];
  LoadUnitName(context, metric, unit, kUnitNameChars + 1);
  AppendPaperDimensions(buffer, capacity, GetItemInDisplayUnits(context, 0, width),
                        GetItemInDisplayUnits(context, 0, length), metric, unit,
                        IsCommaDecimalLanguage(context));
}

// Without a resource module the string is left as it is.
void DecorateUnitName(PrinterContext* context, WCHAR* buffer, int capacity) {
  if (GetResourceModule(context)) LoadUnitName(context, IsMetricDisplay(context), buffer, capacity);
}

// A metric limit of whole millimetres reads "10", not "10.0".
void FormatLimit(PrinterContext* context, LONG value, int metric, WCHAR* text) {
  FormatDecimal(text, metric ? 10 : 100, GetItemInDisplayUnits(context, 0, value), context);
  int length = lstrlenW(text);
  if (metric && length >= 3 && text[length - 1] == u'0' &&
      (text[length - 2] == u'.' || text[length - 2] == u','))
    text[length - 2] = 0;
}

void DecorateSizeRange(PrinterContext* context, LONG stringId, WCHAR* buffer, int capacity) {
  WCHAR* format = static_cast<WCHAR*>(AllocMem(static_cast<DWORD>(capacity) * sizeof(WCHAR)));
  if (!format) return;
  lstrcpynW(format, buffer, capacity);
  int metric = IsMetricDisplay(context);
  UINT_PTR page = context ? context->currentPageId : 0;
  if (page != kFreeSizeListPage && page != kFreeSizeInputPage) {
    const WCHAR* zero = metric ? u"0" : u"0.00";
    FillTwoTextFormat(buffer, capacity, format, zero, zero);
    FreeMem(format);
    return;
  }
  WORD traySetting = kFreeSizeTray;
  WORD orientSetting = kFreeSizeOrient;
  if (page == kFreeSizeInputPage) {
    bool paper = GetItemValue(context, kInputFreeSizeType) == 1;
    traySetting = paper ? kPaperFreeSizeTray : kPrintFreeSizeTray;
    orientSetting = paper ? kPaperFreeSizeOrient : kPrintFreeSizeOrient;
  }
  LONG maximum = 0;
  LONG minimum = 0;
  GetFreeSizeLimits(context, static_cast<LONG>(GetItemValue(context, traySetting)),
                    static_cast<LONG>(GetItemValue(context, orientSetting)), &maximum, &minimum,
                    (stringId == 13273 || stringId == 13274) ? 1 : 0);
  WCHAR minimumText[32];
  WCHAR maximumText[32];
  FormatLimit(context, minimum, metric, minimumText);
  FormatLimit(context, maximum, metric, maximumText);
  FillTwoTextFormat(buffer, capacity, format, minimumText, maximumText);
  FreeMem(format);
}
}  // namespace

const StringDecorationRow* GetStringDecorationTable() { return kStringDecorationRows; }

const StringDecorationRow* FindStringDecoration(LONG stringId) {
  if (stringId == 0) return nullptr;
  for (const StringDecorationRow* row = kStringDecorationRows; row->stringId != 0; ++row)
    if (row->stringId == stringId) return row;
  return nullptr;
}

HMODULE GetResourceModuleAt(PrinterContext* context, const WCHAR* path) {
  if (!context) return nullptr;
  if (context->resourceModule) return context->resourceModule;
  // A failed load keeps the slot empty, so the next call tries again.
  if (!path || !path[0]) return nullptr;
  context->resourceModule = LoadLibraryW(path);
  return context->resourceModule;
}

HMODULE GetResourceModule(PrinterContext* context) {
  if (!context) return nullptr;
  if (context->resourceModule) return context->resourceModule;
  return GetResourceModuleAt(context, ResourceDllPath(context, GetImageUiResDllName(context)));
}

PrinterContext* ReleaseResourceModules(PrinterContext* context) {
  if (!context) return context;
  if (context->resourceModule) FreeLibrary(context->resourceModule);
  if (context->secondResourceModule) FreeLibrary(context->secondResourceModule);
  context->resourceModule = nullptr;
  context->secondResourceModule = nullptr;
  return context;
}

void LoadResourceString(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity, int decorate) {
  if (!buffer || capacity <= 0) return;
  buffer[0] = 0;
  HMODULE module = GetResourceModule(context);
  if (!module) return;
  LoadStringW(module, stringId, buffer, capacity);
  if (decorate) DecorateString(context, stringId, buffer, capacity);
}

void DecorateString(PrinterContext* context, UINT stringId, WCHAR* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  const StringDecorationRow* row = FindStringDecoration(static_cast<LONG>(stringId));
  if (!row) return;
  switch (row->kind) {
    case kDecorateSettingText:
      DecorateSettingText(context, row->settingId, buffer, capacity);
      break;
    case kDecoratePaperSize:
      DecoratePaperSize(context, row->stringId, buffer, capacity);
      break;
    case kDecorateUnitName:
      DecorateUnitName(context, buffer, capacity);
      break;
    case kDecorateByModule: {
      DecorateStringEventParams params = {stringId, buffer};
      BroadcastModuleEvent(context, kModuleEventDecorateString, &params);
      break;
    }
    case kDecorateSizeRange:
      DecorateSizeRange(context, row->stringId, buffer, capacity);
      break;
    default:
      break;  // custom media names need build feature 12, which this build leaves out
  }
}

void AppendPaperDimensions(WCHAR* buffer, int capacity, LONG width, LONG length, int metric,
                           const WCHAR* unitName, int commaDecimal) {
  if (!buffer || capacity <= 0) return;
  LONG scale = metric ? 10 : 100;
  WCHAR widthText[32];
  WCHAR lengthText[32];
  FormatDecimalText(widthText, scale, width, 0);
  FormatDecimalText(lengthText, scale, length, 0);
  constexpr int kPieceChars = 2 * 32 + kUnitNameChars + 8;
  WCHAR piece[kPieceChars] = u"(";
  AppendCut(piece, kPieceChars, widthText);
  AppendCut(piece, kPieceChars, u" x ");
  AppendCut(piece, kPieceChars, lengthText);
  // Only the numbers take the comma: the unit name is the language's own text (an "in."
  // stays "in."), of at most 16 characters.
  if (commaDecimal) CommaDecimal(piece);
  WCHAR unit[kUnitNameChars + 1] = {};
  if (unitName) lstrcpynW(unit, unitName, kUnitNameChars + 1);
  AppendCut(piece, kPieceChars, unit);
  AppendCut(piece, kPieceChars, u")");
  AppendCut(buffer, capacity, piece);
}

void FillTwoTextFormat(WCHAR* buffer, int capacity, const WCHAR* format, const WCHAR* first,
                       const WCHAR* second) {
  if (!buffer || capacity <= 0) return;
  buffer[0] = 0;
  if (!format) return;
  // The format is a resource text, so it is never handed to the formatter: only its first
  // two "%s" take arguments, and any other directive is left as text.
  const WCHAR* texts[2] = {first ? first : u"", second ? second : u""};
  int used = 0;
  int next = 0;
  auto put = [&](WCHAR c) {
    if (used < capacity - 1) buffer[used++] = c;
  };
  for (const WCHAR* at = format; *at; ++at) {
    if (at[0] == u'%' && at[1] == u's' && next < 2) {
      for (const WCHAR* t = texts[next++]; *t; ++t) put(*t);
      ++at;
      continue;
    }
    if (at[0] == u'%' && at[1] == u'%') ++at;
    put(*at);
  }
  buffer[used] = 0;
}
