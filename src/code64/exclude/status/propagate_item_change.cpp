#include <cstring>
#include <iterator>

#include "drv/api_frame.h"
#include "foundation/alloc.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "modules/chapter_module.h"
#include "persistence/device_store.h"
#include "settings/defaults/devmode_defaults.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/item_store.h"
#include "settings/rules/rule_eval.h"
#include "settings/services/setting_services.h"
#include "status/setting_rules.h"
#include "status/status_dispatch.h"
#include "status/status_support.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

constexpr DWORD kChapterEntryBytes = sizeof(ChapterEntry);

// The settings whose nodes' rules an item's set runs after those of its main setting, each
// setting's nodes in one pass, with a work setting raised around them where the rules ask.
struct PropagationRule {
  DWORD id;
  WORD raised;  // set to 1 before the rules and back to 0 after, or 0
  WORD settings[4];
};

// clang-format off
const PropagationRule PropagationRules[] = {
    {3, kSetting_wdmUIStart, {kSetting_rdmMediaType}},
    {19, 0, {kSetting_rdmSortType}},
    {14, 0, {kSetting_rdmNUPPOSTKind, kSetting_rdmNUPType}},
    {15, 0, {kSetting_rdmDuplexType}},
    {20, 0, {kSetting_rdmStapleType}},
    {21, 0, {kSetting_rdmPunchType}},
    {35, 0, {kSetting_rdmPlaneUseCMYKMagenta, kSetting_rdmPlaneUseCMYKYellow, kSetting_rdmPlaneUseCMYKBlack}},
    {51, 0, {kSetting_rdmFoldType}},
    {80, 0, {kSetting_rdmPerfectBindPos}},
    {81, 0, {kSetting_rdmFuncSelectPrinterStamp}},
    {262, kSetting_wdmCtrlWorkPrompt,
     {kSetting_rdmUseUserMacro, kSetting_rdmPrintMacro, kSetting_rdmBalanceMacro, kSetting_rdmUserPrintMacro}},
};

// Item 10: by the job kind asked for, the flags of the structure that select the settings whose
// rules run.
struct JobKindRule {
  DWORD kind;
  DWORD flags;
  WORD setting;
};
const JobKindRule JobKindRules[] = {
    {0, 0x1, kSetting_rdmUserID},
    {1, 0x1, kSetting_rdmUserID}, {1, 0x2 | 0x80, kSetting_rdmJOBPassword},
    {2, 0x1, kSetting_rdmUserID},
    {3, 0x1, kSetting_rdmUserID}, {3, 0x4 | 0x100, kSetting_rdmStoredPassword},
    {3, 0x8, kSetting_rdmOwnerName}, {3, 0x10, kSetting_rdmDocumentName},
    {5, 0x20, kSetting_rdmMergeFileName},
    {7, 0x40, kSetting_wdmOvlPath},
    {8, 0x1, kSetting_rdmUserID}, {8, 0x200, kSetting_rdmDocumentName},
    {9, 0x1, kSetting_rdmUserID}, {9, 0x400, kSetting_rdmDocumentName},
    {9, 0x800, kSetting_rdmStoredPassword}, {9, 0x4000, kSetting_rdmSharedPrnData},
    {10, 0x1, kSetting_rdmUserID}, {10, 0x1000, kSetting_rdmDocumentName},
    {10, 0x2000, kSetting_rdmStoredPassword}, {10, 0x4000, kSetting_rdmSharedPrnData},
};

// Item 79 runs the nodes of these settings in one pass over the node list.
const WORD FoldingSettings[] = {
    kSetting_rdmFunc2SelectFoldingPunch, kSetting_rdmFunc2SelectFoldingCorner, kSetting_rdmFunc2SelectFoldingStamp,
    kSetting_rdmFoldingType, kSetting_rdmFoldingLongFanType, kSetting_rdmFoldingCustomType,
    kSetting_rdmFoldingProgramType,
};
// clang-format on

void RunNodesOf(PrinterContext* context, const WORD* settings, size_t count) {
  RunSettingNodeRules(context, settings, count);
}

void RunNodesOf(PrinterContext* context, WORD setting) { RunSettingNodeRules(context, setting); }

void RunJobKindRules(PrinterContext* context, const BYTE* data) {
  DWORD kind = winsub::LoadU32(data + 4);
  DWORD flags = winsub::LoadU32(data + 8);
  for (const JobKindRule& rule : JobKindRules) {
    if (rule.kind == kind && (flags & rule.flags)) RunNodesOf(context, rule.setting);
  }
}

void RunScalingRules(PrinterContext* context) {
  RunNodesOf(context, kSetting_rdmScaleType);
  INT_PTR type = GetItemValue(context, kSetting_rdmScaleType);
  if (type != 1 && type != 3) return;
  if (type == 3) RunNodesOf(context, kSetting_rdmScaleV);
  RunNodesOf(context, kSetting_rdmScaleH);
}

void RunItemRules(PrinterContext* context, DWORD id, const BYTE* data) {
  if (id == 10) return RunJobKindRules(context, data);
  if (id == 11) return RunScalingRules(context);
  if (id == 79) return RunNodesOf(context, FoldingSettings, std::size(FoldingSettings));
  for (const PropagationRule& rule : PropagationRules) {
    if (rule.id != id) continue;
    if (rule.raised) SetItemValue(context, rule.raised, 1);
    for (WORD setting : rule.settings) {
      if (setting) RunNodesOf(context, setting);
    }
    if (rule.raised) SetItemValue(context, rule.raised, 0);
    return;
  }
}

// Step 6 to 8: a user paper size survives the DEVMODE sync with the size the set asked for, or
// the one it had.
void SyncDevmodeKeepingUserSize(PrinterContext* context, DWORD id, const BYTE* data) {
  BYTE* devmode = GetContextDevmode(context);
  if (!devmode) return;
  bool user = GetItemValue(context, kSetting_dmPaperSize) == kValue_dmPaperSize_UserSize;
  SHORT width = DevmodeShort(devmode, kDevmodePaperWidthAt);
  SHORT length = DevmodeShort(devmode, kDevmodePaperLengthAt);
  SyncDevmodeFromSettings(devmode, context, 3);
  if (id == 7 && winsub::LoadU32(data + 4) == kValue_dmPaperSize_UserSize) {
    applyCustomPaperSize(context, data);
  } else if (GetItemValue(context, kSetting_dmPaperSize) == kValue_dmPaperSize_UserSize && user) {
    SetDevmodeShort(devmode, kDevmodePaperWidthAt, width);
    SetDevmodeShort(devmode, kDevmodePaperLengthAt, length);
    SetDevmodeFields(devmode, (DevmodeFields(devmode) & ~kDmPaperSize) | kDmPaperLength | kDmPaperWidth);
  }
}

}  // namespace

int PropagateItemChange(PrinterContext* context, const StatusItem* row, const BYTE* data, BYTE* changed,
                        HANDLE printer) {
  if (!context || !context->workArea || !context->workArea->savedImage) return 1;
  bool uiModeChange = GetItemValue(context, kSetting_rdmUIModeChange) == 1;
  if (uiModeChange) SetItemValue(context, kSetting_rdmUIModeChange, 0);
  // The chapter table before the rules, for the comparison of the changed-item bitmap; its
  // whole capacity, whatever the chapter counts say now.
  DWORD entries = GetChapterCapacity(context);
  BYTE* chapters = nullptr;
  const void* current = context->workArea->chapterEntries;
  if (entries && current) {
    // One size for the allocation and the copy, so the two can never disagree.
    const DWORD bytes = entries * kChapterEntryBytes;
    chapters = static_cast<BYTE*>(AllocMem(bytes));
    if (!chapters) {
      if (uiModeChange) SetItemValue(context, kSetting_rdmUIModeChange, 1);
      return 1;
    }
    std::memcpy(chapters, current, bytes);
  }
  if (row->mainSetting) RunNodesOf(context, static_cast<WORD>(row->mainSetting));
  RunItemRules(context, row->id, data);
  if (OptionItem* method = FindItemById(context, kSetting_rdmPrnMethod))
    WriteItemToStore(printer, context, method, nullptr);
  SyncDevmodeKeepingUserSize(context, row->id, data);
  if (currentApiLevel() < 6 && row->id == 35) SetItemValue(context, kSetting_rdmUseUserMacro, 1);
  reapplyDevmode(context, nullptr);
  RefreshModules(context);
  if (changed) ComputeChangedItems(context, row, data, changed, chapters, chapters ? entries : 0);
  int saved = SaveChangedWorkItems(context, row, chapters, chapters ? entries : 0);
  FreeMem(chapters);
  if (uiModeChange) SetItemValue(context, kSetting_rdmUIModeChange, 1);
  return saved;
}
