#include "ui64/controls/list_refreshers.h"

#include "persistence/lists/user_lists.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"
#include "ui64/controls/kind_table.h"
#include "ui64/services/page_lookups.h"
#include "winsub/user.h"

namespace {

constexpr INT_PTR kFirstPresetNumber = 119;

// Control ids of the lists the refreshers rebuild.
enum : WORD {
  kPresetIconList = 2001,
  kPresetSourceTray = 2007,
  kPresetOutputTray = 2011,
  kPresetPaperSize = 2017,
  kPresetPrintSize = 2023,
  kBasicPresetName = 2036,
  kBasicPaperSize = 2017,
  kBasicPrintSize = 2053,
  kBasicOutputTray = 2066,
  kEditPresetName = 2078,
  kEditNupType = 2085,
  kEditDuplexType = 2087,
  kEditStampChoice = 2089,
  kFinishPresetName = 2095,
  kOthersPresetName = 2109,
  kMaintenanceIconList = 2139,
  kBasicPresetNameEdit = 2388,
  kEditPresetNameEdit = 2389,
  kFinishPresetNameEdit = 2390,
  kOthersPresetNameEdit = 2391,
  kCoverMarkPresetName = 2713,
  kCoverMarkPresetNameEdit = 2733,
  kMasterPrintPresetName = 2921,
  kMasterPrintPresetNameEdit = 2924,
  kMasterPrint2PresetName = 3112,
  kMasterPrint2PresetNameEdit = 3113,
};

constexpr PageControlPair kSourceTrayLists[] = {
    {kPage_RPD_IDD_PRESET, kPresetSourceTray}, {kPage_RPD_IDD_BASIC, kPresetSourceTray}, {0, 0}};
constexpr PageControlPair kPaperSizeLists[] = {{kPage_RPD_IDD_PRESET, kPresetPaperSize},
                                               {kPage_RPD_IDD_PRESET, kPresetPrintSize},
                                               {kPage_RPD_IDD_BASIC, kBasicPaperSize},
                                               {kPage_RPD_IDD_BASIC, kBasicPrintSize},
                                               {0, 0}};
constexpr PageControlPair kOutputTrayLists[] = {
    {kPage_RPD_IDD_PRESET, kPresetOutputTray}, {kPage_RPD_IDD_BASIC, kBasicOutputTray}, {0, 0}};
constexpr PageControlPair kLayoutTypeLists[] = {
    {kPage_RPD_IDD_EDIT, kEditNupType}, {kPage_RPD_IDD_EDIT, kEditDuplexType}, {0, 0}};
// The two preset lists come first: their value is checked before they are rebuilt.
constexpr PageControlPair kPresetControls[] = {{kPage_RPD_IDD_MAINTENANCE, kMaintenanceIconList},
                                               {kPage_RPD_IDD_PRESET, kPresetIconList},
                                               {kPage_RPD_IDD_BASIC, kBasicPresetName},
                                               {kPage_RPD_IDD_BASIC, kBasicPresetNameEdit},
                                               {kPage_RPD_IDD_EDIT, kEditPresetName},
                                               {kPage_RPD_IDD_EDIT, kEditPresetNameEdit},
                                               {kPage_RPD_IDD_FINISH, kFinishPresetName},
                                               {kPage_RPD_IDD_FINISH, kFinishPresetNameEdit},
                                               {kPage_RPD_IDD_MASTERPRINT, kMasterPrintPresetName},
                                               {kPage_RPD_IDD_MASTERPRINT, kMasterPrintPresetNameEdit},
                                               {kPage_RPD_IDD_MASTERPRINT2, kMasterPrint2PresetName},
                                               {kPage_RPD_IDD_MASTERPRINT2, kMasterPrint2PresetNameEdit},
                                               {kPage_RPD_IDD_OTHERS, kOthersPresetName},
                                               {kPage_RPD_IDD_OTHERS, kOthersPresetNameEdit},
                                               {kPage_RPD_IDD_CVRMARK, kCoverMarkPresetName},
                                               {kPage_RPD_IDD_CVRMARK, kCoverMarkPresetNameEdit},
                                               {0, 0}};
constexpr PageControlPair kStampTypeList[] = {{kPage_RPD_IDD_EDIT, kEditStampChoice}, {0, 0}};

// The control of an open page, as the context's own copy; null when the page is not open.
ControlRecord* OpenControl(PrinterContext* context, WORD pageId, WORD controlId, const PageRecord** page) {
  *page = FindPageRecord(context, pageId);
  if (!*page || !(*page)->window) return nullptr;
  return ContextControl(context, FindControlById(context, *page, controlId));
}

}  // namespace

void RefreshChoiceLists(PrinterContext* context, const PageControlPair* pairs) {
  for (const PageControlPair* at = pairs; at && at->pageId; ++at) {
    const PageRecord* page = nullptr;
    if (ControlRecord* control = OpenControl(context, at->pageId, at->controlId, &page))
      InitControl(context, page, control);
  }
}

void RefreshSourceTrayLists(PrinterContext* context) { RefreshChoiceLists(context, kSourceTrayLists); }
void RefreshPaperSizeLists(PrinterContext* context) { RefreshChoiceLists(context, kPaperSizeLists); }
void RefreshOutputTrayLists(PrinterContext* context) { RefreshChoiceLists(context, kOutputTrayLists); }
void RefreshLayoutTypeLists(PrinterContext* context) { RefreshChoiceLists(context, kLayoutTypeLists); }

void RefreshPresetControls(PrinterContext* context) {
  if (GetMappedValue(context, kSetting_rdmPresetNo) - kFirstPresetNumber >= GetPresetCount(context))
    SetMappedValue(context, kSetting_rdmPresetNo, kFirstPresetNumber);
  RefreshChoiceLists(context, kPresetControls);
}

void RefreshStampTypeList(PrinterContext* context) {
  // A stamp is active while the watermark switch is on, whichever stamp it is: id 0 is the
  // first stamp of the list, not "none".
  if (!GetItemValue(context, kSetting_rdmFuncSelectWaterMark)) return;
  const PageRecord* page = nullptr;
  ControlRecord* control = OpenControl(context, kStampTypeList[0].pageId, kStampTypeList[0].controlId, &page);
  if (!control) return;
  if (control->window) SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
  InitControl(context, page, control);
}
