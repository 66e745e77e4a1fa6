// The colour-profile list's data half: the list keys of the per-user INI's language section,
// the entries' sections, and the items the interface links to the profile dialogs' edits and
// choice. Without linked items (the DLLs without dialogs) the edits read and write nothing
// and only the count changes.
#include "modules/cmm_module.h"

#include <iterator>

#include "bus/module_bus.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/languages.h"
#include "foundation/library_variant.h"
#include "foundation/locks.h"
#include "foundation/wide_text.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {

// CmmCount says how many entries are in use, CmmMax is the limit AddEntry obeys, and CmmDefault is
// both the starting count CopyProfileKeys gives a new target and the bound of condition 1334. All
// three sit in the section named by the bare language code, apart from the entries' own sections.
constexpr WCHAR kCountKey[] = u"CmmCount";
constexpr WCHAR kDefaultKey[] = u"CmmDefault";
constexpr WCHAR kMaxKey[] = u"CmmMax";
// Within an entry's section the display name is stored under this key and the profile's path under
// the next one.
constexpr WCHAR kNameKey[] = u"rdmColorMatchingMode";
constexpr WCHAR kPathKey[] = u"wdmColorProfilePath";
// These stand in when the key is missing or the INI or language section cannot be named.
// CopyProfileKeys does not use them: it reads a missing source key as 0.
constexpr int kDefaultCount = 0;
constexpr int kDefaultDefault = 4;
constexpr int kDefaultMax = 16;

// An entry's name and path hold at most 259 characters.
constexpr DWORD kEntryTextChars = 260;
constexpr DWORD kEntrySectionChars = 64;
// A default no INI value can equal: the value read back tells a missing key.
constexpr WCHAR kMissing[] = u"\x1";

// The commands and events of the module.
enum : WORD {
  kCommandAdd = 111,
  kCommandDelete = 112,
  kCommandUpdate = 113,
  kCommandLoadFirst = 114,  // 114 to 117: load the entry 133, 981, 982, 983 selects
  kCommandSaveFirst = 118,  // 118 to 121: save it
  kCommandBroadcastUpdate = 122,
  kCommandBroadcastAdd = 123,
  kCommandLoadAdjusted = 124,
};
// The module's condition items.
enum : WORD {
  kConditionSelectedBelowDefault = 1334,
  kConditionListFull = 1335,
  kConditionFileEditPresent = 1336,
};
// The range spans 16 ids, as many as the default maximum of entries: 565 stands for entry 0 and
// 580 for entry 15.
constexpr UINT kDecoratedFirst = 565;  // string ids of the entries' names, entry 0 first
constexpr UINT kDecoratedLast = 580;

// The toner-density dialog's scroll bars, beside its sample picture.
constexpr WORD kDensityScrollBars[] = {kControl_RPD_IDC_DENSITY_SCROLLBAR_TEXT,
                                       kControl_RPD_IDC_DENSITY_SCROLLBAR_LINE,
                                       kControl_RPD_IDC_DENSITY_SCROLLBAR_PHOTO};
struct DensityPicture {
  WORD pictureId;
  WORD settingId;
};
// Each sample picture follows one density setting, so AnswerDensityPicture can pick the setting by
// the picture's id alone.
constexpr DensityPicture kDensityPictures[] = {
    {6990, kSetting_rdmTonerSaveDensityImage},
    {6982, kSetting_rdmTonerSaveDensityText},
    {7668, kSetting_rdmTonerSaveDensityLine},
};
// Option codes 0, 1 and 2 of a density give these picture answers.
constexpr uint64_t kDensityAnswers[] = {25, 13, 0};

// The selecting settings, in the order of the work area's remembered bytes and flag bits.
constexpr WORD kSelectingSettings[kColourMatchingSelections] = {
    kSetting_rdmColorMatchingMode,
    kSetting_wdmColorMatchingText,
    kSetting_wdmColorMatchingLine,
    kSetting_wdmColorMatchingImage,
};

// The INI and language section of the list; false when either cannot be named.
struct ListPlace {
  WCHAR ini[kUserIniPathChars];
  WCHAR section[kLanguageCodeChars];
};

// Fails on an empty language code too, because an empty section name would address no list.
// Callers must not use the place after false, since either text may be unfilled.
bool FindListPlace(PrinterContext* context, ListPlace* place) {
  place->section[0] = 0;
  if (!CopyUserIniPath(context, place->ini, false)) return false;
  const WCHAR* code = CopyLanguageCode(context);
  return code && WideCopy(place->section, kLanguageCodeChars, code) && place->section[0];
}

// Opens the place anew for each read, so a changed language or INI path takes effect at once. The
// value comes back as stored; GetCmmCount and GetCmmMax do the clamping.
int ReadListInt(PrinterContext* context, const WCHAR* key, int defaultValue) {
  ListPlace place;
  if (!FindListPlace(context, &place)) return defaultValue;
  return static_cast<int>(IniGetInt(place.section, key, defaultValue, place.ini));
}

// Clamps to 0 .. kCmmSelectableEntries, so a hand-edited INI value can neither make a count
// negative nor push the index loops past the selectable entries.
int WithinSelectable(int value) {
  if (value < 0) return 0;
  return value > kCmmSelectableEntries ? kCmmSelectableEntries : value;
}

// Four characters are enough because only the marker matters: a missing key reads back as exactly
// the one character \x1. A key that is present but empty gives length 0 and counts as existing.
bool HasKey(const WCHAR* section, const WCHAR* key, const WCHAR* file) {
  WCHAR text[4];
  return !(IniGetString(section, key, kMissing, text, 4, file) == 1 && text[0] == kMissing[0]);
}

// The longest value, -2147483648, needs 11 characters and the terminating zero, so 16 suffice.
bool PutDecimal(const WCHAR* section, const WCHAR* key, int value, const WCHAR* file) {
  WCHAR text[16];
  wsprintfW(text, u"%d", value);
  return IniPutString(section, key, text, file) != FALSE;
}

const ControlRecord* FindDialogControl(PrinterContext* context, WORD pageId, WORD controlId) {
  const PageRecord* page = FindPageRecord(context, pageId);
  return page ? FindControlById(context, page, controlId) : nullptr;
}

// The item the interface linked to a control, or null.
OptionItem* LinkedItem(PrinterContext* context, const ControlRecord* control) {
  auto link = GetLibraryVariant()->linkedControlItem;
  return control && link ? link(context, control) : nullptr;
}

// Finds the item through the control's key in the item table, so unlike LinkedItem it does not
// depend on the interface having linked anything.
OptionItem* ItemByControlKey(PrinterContext* context, const ControlRecord* control) {
  return control ? FindItemByKey(context, control->key) : nullptr;
}

// Key of entry n into text; empty for n < 0 or a missing key.
void ReadEntryText(PrinterContext* context, int n, const WCHAR* key, WCHAR* text) {
  text[0] = 0;
  WCHAR section[kEntrySectionChars];
  WCHAR ini[kUserIniPathChars];
  if (n < 0 || !CmmEntrySection(context, section, kEntrySectionChars, n) ||
      !CopyUserIniPath(context, ini, false))
    return;
  IniGetString(section, key, u"", text, kEntryTextChars, ini);
}

// Entry n into the two items (either may be null); the edits must exist for their text to be
// read, as the dialog's edits are what the entry is shown in.
void LoadEntryInto(PrinterContext* context, int n, const ControlRecord* nameEdit, OptionItem* nameItem,
                   const ControlRecord* fileEdit, OptionItem* fileItem) {
  // An index past the list falls back to entry 0: with 3 entries, n = 5 loads entry 0. A negative
  // n is left alone, and ReadEntryText then gives empty texts, so the items are cleared.
  if (n >= GetCmmCount(context)) n = 0;
  WCHAR text[kEntryTextChars];
  if (nameEdit && nameItem) {
    ReadEntryText(context, n, kNameKey, text);
    SetItemText(context, nameItem, text);
  }
  if (fileEdit && fileItem) {
    ReadEntryText(context, n, kPathKey, text);
    SetItemText(context, fileItem, text);
  }
}

void SaveItemToEntry(PrinterContext* context, OptionItem* item, const WCHAR* section, const WCHAR* key,
                     const WCHAR* ini) {
  if (!item) return;
  WCHAR text[kEntryTextChars] = {};
  // When the item's text cannot be read, the stored key stays as it was instead of being
  // overwritten with an empty text.
  if (!GetItemTextById(context, static_cast<WORD>(item->id), text, kEntryTextChars)) return;
  IniPutString(section, key, text, ini);
}

// Turns a setting id into its position in kSelectingSettings, which is also its index into the
// remembered bytes and its flag bit. An id not in the table gives -1.
int SelectingIndexOf(WORD settingId) {
  for (int i = 0; i < kColourMatchingSelections; ++i)
    if (kSelectingSettings[i] == settingId) return i;
  return -1;
}

// The selecting setting the adjust mode and object point at; 0 when there is none. With
// anyObject, an object other than text or line means the image setting.
WORD AdjustedSetting(PrinterContext* context, bool anyObject) {
  // Adjust mode 0 means one setting for the whole page, so the object is not looked at. In the
  // other modes object 1 gives the line setting, while object 3 gives the image setting with
  // anyObject and 0 without it.
  if (GetItemValue(context, kSetting_rdmAdjustMode) == 0) return kSetting_rdmColorMatchingMode;
  switch (GetItemValue(context, kSetting_rdmAdjustObject)) {
    case 0:
      return kSetting_wdmColorMatchingText;
    case 1:
      return kSetting_wdmColorMatchingLine;
    case 2:
      return kSetting_wdmColorMatchingImage;
    default:
      return anyObject ? kSetting_wdmColorMatchingImage : 0;
  }
}

// Bit 0x20 marks the pages that take part in restoring or clearing the remembered selections. A
// null page counts as unmarked.
bool HasCmmRestoreFlag(const PageRecord* page) { return page && (page->flags & 0x20) != 0; }

// Copies the limits of the current language's list from one INI to another and derives the
// target's count from them; the entries' own sections are not touched here. Answers 0 only when
// there is no usable language code, and 1 even when a path is missing and nothing is copied.
int CopyProfileKeys(PrinterContext* context, const CopyProfileKeysEventParams* params) {
  const WCHAR* code = CopyLanguageCode(context);
  WCHAR section[kLanguageCodeChars] = {};
  if (!code || !WideCopy(section, kLanguageCodeChars, code) || !section[0]) return 0;
  if (!params || !params->sourceIniPath || !params->targetIniPath) return 1;
  const WCHAR* source = params->sourceIniPath;
  const WCHAR* target = params->targetIniPath;
  PutDecimal(section, kMaxKey, static_cast<int>(IniGetInt(section, kMaxKey, 0, source)), target);
  auto installed = static_cast<int>(IniGetInt(section, kDefaultKey, 0, source));
  PutDecimal(section, kDefaultKey, installed, target);
  // The target's count is read and written under the global mutex, like every count update.
  WaitGlobalMutex(context);
  // The target starts with as many entries as the source's CmmDefault: a source value of 4 gives a
  // count of 4. With keepExistingCount, a target that already has CmmCount = 6 keeps 6, so entries
  // the user added stay counted.
  if (!params->keepExistingCount || !HasKey(section, kCountKey, target))
    PutDecimal(section, kCountKey, installed, target);
  ReleaseGlobalMutex(context);
  return 1;
}

// Replaces a loaded string with the name of the entry its id stands for; id 567 gives entry 2. The
// linked edits serve as the way through, so the call also overwrites what the name and file items
// hold. Answers 0 only for null params or an id outside the range.
int DecorateEntryName(PrinterContext* context, DecorateStringEventParams* params) {
  if (!params || params->stringId < kDecoratedFirst || params->stringId > kDecoratedLast) return 0;
  const ControlRecord* nameEdit = FindCmmNameControl(context);
  OptionItem* nameItem = LinkedItem(context, nameEdit);
  // Without a linked name item there is no name to give, and the text stays as loaded.
  if (!nameEdit || !nameItem || !params->text || params->capacity == 0) return 1;
  LoadCmmEntryIntoControls(context, static_cast<int>(params->stringId - kDecoratedFirst));
  WCHAR text[kEntryTextChars] = {};
  // The copy is cut to the smaller of the caller's capacity and the entry text size, so a short
  // caller buffer gets a shortened name.
  if (GetItemTextById(context, static_cast<WORD>(nameItem->id), text, kEntryTextChars))
    WideCopyCut(params->text, params->capacity < kEntryTextChars ? params->capacity : kEntryTextChars, text);
  return 1;
}

// Fills in the answer only for the sample control and a picture listed in the table. A density
// code outside 0 .. 2 leaves the answer as the sender set it; code 1, for example, answers 13.
void AnswerDensityPicture(PrinterContext* context, PictureIdEventParams* params) {
  if (!params || !params->control || params->control->controlId != kControl_RPD_IDC_DENSITY_BMP_SAMPLE)
    return;
  for (const DensityPicture& picture : kDensityPictures) {
    if (picture.pictureId != params->pictureId) continue;
    INT_PTR code = GetMappedValue(context, picture.settingId);
    if (code >= 0 && code < static_cast<INT_PTR>(std::size(kDensityAnswers)))
      params->answer = kDensityAnswers[code];
    return;
  }
}

// Sets the answer for the three scroll bars and leaves it untouched for other controls, so the
// sender's own value stands there.
void AnswerDensityScrollBar(ControlAnswerEventParams* params) {
  if (!params || !params->control) return;
  for (WORD id : kDensityScrollBars)
    if (params->control->controlId == id) params->answer = 1;
}

// Appends what the linked edits hold as a new last entry. The count is read, compared and raised
// under one hold of the global mutex, so two processes cannot both take the same index.
void AddEntry(PrinterContext* context) {
  WaitGlobalMutex(context);
  int count = GetCmmCount(context);
  if (count < GetCmmMax(context)) {
    // The entry is written before it is counted, so no reader ever sees a counted entry
    // without its section.
    WCHAR section[kEntrySectionChars];
    WCHAR ini[kUserIniPathChars];
    // The old count is the new entry's index, as entries are numbered from 0: with 4 entries in
    // use, the new one goes into section number 4 and the count becomes 5.
    if (CmmEntrySection(context, section, kEntrySectionChars, count) &&
        CopyUserIniPath(context, ini, false)) {
      SaveItemToEntry(context, LinkedItem(context, FindCmmNameControl(context)), section, kNameKey, ini);
      SaveItemToEntry(context, LinkedItem(context, FindCmmFileControl(context)), section, kPathKey, ini);
    }
    SetCmmCount(context, count + 1);
  }
  ReleaseGlobalMutex(context);
}

void DeleteSelectedEntry(PrinterContext* context) {
  int n = GetSelectedCmmEntry(context);
  // The index must be read before the deletion, because the count it is checked against changes.
  // With nothing selected n is -1, and DeleteCmmEntry then leaves the list alone and returns the
  // present count.
  int count = DeleteCmmEntry(context, n);
  // After a deletion count is the new, smaller one, so the test holds when the last entry was
  // removed: of 5 entries, n = 4 leaves a count of 4.
  if (n >= count) SelectCmmEntryInControl(context, -1);
  // The selection is remembered before the event goes out, since RefreshCmmSelections answers that
  // event and may replace the very value being remembered.
  RememberCmmSelection(context);
  BroadcastModuleEvent(context, kModuleEventListChanged, nullptr);
}

void LoadAdjustedEntry(PrinterContext* context) {
  // Does nothing while the adjust mode holds a value the model does not offer, since the object
  // setting would then not tell which selection is meant.
  if (!IsModelValue(kSetting_rdmAdjustMode,
                    static_cast<int32_t>(GetItemValue(context, kSetting_rdmAdjustMode))))
    return;
  int n = GetCmmEntryOfSetting(context, AdjustedSetting(context, true));
  // The check keeps the edits as they are when the setting selects no list entry; LoadCmmEntry
  // with -1 would clear them.
  if (n >= 0) LoadCmmEntry(context, n);
}
}  // namespace

int GetCmmCount(PrinterContext* context) {
  return WithinSelectable(ReadListInt(context, kCountKey, kDefaultCount));
}

// Not clamped, unlike the count and the maximum, so callers must be ready for whatever number the
// INI holds.
int GetCmmDefault(PrinterContext* context) { return ReadListInt(context, kDefaultKey, kDefaultDefault); }

int GetCmmMax(PrinterContext* context) {
  return WithinSelectable(ReadListInt(context, kMaxKey, kDefaultMax));
}

// Takes no lock itself: a caller that derives the new count from the old one must hold the global
// mutex around both, as AddEntry and DeleteCmmEntry do. The value is written as given and clamped
// only when read back. Answers 0 when nothing could be written.
int SetCmmCount(PrinterContext* context, int count) {
  ListPlace place;
  if (!FindListPlace(context, &place)) return 0;
  return PutDecimal(place.section, kCountKey, count, place.ini) ? 1 : 0;
}

// Builds the name from the index and the language code, so each language has its own set of
// entries; entry 2 gives ColorMatching2 followed by the code. The buffer is emptied first, and
// null means the name must not be used.
WCHAR* CmmEntrySection(PrinterContext* context, WCHAR* buffer, DWORD capacity, int n) {
  if (!buffer || capacity == 0) return nullptr;
  buffer[0] = 0;
  const WCHAR* code = CopyLanguageCode(context);
  if (!code) return nullptr;
  // Sized for the fixed text, the longest decimal number and a full language code together, so the
  // formatting cannot outgrow it; fitting the caller's capacity is left to WideCopy.
  WCHAR name[kEntrySectionChars + kLanguageCodeChars];
  wsprintfW(name, u"ColorMatching%d%s", n, code);
  return WideCopy(buffer, capacity, name) ? buffer : nullptr;
}

const ControlRecord* FindCmmNameControl(PrinterContext* context) {
  return FindDialogControl(context, kPage_RPD_IDD_CMMADDPROFILE, kControl_RPD_IDC_CMM_EDIT_NAME);
}

const ControlRecord* FindCmmFileControl(PrinterContext* context) {
  return FindDialogControl(context, kPage_RPD_IDD_CMMADDPROFILE, kControl_RPD_IDC_CMM_EDIT_FILE);
}

const ControlRecord* FindIcmModeControl(PrinterContext* context) {
  return FindDialogControl(context, kPage_RPD_IDD_DIALOG_USER_ICMMODE,
                           kControl_RPD_IDC_USER_QUALITY_CHOICE_ICMMODE);
}

// Writes through the items the interface linked to the edits, the same ones SaveCmmEntry reads.
// That pairing lets DeleteCmmEntry use the edits to carry an entry from one section to another.
void LoadCmmEntryIntoControls(PrinterContext* context, int n) {
  const ControlRecord* nameEdit = FindCmmNameControl(context);
  const ControlRecord* fileEdit = FindCmmFileControl(context);
  LoadEntryInto(context, n, nameEdit, LinkedItem(context, nameEdit), fileEdit, LinkedItem(context, fileEdit));
}

// Reaches the items by the controls' keys, so it also works where the interface has linked none.
// The controls themselves must still exist in the page records.
void LoadCmmEntry(PrinterContext* context, int n) {
  const ControlRecord* nameEdit = FindCmmNameControl(context);
  const ControlRecord* fileEdit = FindCmmFileControl(context);
  LoadEntryInto(context, n, nameEdit, ItemByControlKey(context, nameEdit), fileEdit,
                ItemByControlKey(context, fileEdit));
}

void SaveCmmEntry(PrinterContext* context, int n) {
  // An index of -1, meaning no entry is selected, ends here, so callers can pass a lookup's result
  // straight on. Only counted entries can be saved; AddEntry writes its uncounted one directly.
  if (n < 0 || n >= GetCmmCount(context)) return;
  WCHAR section[kEntrySectionChars];
  WCHAR ini[kUserIniPathChars];
  if (!CmmEntrySection(context, section, kEntrySectionChars, n) || !CopyUserIniPath(context, ini, false))
    return;
  SaveItemToEntry(context, LinkedItem(context, FindCmmNameControl(context)), section, kNameKey, ini);
  SaveItemToEntry(context, LinkedItem(context, FindCmmFileControl(context)), section, kPathKey, ini);
}

// Closes the gap by moving each later entry down one place, then lowers the count. With 4 entries
// and n = 1, entry 2 goes to 1 and 3 to 2, and the count becomes 3; the old last section stays in
// the INI, uncounted. Returns the count after the call.
int DeleteCmmEntry(PrinterContext* context, int n) {
  // The whole move holds the global mutex: another process's add or delete in between would
  // count entries that are being moved.
  WaitGlobalMutex(context);
  int count = GetCmmCount(context);
  if (n >= 0 && n < count) {
    for (int k = n + 1; k < count; ++k) {
      LoadCmmEntryIntoControls(context, k);
      SaveCmmEntry(context, k - 1);
    }
    // The count may drop only after the moves: with 4 entries lowered to 3 beforehand, loading
    // entry 3 would fall back to entry 0 and copy the wrong texts. If the write fails, the old
    // count is what is returned.
    if (SetCmmCount(context, count - 1)) --count;
  }
  ReleaseGlobalMutex(context);
  return count;
}

// The selecting settings hold list entries as kCmmSelectionBase plus the index. Values below the
// base, and indexes at or past the count, give -1, so the result can be used as an entry number
// once it is not negative.
int CmmValueToEntryIndex(PrinterContext* context, INT_PTR value) {
  INT_PTR n = value - kCmmSelectionBase;
  return n >= 0 && n < GetCmmCount(context) ? static_cast<int>(n) : -1;
}

int GetCmmEntryOfSetting(PrinterContext* context, WORD settingId) {
  return CmmValueToEntryIndex(context, GetItemValue(context, settingId));
}

// Reads the choice in the dialog, not a stored setting, and gives -1 when no item is linked to it.
int GetSelectedCmmEntry(PrinterContext* context) {
  OptionItem* item = LinkedItem(context, FindIcmModeControl(context));
  return item ? CmmValueToEntryIndex(context, ReadItemValue(context, item)) : -1;
}

void SelectCmmEntryInControl(PrinterContext*, int) {}

int IsProfilePathUsable(const WCHAR*) { return 1; }

void RememberCmmSelection(PrinterContext* context) {
  if (!context || !context->workArea) return;
  // With anyObject false, an adjust object other than text, line or image yields no setting, and
  // nothing is remembered.
  int index = SelectingIndexOf(AdjustedSetting(context, false));
  if (index < 0) return;
  ContextWorkArea* area = context->workArea;
  // The value is kept in one byte, and the flag bit tells a remembered 0 from nothing remembered.
  // The image setting has index 3, so it sets bit 0x08; bits of earlier calls stay set.
  area->colourMatchingValues[index] = static_cast<BYTE>(GetItemValue(context, kSelectingSettings[index]));
  area->colourMatchingFlags = static_cast<BYTE>(area->colourMatchingFlags | (1u << index));
}

// Repairs selections that point past the end of the list, as happens after a deletion, by taking
// the value the current quality set gives. Without a quality set (-1) there is no replacement
// value and nothing changes.
void RefreshCmmSelections(PrinterContext* context) {
  if (!context) return;
  LONG set = GetUserMacroIndex(context);
  if (set == -1) return;
  INT_PTR kept[kColourMatchingSelections];
  INT_PTR given[kColourMatchingSelections];
  // The current values must be read before the quality entry is loaded, because the loading
  // changes the same settings.
  for (int i = 0; i < kColourMatchingSelections; ++i) kept[i] = GetItemValue(context, kSelectingSettings[i]);
  // The quality set's companion is loaded only to read its four values: the settings and
  // the item flags go back to what they were.
  PushDevmodeSnapshot(context);
  TableVector<OptionItem>* items = SaveItemTable(context);
  LoadQualityRsqEntry(context, static_cast<int>(set));
  for (int i = 0; i < kColourMatchingSelections; ++i) given[i] = GetItemValue(context, kSelectingSettings[i]);
  // Both the settings and the item table must be back before the loop below, or undoing them would
  // also undo the replacements it writes.
  PopDevmodeSnapshot(context, 1);
  RestoreItemTable(context, items);
  // With 3 entries, a value of base + 3 is replaced while base + 2 stays. Values below the base do
  // not name a list entry and are never touched.
  int count = GetCmmCount(context);
  for (int i = 0; i < kColourMatchingSelections; ++i)
    if (kept[i] >= kCmmSelectionBase && kept[i] - kCmmSelectionBase >= count)
      SetItemValue(context, kSelectingSettings[i], given[i]);
}

// Puts the remembered selections back when a marked page closes, then has them checked, saved and
// announced. Settings whose flag bit is clear keep their current values.
void RestoreCmmSelectionOnClose(PrinterContext* context, const PageRecord* page) {
  if (!context || !context->workArea || !HasCmmRestoreFlag(page)) return;
  ContextWorkArea* area = context->workArea;
  for (int i = 0; i < kColourMatchingSelections; ++i)
    if (area->colourMatchingFlags & (1u << i))
      SetItemValue(context, kSelectingSettings[i], area->colourMatchingValues[i]);
  // The event comes before the save because RefreshCmmSelections answers it: a remembered entry
  // that no longer exists is replaced first, and the quality set is saved with the corrected
  // value.
  BroadcastModuleEvent(context, kModuleEventListChanged, nullptr);
  LONG set = GetUserMacroIndex(context);
  if (set != -1) SaveQualityEntry(context, static_cast<int>(set));
  SubDialogEventParams accepted = {page};
  BroadcastModuleEvent(context, kModuleEventSubDialogAccepted, &accepted);
}

// Only the flags are cleared: the remembered bytes may stay, since RestoreCmmSelectionOnClose
// ignores a byte whose bit is not set.
void ClearCmmSelectionOnCancel(PrinterContext* context, const PageRecord* page) {
  if (!context || !context->workArea || !HasCmmRestoreFlag(page)) return;
  context->workArea->colourMatchingFlags = 0;
}

// Answers 1 for a command it knows, even when there was nothing to do, and 0 for others.
int CmmModuleCommand(PrinterContext* context, WORD command, void*) {
  switch (command) {
    case kCommandAdd:
      AddEntry(context);
      return 1;
    case kCommandDelete:
      DeleteSelectedEntry(context);
      return 1;
    case kCommandUpdate:
      SaveCmmEntry(context, GetSelectedCmmEntry(context));
      return 1;
    case kCommandBroadcastUpdate:
      // Commands 122 and 123 go back out through the module bus as 113 and 111 instead of calling
      // the functions here directly, so other modules can act on them too.
      SendModuleCommand(context, kCommandUpdate);
      return 1;
    case kCommandBroadcastAdd:
      SendModuleCommand(context, kCommandAdd);
      SelectCmmEntryInControl(context, GetCmmCount(context) - 1);
      return 1;
    case kCommandLoadAdjusted:
      LoadAdjustedEntry(context);
      return 1;
    default:
      break;
  }
  // The distance from the first command is the index into kSelectingSettings: 116 - 114 = 2, the
  // line setting. A setting that selects no entry gives -1, which clears the items here but saves
  // nothing in the range below.
  if (command >= kCommandLoadFirst && command < kCommandLoadFirst + int{kColourMatchingSelections}) {
    LoadCmmEntry(context, GetCmmEntryOfSetting(context, kSelectingSettings[command - kCommandLoadFirst]));
    return 1;
  }
  if (command >= kCommandSaveFirst && command < kCommandSaveFirst + int{kColourMatchingSelections}) {
    SaveCmmEntry(context, GetCmmEntryOfSetting(context, kSelectingSettings[command - kCommandSaveFirst]));
    return 1;
  }
  return 0;
}

// The first two events pass on their handler's answer. The others answer 1 whether or not the
// handler had anything to fill in; their results travel in the params.
int CmmModuleEvent(PrinterContext* context, DWORD event, void* params, void*) {
  switch (event) {
    case kModuleEventCopyProfileKeys:
      return CopyProfileKeys(context, static_cast<CopyProfileKeysEventParams*>(params));
    case kModuleEventDecorateString:
      return DecorateEntryName(context, static_cast<DecorateStringEventParams*>(params));
    case kModuleEventListChanged:
      RefreshCmmSelections(context);
      return 1;
    case kModuleEventPictureId:
      AnswerDensityPicture(context, static_cast<PictureIdEventParams*>(params));
      return 1;
    case kModuleEventControlMessage:
      AnswerDensityScrollBar(static_cast<ControlAnswerEventParams*>(params));
      return 1;
    default:
      return 0;
  }
}

int EvalCmmCondition(PrinterContext* context, WORD conditionId) {
  switch (conditionId) {
    case kConditionSelectedBelowDefault:
      // With a default of 4, entries 0 to 3 give 1. No selection is -1 and so gives 1 as well.
      return GetSelectedCmmEntry(context) < GetCmmDefault(context) ? 1 : 0;
    case kConditionListFull:
      // The same comparison AddEntry makes under the mutex, so a full list shows here as the state
      // in which an add does nothing.
      return GetCmmCount(context) >= GetCmmMax(context) ? 1 : 0;
    case kConditionFileEditPresent: {
      const ControlRecord* fileEdit = FindCmmFileControl(context);
      if (!fileEdit) return 0;
      WCHAR text[kEntryTextChars] = {};
      OptionItem* item = LinkedItem(context, fileEdit);
      if (item) GetItemTextById(context, static_cast<WORD>(item->id), text, kEntryTextChars);
      return IsProfilePathUsable(text);
    }
    default:
      return 0;
  }
}
