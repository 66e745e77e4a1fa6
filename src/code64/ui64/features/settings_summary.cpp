#include "ui64/features/settings_summary.h"

#include <iterator>
#include <string>

#include "foundation/paths.h"
#include "foundation/registry_values.h"
#include "settings/item_store.h"
#include "settings/services/decorated_strings.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"
#include "ui64/features/option_page.h"
#include "ui64/texts/value_texts.h"
#include "winsub/memory.h"
#include "winsub/user.h"

namespace {

// Room for the text of a control with a summary list, and of one without.
constexpr int kSummaryChars = 10240;
constexpr int kPlainTextChars = 1025;
// Fewer characters than this left after a line ends the list with the overflow mark.
constexpr int kLowWaterChars = 256;
constexpr WCHAR kOverflowMark[] =
    u"\u30FB\u30FB\u30FB\u30FB\u30FB"
    u"etc";
constexpr int kOverflowMarkChars = 8;
constexpr WCHAR kLineBreak[] = u"\r\n";
// Room no line may take: the line break and the mark that may still have to follow it.
constexpr int kTailChars = kOverflowMarkChars + 2 + 1;

constexpr WORD kLabelInstalledOptions = 13442;
// The version list's first line and its user code.
constexpr WORD kLabelVersionHeading = 13331;
constexpr WORD kLabelUserCode = 13335;
constexpr WORD kLabelBinderAction = 13420;
// The line that parts two groups of lines.
constexpr WORD kLabelSeparator = 1202;
constexpr UINT kStringNone = 13701;
constexpr UINT kStringOff = 371;
constexpr UINT kStringOn = 370;
constexpr int kValueChars = 256;

// ---- Display rules ----------------------------------------------------------------------------

// Holds when the setting's raw stored value is one of the values; a test of setting 0 always holds.
struct ValueTest {
  WORD setting;
  int count;
  int32_t values[4];
};
// A label shown only while both tests hold.
struct ShowRule {
  WORD label;
  ValueTest first;
  ValueTest second;
};

constexpr ValueTest Is(WORD setting, int32_t value) { return {setting, 1, {value}}; }
constexpr ValueTest IsEither(WORD setting, int32_t a, int32_t b) { return {setting, 2, {a, b}}; }
constexpr ValueTest IsOneOf(WORD setting, int32_t a, int32_t b, int32_t c) { return {setting, 3, {a, b, c}}; }
constexpr ValueTest IsAnyOf(WORD setting, int32_t a, int32_t b, int32_t c, int32_t d) {
  return {setting, 4, {a, b, c, d}};
}
constexpr ValueTest kAlways = {0, 0, {}};
constexpr ValueTest kMarginOn = Is(kSetting_rdmFuncSelectMargin, 1);
constexpr ValueTest kWatermarkOn = Is(kSetting_rdmFuncSelectWaterMark, 1);
constexpr ValueTest kFoldingOn = Is(kSetting_rdmFunc2SelectFolding, 1);
constexpr ValueTest Method(int32_t value) { return Is(kSetting_rdmPrnMethod, value); }

// The single-value, two-value, margin-direction and operating-system rules, in that order.
const ShowRule kShowRules[] = {
    {1006, Is(kSetting_rdmScaleType, 3), kAlways},
    {1007, Is(kSetting_rdmScaleType, 3), kAlways},
    {1008, Is(kSetting_rdmScaleType, 1), kAlways},
    {1020, Is(kSetting_rdmFuncSelectNup, 1), kAlways},
    {1201, Is(kSetting_rdmFuncSelectNup, 1), kAlways},
    {1037, kMarginOn, kAlways},
    {1038, kMarginOn, kAlways},
    {1039, kMarginOn, kAlways},
    {1040, kMarginOn, kAlways},
    {1041, kMarginOn, kAlways},
    {1042, kMarginOn, kAlways},
    {1045, kMarginOn, kAlways},
    {1046, kMarginOn, kAlways},
    {13077, kMarginOn, kAlways},
    {13379, Is(kSetting_dmPaperSize, 256), kAlways},
    {13380, Is(kSetting_dmPaperSize, 256), kAlways},
    {13381, Is(kSetting_dmPaperSize, 256), kAlways},
    {13383, Is(kSetting_rdmOutPaperSize, 448), kAlways},
    {13384, Is(kSetting_rdmOutPaperSize, 448), kAlways},
    {13385, Is(kSetting_rdmOutPaperSize, 448), kAlways},
    {13387, Method(1), kAlways},
    {13386, Method(2), kAlways},
    {13391, Method(3), kAlways},
    {13392, Method(3), kAlways},
    {13400, Method(5), kAlways},
    {13388, Method(8), kAlways},
    {13393, Method(8), kAlways},
    {13389, Method(9), kAlways},
    {13394, Method(9), kAlways},
    {13401, Method(9), kAlways},
    {13390, Method(10), kAlways},
    {13395, Method(10), kAlways},
    {13402, Method(10), kAlways},
    {1022, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {1023, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {1024, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {1025, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {1026, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {1027, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {1028, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {1029, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {13075, kWatermarkOn, Is(kSetting_rdmWmKind, 1)},
    {1034, kWatermarkOn, Is(kSetting_rdmWmKind, 2)},
    {13076, kWatermarkOn, Is(kSetting_rdmWmKind, 2)},
    {1035, kWatermarkOn, Is(kSetting_rdmWmKind, 3)},
    {1036, kWatermarkOn, Is(kSetting_rdmWmKind, 3)},
    {13654, kFoldingOn, Is(kSetting_rdmFoldingType, 5)},
    {13655, kFoldingOn, Is(kSetting_rdmFoldingType, 6)},
    {13656, kFoldingOn, Is(kSetting_rdmFoldingType, 7)},
    // A margin along one edge has one width: the side edit's for left and right (0, 6), the
    // top-bottom edit's for the top (5) and the bottom (7); the corners 1-4 show both.
    {1047, kMarginOn, IsAnyOf(kSetting_rdmShiftDir, 1, 3, 0, 6)},
    {1048, kMarginOn, IsEither(kSetting_rdmShiftDir, 2, 4)},
    {1049, kMarginOn, IsOneOf(kSetting_rdmShiftDir, 1, 2, 5)},
    {1050, kMarginOn, IsOneOf(kSetting_rdmShiftDir, 3, 4, 7)},
    {1057, Is(kSetting_rdmOSKind, 1), kAlways},
    {13455, IsEither(kSetting_rdmOSKind, 2, 3), kAlways},
};

// Labels met more than once: the n-th occurrence in a build (shown or not) is shown only while
// its tests hold. Occurrences without a row have no rule.
struct OccurrenceRule {
  WORD label;
  int occurrence;
  ValueTest first;
  ValueTest second;
};
constexpr ValueTest StampKind(int32_t kind) { return Is(kSetting_rdmWmKind, kind); }
const OccurrenceRule kOccurrenceRules[] = {
    {1021, 1, kWatermarkOn, StampKind(1)},
    {1021, 2, kWatermarkOn, StampKind(2)},
    {1030, 1, kWatermarkOn, StampKind(1)},
    {1030, 2, kWatermarkOn, StampKind(2)},
    {1031, 1, kWatermarkOn, StampKind(1)},
    {1031, 2, kWatermarkOn, StampKind(2)},
    {1032, 1, kWatermarkOn, StampKind(1)},
    {1032, 2, kWatermarkOn, StampKind(2)},
    {1033, 1, kWatermarkOn, StampKind(1)},
    {1033, 2, kWatermarkOn, StampKind(2)},
    {1033, 3, kWatermarkOn, StampKind(3)},
    {1043, 1, kMarginOn, Is(kSetting_rdmHFFuncSelectDate, 1)},
    {1043, 2, kMarginOn, Is(kSetting_rdmHFFuncSelectPage, 1)},
    {1043, 3, kMarginOn, Is(kSetting_rdmHFFuncSelectString, 1)},
    {1044, 1, kMarginOn, Is(kSetting_rdmHFFuncSelectDate, 1)},
    {1044, 2, kMarginOn, Is(kSetting_rdmHFFuncSelectPage, 1)},
    {1044, 3, kMarginOn, Is(kSetting_rdmHFFuncSelectString, 1)},
};
// The labels the occurrence rules count.
const WORD kCountedLabels[] = {1021, 1030, 1031, 1032, 1033, 1043, 1044};
constexpr int kCountedLabelCount = static_cast<int>(std::size(kCountedLabels));

// A label left out while its text setting is empty: a version the printer has not reported is
// nothing the driver can tell. (No user code in use is said in words: AppendUserCodeLine.)
struct TextRule {
  WORD label;
  WORD setting;
};
const TextRule kEmptyTextRules[] = {
    {13333, kSetting_rdmSystemVersion},
    {13334, kSetting_rdmEmulationVersion},
};

// A label hidden while the description node of its setting is disabled as a whole.
const TextRule kDisabledNodeRules[] = {
    {1058, kSetting_rdmEmulation},           {13420, kSetting_rdmActionMarge},
    {13421, kSetting_rdmActionProof},        {13422, kSetting_rdmActionSecurity},
    {13423, kSetting_rdmActionStored},       {13424, kSetting_rdmActionOverlay},
    {13425, kSetting_rdmActionPause},        {13426, kSetting_rdmActionSave},
    {13427, kSetting_rdmActionPrintAndSave},
};

bool IsTextType(uint64_t descriptor) {
  DWORD type = DescriptorType(descriptor);
  return type == kItemTypeAnsiText || type == kItemTypeWideText || type == kItemTypeAnsiTextAlt ||
         type == kItemTypeWideTextAlt;
}

enum class Verdict { kShown, kHidden };

bool Holds(PrinterContext* context, const ValueTest& test) {
  if (test.setting == 0) return true;
  INT_PTR value = GetItemValue(context, test.setting);
  for (int i = 0; i < test.count; ++i)
    if (value == test.values[i]) return true;
  return false;
}

bool ShowRulesHide(PrinterContext* context, WORD label) {
  for (const ShowRule& rule : kShowRules)
    if (rule.label == label && !(Holds(context, rule.first) && Holds(context, rule.second))) return true;
  return false;
}

bool OccurrenceRulesHide(PrinterContext* context, WORD label, int occurrence) {
  for (const OccurrenceRule& rule : kOccurrenceRules)
    if (rule.label == label && rule.occurrence == occurrence &&
        !(Holds(context, rule.first) && Holds(context, rule.second)))
      return true;
  return false;
}

// A text setting without text; a version kept as a number counts as empty while it is 0.
bool TextIsEmpty(PrinterContext* context, WORD setting) {
  OptionItem* item = nullptr;
  INT_PTR value = GetItemValue(context, setting, &item);
  if (!item) return true;
  if (!IsTextType(item->descriptor)) return value == 0;
  WCHAR text[kValueChars];
  text[0] = 0;
  return !GetItemTextById(context, setting, text, kValueChars) || text[0] == 0;
}

bool NodeDisabled(PrinterContext* context, WORD setting) {
  OptionItem* item = FindItemById(context, setting);
  return item && item->key && IsNodeDisabledByKey(context, static_cast<WORD>(item->key)) == 1;
}

Verdict Judge(PrinterContext* context, WORD label, int occurrence) {
  if (ShowRulesHide(context, label) || OccurrenceRulesHide(context, label, occurrence))
    return Verdict::kHidden;
  for (const TextRule& rule : kEmptyTextRules)
    if (rule.label == label && TextIsEmpty(context, rule.setting)) return Verdict::kHidden;
  if (label == kLabelBinderAction && !IsCompanionToolInstalled(kBinderTool, context)) return Verdict::kHidden;
  for (const TextRule& rule : kDisabledNodeRules)
    if (rule.label == label && NodeDisabled(context, rule.setting)) return Verdict::kHidden;
  return Verdict::kShown;
}

// The occurrence of this label in the build so far, counting this one; 0 for an uncounted label.
int CountOccurrence(int* counters, WORD label) {
  for (int i = 0; i < kCountedLabelCount; ++i)
    if (kCountedLabels[i] == label) return ++counters[i];
  return 0;
}

// ---- Writing ----------------------------------------------------------------------------------

// The text being built: every append stops at the limit, which keeps room for the overflow mark.
struct SummaryText {
  WCHAR* text;
  int length;
  int capacity;
  bool cut;  // an append did not fit
};

int Limit(const SummaryText& out) { return out.capacity - kTailChars; }

void Append(SummaryText& out, const WCHAR* text) {
  int limit = Limit(out);
  for (; *text; ++text) {
    if (out.length >= limit) {
      out.cut = true;
      break;
    }
    out.text[out.length++] = *text;
  }
  out.text[out.length] = 0;
}

void AppendString(PrinterContext* context, SummaryText& out, UINT stringId) {
  int room = Limit(out) - out.length;
  if (room <= 0) {
    out.cut = true;
    return;
  }
  LoadResourceString(context, stringId, out.text + out.length, room + 1, 0);
  int loaded = static_cast<int>(std::char_traits<WCHAR>::length(out.text + out.length));
  out.length += loaded;
  if (out.length >= Limit(out)) out.cut = true;
}

// With both keys the value key's text while the switch is on, else "Off": a switch's own node
// may list the kinds of what it switches, which name none of its stored values.
WORD ShownKey(PrinterContext* context, const SummaryEntry& entry) {
  if (entry.switchKey == 0) return entry.valueKey;
  if (entry.valueKey == 0) return entry.switchKey;
  OptionItem* flag = FindItemByKey(context, entry.switchKey);
  return flag && GetItemValue(context, static_cast<WORD>(flag->id)) != 0 ? entry.valueKey : 0;
}

// Settings a check box shows that the model keeps as a number (preview: 0 to 255 in the
// description): their lines read "Off" or "On" as every other switch's, not a bare 0.
const WORD kSwitchesKeptAsNumbers[] = {kSetting_rdmPreviewPrint};

// The line's setting when it is such a switch (by its id, or by the value key a line names it
// by), else 0.
WORD SwitchKeptAsNumber(PrinterContext* context, const SummaryEntry& entry, WORD setting) {
  if (setting == 0 && entry.switchKey == 0 && entry.valueKey != 0) {
    OptionItem* item = FindItemByKey(context, entry.valueKey);
    setting = item ? static_cast<WORD>(item->id) : 0;
  }
  for (WORD each : kSwitchesKeptAsNumbers)
    if (setting != 0 && each == setting) return setting;
  return 0;
}

// The text of a line's value; empty when it has none.
void FormatLineValue(PrinterContext* context, const SummaryEntry& entry, WORD setting, WCHAR* value) {
  value[0] = 0;
  if (WORD shown = SwitchKeptAsNumber(context, entry, setting)) {
    UINT word = GetItemValue(context, shown) != 0 ? kStringOn : kStringOff;
    LoadResourceString(context, word, value, kValueTextChars, 0);
    return;
  }
  if (entry.valueKey == 0 && setting != 0) {
    FormatSettingValueTextById(context, setting, value, kValueTextChars);
    return;
  }
  WORD key = ShownKey(context, entry);
  if (key != 0) {
    FormatSettingValueText(context, key, value, kValueTextChars);
    return;
  }
  if (entry.switchKey != 0) LoadResourceString(context, kStringOff, value, kValueTextChars, 0);
}

// A line's value; a label whose setting has no text to show (no name typed, no file chosen)
// reads "None", not a bare colon.
void AppendValue(PrinterContext* context, SummaryText& out, const SummaryEntry& entry, WORD setting) {
  if (entry.switchKey == 0 && entry.valueKey == 0 && setting == 0) return;
  WCHAR value[kValueTextChars];
  FormatLineValue(context, entry, setting, value);
  if (value[0]) return Append(out, value);
  AppendString(context, out, kStringNone);
}

// The options fitted, on the label's line: "Installed options: Fan folder, Roll feeder", or
// "None"; a label alone on its line would read as a value left out.
void AppendInstalledOptions(PrinterContext* context, SummaryText& out) {
  AppendString(context, out, kLabelInstalledOptions);
  const WCHAR* separator = u" ";
  for (const OptionListRow* row = GetOptionListTable(0); row->displayId != 0; ++row) {
    if (!IsOptionListRowOn(context, row)) continue;
    Append(out, separator);
    AppendString(context, out, row->displayId);
    separator = u", ";
  }
  if (separator[0] != u',') {
    Append(out, separator);
    AppendString(context, out, kStringNone);
  }
}

// The version list's user code: "User code: 4711", or in words that none is in use, where a
// label reading "None" looked like a value left to fill in. Without such words the line is left
// out, as a version the printer has not reported is.
bool UserCodeLineLeftOut(PrinterContext* context, const SummaryEntry& entry, WORD setting) {
  if (entry.label != kLabelUserCode) return false;
  WCHAR text[kValueTextChars];
  FormatLineValue(context, entry, setting, text);
  if (text[0]) return false;
  LoadResourceString(context, kStringNoUserCode, text, kValueTextChars, 0);
  return text[0] == 0;
}

void AppendUserCodeLine(PrinterContext* context, SummaryText& out, const SummaryEntry& entry, WORD setting) {
  WCHAR value[2 * kValueTextChars];
  FormatLineValue(context, entry, setting, value);
  if (!value[0]) return AppendString(context, out, kStringNoUserCode);
  AppendUserCodeUse(context, value, 2 * kValueTextChars);
  AppendString(context, out, entry.label);
  Append(out, value);
}

// The version list opens with what it is the version of: the driver's name, which names the
// printer model, as the other version box's first line does; the bare heading where the driver
// has no name.
void AppendVersionHeading(PrinterContext* context, SummaryText& out, const SummaryEntry& entry) {
  const WCHAR* name = DriverName(context);
  if (name && name[0]) return Append(out, name);
  AppendString(context, out, entry.label);
}

void EndWithMark(SummaryText& out) {
  int at = out.length;
  for (const WCHAR* c = kOverflowMark; *c && at + 1 < out.capacity; ++c) out.text[at++] = *c;
  out.text[at] = 0;
  out.length = at;
}

// A line stands only while the model describes what it shows: a setting id the context holds, or
// a key that reaches a setting or a node (a switch line always reads "Off" at least).
// A bare number of a setting the model declares no node for names nothing a person set (the
// stamp's tiling on a model without it would read "Tiling: 0"): its line is left out; a text, a
// switch or a value with a name still reads.
bool IsBareNumber(const WCHAR* text) {
  if (*text == u'-') ++text;
  if (!*text) return false;
  for (; *text; ++text)
    if (*text < u'0' || *text > u'9') return false;
  return true;
}

bool HasValueSetting(PrinterContext* context, const SummaryEntry& entry, WORD setting) {
  if (entry.valueKey == 0) return setting == 0 || FindItemById(context, setting);
  if (entry.switchKey != 0 || FindNodeByKey(context, entry.valueKey)) return true;
  if (!FindItemByKey(context, entry.valueKey)) return false;
  WCHAR value[kValueTextChars];
  return !IsBareNumber(FormatSettingValueText(context, entry.valueKey, value, kValueTextChars));
}

// The setting the entry shows by its id; 0 for none.
WORD ValueSetting(const SummaryListBlock* list, int i) {
  return list->valueSettings ? list->valueSettings[i] : 0;
}

// A separator parts two groups: it waits for a shown line after it and goes when none comes,
// when nothing stands before it, or when another separator already waits.
void BuildListText(PrinterContext* context, const SummaryListBlock* list, SummaryText& out) {
  int counters[kCountedLabelCount] = {};
  bool separatorWaits = false;
  for (int i = 0; i < list->entryCount; ++i) {
    const SummaryEntry& entry = list->entries[i];
    Verdict verdict = Judge(context, entry.label, CountOccurrence(counters, entry.label));
    WORD setting = ValueSetting(list, i);
    if (verdict == Verdict::kHidden || !HasValueSetting(context, entry, setting) ||
        UserCodeLineLeftOut(context, entry, setting))
      continue;
    if (entry.label == kLabelSeparator) {
      separatorWaits = out.length > 0;
      continue;
    }
    if (separatorWaits) {
      AppendString(context, out, kLabelSeparator);
      Append(out, kLineBreak);
      separatorWaits = false;
    }
    bool last = i + 1 == list->entryCount;
    if (entry.label == kLabelInstalledOptions) {
      AppendInstalledOptions(context, out);
    } else if (entry.label == kLabelUserCode) {
      AppendUserCodeLine(context, out, entry, setting);
    } else if (entry.label == kLabelVersionHeading) {
      AppendVersionHeading(context, out, entry);
    } else {
      AppendString(context, out, entry.label);
      AppendValue(context, out, entry, setting);
    }
    if (out.cut) return EndWithMark(out);
    if (last) return;
    Append(out, kLineBreak);
    if (out.capacity - out.length < kLowWaterChars) return EndWithMark(out);
  }
}

const SummaryListBlock* SummaryListOf(const ControlRecord* control) {
  const ControlExtra* block = control->extraBlock;
  if (!block || block->tag != kSummaryListBlockTag || control->kind != kControlTextEdit) return nullptr;
  const auto* list = reinterpret_cast<const SummaryListBlock*>(block);
  return list->entryCount > 0 && list->entries ? list : nullptr;
}

// The text of the control's own option item when it has a stored text field, else its window text.
void PlainControlText(PrinterContext* context, const ControlRecord* control, WCHAR* text, int capacity) {
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  if (item && DescriptorBlock(item->descriptor) != 0 && IsTextType(item->descriptor) &&
      GetItemTextById(context, static_cast<WORD>(item->id), text, capacity))
    return;
  GetWindowTextW(control->window, text, capacity);
}

bool SameText(const WCHAR* a, const WCHAR* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// Backslash-n pairs of a model's texts become line breaks of the same length.
void ExpandLineBreaks(WCHAR* text) {
  for (; text[0] && text[1]; ++text) {
    if (text[0] != u'\\' || text[1] != u'n') continue;
    text[0] = u'\r';
    text[1] = u'\n';
    ++text;
  }
}

}  // namespace

void AppendUserCodeUse(PrinterContext* context, WCHAR* text, int capacity) {
  if (!text || !text[0] || capacity <= 0) return;
  WCHAR words[kValueTextChars] = {};
  LoadResourceString(context, kStringUserCodeUse, words, kValueTextChars, 0);
  int length = lstrlenW(text);
  int wordsLength = lstrlenW(words);
  if (wordsLength == 0 || length + 1 + wordsLength >= capacity) return;
  text[length] = u' ';
  lstrcpynW(text + length + 1, words, capacity - length - 1);
}

void BuildSettingsSummary(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !control || !control->window) return;
  const SummaryListBlock* list = SummaryListOf(control);
  int capacity = list ? kSummaryChars : kPlainTextChars;
  auto* text = static_cast<WCHAR*>(LocalAlloc(LPTR, static_cast<SIZE_T>(capacity) * sizeof(WCHAR)));
  auto* current = static_cast<WCHAR*>(LocalAlloc(LPTR, static_cast<SIZE_T>(capacity) * sizeof(WCHAR)));
  if (text && current) {
    if (list) {
      SummaryText out = {text, 0, capacity, false};
      BuildListText(context, list, out);
    } else {
      PlainControlText(context, control, text, capacity);
    }
    GetWindowTextW(control->window, current, capacity);
    if (GetWindowLongW(control->window, GWL_STYLE) & ES_MULTILINE) ExpandLineBreaks(text);
    if (!SameText(text, current)) SetWindowTextW(control->window, text);
  }
  LocalFree(text);
  LocalFree(current);
}

int RefreshSummaryList(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t) {
  if (control && control->controlId == kControl_RPD_IDC_STATUS_LIST && message == WM_PAINT)
    BuildSettingsSummary(context, page, control);
  return 0;
}

int SummaryControlHook(PrinterContext* context, const PageRecord* page, ControlRecord* control, DWORD message,
                       uint64_t wParam, uint64_t, void*) {
  if (!page || page->pageId != kPage_RPD_IDD_DIALOG_STATUS) return 0;
  return RefreshSummaryList(context, page, control, message, wParam);
}
