/*
 * Tells tray settings from others by id and passes two kinds of value through to the item store.
 * IsRemappedItem decides from the id alone, without a context. StoreTrayValue and
 * GetCustomFuncValue work on the context's live settings, and IsRemapFeatureOn reads a switch
 * shared by the whole process.
 */
#include "settings/setting_services.h"

#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {
constexpr WORD kFreeSizeTrayStride = 4;  // wdmFreeSize1Tray to wdmFreeSize10Tray, every fourth id
constexpr DWORD kRemapFeatureBit = 15;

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
  // The range also holds ids that are not trays, so only steps of four count: the first id plus 8
  // passes, plus 9 does not.
  if (settingId >= kSetting_wdmFreeSize1Tray && settingId <= kSetting_wdmFreeSize10Tray &&
      (settingId - kSetting_wdmFreeSize1Tray) % kFreeSizeTrayStride == 0)
    return 1;
  return 0;
}

DWORD StoreTrayValue(LONG, WORD settingId, INT_PTR value, PrinterContext* context) {
  return SetItemValue(context, settingId, value);
}

INT_PTR GetCustomFuncValue(PrinterContext* context, WORD settingId) {
  // The range is checked before the store is asked, so this call cannot be used to read an
  // unrelated setting.
  if (settingId < kSetting_wdmCustomFunc0 || settingId > kSetting_wdmCustomFunc31) return 0;
  return GetItemValue(context, settingId);
}

int IsRemapFeatureOn() { return TestFeatureBit(kRemapFeatureBit) ? 1 : 0; }
