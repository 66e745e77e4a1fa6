#include "ui64/controls/edit_controls.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "foundation/number_format.h"
#include "settings/derived_settings.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/length_units.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/decorated_strings.h"
#include "settings/values/credential_text.h"
#include "tables/setting_ids.h"
#include "ui64/change/control_values.h"
#include "ui64/change/messages.h"
#include "ui64/controls/control_state.h"
#include "ui64/controls/kind_support.h"
#include "ui64/module_calls/preset_calls.h"
#include "ui64/session/page_lookups.h"
#include "winsub/memory.h"

namespace {
constexpr int kTextRoom = 1025;           // the edits' text buffers, terminator included
constexpr int kUnitRoom = 16;             // a unit text holds at most 15 characters
constexpr int kCommittedTextRoom = 32;    // the text a length edit shows, unit included
constexpr int kNoRangeTextLimit = 6;      // a numeric edit without a range record
constexpr UINT kLongPathTextLimit = 260;  // a file-name edit whose record allows more
constexpr WCHAR kBackspace = 8;
constexpr WCHAR kBlank = u' ';

constexpr DWORD kLongPathFlag = 0x00400000;  // the text limit stays at a path's length
constexpr DWORD kKeepBlanksFlag = 0x00800000;
constexpr WORD kTextListBlockTag = 4;  // edits whose text another part of the sheet fills

// Words of a numeric range record: the unit text's string id, the edit's text limit and the
// decimal scale.
constexpr int kRangeUnitWord = 0;
constexpr int kRangeTextLengthWord = 1;
constexpr int kRangeScaleWord = 2;

// A length is shown in 0.1 mm with one decimal, or in 0.01 inch with two.
constexpr LONG kMetricScale = 10;
constexpr LONG kInchScale = 100;
// The largest integer part a length edit takes: above it the length no longer fits a signed
// 32-bit count of 1/1200 inch.
constexpr LONG kLargestMetricInteger = 45455070;
constexpr LONG kLargestInchInteger = 1789569;
constexpr LONG kLargestSigned16 = 32767;
constexpr LONG kLargestUnsigned16 = 65535;

// A parsed number stops growing here, far beyond the 32-bit limits it is clamped to and far
// below where ten more of it would overflow.
constexpr int64_t kParseCeiling = 1000000000000000LL;

OptionItem* ItemOf(const ControlRecord* control) {
  return const_cast<OptionItem*>(static_cast<const OptionItem*>(control->optionItem));
}
WORD SettingOf(const ControlRecord* control) {
  return control->optionItem ? static_cast<WORD>(ItemOf(control)->id) : 0;
}
bool IsHidden(const ControlRecord* control) { return (control->state & kControlHiddenMask) != 0; }
bool IsLength(const ControlRecord* control) { return (control->flags & kControlLengthFlag) != 0; }
bool IsSignedSetting(WORD setting) {
  return setting == kSetting_rdmAjstPosVer || setting == kSetting_rdmAjstPosHor ||
         setting == kSetting_rdmCutPosAdjst;
}
bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
int TextLength(const WCHAR* text) {
  int length = 0;
  while (text[length]) ++length;
  return length;
}
bool SameText(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// A sign typed into an edit whose range has none is shown as typed and refused as a whole when
// the edit is left: dropping the minus alone would take "-5" for 5.
constexpr WORD kMessageNoSign = 10054;

bool HasRefusedSign(PrinterContext* context, const WCHAR* text) {
  if (GetSignedEditItem(context)) return false;
  for (; *text; ++text)
    if (*text == u'-') return true;
  return false;
}

// The mark lives for one handler call: set on entry, cleared on every way out.
class SignedEditScope {
 public:
  SignedEditScope(PrinterContext* context, const ControlRecord* control) : context_(context) {
    MarkSignedEdit(context, control);
  }
  ~SignedEditScope() { ClearSignedEdit(context_); }
  SignedEditScope(const SignedEditScope&) = delete;
  SignedEditScope& operator=(const SignedEditScope&) = delete;

 private:
  PrinterContext* context_;
};

// The numeric range of the control's node; false without a numeric node with data.
bool ReadRange(const ControlRecord* control, NumericRange* range) {
  if (!control->constraintNode) return false;
  // Image records are not aligned: fields are read from aligned copies.
  DescItem node = ImgRead(static_cast<const DescItem*>(control->constraintNode));
  if (!node.values || DescBaseType(node.type) != kUiNumeric) return false;
  *range = ImgRead(static_cast<const NumericRange*>(node.values));
  return true;
}
// The range a typed number is committed within: the control's own, else that of its
// setting's node, so that a second edit of one setting keeps to the same bounds.
bool ReadCommitRange(PrinterContext* context, const ControlRecord* control, NumericRange* range) {
  if (ReadRange(control, range)) return true;
  WORD setting = SettingOf(control);
  const DescItem* described = setting ? DescItemNode(setting, context) : nullptr;
  if (!described) return false;
  DescItem node = ImgRead(described);
  if (!node.values || DescBaseType(node.type) != kUiNumeric) return false;
  *range = ImgRead(static_cast<const NumericRange*>(node.values));
  return true;
}
// The String record of the control's node; false without one.
bool ReadStringSpec(const ControlRecord* control, StringSpec* spec) {
  if (!control->constraintNode) return false;
  DescItem node = ImgRead(static_cast<const DescItem*>(control->constraintNode));
  if (!node.values || DescBaseType(node.type) != kUiString) return false;
  *spec = ImgRead(static_cast<const StringSpec*>(node.values));
  return true;
}

LONG RangeScale(const NumericRange& range) { return range.word[kRangeScaleWord]; }
LONG DisplayScale(PrinterContext* context) { return IsMetricDisplay(context) ? kMetricScale : kInchScale; }
// The scale a control's text is read and written at: the display scale for a length, else
// the range's (whole numbers without a range).
LONG TextScale(PrinterContext* context, const ControlRecord* control, const NumericRange* range) {
  if (IsLength(control)) return DisplayScale(context);
  return range ? RangeScale(*range) : 0;
}

// The unit text a range names into unit (kUnitRoom characters); its length, 0 for none.
int LoadUnitText(PrinterContext* context, const NumericRange* range, WCHAR* unit) {
  unit[0] = 0;
  if (!range || range->word[kRangeUnitWord] == 0) return 0;
  LoadResourceString(context, static_cast<WORD>(range->word[kRangeUnitWord]), unit, kUnitRoom, 0);
  return TextLength(unit);
}

// The value a text means to the control: a length in 1/1200 inch, anything else at its scale.
LONG ParseControlText(PrinterContext* context, const ControlRecord* control, const NumericRange* range,
                      const WCHAR* text) {
  LONG parsed = ParseScaledNumber(text, TextScale(context, control, range), context);
  return IsLength(control) ? SetItemFromDisplayUnits(context, 0, parsed) : parsed;
}

// The value the edit stands for: a feature module's answer to event (in display units),
// else the stored option code. answered tells which.
LONG EditValue(PrinterContext* context, const ControlRecord* control, ModuleEvent event, bool* answered) {
  // 0 is a value a module may give (an edit showing nothing): no answer is told by a value no
  // 32-bit number, widened, can be.
  constexpr uint64_t kNoAnswer = uint64_t{1} << 63;
  ControlValueEventParams ask = {control, kNoAnswer};
  BroadcastModuleEvent(context, event, &ask);
  *answered = ask.value != kNoAnswer;
  if (*answered) return SetItemFromDisplayUnits(context, 0, static_cast<LONG>(ask.value));
  return static_cast<LONG>(GetItemMappedValue(context, ItemOf(control)));
}

// The values the item's field holds: a number typed past its width is kept in the text, never
// stored cut to the field. A field whose range goes below zero keeps a negative value as the
// signed number of its width.
void ItemLimits(const OptionItem* item, bool takesSign, LONG* low, LONG* high) {
  *low = INT32_MIN;
  *high = INT32_MAX;
  switch (DescriptorType(item->descriptor)) {
    case kItemTypeI8:
      *low = INT8_MIN, *high = INT8_MAX;
      return;
    case kItemTypeU8:
      *low = takesSign ? INT8_MIN : 0, *high = takesSign ? INT8_MAX : UINT8_MAX;
      return;
    case kItemTypeI16:
      *low = INT16_MIN, *high = INT16_MAX;
      return;
    case kItemTypeU16:
      *low = takesSign ? INT16_MIN : 0, *high = takesSign ? INT16_MAX : UINT16_MAX;
      return;
    case kItemTypeU32:
    case kItemTypeU32Alt:
      *low = takesSign ? INT32_MIN : 0;
      return;
    default:
      return;
  }
}
bool ItemHolds(const OptionItem* item, const NumericRange* range, LONG value) {
  LONG low = 0;
  LONG high = 0;
  ItemLimits(item, range && range->minimum < 0, &low, &high);
  return value >= low && value <= high;
}

uint64_t ChangeStateOf(const OptionItem* item) { return item ? item->flags & kItemChangeStateMask : 0; }

// The text the edit shows for value (1/1200 inch for a length): formatted at the text
// scale, the unit text appended; a length is pulled into its display range while the value
// itself lies within the node's.
void FormatShownValue(PrinterContext* context, const ControlRecord* control, const NumericRange* range,
                      LONG value, WCHAR* shown) {
  LONG number = value;
  if (IsLength(control)) {
    number = GetItemInDisplayUnits(context, 0, value);
    if (range && value >= range->minimum && value <= range->maximum) {
      LONG low = number;
      LONG high = number;
      GetControlDisplayRange(context, control, &low, &high);
      if (number < low) number = low;
      if (number > high) number = high;
    }
  }
  FormatDecimal(shown, TextScale(context, control, range), number, context);
  WCHAR unit[kUnitRoom];
  if (LoadUnitText(context, range, unit) == 0) return;
  int length = TextLength(shown);
  for (int i = 0; unit[i] && length < kTextRoom - 1; ++i) shown[length++] = unit[i];
  shown[length] = 0;
}

// An edit without a range commits its text within what the item's field holds, so that a
// number too wide for the field is brought to the field's end rather than left cut.
void CommitUnrangedText(PrinterContext* context, ControlRecord* control) {
  OptionItem* item = ItemOf(control);
  WCHAR text[kTextRoom];
  GetWindowTextW(control->window, text, kTextRoom);
  LONG value = ParseScaledNumber(text, 0, context);
  LONG low = 0;
  LONG high = 0;
  ItemLimits(item, false, &low, &high);
  value = value < low ? low : value > high ? high : value;
  if (value != static_cast<LONG>(GetItemMappedValue(context, item))) SetItemMappedValue(context, item, value);
}

bool EndsWith(const WCHAR* text, const WCHAR* tail) {
  int length = TextLength(text);
  int tailLength = TextLength(tail);
  return tailLength <= length && SameText(text + length - tailLength, tail);
}

PageRecord* Writable(PrinterContext* context, const PageRecord* page) {
  PageRecord* own = ContextPage(context, page);
  return own ? own : const_cast<PageRecord*>(page);
}

// The custom size's length as it now stands shown first, then the box saying it was brought
// back within what the tray takes.
void WarnSizeBroughtBack(PrinterContext* context, ControlRecord* control) {
  HWND dialog = control->window ? GetParent(control->window) : nullptr;
  ControlState* controls = GetControlState(context);
  if (controls && dialog) controls->freeSizeBroughtBackForOk = GetFocus() == GetDlgItem(dialog, IDOK) ? 1 : 0;
  if (control->window) {
    ItemOf(control)->flags = (ItemOf(control)->flags & ~kItemChangeStateMask) | kItemChanged;
    InvalidateRect(control->window, nullptr, FALSE);
  }
  ShowWarning(context, control->window ? GetParent(control->window) : nullptr, kMessage_FreeSizeIllegal);
}

bool IsFreeSizePage(const PageRecord* page) {
  return page && (page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE ||
                  page->pageId == kPage_RPD_IDD_DIALOG_FREESIZE_INPUT);
}

// A custom size's length typed outside what the tray takes: the text, in display units, lies
// outside the display range. Such a length is never stored: the size before it stays.
bool TypedOutsideTray(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                      const NumericRange* range, const WCHAR* text) {
  if (!IsFreeSizePage(page) || !IsLength(control) || !range || !text[0]) return false;
  LONG typed = ParseScaledNumber(text, TextScale(context, control, range), context);
  LONG low = typed;
  LONG high = typed;
  GetControlDisplayRange(context, control, &low, &high);
  return typed < low || typed > high;
}

// The colour balance's numbers stand beside sliders that show their range: a number outside it
// is refused as a whole when the edit is left, with a word, as a sign is, rather than brought
// to the slider's end unseen.
constexpr WORD kMessageOutsideSlider = 10264;

bool TypedOutsideSlider(PrinterContext* context, const PageRecord* page, const ControlRecord* control,
                        const NumericRange* range, const WCHAR* text) {
  if (!page || page->pageId != kPage_RPD_IDD_DIALOG_USER_BALANCE || !range || !text[0]) return false;
  LONG typed = ParseScaledNumber(text, TextScale(context, control, range), context);
  return typed < range->minimum || typed > range->maximum;
}

// The value a numeric edit held before the first keystroke of its typing, kept until it is left.
void RememberValueBeforeTyping(PrinterContext* context, const ControlRecord* control) {
  ControlState* controls = GetControlState(context);
  if (!controls || GetFocus() != control->window || controls->typedEdit == control) return;
  controls->typedEdit = control;
  controls->valueBeforeTyping = static_cast<LONG>(GetItemMappedValue(context, ItemOf(control)));
}

// Ends the edit's typing; true with the value before it when the edit was typed in.
bool TakeValueBeforeTyping(PrinterContext* context, const ControlRecord* control, LONG* before) {
  ControlState* controls = FindControlState(context);
  if (!controls || controls->typedEdit != control) return false;
  controls->typedEdit = nullptr;
  *before = controls->valueBeforeTyping;
  return true;
}

// ---- Text helpers ----

// The public DEVMODE fields belong to the application; the edits type only the driver's own.
bool IsPublicDevmodeField(const OptionItem* item) {
  return DescriptorBlock(item->descriptor) == 1 && item->offset < kPublicDevmodeBytes;
}

bool IsMultiLine(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & ES_MULTILINE) != 0; }

// Every CR LF becomes the two characters backslash and 'n', in place (same length).
void EscapeLineBreaks(WCHAR* text) {
  for (int i = 0; text[i]; ++i) {
    if (text[i] == u'\r' && text[i + 1] == u'\n') {
      text[i] = u'\\';
      text[i + 1] = u'n';
      ++i;
    }
  }
}
// Every backslash and 'n' becomes CR LF, from text into out (room characters).
void UnescapeLineBreaks(const WCHAR* text, WCHAR* out, int room) {
  int n = 0;
  for (int i = 0; text[i] && n < room - 1; ++i) {
    if (text[i] == u'\\' && text[i + 1] == u'n') {
      out[n++] = u'\r';
      if (n < room - 1) out[n++] = u'\n';
      ++i;
      continue;
    }
    out[n++] = text[i];
  }
  out[n] = 0;
}

// Blanks (U+0020) off both ends, in place; true when any went.
bool TrimBlanks(WCHAR* text) {
  int length = TextLength(text);
  int start = 0;
  while (start < length && text[start] == kBlank) ++start;
  int end = length;
  while (end > start && text[end - 1] == kBlank) --end;
  if (start == 0 && end == length) return false;
  for (int i = start; i < end; ++i) text[i - start] = text[i];
  text[end - start] = 0;
  return true;
}

// Bytes the text takes in the active ANSI code page.
int AnsiLength(const WCHAR* text, int length) {
  if (length <= 0) return 0;
  return WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
}

// The item's size in bytes; 0 without an item.
int ItemBytes(const ControlRecord* control) {
  return control->optionItem ? static_cast<int>(DescriptorSize(ItemOf(control)->descriptor)) : 0;
}

// The text as the item can hold it: through the ANSI code page within the item's size minus
// 1 bytes and back, cut on a character boundary, unknown characters as the default character.
void RoundTripAnsi(const WCHAR* text, int byteRoom, WCHAR* out, int room) {
  out[0] = 0;
  if (byteRoom <= 0) return;
  std::vector<CHAR> bytes(static_cast<size_t>(byteRoom) + 1, 0);
  ULONG written = 0;
  RtlUnicodeToMultiByteN(bytes.data(), static_cast<ULONG>(byteRoom), &written, text,
                         static_cast<ULONG>(TextLength(text)) * static_cast<ULONG>(sizeof(WCHAR)));
  if (written == 0) return;
  int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(written), out, room - 1);
  out[n > 0 ? n : 0] = 0;
}

// The window text with the selection cut out, and whether the selection was empty.
int TextOutsideSelection(HWND window, WCHAR* text, bool* emptySelection) {
  int length = GetWindowTextW(window, text, kTextRoom);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (end > static_cast<DWORD>(length)) end = static_cast<DWORD>(length);
  if (start > end) start = end;
  *emptySelection = start == end;
  int from = static_cast<int>(start);
  int to = static_cast<int>(end);
  for (int i = to; i <= length; ++i) text[i - (to - from)] = text[i];
  return length - (to - from);
}

// A text edit (either kind) whose item keeps its text in the ANSI code page.
constexpr WORD kPasswordTextEdit = 62;
bool AnsiStoredTextEdit(const ControlRecord* control, HWND window) {
  if (!control || !control->optionItem || !window) return false;
  if (control->kind != kControlTextEdit && control->kind != kPasswordTextEdit) return false;
  DWORD type = DescriptorType(ItemOf(control)->descriptor);
  return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt;
}

// Whether the ANSI code page holds the character: it comes back from its bytes as it went in.
// A half of a surrogate pair never does.
bool AnsiHolds(WCHAR character) {
  CHAR bytes[2] = {};
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(CP_ACP, 0, &character, 1, bytes, 2, nullptr, &usedDefault);
  WCHAR back = 0;
  return n > 0 && !usedDefault && MultiByteToWideChar(CP_ACP, 0, bytes, n, &back, 1) == 1 &&
         back == character;
}

bool AnsiHoldsAll(const WCHAR* text) {
  for (; *text; ++text)
    if (!AnsiHolds(*text)) return false;
  return true;
}

// The clipboard's text; empty without one.
std::u16string ClipboardText() {
  std::u16string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* pasted = static_cast<const WCHAR*>(GlobalLock(block))) {
      text = pasted;
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

// A text edit the filters look at: with item, node and String record.
bool FilteredTextEdit(const ControlRecord* control, HWND window, StringSpec* spec) {
  return control && control->kind == kControlTextEdit && control->optionItem && window &&
         ReadStringSpec(control, spec);
}

bool IsAsciiAlphanumeric(WCHAR c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The texts the printer or the job credentials take as letters and digits only; every other
// ASCII text holds any printable character (a stamp reads "TOP SECRET").
constexpr WORD kAlphanumericTexts[] = {kSetting_rdmUserID, kSetting_rdmUserCode, kSetting_rdmStoredPassword,
                                       kSetting_wdmAuthenticationNetworkKey,
                                       kSetting_wdmAuthenticationUserName};

bool AsciiTextTakes(const ControlRecord* control, WCHAR c) {
  const auto* item = static_cast<const OptionItem*>(control->optionItem);
  for (WORD id : kAlphanumericTexts)
    if (item->id == id) return IsAsciiAlphanumeric(c);
  return c >= u' ' && c <= u'~';
}
// A credential pasted whole: refused when the edit's text with the clipboard's would break the
// field's rule, rather than cut to what fits.
bool CredentialRefusesPaste(PrinterContext* context, WORD settingId, const WCHAR* kept, int keptChars) {
  std::u16string pasted = ClipboardText();
  if (pasted.empty()) return false;
  std::u16string whole(kept, static_cast<size_t>(keptChars));
  whole += pasted;
  return CheckCredentialText(context, settingId, whole.c_str()) != kCredentialValid;
}

// A character typed into a text edit that its item cannot keep: the character set, a character
// the ANSI code page lacks (it would be stored as '?'), the room left in the item's bytes.
bool TextEditRefuses(PrinterContext* context, const ControlRecord* control, HWND window, WCHAR character) {
  if (character == kBackspace) return false;
  if (character >= kBlank && AnsiStoredTextEdit(control, window) && !AnsiHolds(character)) return true;
  StringSpec spec;
  if (!FilteredTextEdit(control, window, &spec)) return false;
  if ((spec.charClass & kCharAscii) && !AsciiTextTakes(control, character)) return true;
  if ((spec.charClass & kCharNumeric) && (character < u'0' || character > u'9')) return true;
  auto id = static_cast<WORD>(ItemOf(control)->id);
  if (!CredentialTakesChar(context, id, character)) return true;
  WCHAR text[kTextRoom];
  bool emptySelection = true;
  int kept = TextOutsideSelection(window, text, &emptySelection);
  int have = AnsiLength(text, kept);
  int need = AnsiLength(&character, 1) > 1 ? 2 : 1;
  int room = ItemBytes(control) - 1;
  if (FindCredentialRule(id)) room = CredentialMaxChars(context, id);
  return have + need > room;
}
}  // namespace

// ---- Parsing and the signed-edit mark ------------------------------------------------------------

LONG ParseScaledNumber(const WCHAR* text, LONG scale, PrinterContext* context) {
  int decimals = 0;
  for (LONG rest = scale; rest > 1; rest /= 10) ++decimals;
  WCHAR separator = IsCommaDecimalLanguage(context) ? u',' : u'.';
  bool negative = false;
  bool anyDigit = false;
  int64_t value = 0;
  // Each step saturates, so a pasted run of digits of any length never wraps.
  auto grow = [&value](int64_t digit) { value = value > kParseCeiling ? kParseCeiling : value * 10 + digit; };
  for (const WCHAR* p = text; p && *p; ++p) {
    if (*p == u'-') {
      negative = true;
      continue;
    }
    if (!IsDigit(*p)) continue;
    anyDigit = true;
    for (; IsDigit(*p); ++p) grow(*p - u'0');
    int given = 0;
    if (*p == separator) {
      for (++p; given < decimals && IsDigit(*p); ++p, ++given) grow(*p - u'0');
    }
    for (; given < decimals; ++given) grow(0);
    break;
  }
  if (!anyDigit) return 0;
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<LONG>(value);
}

void MarkSignedEdit(PrinterContext* context, const ControlRecord* control) {
  if (!control) return;
  WORD setting = SettingOf(control);
  // Besides the position adjustments, any edit whose range goes below zero takes a sign: a
  // minus typed there is meant, and dropping it would store the opposite value.
  NumericRange range;
  if (IsSignedSetting(setting) || (setting && ReadRange(control, &range) && range.minimum < 0))
    SetSignedEditItem(context, setting);
}

void ClearSignedEdit(PrinterContext* context) { SetSignedEditItem(context, 0); }

int IsNumericEditChar(PrinterContext* context, UINT character) {
  if ((character >= u'0' && character <= u'9') || character == kBackspace) return 1;
  if (character == (IsCommaDecimalLanguage(context) ? u',' : u'.')) return 1;
  return character == u'-' && GetSignedEditItem(context) != 0 ? 1 : 0;
}

// ---- Numeric edit ----------------------------------------------------------------------------------

INT_PTR InitNumericEdit(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !control || !control->optionItem || !control->window) return 0;
  NumericRange range;
  WPARAM limit = kNoRangeTextLimit;
  if (ReadCommitRange(context, control, &range)) {
    WCHAR unit[kUnitRoom];
    limit = static_cast<WPARAM>(static_cast<WORD>(range.word[kRangeTextLengthWord])) +
            static_cast<WPARAM>(LoadUnitText(context, &range, unit));
  }
  SendMessageW(control->window, EM_LIMITTEXT, limit, 0);
  return 0;
}

INT_PTR RefreshNumericEdit(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!context || !control || !control->optionItem || !control->window) return 0;
  SignedEditScope mark(context, control);
  OptionItem* item = ItemOf(control);
  NumericRange rangeRecord;
  const NumericRange* range = ReadCommitRange(context, control, &rangeRecord) ? &rangeRecord : nullptr;
  WCHAR text[kTextRoom];
  GetWindowTextW(control->window, text, kTextRoom);
  bool empty = text[0] == 0;
  // A unit just switched makes the old text meaningless.
  OptionItem* unitItem = FindItemById(context, kSetting_rdmDspUnit);
  if (IsLength(control) && ChangeStateOf(unitItem) == kItemChanged) empty = true;
  LONG typed = ParseControlText(context, control, range, text);
  bool answered = false;
  LONG current = EditValue(context, control, kModuleEventEditShowValue, &answered);

  bool showsValue = false;
  if (IsLength(control) && !IsMetricDisplay(context)) {
    ControlAnswerEventParams ask = {control, 0};
    BroadcastModuleEvent(context, kModuleEventEditComparesText, &ask);
    showsValue = ask.answer != 0 &&
                 ParseScaledNumber(text, kInchScale, context) == GetItemInDisplayUnits(context, 0, current);
  }
  bool focused = GetFocus() == control->window;
  // A number too wide for the item was not stored: while it is being typed it stays as typed.
  bool typing = focused && (!ItemHolds(item, range, typed) || HasRefusedSign(context, text) ||
                            TypedOutsideTray(context, page, control, range, text) ||
                            TypedOutsideSlider(context, page, control, range, text));
  bool rewrite = (empty && !focused) || (ChangeStateOf(item) == kItemChanged && !focused) ||
                 (typed != current && !showsValue && !typing);
  if (!rewrite) return 0;

  LONG value = current;
  if (IsLength(control) && range && empty && !IsHidden(control)) {
    LONG clamped = value > range->maximum ? range->maximum : value < range->minimum ? range->minimum : value;
    if (clamped != value) SetItemMappedValue(context, item, clamped);
    value = clamped;
  }
  WCHAR shown[kTextRoom];
  FormatShownValue(context, control, range, value, shown);
  if (!SameText(shown, text)) SetWindowTextW(control->window, shown);
  return 1;
}

INT_PTR OnNumericEditCommand(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             WPARAM wParam, LPARAM) {
  if (!context || !control || !control->optionItem || !control->window || IsHidden(control)) return 0;
  SignedEditScope mark(context, control);
  NumericRange rangeRecord;
  const NumericRange* range = ReadCommitRange(context, control, &rangeRecord) ? &rangeRecord : nullptr;
  WCHAR text[kTextRoom];
  switch (GetNotifyCode(wParam)) {
    case EN_CHANGE:
      break;
    case EN_UPDATE: {
      WCHAR unit[kUnitRoom];
      if (LoadUnitText(context, range, unit) == 0) return 0;
      GetWindowTextW(control->window, text, kTextRoom);
      WPARAM limit = static_cast<WORD>(range->word[kRangeTextLengthWord]);
      if (EndsWith(text, unit)) limit += static_cast<WPARAM>(TextLength(unit));
      SendMessageW(control->window, EM_LIMITTEXT, limit, 0);
      return 0;
    }
    default:
      return 0;
  }
  OptionItem* item = ItemOf(control);
  DWORD type = DescriptorType(item->descriptor);
  if (type < kItemTypeI8 || type > kItemTypeU32Alt) return 1;

  GetWindowTextW(control->window, text, kTextRoom);
  RememberValueBeforeTyping(context, control);
  if (HasRefusedSign(context, text) || TypedOutsideTray(context, page, control, range, text) ||
      TypedOutsideSlider(context, page, control, range, text))
    return 0;
  LONG raw = ParseScaledNumber(text, TextScale(context, control, range), context);
  LONG value = IsLength(control) ? SetItemFromDisplayUnits(context, 0, raw) : raw;
  LONG stored = static_cast<LONG>(GetItemMappedValue(context, item));
  if (IsLength(control)) {
    bool refused = (type == kItemTypeI16 && value > kLargestSigned16) ||
                   (type == kItemTypeU16 && value > kLargestUnsigned16);
    if (!GetSignedEditItem(context) && value < 0) refused = true;
    // A length whose conversion changed its sign did not fit 32 bits, decimals included.
    if ((raw > 0 && value < 0) || (raw < 0 && value > 0)) refused = true;
    LONG integerPart = ParseScaledNumber(text, 0, context);
    if (integerPart > (IsMetricDisplay(context) ? kLargestMetricInteger : kLargestInchInteger))
      refused = true;
    // The backspace takes the character just typed back out of the edit.
    if (refused) {
      PostMessageW(control->window, WM_CHAR, kBackspace, 0);
      return 0;
    }
    if (raw == GetItemInDisplayUnits(context, 0, stored)) return 0;
  }
  // The text keeps a number the field cannot hold; leaving the edit brings it within range.
  if (!ItemHolds(item, range, value)) return 0;
  if (value == stored) return 0;
  ControlValueEventParams told = {control, static_cast<uint64_t>(static_cast<int64_t>(raw))};
  BroadcastModuleEvent(context, kModuleEventEditStoreValue, &told);
  // Every accepted keystroke stores; the judge waits for the focus to leave.
  SetItemMappedValue(context, item, value);
  return 1;
}

namespace {

// The value a ranged edit's text stands for. A length whose text still shows the value keeps
// the stored length exactly, whatever the display rounding would make of it.
LONG TypedValue(PrinterContext* context, const ControlRecord* control, const NumericRange* range,
                const WCHAR* text) {
  if (!IsLength(control)) return ParseControlText(context, control, range, text);
  LONG stored = static_cast<LONG>(GetItemMappedValue(context, ItemOf(control)));
  bool answered = false;
  WCHAR shown[kTextRoom];
  FormatShownValue(context, control, range, EditValue(context, control, kModuleEventEditShowValue, &answered),
                   shown);
  shown[kCommittedTextRoom - 1] = 0;
  return SameText(shown, text) ? stored : ParseControlText(context, control, range, text);
}

// Stores the ranged edit's text as its value; true when the value was brought into the range.
bool CommitRangedText(PrinterContext* context, ControlRecord* control, const NumericRange* range) {
  WCHAR text[kTextRoom];
  GetWindowTextW(control->window, text, kTextRoom);
  LONG value = TypedValue(context, control, range, text);
  // What the range cannot hold is brought to its nearer end, as a person leaving the edit
  // sees: a count the printer cannot take is never committed, nor changed later unseen.
  LONG typed = value;
  if (value < range->minimum) value = range->minimum;
  if (value > range->maximum) value = range->maximum;
  bool answered = false;
  LONG before = EditValue(context, control, kModuleEventEditShowValueAgain, &answered);
  if (before != value) {
    if (answered) {
      ControlValueEventParams told = {control, static_cast<uint64_t>(static_cast<int64_t>(value))};
      BroadcastModuleEvent(context, kModuleEventEditStoreInternalValue, &told);
    }
    SetItemMappedValue(context, ItemOf(control), value);
  }
  return value != typed;
}

// Brings a custom size's length within the limits its display shows; true when it did.
bool KeepFreeSizeLength(PrinterContext* context, ControlRecord* control) {
  OptionItem* item = ItemOf(control);
  LONG stored = static_cast<LONG>(GetItemMappedValue(context, item));
  LONG shown = GetItemInDisplayUnits(context, 0, stored);
  LONG low = shown;
  LONG high = shown;
  GetControlDisplayRange(context, control, &low, &high);
  LONG limit = shown < low ? low : shown > high ? high : shown;
  if (limit == shown) return false;
  LONG length = SetItemFromDisplayUnits(context, 0, limit);
  ControlValueEventParams told = {control, static_cast<uint64_t>(static_cast<int64_t>(length))};
  BroadcastModuleEvent(context, kModuleEventEditStoreInternalValue, &told);
  SetItemMappedValue(context, item, length);
  return true;
}

INT_PTR OnNumericEditKillFocus(PrinterContext* context, const PageRecord* page, ControlRecord* control) {
  if (!context || !control || !control->optionItem) return 0;
  SignedEditScope mark(context, control);
  OptionItem* item = ItemOf(control);
  NumericRange rangeRecord;
  const NumericRange* range = ReadCommitRange(context, control, &rangeRecord) ? &rangeRecord : nullptr;
  WCHAR text[kTextRoom] = {};
  if (control->window) GetWindowTextW(control->window, text, kTextRoom);
  bool signRefused = HasRefusedSign(context, text);
  bool outsideSlider = TypedOutsideSlider(context, page, control, range, text);
  bool refused = control->window &&
                 (signRefused || outsideSlider || TypedOutsideTray(context, page, control, range, text));
  LONG before = 0;
  bool typed = TakeValueBeforeTyping(context, control, &before);
  if (refused) {
    // What a part of the number stored goes too: the edit shows the value before the typing.
    if (typed && before != static_cast<LONG>(GetItemMappedValue(context, item))) {
      ControlValueEventParams told = {control, static_cast<uint64_t>(static_cast<int64_t>(before))};
      BroadcastModuleEvent(context, kModuleEventEditStoreInternalValue, &told);
      SetItemMappedValue(context, item, before);
    }
    bool answered = false;
    WCHAR shown[kTextRoom];
    FormatShownValue(context, control, range,
                     EditValue(context, control, kModuleEventEditShowValue, &answered), shown);
    SetWindowTextW(control->window, shown);
    if (signRefused)
      ShowWarning(context, GetParent(control->window), kMessageNoSign);
    else if (outsideSlider)
      ShowWarning(context, GetParent(control->window), kMessageOutsideSlider);
    else
      WarnSizeBroughtBack(context, control);
    return 0;
  }
  bool broughtBack = range && control->window && CommitRangedText(context, control, range);
  if (!range && control->window && !IsLength(control)) CommitUnrangedText(context, control);
  ApplyControlValue(context, Writable(context, page), control, GetControlValue(context, control), 0);
  if (IsFreeSizePage(page) && IsLength(control) && range) {
    if (KeepFreeSizeLength(context, control)) broughtBack = true;
    // A custom size the printer cannot take is not changed without a word.
    if (broughtBack) WarnSizeBroughtBack(context, control);
  }
  // The refresh reformats the text once the item reads as changed.
  item->flags = (item->flags & ~kItemChangeStateMask) | kItemChanged;
  if (control->window) InvalidateRect(control->window, nullptr, FALSE);
  return 0;
}

}  // namespace

INT_PTR OnNumericEditMessage(PrinterContext* context, const PageRecord* page, ControlRecord* control,
                             UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_KILLFOCUS:
      return OnNumericEditKillFocus(context, page, control);
    default:
      return 0;
  }
}

// ---- Text edits --------------------------------------------------------------------------------------

INT_PTR InitTextEdit(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !control || !control->optionItem || !control->window) return 0;
  StringSpec spec;
  WPARAM limit = 0;
  if (ReadStringSpec(control, &spec)) {
    limit = spec.lengthLimit;
    if (limit > kLongPathTextLimit && (control->flags & kLongPathFlag)) limit = kLongPathTextLimit;
    if (spec.displayFlags == kShowPassword && SendMessageW(control->window, EM_GETPASSWORDCHAR, 0, 0) != u'*')
      SendMessageW(control->window, EM_SETPASSWORDCHAR, u'*', 0);
  } else {
    DWORD type = DescriptorType(ItemOf(control)->descriptor);
    int bytes = ItemBytes(control);
    int room = type == kItemTypeWideText || type == kItemTypeWideTextAlt ? bytes / 2 : bytes;
    limit = room > 0 ? static_cast<WPARAM>(room - 1) : 0;
  }
  SendMessageW(control->window, EM_LIMITTEXT, limit, 0);
  return 0;
}

namespace {
// A text shown again while the person types keeps the caret where it stood (within the new
// text): a rewrite never sends the next character to the start.
void ShowTextKeepingCaret(HWND window, const WCHAR* text) {
  if (GetFocus() != window) {
    SetWindowTextW(window, text);
    return;
  }
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SetWindowTextW(window, text);
  SendMessageW(window, EM_SETSEL, start, end);
}

// The item's stored text shown again in place of a text it cannot keep.
void ShowStoredText(HWND window, const WCHAR* stored) {
  WCHAR shown[kTextRoom];
  if (IsMultiLine(window))
    UnescapeLineBreaks(stored, shown, kTextRoom);
  else
    lstrcpynW(shown, stored, kTextRoom);
  ShowTextKeepingCaret(window, shown);
}
}  // namespace

INT_PTR RefreshTextEdit(PrinterContext* context, const PageRecord*, ControlRecord* control) {
  if (!context || !control || !control->optionItem || !control->window) return 0;
  if (GetControlExtra(control, kTextListBlockTag)) return 0;
  OptionItem* item = ItemOf(control);
  // The item's field may be longer than the edit's buffer: it is read whole, then cut.
  std::vector<WCHAR> source(static_cast<size_t>(ItemBytes(control)) + kTextRoom, 0);
  if (!IsPublicDevmodeField(item))
    GetItemText(context, item, source.data());
  else
    GetWindowTextW(control->window, source.data(), kTextRoom);
  source[kTextRoom - 1] = 0;
  WCHAR shown[kTextRoom];
  if (IsMultiLine(control->window))
    UnescapeLineBreaks(source.data(), shown, kTextRoom);
  else
    lstrcpynW(shown, source.data(), kTextRoom);
  if (PresetNameWithheld(control)) shown[0] = 0;
  WCHAR current[kTextRoom];
  GetWindowTextW(control->window, current, kTextRoom);
  if (!SameText(shown, current)) ShowTextKeepingCaret(control->window, shown);
  return 1;
}

INT_PTR OnTextEditCommand(PrinterContext* context, const PageRecord*, ControlRecord* control, WPARAM wParam,
                          LPARAM) {
  if (!context || !control || !control->optionItem || !control->window) return 0;
  OptionItem* item = ItemOf(control);
  if (IsPublicDevmodeField(item)) return 0;
  int bytes = ItemBytes(control);
  WORD code = GetNotifyCode(wParam);
  if (code == EN_KILLFOCUS) {
    std::vector<WCHAR> text(static_cast<size_t>(bytes) + 2, 0);
    GetWindowTextW(control->window, text.data(), bytes + 1);
    if (IsMultiLine(control->window)) EscapeLineBreaks(text.data());
    if (!(control->flags & kKeepBlanksFlag) && TrimBlanks(text.data())) {
      SetItemText(context, item, text.data());
      SetWindowTextW(control->window, text.data());
    }
    return 0;
  }
  if (code != EN_CHANGE && code != EN_UPDATE) return 0;
  WCHAR text[kTextRoom];
  GetWindowTextW(control->window, text, kTextRoom);
  if (IsMultiLine(control->window)) EscapeLineBreaks(text);
  WCHAR kept[kTextRoom];
  RoundTripAnsi(text, bytes - 1, kept, kTextRoom);
  std::vector<WCHAR> stored(static_cast<size_t>(bytes) + kTextRoom, 0);
  GetItemText(context, item, stored.data());
  // A credential put in whole (pasted, or set by a script) that breaks its rule is refused as
  // a typed character is: the edit shows what is stored again, never a cut or cleaned text. A
  // stored one that breaks it too (from an application) is not put back, so it can be mended.
  auto id = static_cast<WORD>(item->id);
  if (CheckCredentialText(context, id, text) != kCredentialValid &&
      CheckCredentialText(context, id, stored.data()) == kCredentialValid) {
    MessageBeep(MB_ICONWARNING);
    SetWindowTextW(control->window, stored.data());
    return 1;
  }
  // A text put in whole (by a program, or a paste that got past the filter) with a character
  // the code page lacks is refused as a typed one is: never stored with '?' in its place.
  if (AnsiStoredTextEdit(control, control->window) && !AnsiHoldsAll(text)) {
    MessageBeep(MB_OK);
    ShowStoredText(control->window, stored.data());
    return 1;
  }
  if (!SameText(kept, stored.data())) SetItemText(context, item, kept);
  return 1;
}

// ---- Filters -------------------------------------------------------------------------------------------

int TextEditRefusesChar(PrinterContext* context, const ControlRecord* control, HWND window, WCHAR character) {
  if (!TextEditRefuses(context, control, window, character)) return 0;
  // A refused letter is heard; a refused control key (a shortcut) is not.
  if (character >= kBlank) MessageBeep(MB_OK);
  return 1;
}

bool CredentialEditRefusesPaste(PrinterContext* context, WORD settingId, HWND window) {
  if (!window || !FindCredentialRule(settingId)) return false;
  WCHAR text[kTextRoom];
  bool emptySelection = true;
  int kept = TextOutsideSelection(window, text, &emptySelection);
  return CredentialRefusesPaste(context, settingId, text, kept);
}

int TextEditRefusesPaste(PrinterContext* context, const ControlRecord* control, HWND window) {
  if (AnsiStoredTextEdit(control, window) && !AnsiHoldsAll(ClipboardText().c_str())) {
    MessageBeep(MB_OK);
    return 1;
  }
  StringSpec spec;
  if (!FilteredTextEdit(control, window, &spec)) return 0;
  WCHAR text[kTextRoom];
  bool emptySelection = true;
  int kept = TextOutsideSelection(window, text, &emptySelection);
  auto id = static_cast<WORD>(ItemOf(control)->id);
  if (FindCredentialRule(id)) return CredentialRefusesPaste(context, id, text, kept) ? 1 : 0;
  if (!emptySelection) return 0;
  return AnsiLength(text, kept) >= ItemBytes(control) - 1 ? 1 : 0;
}
