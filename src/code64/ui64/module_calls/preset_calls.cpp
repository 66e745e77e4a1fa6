// The preset list of the per-user INI as the interface uses it: a preset applied from its file
// (or its snapshot), its name and comment taken into the settings, the preset items saved back,
// the user settings file a preset is saved into, and the list rewritten after an upgrade.
#include "ui64/module_calls/preset_calls.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/ini_access.h"
#include "foundation/library_variant.h"
#include "foundation/locks.h"
#include "foundation/os_env.h"
#include "foundation/path_text.h"
#include "foundation/paths.h"
#include "foundation/text_convert.h"
#include "foundation/wide_text.h"
#include "persistence/device_store.h"
#include "persistence/lists/list_sections.h"
#include "persistence/lists/section_group.h"
#include "persistence/lists/user_lists.h"
#include "persistence/settings_file.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/services/setting_services.h"
#include "tables/setting_ids.h"
#include "ui64/module_calls/settings_file_calls.h"
#include "ui64/session/page_lookups.h"
#include "winsub/files.h"
#include "winsub/profile.h"
#include "winsub/windows.h"
#include "winsub/wtext.h"

namespace {
constexpr DWORD kKeyChars = 64;
constexpr DWORD kValueChars = 1025;
constexpr int kUserFileNames = 10000;
constexpr DWORD kReadonlyChars = 16;

bool IsPresetIndex(int index) { return index >= 0 && index < kPresetCount; }

// The preset's value of that key kind from the per-user INI into value (kValueChars); false
// when unread.
bool ReadPresetValue(PrinterContext* context, int index, int kind, WCHAR* value) {
  WCHAR key[kKeyChars];
  value[0] = 0;
  return PresetKeyName(key, kKeyChars, index, kind) && ReadUserListText(context, key, value, kValueChars);
}

// key followed by suffix into out (kKeyChars); false when it does not fit.
bool SuffixedKey(WCHAR* out, const WCHAR* key, const WCHAR* suffix) {
  return key && WideCopy(out, kKeyChars, key) && WideAppend(out, kKeyChars, suffix);
}

// Writes the value of one list key; true when written.
bool WriteListKey(PrinterContext* context, const WCHAR* key, const WCHAR* value) {
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = GetUserIniSection(context);
  return section && CopyUserIniPath(context, ini, false) && IniPutString(section, key, value, ini);
}

char* PresetTextField(PrinterContext* context, WORD settingId, DWORD* size) {
  OptionItem* item = FindItemById(context, settingId);
  *size = item ? DescriptorSize(item->descriptor) : 0;
  return *size ? reinterpret_cast<char*>(ItemValueAddress(context, item)) : nullptr;
}

// The key's text of kind suffix into the ANSI field, cut to the field's size less its
// terminator, never inside a double-byte character.
void CopyListTextToField(PrinterContext* context, const WCHAR* key, const WCHAR* suffix, WORD settingId) {
  DWORD size = 0;
  char* field = PresetTextField(context, settingId, &size);
  if (!field) return;
  WCHAR fullKey[kKeyChars];
  WCHAR text[kValueChars] = {};
  if (SuffixedKey(fullKey, key, suffix)) ReadUserListText(context, fullKey, text, kValueChars);
  WideToAnsi(field, text, static_cast<int>(size - 1));
  field[size - 1] = 0;
  // Marked changed as every store is, so that the refresh rewrites the edits showing it.
  if (OptionItem* item = FindItemById(context, settingId))
    item->flags = (item->flags & ~kItemChangeStateMask) | kItemChanged;
}

// What every preset load ends with before the modules hear of it: the name and comment, the
// stamp and the preset's snapshot.
void FinishPresetLoad(PrinterContext* context, const WCHAR* key) {
  CopyListTextToField(context, key, u"Name", kSetting_wdmPresetName);
  CopyListTextToField(context, key, u"Comment", kSetting_wdmPresetComment);
  KeepListedStamp(context);
  PresetSnapshot(context, key, kPresetSnapshotTake);
}

// The settings of mask from the file, with the status of the load; a missing file is not
// read, since reading makes an empty one.
int LoadExistingFile(PrinterContext* context, const WCHAR* file, DWORD mask, DWORD* status) {
  SetSettingsFileStatus(context, kRstStatusLoaded);
  if (!file[0] || GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) {
    *status = kRstStatusUnreadable;
    return 0;
  }
  int result = LoadSettingsFile(context->printerHandle, file, mask, context);
  *status = GetSettingsFileStatus(context);
  return result;
}

bool HasSnapshot(PrinterContext* context, int index) {
  return context->workArea->presetSnapshots.buffers[index] != nullptr;
}

// The folder of the user settings files into folder (kListPathChars); its length, 0 when none.
DWORD UserSettingsFolder(PrinterContext* context, WCHAR* folder) {
  folder[0] = 0;
  DWORD length = 0;
  bool perUser = !(context->workArea->modeWord & kModeUserPathsInDataFolder) &&
                 IsTerminalServicesCached(context->printerHandle) == 1;
  length = perUser ? GetUserDataDir(folder, kListPathChars, context)
                   : GetDataFolderOrSystemDir(folder, kListPathChars, context);
  return length < kListPathChars ? length : 0;
}

// 1 when the user settings file is taken by a preset: it exists and its printer section names
// the machine that wrote it.
bool IsUserFileTaken(PrinterContext* context, const WCHAR* path) {
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return false;
  const WCHAR* section = PrinterNameWithServer(context);
  return section && IniGetInt(section, u"RstMachine", 0, path) != 0;
}

// The Name and Comment of the preset under key from the settings' two text fields, both in one
// write so that a kill leaves both old or both new.
bool WriteNameAndComment(PrinterContext* context, const WCHAR* key) {
  DWORD nameSize = 0;
  DWORD commentSize = 0;
  const char* name = PresetTextField(context, kSetting_wdmPresetName, &nameSize);
  const char* comment = PresetTextField(context, kSetting_wdmPresetComment, &commentSize);
  WCHAR nameKey[kKeyChars];
  WCHAR commentKey[kKeyChars];
  WCHAR ini[kUserIniPathChars];
  const WCHAR* section = GetUserIniSection(context);
  if (!name || !comment || !section || !CopyUserIniPath(context, ini, false) ||
      !SuffixedKey(nameKey, key, u"Name") || !SuffixedKey(commentKey, key, u"Comment"))
    return false;
  // The fields are ANSI and may fill their whole size; the copies end with a terminator.
  char nameText[kValueChars] = {};
  char commentText[kValueChars] = {};
  for (DWORD i = 0; i < nameSize && i + 1 < kValueChars; ++i) nameText[i] = name[i];
  for (DWORD i = 0; i < commentSize && i + 1 < kValueChars; ++i) commentText[i] = comment[i];
  WCHAR wideName[kValueChars];
  WCHAR wideComment[kValueChars];
  AnsiToWide(wideName, nameText, static_cast<int>(kValueChars));
  AnsiToWide(wideComment, commentText, static_cast<int>(kValueChars));
  SectionLines lines = {};
  bool built =
      AppendSectionLine(&lines, nameKey, wideName) && AppendSectionLine(&lines, commentKey, wideComment);
  int written = 0;
  if (built) {
    WaitGlobalMutex(context);
    written = ReplaceSectionGroup(ini, section, &lines, nullptr);
    ReleaseGlobalMutex(context);
  }
  FreeSectionLines(&lines);
  return written != 0;
}

int SavePresetFile(PrinterContext* context, const WCHAR* key, bool withNames) {
  WCHAR path[kListPathChars];
  // A preset without a file of its own is never saved: an empty path stands for entry 0's.
  if (!context || !ReadUserListText(context, key, path, kListPathChars) || !path[0]) return 0;
  int result = SaveSettingsFile(context->printerHandle, path, kRstPresetItems, context);
  if (withNames) WriteNameAndComment(context, key);
  PresetSnapshot(context, nullptr, kPresetSnapshotFree);
  return result;
}

bool PresetKey(WCHAR* key, int index) {
  return IsPresetIndex(index) && PresetKeyName(key, kKeyChars, index, kPresetKeyPath) != nullptr;
}
// The Name of preset index from the per-user INI into name (kValueChars); false unread.
bool ReadPresetName(PrinterContext* context, int index, WCHAR* name) {
  name[0] = 0;
  WCHAR key[kUserListKeyChars];
  WCHAR path[kUserIniPathChars];
  const WCHAR* section = GetUserIniSection(context);
  if (!section || !CopyUserIniPath(context, path, true) ||
      !PresetKeyName(key, kUserListKeyChars, index, kPresetKeyName))
    return false;
  IniGetString(section, key, u"", name, kValueChars, path);
  return true;
}

bool PresetNamed(PrinterContext* context, int index, const WCHAR* name) {
  WCHAR value[kValueChars];
  return ReadPresetName(context, index, value) && lstrcmpW(value, name) == 0;
}
}  // namespace

int LoadPresetByKey(PrinterContext* context, const WCHAR* key) {
  if (!context || !context->workArea || !key) return 0;
  if (PresetSnapshot(context, key, kPresetSnapshotRestore)) return 1;
  WCHAR path[kListPathChars];
  WCHAR first[kListPathChars] = {};
  WCHAR firstKey[kKeyChars];
  ReadUserListText(context, key, path, kListPathChars);
  if (PresetKey(firstKey, 0)) ReadUserListText(context, firstKey, first, kListPathChars);
  // A list that names no file at all, not even the standard preset's, has nothing to apply
  // and nothing that failed to load.
  const WCHAR* file = path[0] ? path : first;
  DWORD status = kRstStatusLoaded;
  int result = file[0] ? LoadExistingFile(context, file, kListMaskPresetLoad, &status) : 0;
  bool failed = status != kRstStatusLoaded;
  if (failed) {
    // A file that cannot be read loses its path, so that the list stops pointing at it; a
    // file of another model or other locked values stays named, and is never changed.
    if (status == kRstStatusUnreadable && path[0]) WriteListKey(context, key, u"");
    result = LoadExistingFile(context, first, kRstPresetItems, &status);
  }
  FinishPresetLoad(context, key);
  if (failed) ShowVariantMessage(context, kMessage_HeaderMismatch, nullptr, kMessageOk);
  RefreshModules(context);
  return result;
}

int LoadPresetByIndex(PrinterContext* context, int index) {
  WCHAR key[kKeyChars];
  if (PresetKey(key, index)) return LoadPresetByKey(context, key);
  DWORD size = 0;
  if (char* name = PresetTextField(context, kSetting_wdmPresetName, &size)) name[0] = 0;
  if (char* comment = PresetTextField(context, kSetting_wdmPresetComment, &size)) comment[0] = 0;
  return 0;
}

int LoadPresetCompanionDefaults(PrinterContext* context, int index) {
  WCHAR key[kKeyChars];
  WCHAR path[kListPathChars];
  if (!context || !context->workArea || !PresetKey(key, index) ||
      !ReadUserListText(context, key, path, kListPathChars) || !path[0])
    return 0;
  WCHAR companion[kListPathChars] = {};
  PathInDataFolder(companion, kListPathChars, FileNamePart(path), context);
  if (!companion[0] || !ReplaceExtension(companion, companion, u"rsd", static_cast<int>(kListPathChars)) ||
      GetFileAttributesW(companion) == INVALID_FILE_ATTRIBUTES || HasSnapshot(context, index))
    return 0;
  WCHAR language[kLanguageCodeChars];
  ListLanguageCode(context, language, kLanguageCodeChars);
  {
    // The companion keeps its settings in its language section.
    ListSectionScope scope(context, language);
    if (!scope.Entered()) return 0;
    LoadSettingsFile(context->printerHandle, companion, kListMaskPresetLoad, context);
  }
  FinishPresetLoad(context, key);
  RefreshModules(context);
  return 1;
}

int EnsurePresetUserFile(PrinterContext* context, int index) {
  // The standard preset is never given a file of the user's: it is never saved over.
  if (!context || index < 1 || index >= kPresetCount) return 0;
  WCHAR key[kKeyChars];
  WCHAR path[kValueChars];
  if (!PresetKey(key, index) || !ReadUserListText(context, key, path, kValueChars)) return 0;
  size_t length = WideLength(path);
  bool installed = length >= 3 && (path[length - 1] == u'r' || path[length - 1] == u'R');
  if (path[0] && !installed) return 1;
  WCHAR file[kListPathChars];
  if (!NextUserSettingsFile(context, file)) return 0;
  return WriteListKey(context, key, file) ? 1 : 0;
}

int NextUserSettingsFile(PrinterContext* context, WCHAR* destination) {
  if (!destination) return 0;
  destination[0] = 0;
  if (!context || !context->workArea) return 0;
  WCHAR folder[kListPathChars];
  if (!UserSettingsFolder(context, folder)) return 0;
  for (int number = 0; number < kUserFileNames; ++number) {
    WCHAR name[24];
    WCHAR path[kListPathChars];
    wsprintfW(name, u"\\user%04d.rst", number);
    if (!WideCopy(path, kListPathChars, folder) || !WideAppend(path, kListPathChars, name)) return 0;
    if (IsUserFileTaken(context, path)) continue;
    WideCopy(destination, kListPathChars, path);
    return 1;
  }
  // Every name is taken: a save into one of them would overwrite another preset.
  return 0;
}

int IsInUserSettingsFolder(PrinterContext* context, const WCHAR* path) {
  if (!context || !context->workArea || !path) return 0;
  WCHAR folder[kListPathChars];
  DWORD length = UserSettingsFolder(context, folder);
  if (!length || FileNamePart(path) != path + length + 1 || path[length] != u'\\') return 0;
  WCHAR directory[kListPathChars];
  for (DWORD i = 0; i < length; ++i) directory[i] = path[i];
  directory[length] = 0;
  return lstrcmpiW(directory, folder) == 0 ? 1 : 0;
}

int SavePresetByKey(PrinterContext* context, const WCHAR* key) { return SavePresetFile(context, key, true); }

int SavePresetByIndex(PrinterContext* context, int index) {
  WCHAR key[kKeyChars];
  return PresetKey(key, index) ? SavePresetByKey(context, key) : 0;
}

int SavePresetSettingsByKey(PrinterContext* context, const WCHAR* key) {
  return SavePresetFile(context, key, false);
}

int SavePresetSettingsByIndex(PrinterContext* context, int index) {
  WCHAR key[kKeyChars];
  return PresetKey(key, index) ? SavePresetSettingsByKey(context, key) : 0;
}

int IsPresetWritable(PrinterContext* context, int index) {
  WCHAR file[kValueChars];
  if (!IsPresetIndex(index) || !ReadPresetValue(context, index, kPresetKeyPath, file)) return 0;
  return !file[0] || IsSettingsFileWritable(context, file) ? 1 : 0;
}

int ResavePresets(PrinterContext* context) {
  if (!context || !context->workArea) return 0;
  int count = GetPresetCount(context);
  if (count > kPresetCount) count = kPresetCount;
  // The printer's section of each file, copied: the loads below put other names in its place.
  WCHAR section[kPrinterNameChars] = {};
  const WCHAR* name = PrinterNameWithServer(context);
  if (name) WideCopy(section, kPrinterNameChars, name);
  PushDevmodeSnapshot(context);
  for (int index = 0; index < count; ++index) {
    WCHAR path[kValueChars];
    WCHAR readonly[kReadonlyChars] = {};
    ReadPresetValue(context, index, kPresetKeyPath, path);
    if (path[0] && section[0]) IniGetString(section, u"Readonly", u"", readonly, kReadonlyChars, path);
    LoadPresetCompanionDefaults(context, index);
    LoadPresetByIndex(context, index);
    SavePresetByIndex(context, index);
    if (readonly[0] && section[0]) IniPutString(section, u"Readonly", readonly, path);
  }
  PopDevmodeSnapshot(context, 1);
  return 1;
}

char* GetPresetNameBuffer(PrinterContext* context) {
  DWORD size = 0;
  return PresetTextField(context, kSetting_wdmPresetName, &size);
}

char* GetPresetCommentBuffer(PrinterContext* context) {
  DWORD size = 0;
  return PresetTextField(context, kSetting_wdmPresetComment, &size);
}

int SelectedPresetHolds(PrinterContext* context) {
  if (!context || !context->workArea || !context->optionItems || !context->settingsImage) return 1;
  int index = static_cast<int>(GetMappedValue(context, kSetting_rdmPresetNo)) - kPresetNumberFirst;
  if (index < 0 || index >= kPresetCount || index >= GetPresetCount(context)) return 1;
  WCHAR key[kKeyChars];
  WCHAR path[kListPathChars] = {};
  if (!PresetKey(key, index) || !ReadUserListText(context, key, path, kListPathChars) || !path[0] ||
      GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
    return 1;
  auto* before = static_cast<BYTE*>(AllocMem(kSettingsImageBytes));
  if (!before) return 1;
  std::memcpy(before, context->settingsImage, kSettingsImageBytes);
  // The preset's settings read over the current ones as choosing it would, compared, and the
  // current ones put back.
  PushDevmodeSnapshot(context);
  LoadSettingsFile(context->printerHandle, path, kListMaskPresetLoad, context);
  int holds = 1;
  const TableVector<OptionItem>* items = context->optionItems;
  for (int i = 0; holds && i < items->count; ++i) {
    const OptionItem& item = items->rows[i];
    auto id = static_cast<WORD>(item.id);
    // A preset carries its preset items (the paper, copies and orientation are the document's).
    if (!(item.flags & kPresetItemGroup) || id == kSetting_rdmPresetNo || IsFontTableItem(id)) continue;
    const BYTE* now = ItemFieldAddress(context->settingsImage, &item);
    const BYTE* was = ItemFieldAddress(before, &item);
    DWORD size = DescriptorSize(item.descriptor);
    if (now && was && size && std::memcmp(now, was, size) != 0) holds = 0;
  }
  PopDevmodeSnapshot(context, 1);
  FreeMem(before);
  return holds;
}

int FindPresetByName(PrinterContext* context, const WCHAR* name, int preferredIndex) {
  if (!name) return -1;
  int count = GetPresetCount(context);
  if (count > kPresetCount) count = kPresetCount;
  if (preferredIndex >= 0 && preferredIndex < count && PresetNamed(context, preferredIndex, name))
    return preferredIndex;
  for (int index = 0; index < count; ++index)
    if (PresetNamed(context, index, name)) return index;
  return -1;
}

bool IsInPresetEditSheet(PrinterContext* context, HWND page) {
  // The change-state bits the preset page's Change sets for the sheet's save buttons.
  constexpr DWORD kWantSaveButtons = 0x80000000 | 0x40000000;
  if (!context || !page) return false;
  if (GetChangeState(context) & kWantSaveButtons) return true;
  HWND sheet = GetParent(page);
  return sheet && (GetDlgItem(sheet, kCommandSaveNewPreset) || GetDlgItem(sheet, kCommandOverwritePreset));
}

namespace {
// Why a preset-name edit rests: the current settings are no preset and have no name.
constexpr WORD kStringNoPresetChosen = 13705;
// Why the preset features rest on a model with no place to choose a preset.
constexpr WORD kStringNoPresetChooser = 14100;

// The controls where a saved preset is chosen: the preset page's list and the preset-name
// choices of the document pages.
constexpr struct {
  WORD pageId;
  WORD controlId;
} kPresetChoosers[] = {
    {kPage_RPD_IDD_PRESET, kControl_RPD_IDC_PRESET_ICONLIST},
    {kPage_RPD_IDD_BASIC, kControl_RPD_IDC_BASIC_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_EDIT, kControl_RPD_IDC_EDIT_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_FINISH, kControl_RPD_IDC_FINISH_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_OTHERS, kControl_RPD_IDC_OTHERS_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_MASTERPRINT, kControl_RPD_IDC_MASTERPRINT_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_MASTERPRINT2, kControl_RPD_IDC_MASTERPRINT2_CHOICE_PRESETNAME},
    {kPage_RPD_IDD_CVRMARK, kControl_RPD_IDC_CVRMARK_CHOICE_PRESETNAME},
};
// The buttons that save the settings as a preset: the document pages' save buttons and the
// preset page's Change, whose sheet saves as new or over the selected preset.
constexpr WORD kPresetSavers[] = {
    kControl_RPD_IDC_PRESET_BUTTON_CHANGE,           kControl_RPD_IDC_BASIC_BUTTON_PRESETSAVE,
    kControl_RPD_IDC_EDIT_BUTTON_PRESETSAVE,         kControl_RPD_IDC_FINISH_BUTTON_PRESETSAVE,
    kControl_RPD_IDC_OTHERS_BUTTON_PRESETSAVE,       kControl_RPD_IDC_MASTERPRINT_BUTTON_PRESETSAVE,
    kControl_RPD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE, kControl_RPD_IDC_CVRMARK_BUTTON_PRESETSAVE};

// The preset-name edits (bound to one name) and the buttons that open the maintenance dialog.
constexpr WORD kPresetNameEdits[] = {
    kControl_RPD_IDC_PRESET_EDIT_PRESETNAME, kControl_RPD_IDC_BASIC_EDIT_NAME,
    kControl_RPD_IDC_EDIT_EDIT_NAME,         kControl_RPD_IDC_FINISH_EDIT_NAME,
    kControl_RPD_IDC_OTHERS_EDIT_NAME,       kControl_RPD_IDC_MASTERPRINT_EDIT_NAME,
    kControl_RPD_IDC_MASTERPRINT2_EDIT_NAME, kControl_RPD_IDC_CVRMARK_EDIT_NAME};
constexpr WORD kMaintenanceButtons[] = {
    kControl_RPD_IDC_PRESET_BUTTON_MAINTENANCE,       kControl_RPD_IDC_BASIC_BUTTON_MAINTENANCE,
    kControl_RPD_IDC_EDIT_BUTTON_MAINTENANCE,         kControl_RPD_IDC_FINISH_BUTTON_MAINTENANCE,
    kControl_RPD_IDC_OTHERS_BUTTON_MAINTENANCE,       kControl_RPD_IDC_MASTERPRINT_BUTTON_MAINTENANCE,
    kControl_RPD_IDC_MASTERPRINT2_BUTTON_MAINTENANCE, kControl_RPD_IDC_CVRMARK_BUTTON_MAINTENANCE};

// Whether a listed preset is in play, whose name the name edits show.
bool ListedPresetChosen(PrinterContext* context) {
  INT_PTR index = GetMappedValue(context, kSetting_rdmPresetNo) - kPresetNumberFirst;
  return index >= 0 && index < GetPresetCount(context);
}

void Rest(ControlRecord* control, ControlStateEventParams* query) {
  control->state = static_cast<WORD>((control->state & ~kControlDisabledMask) | kControlDisabled);
  query->handled = 1;
}

bool IsPresetNameEdit(const ControlRecord* control) {
  return control && std::ranges::find(kPresetNameEdits, control->controlId) != std::end(kPresetNameEdits);
}

void RestWithReason(ControlRecord* control, ControlStateEventParams* query, WORD reason) {
  control->infoTextId = reason;
  Rest(control, query);
}
}  // namespace

bool ModelOffersPresetChoice(PrinterContext* context) {
  if (!context) return false;
  for (const auto& chooser : kPresetChoosers) {
    const PageRecord* page = FindPageRecord(context, chooser.pageId);
    const ControlRecord* control = page ? FindControlById(context, page, chooser.controlId) : nullptr;
    const ControlRecord* own = control ? ContextControl(context, control) : nullptr;
    if (own && own->constraintNode) return true;
  }
  return false;
}

int PresetSaveState(PrinterContext* context, ControlStateEventParams* query) {
  ControlRecord* control = query ? query->control : nullptr;
  if (!context || !control || std::ranges::find(kPresetSavers, control->controlId) == std::end(kPresetSavers))
    return 0;
  if (ModelOffersPresetChoice(context)) {
    if (control->infoTextId == kStringNoPresetChooser) control->infoTextId = 0;
    return 0;
  }
  RestWithReason(control, query, kStringNoPresetChooser);
  return 1;
}

int PresetNameEditState(PrinterContext* context, ControlStateEventParams* query) {
  ControlRecord* control = query ? query->control : nullptr;
  if (!context || !IsPresetNameEdit(control)) return 0;
  // In the preset-edit sheet the current settings are on their way to a new preset: the edit is
  // where that preset is named, so it stays open.
  bool naming = query->page && IsInPresetEditSheet(context, query->page->window);
  if (naming || ListedPresetChosen(context)) {
    if (control->infoTextId == kStringNoPresetChosen) control->infoTextId = 0;
    // An edit without a node of its own keeps the state it was last given: it is given back.
    if (!control->constraintNode) control->state = static_cast<WORD>(control->state & ~kControlDisabledMask);
    return 0;
  }
  // Where no preset can be chosen, the settings never become one: the mark says so instead.
  RestWithReason(control, query,
                 ModelOffersPresetChoice(context) ? kStringNoPresetChosen : kStringNoPresetChooser);
  return 1;
}

bool PresetNameWithheld(const ControlRecord* control) {
  return IsPresetNameEdit(control) &&
         (control->infoTextId == kStringNoPresetChosen || control->infoTextId == kStringNoPresetChooser) &&
         (control->state & kControlDisabledMask) != 0;
}

int MaintenanceButtonState(PrinterContext* context, ControlStateEventParams* query) {
  ControlRecord* control = query ? query->control : nullptr;
  if (!context || !control ||
      std::ranges::find(kMaintenanceButtons, control->controlId) == std::end(kMaintenanceButtons) ||
      control->constraintNode)
    return 0;
  Rest(control, query);
  return 1;
}
