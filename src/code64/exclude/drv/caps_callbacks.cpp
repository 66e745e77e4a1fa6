/*
 * Answers capability queries about the printer and its settings. An id is found by binary search
 * in kCapsKinds, and the row's kind makes CapsByKind either read the answer from the shared
 * settings services or call the row's own function. Where a function here fills a list itself,
 * null data means count only, so a caller asks once for the size and again with a buffer. Several
 * functions change the live settings to see what would then be offered, and put them back through
 * an image copy or a snapshot before returning. Some answers build on others through Ask, which
 * goes through the same table.
 */
#include "drv/caps_callbacks.h"

#include <cstring>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "drv/api_levels.h"
#include "drv/api_support.h"
#include "drv/caps_lists.h"
#include "foundation/alloc.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "foundation/registry_values.h"
#include "foundation/text_checks.h"
#include "persistence/device_store.h"
#include "persistence/lists/user_lists.h"
#include "settings/capabilities/capabilities.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/locks/setting_locks.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/decorated_strings.h"
#include "settings/services/option_names.h"
#include "settings/values/command_values.h"
#include "settings/values/value_checks.h"
#include "tables/api_tables.h"
#include "tables/model_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/codepage.h"

namespace {

// Names are laid out back to back in slots of this width, so a names buffer needs 64 bytes for
// each counted entry.
constexpr int kNameEntryBytes = 64;
constexpr int kPresetNameChars = 260;
constexpr int kStampNameFieldBytes = 33;
constexpr int kUserSetNameFieldBytes = 33;
// A stored macro value less 32 is its index in the quality list: value 34 loads entry 2.
constexpr int kMacroValueToSet = 32;
// Profiles have no option value of their own and are reported as 200 plus their index, so the
// third one is 202.
constexpr DWORD kMatchingProfileBase = 200;
// Added after the collected colour modes when bit 2 of the API switches is set.
constexpr DWORD kAnyMode = 255;
constexpr WORD kEditPage = 1003;
constexpr WORD kOverlayButton = 2407;
constexpr WORD kTextStampDialog = 1022;
constexpr WORD kTextStampTwoPlane = 2878;
constexpr WORD kImageStampDialog = 1023;
constexpr WORD kImageStampTwoPlane = 2879;
constexpr WORD kAuthenticationPage = 4019;
constexpr WORD kTonerSavePageA = 1006;
constexpr WORD kTonerSavePageB = 1029;
constexpr DWORD kNupPostKindBoth = 9;
constexpr DWORD kWatermarkKinds[] = {1, 2, 3, 128};

int32_t Flag(bool yes) { return yes ? 1 : 0; }
DWORD* Values(void* data) { return static_cast<DWORD*>(data); }
// Null stays null at every offset, so a count-only query remains count-only when a list is
// continued behind entries already counted.
DWORD* At(void* data, int32_t index) { return data ? static_cast<DWORD*>(data) + index : nullptr; }
char* Entry(void* data, int32_t index, int width) {
  return static_cast<char*>(data) + static_cast<size_t>(index) * static_cast<size_t>(width);
}
int32_t ValueOf(PrinterContext* context, WORD settingId) {
  return static_cast<int32_t>(GetItemValue(context, settingId));
}

// The answer of another capability id, without the dispatcher's checks.
int32_t Ask(PrinterContext* context, DWORD id, void* data) {
  // Unknown and disabled ids both answer 0, so callers can use the result directly as a yes or no.
  // A kSpecial row must carry a function, because it is called here without a test.
  const CapsKindRow* row = FindCapsKindRow(id);
  if (!row || row->kind == CapsKind::kDisabled) return 0;
  return row->kind == CapsKind::kSpecial ? row->special(context, id, data) : CapsByKind(context, id, data);
}

// Option code 0 tests the setting's own node rather than one option. The default of 1 refuses a
// disabled setting but lets a hidden one pass.
int Selectable(PrinterContext* context, WORD settingId, int tests = 1) {
  return IsSettingSelectable(context, settingId, 0, tests);
}

// The groups of the load-share choices an enable found offered, in table order.
int LoadShareGroups(const PrinterContext* context, DWORD* groups) {
  // Table rows and availability marks are read with the same index, so both must keep the same
  // order. Offered groups are packed without gaps: if only choices 0 and 3 are available,
  // groups[0] and groups[1] are filled and 2 is returned.
  const LoadShareChoiceRow* rows = GetLoadShareChoiceTable();
  int count = 0;
  for (int i = 0; i < kLoadShareChoiceCount; ++i) {
    if (!isLoadShareChoiceAvailable(context, i)) continue;
    if (groups) groups[count] = rows[i].group;
    ++count;
  }
  return count;
}

// Converts text into a fixed-width ANSI entry, cutting at a character boundary so that the
// entry keeps its terminator; false when nothing converts.
bool ToAnsiEntry(const WCHAR* text, char* entry, int width) {
  if (width < 1) return false;
  // The whole slot is cleared first, so no old bytes follow a short name and an empty or
  // unconvertible text leaves a blank entry.
  std::memset(entry, 0, static_cast<size_t>(width));
  if (!text[0]) return true;
  // Four bytes for each of 260 characters plus a terminator. The text is converted whole before it
  // is cut, since WideCharToMultiByte fails on a buffer that is too small instead of shortening
  // the text.
  char converted[4 * kPresetNameChars + 4] = {};
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, converted, sizeof converted, nullptr, nullptr) <= 0)
    return false;
  // The last byte of the cleared slot is never written and stays the terminator: a 64-byte entry
  // takes at most 63 bytes of text.
  CopyAnsiAtMost(entry, converted, static_cast<size_t>(width - 1));
  return true;
}

// The option code of a stored value in the setting's description list, or 0.
WORD OptionCodeOfValue(PrinterContext* context, WORD settingId, DWORD value) {
  return static_cast<WORD>(findOptionCodeByValue(context, settingId, value));
}

// The names of the collected values of a setting: each option named as the sheets name it
// (source 0), or its code's own string (source 1).
int32_t OptionNames(PrinterContext* context, WORD settingId, void* data, int width, int source) {
  // The values are counted, collected into a buffer of that size, and each is turned back into its
  // option code to find a name.
  LONG count = CollectEnabledOptionValues(context, nullptr, settingId);
  // No values at all is answered as -1, the same as a failure. Callers that want an empty list
  // must turn it into 0 themselves.
  if (count <= 0) return -1;
  if (!data) return count;
  auto* values = static_cast<DWORD*>(AllocMem(static_cast<DWORD>(count) * sizeof(DWORD)));
  auto* work = static_cast<WCHAR*>(AllocMem(kWorkStringChars * sizeof(WCHAR)));
  int32_t result = -1;
  // The second pass must find as many values as the first, because both the local buffer and the
  // caller's slots were sized by that count.
  if (values && work && CollectEnabledOptionValues(context, values, settingId) == count) {
    result = count;
    for (LONG i = 0; i < count; ++i) {
      UINT code = OptionCodeOfValue(context, settingId, values[i]);
      if (source == 0)
        LoadOptionName(context, settingId, code, work, kWorkStringChars, 1);
      else
        LoadResourceString(context, code, work, kWorkStringChars, 1);
      // Here the name has to fit the slot with its terminator. One that does not makes the whole
      // answer -1, though the remaining slots are still filled.
      if (WideCharToMultiByte(CP_ACP, 0, work, -1, Entry(data, i, width), width, nullptr, nullptr) <= 0)
        result = -1;
    }
  }
  FreeMem(values);
  FreeMem(work);
  return result;
}

int32_t RangeEdge(PrinterContext* context, int service, int edge) {
  LONG value = 0;
  LONG* out[4] = {};
  // Only the wanted edge gets an address and the other three stay null, so one call serves any
  // edge. The edge must be 0 to 3, as it indexes the array.
  out[edge] = &value;
  int ok = 0;
  // Each service fills {min1, max1, min2, max2}; edge counts max1, min1, max2, min2.
  LONG* min1 = out[1];
  LONG* max1 = out[0];
  LONG* min2 = out[3];
  LONG* max2 = out[2];
  switch (service) {
    case kMarginRanges:
      ok = GetMarginRanges(context, min1, max1, min2, max2);
      break;
    case kShiftMarginRanges:
      ok = GetShiftMarginRanges(context, min1, max1, min2, max2);
      break;
    default:
      ok = GetCreepMarginRanges(context, min1, max1, min2, max2);
      break;
  }
  if (!ok) return -1;
  // Shift margins run below 0: the magnitude is converted and the sign kept.
  auto magnitude = static_cast<DWORD>(value < 0 ? -static_cast<int64_t>(value) : value);
  // The conversion takes an unsigned amount, hence the detour over the magnitude; the 64-bit
  // negation keeps even the lowest LONG from overflowing. A value of -1200 is converted as 1200
  // and then negated.
  auto shown = static_cast<int32_t>(ConvertToDisplayUnits(1, magnitude, 1200));
  return value < 0 ? -shown : shown;
}

int32_t SignedRange(PrinterContext* context, DWORD id, WORD settingId, int source, void* data) {
  // The low bit of the id picks the end of the range, so each pair of ids must have the maximum on
  // the odd one and the minimum on the even one.
  bool maximum = (id & 1) != 0;
  LONG raw = 0;
  if (source == 0) {
    // The table ends at a row with setting id 0. The loop does not stop at a match, so the last
    // matching row counts, and a setting without a row keeps 0.
    for (const AdjustRangeRow* row = GetAdjustRangeTable(); row && row->settingId; ++row)
      if (static_cast<WORD>(row->settingId) == settingId) raw = maximum ? row->metricMax : row->metricMin;
  } else {
    LONG low = 0;
    LONG high = 0;
    if (!GetNumericRange(context, settingId, &low, &high)) return -1;
    raw = maximum ? high : low;
  }
  LONG shown = raw ? GetItemInDisplayUnits(context, 0, raw) : 0;
  // Sign and size are returned apart: the result is the magnitude, and data receives 1 for a
  // positive value or 0 otherwise. A limit of -5 gives 5 with data[0] at 0.
  if (data) Values(data)[0] = shown > 0 ? 1 : 0;
  return shown < 0 ? -shown : shown;
}

// The value data of a setting's description node, or null.
const void* ValueData(PrinterContext* context, WORD settingId) {
  const DescItem* node = DescItemNode(settingId, context);
  return node ? ImgRead(node).values : nullptr;
}

int32_t NumericEdge(PrinterContext* context, WORD settingId, bool minimum) {
  const void* values = ValueData(context, settingId);
  // Without value data the answer is 65535. Otherwise only the low 16 bits of the bound are kept,
  // so the result lies between 0 and 65535.
  if (!values) return 65535;
  NumericRange range = ImgLoad<NumericRange>(values);
  return (minimum ? range.minimum : range.maximum) & 0xFFFF;
}

bool DuplexLocked(PrinterContext* context) {
  // The lock itself is consulted only in builds that have the lock feature switched on.
  return IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsDuplexLocked(context);
}

// Enabled values where -1 counts as none.
int32_t EnabledOrNone(PrinterContext* context, WORD settingId, void* data) {
  LONG count = GetEnabledOptionValues(context, static_cast<DWORD*>(data), settingId);
  // Callers add this to a running count, which a -1 would silently shorten by one entry.
  return count < 0 ? 0 : count;
}

// Runs read with rdmAdjustMode at 0 when it is 1, and puts the 1 back.
template <class Read>
int32_t WithAdjustModeOff(PrinterContext* context, Read read) {
  // Only the value 1 is replaced. With any other value the read runs on the settings as they are
  // and nothing is written.
  bool wasOne = ValueOf(context, kSetting_rdmAdjustMode) == 1;
  if (wasOne) SetItemValue(context, kSetting_rdmAdjustMode, 0);
  int32_t result = read();
  if (wasOne) SetItemValue(context, kSetting_rdmAdjustMode, 1);
  return result;
}

// The enumerations a names row reads its stored values and names from.
ValueCodeEnumeration CodesOf(int32_t source) {
  // The lambda ignores the WORD it is handed and passes 0 to GetBins. NamesOf must branch on the
  // same sources in the same way, or names would be paired with values from another enumeration.
  if (source == kNamesOfBins) return [](PrinterContext* c, WORD* out, WORD) { return GetBins(c, out, 0); };
  return source == kNamesOfPapers ? GetPapers : enumerateValueCodes;
}
ValueNameEnumeration NamesOf(int32_t source) {
  if (source == kNamesOfBins)
    return [](PrinterContext* c, WCHAR* out, int width, WORD) { return GetBinNames(c, out, width, 0); };
  return source == kNamesOfPapers ? GetPaperNames : enumerateValueNames;
}

}  // namespace

const CapsKindRow* FindCapsKindRow(DWORD id) {
  // The search halves the table each round, so kCapsKinds must stay sorted by ascending id. A row
  // out of order can become unreachable, and its capability would then answer 0.
  int low = 0;
  int high = kCapsKindRows - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    if (kCapsKinds[middle].id == id) return &kCapsKinds[middle];
    if (kCapsKinds[middle].id < id)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return nullptr;
}

int32_t CapsByKind(PrinterContext* context, DWORD id, void* data) {
  const CapsKindRow* row = FindCapsKindRow(id);
  if (!row) return 0;
  // The meaning of a and b depends on the row's kind: a may be a constant, a level, a test mask, a
  // slot width or a service number.
  WORD setting = row->setting;
  switch (row->kind) {
    case CapsKind::kConstant:
      return row->a;
    case CapsKind::kLevelAtLeast:
      return Flag(currentApiLevel() >= row->a);
    case CapsKind::kAvailable:
      return Flag(IsSettingAvailable(context, 0, setting) != 0);
    case CapsKind::kSelectable:
      return Selectable(context, setting, row->a);
    case CapsKind::kCommandValues: {
      // A list an application reads beside its names (the next id) holds only named values.
      const CapsKindRow* names = FindCapsKindRow(id + 1);
      // The following id must be a names row for the same setting. Only then is the list limited
      // to named values, using that row's enumeration so that both lists drop the same entries.
      if (!names || names->kind != CapsKind::kCommandNames || names->setting != setting)
        return capsItemValueList(context, setting, Values(data));
      return capsNamedValueList(context, setting, Values(data), CodesOf(names->b));
    }
    case CapsKind::kCommandNames:
      // The same value list that the kCommandValues case returns drives the names, which keeps
      // entry i of both lists about the same value.
      return capsItemValueNames(context, setting, static_cast<char*>(data), row->a, capsNamedValueList,
                                CodesOf(row->b), NamesOf(row->b));
    // The trays and media as the sheets offer them, by the values a DEVMODE stores: their
    // command values are the printer's words, which an application cannot set.
    case CapsKind::kOfferedValues:
      return capsOfferedValueList(context, setting, Values(data), CodesOf(row->b));
    case CapsKind::kOfferedNames:
      return capsItemValueNames(context, setting, static_cast<char*>(data), row->a, capsOfferedValueList,
                                CodesOf(row->b), NamesOf(row->b));
    case CapsKind::kEnabledValues:
      // The raw count is passed on, including a negative one; EnabledOrNone is the variant that
      // turns that into 0.
      return GetEnabledOptionValues(context, Values(data), setting);
    case CapsKind::kCollectedValues:
      return CollectEnabledOptionValues(context, data, setting);
    case CapsKind::kOptionNames:
      return OptionNames(context, setting, data, row->a, row->b);
    case CapsKind::kRangeEdge:
      return RangeEdge(context, row->a, row->b);
    case CapsKind::kSignedRange:
      return SignedRange(context, id, setting, row->a, data);
    case CapsKind::kValueDataWord: {
      const void* values = ValueData(context, setting);
      return values ? ImgLoad<WORD>(values, sizeof(WORD)) : 0;
    }
    case CapsKind::kNumericEdge:
      // An a of 1 asks for the minimum, and any other value for the maximum.
      return NumericEdge(context, setting, row->a == 1);
    case CapsKind::kValueNonZero:
      return Flag(ValueOf(context, setting) != 0);
    case CapsKind::kApiFunc1:
      // Both conditions must hold: the API level has reached b, and at least one of the bits in
      // mask a is set.
      return Flag(currentApiLevel() >= row->b && apiFunc1Any(context, static_cast<DWORD>(row->a)));
    case CapsKind::kSpecial:
      return row->special ? row->special(context, id, data) : 0;
    case CapsKind::kDisabled:
      return 0;
  }
  return 0;
}

int32_t CapsColorModel(PrinterContext* context, DWORD, void*) {
  // Machines whose type value is not 1 answer 0 at once. When colour is locked, the lock's own
  // value decides, and only 2 still counts as colour.
  if (ValueOf(context, kSetting_rdmMachineTypeColor) != 1) return 0;
  if (IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsColorLocked(context))
    return Flag(ValueOf(context, kSetting_wdmLock008Info) == 2);
  return 1;
}

int32_t CapsLandscape(PrinterContext* context, DWORD, void*) { return Flag(GetLandscapeAngle(context) != 0); }

int32_t CapsPaperIds(PrinterContext* context, DWORD, void* data) {
  return listCodesToInts(context, Values(data), kSetting_dmPaperSize, GetPapers);
}

int32_t CapsPaperNames(PrinterContext* context, DWORD, void* data) {
  return namesToAnsi(context, static_cast<char*>(data), kNameEntryBytes, kSetting_dmPaperSize, GetPaperNames);
}

int32_t CapsPaperSizes(PrinterContext* context, DWORD, void* data) {
  return GetPaperSizes(context, static_cast<PaperSizePair*>(data), kSetting_dmPaperSize);
}

int32_t CapsCustomExtent(PrinterContext* context, DWORD id, void* data) {
  SHORT extent[2] = {};
  // Id 13 asks for the largest extent and any other id for the smallest. The two SHORTs go to
  // data, while the packed form is the result.
  DWORD packed = GetCustomSizeExtent(context, extent, id == 13 ? kCustomExtentMaximum : kCustomExtentMinimum);
  if (data) std::memcpy(data, extent, sizeof extent);
  return static_cast<int32_t>(packed);
}

int32_t CapsMaxCopies(PrinterContext* context, DWORD, void*) { return GetMaxCopies(context); }

int32_t CapsPrintMethods(PrinterContext* context, DWORD, void* data) {
  // The installed state of both companion tools is refreshed in the context first, so that the
  // print methods are enumerated against the present state. These two writes are not undone.
  SetSheaferInstalled(context, static_cast<BYTE>(IsCompanionToolInstalled(kBinderTool, context) ? 1 : 0));
  SetEnvironmentByte(context, kSetting_rdmMGInstalled,
                     static_cast<BYTE>(IsCompanionToolInstalled(kPreviewTool, context) ? 1 : 0));
  return GetEnabledOptionValues(context, Values(data), kSetting_rdmPrnMethod);
}

int32_t CapsScaleTypes(PrinterContext* context, DWORD, void*) {
  LONG count = GetEnabledOptionValues(context, nullptr, kSetting_rdmScaleType);
  if (count < 0) return -1;
  if (count == 0) return 0;
  auto* values = static_cast<DWORD*>(AllocMem(static_cast<DWORD>(count) * sizeof(DWORD)));
  if (!values) return -1;
  int32_t result = -1;
  if (GetEnabledOptionValues(context, values, kSetting_rdmScaleType) == count) {
    result = 0;
    // One enabled value from 1 to 3 is enough: {0, 2} answers 1, while {0, 4} answers 0.
    for (LONG i = 0; i < count; ++i)
      if (values[i] >= 1 && values[i] <= 3) result = 1;
  }
  FreeMem(values);
  return result;
}

int32_t CapsScaleRange(PrinterContext* context, DWORD id, void* data) {
  SHORT minimum[2] = {};
  SHORT maximum[2] = {};
  if (!GetScaleRanges(context, minimum, maximum)) return -1;
  const SHORT* pair = id == 20 ? maximum : minimum;
  if (data) std::memcpy(data, pair, 2 * sizeof(SHORT));
  // The second value goes in the high word and the first in the low word: {25, 400} gives 400 *
  // 65536 + 25 = 26214425. Passing each through WORD keeps a negative SHORT from spilling its sign
  // into the other half.
  return static_cast<int32_t>((static_cast<DWORD>(static_cast<WORD>(pair[1])) << 16) |
                              static_cast<WORD>(pair[0]));
}

int32_t CapsCoverSort(PrinterContext* context, DWORD, void*) {
  return Selectable(context, kSetting_rdmFuncSelectCover) ? Flag(HasSortChoice(context) != 0) : 0;
}

int32_t CapsMarkTrays(PrinterContext* context, DWORD, void*) {
  if (!Selectable(context, kSetting_rdmFuncSelectMark)) return 0;
  // Capability 2 supplies the tray list, first as a count and then as values.
  int32_t count = Ask(context, 2, nullptr);
  if (count <= 0) return 0;
  auto* trays = static_cast<DWORD*>(AllocMem(static_cast<DWORD>(count) * sizeof(DWORD)));
  if (!trays) return -1;
  int others = 0;
  // At least two trays other than value 7 are needed: {7, 1} answers 0 and {7, 1, 2} answers 1. If
  // the count changed between the two calls nothing is counted and the answer is 0.
  if (Ask(context, 2, trays) == count)
    for (int32_t i = 0; i < count; ++i)
      if (trays[i] != 7) ++others;
  FreeMem(trays);
  return Flag(others > 1);
}

int32_t CapsDuplex(PrinterContext* context, DWORD, void*) {
  // A locked duplex answers 1 without asking whether the unit is installed.
  if (IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsDuplexLocked(context)) return 1;
  return Flag(IsDuplexUnitInstalled(context) != 0);
}

int32_t CapsWatermarkKinds(PrinterContext* context, DWORD, void* data) {
  // The answer of capability 31 gates the stamp queries: without it the kinds, ids and names are
  // all empty.
  if (!Ask(context, 31, nullptr)) return 0;
  int32_t count = 0;
  for (DWORD kind : kWatermarkKinds) {
    if (kind == 3 && !isControlAvailable(context, kEditPage, kOverlayButton, 1)) continue;
    if (kind == 128 && (currentApiLevel() < 3 || !apiFunc1Any(context, 1))) continue;
    // Writing at count rather than at the loop position keeps the list packed when a kind is
    // skipped. With neither kind 3 nor 128 usable, it holds 1 and 2.
    if (data) Values(data)[count] = kind;
    ++count;
  }
  return count;
}

int32_t CapsStampIds(PrinterContext* context, DWORD, void* data) {
  if (!Ask(context, 31, nullptr)) return 0;
  int stamps = GetStampCount(context);
  // One entry more than the stored stamps, because the scratch stamp always comes first.
  if (!data) return stamps + 1;
  Values(data)[0] = kScratchStamp;
  // SelectStamp loads each stamp into the live settings, so they are saved here and must be popped
  // before returning.
  PushDevmodeSnapshot(context);
  for (int i = 0; i < stamps; ++i) {
    SelectStamp(context, i);
    // Stored ids are reported one higher: rdmWmID 0 becomes 1.
    Values(data)[i + 1] = static_cast<DWORD>(ValueOf(context, kSetting_rdmWmID) + 1);
  }
  PopDevmodeSnapshot(context, 1);
  return stamps + 1;
}

int32_t CapsStampNames(PrinterContext* context, DWORD, void* data) {
  if (!Ask(context, 31, nullptr)) return 0;
  int stamps = GetStampCount(context);
  if (!data) return stamps + 1;
  // A blank name for the scratch stamp keeps these entries in step with the ids from CapsStampIds.
  std::memset(Entry(data, 0, kNameEntryBytes), 0, kNameEntryBytes);
  PushDevmodeSnapshot(context);
  WCHAR name[kStampNameFieldBytes + 1];
  for (int i = 0; i < stamps; ++i) {
    SelectStamp(context, i);
    int32_t kind = ValueOf(context, kSetting_rdmWmKind);
    // Cleared for each stamp, so one of another kind does not inherit the previous stamp's name.
    name[0] = 0;
    if (kind == 1 || kind == 128)
      GetItemTextById(context, kSetting_wdmWmCharName, name, kStampNameFieldBytes + 1);
    else if (kind == 2 || kind == 3)
      GetItemTextById(context, kSetting_wdmWmImageName, name, kStampNameFieldBytes + 1);
    // The result is not used: a name that cannot be converted leaves its entry blank and the list
    // goes on.
    ToAnsiEntry(name, Entry(data, i + 1, kNameEntryBytes), kNameEntryBytes);
  }
  PopDevmodeSnapshot(context, 1);
  return stamps + 1;
}

int32_t CapsShiftMargin(PrinterContext* context, DWORD, void*) {
  LONG maximum = 0;
  // Only the success of the service matters here; the value it writes is not read.
  return Flag(GetShiftMarginRanges(context, nullptr, nullptr, nullptr, &maximum) != 0);
}

int32_t CapsCompanionTool(PrinterContext* context, DWORD, void*) {
  return Flag(IsCompanionToolInstalled(kBinderTool, context) != 0);
}

int32_t CapsResolutions(PrinterContext* context, DWORD, void* data) {
  return GetResolutions(context, reinterpret_cast<LONG*>(data), kResolutionIds);
}

int32_t CapsMarkPaperTypes(PrinterContext* context, DWORD, void* data) {
  if (!Ask(context, 23, nullptr)) return 0;
  const DescItem* node = DescItemNode(kSetting_rdmMarkPaperType, context);
  // Without a usable paper-type setting the list is still a valid one: the single value 1,
  // followed by the closing 0.
  if (!node || IsOptionDisabled(node, 0, context)) {
    if (data) {
      Values(data)[0] = 1;
      Values(data)[1] = 0;
    }
    return 2;
  }
  LONG count = GetEnabledOptionValues(context, Values(data), kSetting_rdmMarkPaperType);
  if (count < 0) return data ? -1 : 2;
  // The closing 0 is part of the returned count, so three enabled values give 4 and the buffer
  // must have room for it.
  if (data) Values(data)[count] = 0;
  return count + 1;
}

int32_t CapsColorModes(PrinterContext* context, DWORD, void* data) {
  int32_t count = WithAdjustModeOff(context, [&] {
    LONG n = CollectEnabledOptionValues(context, data, kSetting_rdmColorMode);
    return n < 0 ? 0 : static_cast<int32_t>(n);
  });
  // Without any real mode the list stays empty, so 255 is never its only entry.
  if (count == 0) return 0;
  if (apiFunc1Any(context, 2)) {
    if (data) Values(data)[count] = kAnyMode;
    ++count;
  }
  return count;
}

int32_t CapsFinisherValues(PrinterContext* context, DWORD id, void* data) {
  // Id 66 stands on capability 40 and lists staple types; the other id stands on 41 and lists
  // punch types.
  DWORD ask = id == 66 ? 40 : 41;
  if (Ask(context, ask, nullptr) <= 0) return 0;
  return EnabledOrNone(context, id == 66 ? kSetting_rdmStapleType : kSetting_rdmPunchType, data);
}

int32_t CapsFoldKinds(PrinterContext* context, DWORD, void* data) {
  // With a folding unit the kinds are 0 to 3; without one only 0 remains.
  int32_t count = ValueOf(context, kSetting_rdmOutputOption3TypeFoldingUnit) != 0 ? 4 : 1;
  for (int32_t i = 0; data && i < count; ++i) Values(data)[i] = static_cast<DWORD>(i);
  return count;
}

int32_t CapsSeparationCycle(PrinterContext* context, DWORD, void*) {
  if (!Selectable(context, kSetting_rdmExtOutput2SeparationSheet)) return 0;
  const void* values = ValueData(context, kSetting_rdmSeparationSheetCycle);
  return values ? ImgLoad<NumericRange>(values).maximum : -1;
}

int32_t CapsTwoPlaneStamps(PrinterContext* context, DWORD, void* data) {
  int32_t count = 0;
  // Test mask 3 requires the control to be both enabled and visible. Text stamps are reported as 1
  // and image stamps as 2, so a list holding just 2 is possible.
  if (isControlAvailable(context, kTextStampDialog, kTextStampTwoPlane, 3)) {
    if (data) Values(data)[count] = 1;
    ++count;
  }
  if (isControlAvailable(context, kImageStampDialog, kImageStampTwoPlane, 3)) {
    if (data) Values(data)[count] = 2;
    ++count;
  }
  return count;
}

namespace {
bool SecureAuthentication(PrinterContext* context) {
  const PageRecord* page = FindPageRecord(context, kAuthenticationPage);
  // Secure mode needs the authentication page to exist, its key not to be disabled, and the secure
  // setting itself to be selectable.
  return page && IsOptionDisabledByKey(static_cast<WORD>(page->key), 0, context) != 1 &&
         Selectable(context, kSetting_rdmPrnFuncAuthenticationSecureMode);
}
}  // namespace

int32_t CapsAuthentication(PrinterContext* context, DWORD, void*) {
  if (!Selectable(context, kSetting_rdmPrnFuncAuthenticationMode)) return 0;
  return SecureAuthentication(context) ? 2 : 1;
}

int32_t CapsPresetNumbers(PrinterContext* context, DWORD, void* data) {
  int presets = GetPresetCount(context);
  // Presets are numbered from 1 here, while CapsPresetNames builds its keys from the index
  // starting at 0: number 1 belongs to index 0.
  for (int i = 0; data && i < presets; ++i) Values(data)[i] = static_cast<DWORD>(i + 1);
  return presets;
}

int32_t CapsPresetNames(PrinterContext* context, DWORD, void* data) {
  int32_t count = Ask(context, 85, nullptr);
  if (!data || count <= 0) return count;
  WCHAR* section = GetUserIniSection(context);
  WCHAR* file = UserIniPath(context);
  for (int32_t i = 0; i < count; ++i) {
    WCHAR key[32];
    WCHAR name[kPresetNameChars + 1] = {};
    // If the section, the file or the key name cannot be had, the name stays empty and the preset
    // gets a blank entry instead of failing the list.
    if (section && file && PresetKeyName(key, 32, i, kPresetKeyName))
      IniGetString(section, key, u"", name, kPresetNameChars + 1, file);
    // A failed conversion ends the whole query with -1, and the entries before it are already
    // written.
    if (!ToAnsiEntry(name, Entry(data, i, kNameEntryBytes), kNameEntryBytes)) return -1;
  }
  return count;
}

int32_t CapsAuthenticationMode(PrinterContext* context, DWORD, void*) {
  return Selectable(context, kSetting_rdmPrnFuncAuthenticationMode)
             ? ValueOf(context, kSetting_rdmPrnFuncAuthenticationMode)
             : 0;
}

int32_t CapsAuthenticationModes(PrinterContext* context, DWORD, void* data) {
  if (!Selectable(context, kSetting_rdmPrnFuncAuthenticationMode)) return 0;
  // The modes are consecutive numbers: 0 and 1, with 2 added when secure authentication can be
  // used.
  int32_t count = SecureAuthentication(context) ? 3 : 2;
  for (int32_t i = 0; data && i < count; ++i) Values(data)[i] = static_cast<DWORD>(i);
  return count;
}

int32_t CapsLoadShareGroups(PrinterContext* context, DWORD, void* data) {
  return LoadShareGroups(context, Values(data));
}

int32_t CapsCoverMedia(PrinterContext* context, DWORD, void*) {
  for (WORD setting :
       {kSetting_rdmCoverMediaType, kSetting_rdmBackCoverMediaType, kSetting_rdmMPInputMediaType,
        kSetting_rdmChapterMediaType, kSetting_rdmReverseCoverMediaType})
    if (Selectable(context, setting)) return 1;
  return 0;
}

int32_t CapsChapterMax(PrinterContext* context, DWORD, void*) {
  return Selectable(context, kSetting_rdmFuncSelectChapter) ? ValueOf(context, kSetting_wdmChapterMax) : 0;
}

int32_t CapsDuplexTypes(PrinterContext* context, DWORD, void* data) {
  if (!Ask(context, 25, nullptr)) return 0;
  int32_t count = 0;
  if (!DuplexLocked(context)) {
    // The 0 entry stands for no duplex and is left out while duplex is locked, as that choice
    // cannot then be made.
    if (data) Values(data)[0] = 0;
    count = 1;
  }
  BYTE* copy = CopyDevmodeImage(context);
  // Duplex is switched on for the moment so that the types are listed as they would be offered
  // with it, whatever the present setting is.
  SetItemValue(context, kSetting_rdmFuncSelectDuplex, 1);
  int32_t values = capsItemValueList(context, kSetting_rdmDuplexType, At(data, count));
  // Restoring comes before the failure test, so the settings are put back and the copy is freed on
  // both paths.
  RestoreDevmodeImage(context, copy, 1);
  if (values < 0) return values;
  return count + values;
}

int32_t CapsDuplexEnabled(PrinterContext* context, DWORD, void* data) {
  if (!Ask(context, 25, nullptr)) return 0;
  int32_t count = 0;
  if (!DuplexLocked(context)) {
    if (data) Values(data)[0] = 0;
    count = 1;
  }
  // Unlike CapsDuplexTypes, this reads the types enabled under the present settings and changes
  // nothing.
  return count + EnabledOrNone(context, kSetting_rdmDuplexType, At(data, count));
}

int32_t CapsNupPostKinds(PrinterContext* context, DWORD, void* data) {
  BYTE* copy = CopyDevmodeImage(context);
  int32_t count = capsItemValueList(context, kSetting_rdmNUPType, Values(data));
  // The first list belongs to the current post kind. If kind 9 is allowed, its types are appended
  // without removing repeats: 3 values and then 2 more give 5.
  if (count >= 0 && IsValueAllowed(kSetting_rdmNUPPOSTKind, kNupPostKindBoth, context) == 1) {
    SetItemValue(context, kSetting_rdmNUPPOSTKind, kNupPostKindBoth);
    count += EnabledOrNone(context, kSetting_rdmNUPType, At(data, count));
  }
  RestoreDevmodeImage(context, copy, 1);
  return count;
}

int32_t CapsNupTypes(PrinterContext* context, DWORD, void* data) {
  BYTE* copy = CopyDevmodeImage(context);
  int32_t count = 0;
  if (!(IsBuildFeatureOn(context, kBuildFeatureLocks, 0) && IsNupKindLocked(context))) {
    if (data) Values(data)[0] = 0;
    count = 1;
  }
  LONG kinds = GetEnabledOptionValues(context, nullptr, kSetting_rdmNUPPOSTKind);
  // The kinds are collected before the loop, because the loop overwrites the very setting they are
  // read from.
  auto* values =
      kinds > 0 ? static_cast<DWORD*>(AllocMem(static_cast<DWORD>(kinds) * sizeof(DWORD))) : nullptr;
  if (values && GetEnabledOptionValues(context, values, kSetting_rdmNUPPOSTKind) == kinds) {
    for (LONG i = 0; i < kinds; ++i) {
      SetItemValue(context, kSetting_rdmNUPPOSTKind, values[i]);
      // Types are gathered kind by kind, so one that is enabled under two kinds appears twice. The
      // count-only call runs the same loop and therefore allows for the repeats.
      count += EnabledOrNone(context, kSetting_rdmNUPType, At(data, count));
    }
  }
  FreeMem(values);
  RestoreDevmodeImage(context, copy, 1);
  return count;
}

int32_t CapsColorValues(PrinterContext* context, DWORD, void* data) {
  return Ask(context, 8, nullptr) == 1 ? capsItemValueList(context, kSetting_dmColor, Values(data)) : 0;
}

int32_t CapsCornerPositions(PrinterContext* context, DWORD, void* data) {
  return Ask(context, 108, nullptr) ? EnabledOrNone(context, kSetting_rdmCornerPosi, data) : 0;
}

int32_t CapsMarginOverlap(PrinterContext* context, DWORD, void*) {
  return Ask(context, 108, nullptr) ? Selectable(context, kSetting_rdmFuncSelectMarginOverlap) : 0;
}

int32_t CapsCustomLimits(PrinterContext* context, DWORD id, void* data) {
  PaperSizePair size = {};
  int result = GetCustomSizeLimits(context, &size, id == 124 ? 1 : 0);
  // The pair starts zeroed, so data receives defined values whatever the service fills in.
  if (data) std::memcpy(data, &size, sizeof size);
  return result;
}

int32_t CapsFolding(PrinterContext* context, DWORD, void*) {
  if (!Selectable(context, kSetting_rdmFunc2SelectFolding)) return 0;
  for (WORD setting : {kSetting_rdmOutputOption3TypeFoldingPunch, kSetting_rdmOutputOption3TypeFoldingFan,
                       kSetting_rdmOutputOption3TypeFoldingFolder})
    if (ValueOf(context, setting) != 0) return 1;
  return 0;
}

int32_t CapsUserMacros(PrinterContext* context, DWORD, void* data) {
  // The custom-quality macro is always the first entry, and the only one when the macro setting is
  // not on the sheet.
  if (data) Values(data)[0] = kUserMacroCustomQuality;
  if (!isSettingOnSheet(context, kSetting_rdmUserPrintMacro)) return 1;
  int sets = GetQualityCount(context);
  if (!data) return sets + 1;
  PushDevmodeSnapshot(context);
  for (int i = 0; i < sets; ++i) {
    // Each quality entry is loaded into the live settings to read its macro value, which is why a
    // snapshot surrounds the loop.
    LoadQualityEntry(context, i);
    Values(data)[i + 1] = static_cast<DWORD>(ValueOf(context, kSetting_rdmUserPrintMacro));
  }
  PopDevmodeSnapshot(context, 1);
  return sets + 1;
}

int32_t CapsUserMacroNames(PrinterContext* context, DWORD, void* data) {
  int32_t count = CapsUserMacros(context, 271, nullptr);
  if (!data || count <= 0) return count;
  auto* macros = static_cast<DWORD*>(AllocMem(static_cast<DWORD>(count) * sizeof(DWORD)));
  if (!macros) return -1;
  // If the two counts differ the loop is skipped, but control still reaches the pop and the
  // release of the buffer below.
  int32_t result = CapsUserMacros(context, 271, macros) == count ? count : -1;
  PushDevmodeSnapshot(context);
  WCHAR name[kUserSetNameFieldBytes + 1];
  for (int32_t i = 0; i < count && result != -1; ++i) {
    LoadQualityEntry(context, static_cast<int>(macros[i]) - kMacroValueToSet);
    name[0] = 0;
    GetItemTextById(context, kSetting_wdmUserSetName, name, kUserSetNameFieldBytes + 1);
    char* entry = Entry(data, i, kNameEntryBytes);
    std::memset(entry, 0, kNameEntryBytes);
    // The limit is 33 bytes with the terminator, although the slot has 64. A longer ANSI form
    // fails the query, while an empty name just leaves the slot blank.
    if (name[0] &&
        WideCharToMultiByte(CP_ACP, 0, name, -1, entry, kUserSetNameFieldBytes, nullptr, nullptr) <= 0)
      result = -1;
  }
  PopDevmodeSnapshot(context, 1);
  FreeMem(macros);
  return result;
}

int32_t CapsTonerSavePlace(PrinterContext* context, DWORD, void*) {
  // The answer names the place of the toner-save switch: 1 for page 1006, which is tried first, 2
  // for page 1029, and 0 for neither.
  if (isSettingOnPage(context, kSetting_rdmFuncSelectTonerSave, kTonerSavePageA)) return 1;
  if (isSettingOnPage(context, kSetting_rdmFuncSelectTonerSave, kTonerSavePageB)) return 2;
  return 0;
}

int32_t CapsTonerSaveValues(PrinterContext* context, DWORD, void* data) {
  int32_t place = CapsTonerSavePlace(context, 274, nullptr);
  if (!place) return 0;
  WORD page = place == 1 ? kTonerSavePageA : kTonerSavePageB;
  if (isSettingOnPage(context, kSetting_rdmTonerSave, page))
    return CollectEnabledOptionValues(context, data, kSetting_rdmTonerSave);
  // When the switch is on the page but the value setting is not, the current value is reported as
  // the only one.
  if (data) Values(data)[0] = static_cast<DWORD>(ValueOf(context, kSetting_rdmTonerSave));
  return 1;
}

int32_t CapsColorMatching(PrinterContext* context, DWORD, void*) {
  if (GetOsKind(context) <= 1) return 0;
  return Flag(IsSettingAvailable(context, 0, kSetting_rdmColorMatching) != 0);
}

int32_t CapsIcmValues(PrinterContext* context, DWORD id, void* data) {
  int32_t matching = CapsColorMatching(context, 276, nullptr);
  if (matching == 0 || matching == -1) return 0;
  int32_t result = 0;
  // Id 277 lists the ICM types and 278 the intents; any other id gets the names of the intents.
  if (id == 277)
    result = CollectEnabledOptionValues(context, data, kSetting_rdmICMType);
  else if (id == 278)
    result = CollectEnabledOptionValues(context, data, kSetting_rdmICMIntent);
  else
    result = OptionNames(context, kSetting_rdmICMIntent, data, kNameEntryBytes, 1);
  // OptionNames gives -1 even for a setting without values, and here that becomes an empty list.
  return result == -1 ? 0 : result;
}

int32_t CapsMatchingModes(PrinterContext* context, DWORD, void* data) {
  int32_t count = WithAdjustModeOff(context, [&] {
    LONG n = CollectEnabledOptionValues(context, data, kSetting_rdmColorMatchingMode);
    return static_cast<int32_t>(n);
  });
  // When the built-in modes cannot be collected, the profiles are not reported either.
  if (count == -1) return 0;
  // Profiles follow the built-in modes: with 4 modes and 2 profiles the result is 6, and entries 4
  // and 5 hold 200 and 201. CapsMatchingModeNames keeps the same order.
  int profiles = getCmmCountApi(context);
  for (int i = 0; data && i < profiles; ++i)
    Values(data)[count + i] = kMatchingProfileBase + static_cast<DWORD>(i);
  return count + profiles;
}

int32_t CapsMatchingModeNames(PrinterContext* context, DWORD, void* data) {
  int32_t count = WithAdjustModeOff(
      context, [&] { return OptionNames(context, kSetting_rdmColorMatchingMode, data, kNameEntryBytes, 1); });
  if (count == -1) return 0;
  int profiles = getCmmCountApi(context);
  if (!data) return count + profiles;
  int32_t result = count + profiles;
  // Reading a profile's name loads the entry into the settings: they are put back after.
  PushDevmodeSnapshot(context);
  for (int i = 0; i < profiles; ++i) {
    WCHAR name[kNameEntryBytes + 1] = {};
    char* entry = Entry(data, count + i, kNameEntryBytes);
    std::memset(entry, 0, kNameEntryBytes);
    getCmmNameApi(context, static_cast<DWORD>(i), name);
    // A profile without a name keeps its blank slot. A failed conversion only sets the result to
    // -1, and the loop runs on to the pop that restores the settings.
    if (name[0] && WideCharToMultiByte(CP_ACP, 0, name, -1, entry, kNameEntryBytes, nullptr, nullptr) <= 0)
      result = -1;
  }
  PopDevmodeSnapshot(context, 1);
  return result;
}

int32_t CapsMachineColor(PrinterContext* context, DWORD, void*) {
  // The stored value is passed on unchanged, whereas CapsColorModel reduces it to 0 or 1 and takes
  // the colour lock into account.
  return ValueOf(context, kSetting_rdmMachineTypeColor);
}

int32_t CapsHeaderFooterLock(PrinterContext* context, DWORD, void*) {
  // The lock is asked only from API level 18 on and only in builds with the lock feature;
  // otherwise the answer is 0.
  if (currentApiLevel() < 18 || !IsBuildFeatureOn(context, kBuildFeatureLocks, 0)) return 0;
  return Flag(IsHeaderFooterLocked(context) != 0);
}
