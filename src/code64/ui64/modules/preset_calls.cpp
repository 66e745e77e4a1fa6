#include "ui64/modules/preset_calls.h"

#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr int kPresetSlots = 16;

char* PresetTextField(PrinterContext* context, WORD settingId) {
  return reinterpret_cast<char*>(ItemValueAddress(context, FindItemById(context, settingId)));
}
}  // namespace

int RefreshPresetsOnFirstUse(PrinterContext*, int) {
  // Stub until S6-1: the preset lists are not refreshed and no options dialog is shown.
  return 0;
}

int LoadPresetByKey(PrinterContext* context, const WCHAR* key) {
  // Stub until S6-1: the landed preset load, without the Name and Comment copy.
  return ApplyPresetByName(context, key);
}

int LoadPresetByIndex(PrinterContext* context, int index) {
  // Stub until S6-1: the landed preset load by index; outside the list the name and comment
  // are cleared.
  if (index >= 0 && index < kPresetSlots) return ApplyPresetByIndex(context, index);
  SetItemText(context, FindItemById(context, kSetting_wdmPresetName), u"");
  SetItemText(context, FindItemById(context, kSetting_wdmPresetComment), u"");
  return 0;
}

int FindPresetByName(PrinterContext*, const WCHAR*, int) {
  // Stub until S6-1: no preset is found by name.
  return -1;
}

int PostDuplicatePresetName(PrinterContext*, HWND, int) {
  // Stub until S6-1: no two presets share a name.
  return -1;
}

int EnsurePresetUserFile(PrinterContext*, int) {
  // Stub until S6-1: no user settings file is made.
  return 0;
}

int NextUserSettingsFile(PrinterContext*, WCHAR* destination) {
  // Stub until S6-1: no free file is looked for.
  if (destination) destination[0] = 0;
  return 0;
}

int SavePresetByIndex(PrinterContext*, int) {
  // Stub until S6-1: no preset is saved.
  return 0;
}

int IsPresetWritable(PrinterContext*, int) {
  // Stub until S6-1: a fresh printer has no preset files to write.
  return 0;
}

char* GetPresetNameBuffer(PrinterContext* context) {
  return PresetTextField(context, kSetting_wdmPresetName);
}

char* GetPresetCommentBuffer(PrinterContext* context) {
  return PresetTextField(context, kSetting_wdmPresetComment);
}

int GetPresetRowText(PrinterContext*, const ControlRecord*, int, int, WCHAR* destination) {
  // Stub until S6-1: no preset row text is read.
  if (destination) destination[0] = 0;
  return 0;
}
