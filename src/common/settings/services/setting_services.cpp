/*
 * Answers small questions about settings and passes on a few changes, mostly as thin steps over
 * the item store, the build's feature bits and shared tables. The functions keep no state of their
 * own and can be called in any order, but their answers follow the context's current settings and
 * the feature bits.
 */
#include "settings/services/setting_services.h"

#include "bus/module_bus.h"
#include "foundation/ini_access.h"
#include "foundation/paths.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"

namespace {
constexpr WORD kFreeSizeTrayStride = 4;  // wdmFreeSize1Tray to wdmFreeSize10Tray, every fourth id
constexpr DWORD kRemapFeatureBit = 15;
constexpr DWORD kWideTextFeatureBit = 2;  // texts take characters up to 255

constexpr WCHAR kBackspace = 8;
constexpr WCHAR kFirstPrintable = 32;
constexpr WCHAR kLastAscii = 126;
constexpr WCHAR kLastWide = 255;

// The trays of the ten numbered free-size slots are not listed, because IsRemappedItem finds them
// by their id spacing. Another tray setting that needs remapping has to be added here.
const WORD kRemappedSettings[] = {
    kSetting_dmDefaultSource,          kSetting_rdmMPInputTray,       kSetting_rdmCoverInputTray,
    kSetting_rdmBackCoverInputTray,    kSetting_rdmPaperFreeSizeTray, kSetting_rdmPrintFreeSizeTray,
    kSetting_rdmReverseCoverInputTray, kSetting_wdmFreeSizeTray,      kSetting_wdmSrcFreeSizeTray,
    kSetting_wdmChapterUseTray1,       kSetting_wdmChapterUseTray2,   kSetting_wdmChapterUseTray3,
    kSetting_wdmChapterTray,           kSetting_wdmChapterUseTray4,   kSetting_wdmChapterUseTray5,
    kSetting_wdmChapterUseTray6,       kSetting_wdmChapterUseTray7,   kSetting_wdmChapterUseTray8,
    kSetting_rdmCoverDefTray,          kSetting_rdmMPDefTray,         kSetting_rdmChapterDefTray1,
    kSetting_rdmChapterDefTray2,       kSetting_rdmChapterDefTray3,   kSetting_rdmReverseCoverDefTray,
};
}  // namespace

int IsRemappedItem(WORD settingId) {
  for (WORD id : kRemappedSettings)
    if (id == settingId) return 1;
  // Slot trays lie at offsets 0, 4, 8 and so on from the first id, so offset 4 is accepted and
  // offset 5 is not.
  if (settingId >= kSetting_wdmFreeSize1Tray && settingId <= kSetting_wdmFreeSize10Tray &&
      (settingId - kSetting_wdmFreeSize1Tray) % kFreeSizeTrayStride == 0)
    return 1;
  return 0;
}

DWORD StoreTrayValue(LONG, WORD settingId, INT_PTR value, PrinterContext* context) {
  return SetItemValue(context, settingId, value);
}

INT_PTR GetCustomFuncValue(PrinterContext* context, WORD settingId) {
  // The range test relies on the ids from wdmCustomFunc0 to wdmCustomFunc31 being consecutive.
  if (settingId < kSetting_wdmCustomFunc0 || settingId > kSetting_wdmCustomFunc31) return 0;
  return GetItemValue(context, settingId);
}

int IsRemapFeatureOn() { return TestFeatureBit(kRemapFeatureBit) ? 1 : 0; }

void LoadDriverId(PrinterContext* context) {
  const WCHAR* ini = DriverIniPath(context);
  const WCHAR* driver = DriverName(context);
  INT id = 0;
  // Only a drive path names a file; anything else would be looked up relative to somewhere.
  if (ini && ini[0] && ini[1] == u':' && driver)
    id = static_cast<INT>(IniGetInt(driver, u"DriverID", 0, ini));
  // Stored even when no id was read, so that an earlier value does not remain.
  SetItemValue(context, kSetting_rdmDriverID, id);
}

int IsValidTextChar(WCHAR character, int kind) {
  if (kind != 1 && kind != 2) return 0;
  // Tested before the range, because 8 lies below the first printable character.
  if (character == kBackspace) return 1;
  bool wide = TestFeatureBit(kWideTextFeatureBit) != 0;
  if (character < kFirstPrintable || character > (wide ? kLastWide : kLastAscii)) return 0;
  // With the wide bit off, character 233 fails for both kinds and ':' for kind 1; with it on, both
  // pass, while '"' stays refused for kind 1.
  if (kind == 1 && (character == u'"' || (character == u':' && !wide))) return 0;
  return 1;
}

// The result points into the shared table, so callers must not free it.
const SettingControlLink* FindSettingControlLink(WORD settingId) {
  const SettingControlLink* links = GetSettingControlLinks();
  for (WORD i = 0; i < SettingControlLinkCount; ++i)
    if (static_cast<WORD>(links[i].settingId) == settingId) return &links[i];
  return nullptr;
}

LONG GetActiveWatermarkId(PrinterContext* context) {
  // Any value but 0 counts as on here, whereas GetUserMacroIndex asks for exactly 1.
  if (GetItemValue(context, kSetting_rdmFuncSelectWaterMark) == 0) return -1;
  return static_cast<LONG>(GetItemValue(context, kSetting_rdmWmID));
}

void RefreshModules(PrinterContext* context) {
  BroadcastModuleEvent(context, kModuleEventSettingsReplaced, nullptr);
}

void RefreshModulesAfterMerge(PrinterContext* context) {
  BroadcastModuleEvent(context, kModuleEventAfterMerge, nullptr);
}
