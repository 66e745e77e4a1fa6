/*
 * Rebuilds a context's settings for one job and fits its page layout to the output paper.
 * RefreshJobSettings sets the user's texts and two further values aside, reloads the device items,
 * merges the DEVMODE, applies the layout modes and puts the saved values back before the
 * credential exchange runs. The layout adjustments first record the settings they may overwrite in
 * a slot of the work area, from which RestorePageLayoutSlot can write them back. Without a work
 * area both the adjustments and the restore do nothing.
 */
#include "job/job_settings.h"

#include <cstring>

#include "bus/module_bus.h"
#include "device/bidi_state.h"
#include "foundation/context_records.h"
#include "job/exchange_job_user_information.h"
#include "persistence/device_store.h"
#include "settings/capabilities/capabilities.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/devmode/devmode_merge.h"
#include "settings/devmode/environment_setters.h"
#include "settings/item_store.h"
#include "settings/locks/setting_locks.h"
#include "settings/paper/output_paper.h"
#include "settings/paper/paper_sync.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/model_settings.h"
#include "tables/setting_ids.h"
#include "winsub/spooler.h"

namespace {
constexpr int kAllClasses = -1;
constexpr int kWorkClass = 3;
constexpr DWORD kLoadAll = 0;
constexpr DWORD kLoadWork = 2;
constexpr size_t kSavedTextBytes = 256;

// A user-information text kept across the reload, when it fits its limit.
struct SavedText {
  WORD setting;
  size_t limit;
  char text[kSavedTextBytes];
  bool kept;
};

void SaveText(PrinterContext* context, SavedText* saved) {
  saved->kept = false;
  std::memset(saved->text, 0, sizeof saved->text);
  OptionItem* item = nullptr;
  INT_PTR value = GetItemValue(context, saved->setting, &item);
  if (!item || !value) return;
  size_t width = DescriptorSize(item->descriptor);
  // The search stops at the item's width, since a text that fills its item may have no terminator.
  size_t length = strnlen(reinterpret_cast<const char*>(value), width);
  // An overlong text is dropped, not cut: with a limit of 16, a name of 16 characters is kept and
  // one of 17 is not. What the reload puts in the item then stands.
  if (length == 0 || length > saved->limit || length >= kSavedTextBytes) return;
  std::memcpy(saved->text, reinterpret_cast<const char*>(value), length);
  saved->kept = true;
}

void RestoreText(PrinterContext* context, const SavedText& saved) {
  if (!saved.kept) return;
  OptionItem* item = FindItemById(context, saved.setting);
  // An item wider than the 256-byte buffer is skipped, so a write of the item's full width cannot
  // read past the saved text.
  if (item && DescriptorSize(item->descriptor) <= kSavedTextBytes)
    WriteItemValue(context, item, reinterpret_cast<INT_PTR>(saved.text));
}

PageLayoutSlot* Slot(PrinterContext* context, int slot) {
  return context->workArea ? &context->workArea->pageLayoutSlots[slot] : nullptr;
}

bool FitOutputPaper(PrinterContext* context) {
  INT_PTR out = GetItemValue(context, kSetting_rdmOutPaperSize);
  return out >= kValue_rdmOutPaperSize_SameAsPaper && out <= kOutputFitLast;
}

// Must run before FitToRegionPaper and the scale changes, because it records the values they
// overwrite. A second call replaces the earlier record.
void TakeSlot(PrinterContext* context, PageLayoutSlot* slot) {
  slot->outPaperSize = static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize));
  slot->funcSelectScale = static_cast<LONG>(GetItemValue(context, kSetting_rdmFuncSelectScale));
  slot->scaleType = static_cast<LONG>(GetItemValue(context, kSetting_rdmScaleType));
  slot->taken = 1;
}

void FitToRegionPaper(PrinterContext* context) {
  LONG paper = GetRegionFitPaper(context);
  SetItemValue(context, kSetting_rdmOutPaperSize, paper);
  SyncOutputPaper(paper, kSetting_rdmOutPaperSize, context,
                  reinterpret_cast<DEVMODEW*>(context->settingsImage));
}

// Duplex on with a type outside 1 to 3.
bool OddDuplex(PrinterContext* context) {
  INT_PTR type = GetItemValue(context, kSetting_rdmDuplexType);
  return GetItemValue(context, kSetting_rdmFuncSelectDuplex) && (type < 1 || type > 3);
}
}  // namespace

void ApplyRegionFit(PrinterContext* context) {
  PageLayoutSlot* slot = Slot(context, 0);
  if (!slot || !FitOutputPaper(context)) return;
  if (!NeedsRegionPaperFit(context)) {
    // With no fit needed now, an earlier record must not be written back by RestorePageLayoutSlot.
    slot->taken = 0;
    return;
  }
  TakeSlot(context, slot);
  FitToRegionPaper(context);
  // Scaling is switched on only for plain jobs; with N-up or an odd duplex type, the output paper
  // changes but the scale settings stay.
  if (!GetItemValue(context, kSetting_rdmFuncSelectNup) && !OddDuplex(context)) {
    SetItemValue(context, kSetting_rdmFuncSelectScale, 1);
    SetItemValue(context, kSetting_rdmScaleType, 2);
  }
}

void ApplyLargePaper(PrinterContext* context) {
  PageLayoutSlot* slot = Slot(context, 1);
  if (!slot || !FitOutputPaper(context)) return;
  // The opposite test to ApplyRegionFit: paper that needs the region fit is left to slot 0, and
  // slot 1 is marked as not taken.
  if (NeedsRegionPaperFit(context)) {
    slot->taken = 0;
    return;
  }
  TakeSlot(context, slot);
  if (IsReducibleLargePaper(context, static_cast<int32_t>(GetItemValue(context, kSetting_dmPaperSize)))) {
    FitToRegionPaper(context);
    // A scale already in use with a type other than 2 is kept. If scaling is off, or on with type
    // 2, it becomes on with type 1, provided that N-up and odd duplex are out of the way too.
    bool scaledOtherwise = GetItemValue(context, kSetting_rdmFuncSelectScale) &&
                           GetItemValue(context, kSetting_rdmScaleType) != 2;
    if (!GetItemValue(context, kSetting_rdmFuncSelectNup) && !OddDuplex(context) && !scaledOtherwise) {
      SetItemValue(context, kSetting_rdmFuncSelectScale, 1);
      SetItemValue(context, kSetting_rdmScaleType, 1);
    }
  }
}

// The slot stays taken, so a second call writes the same three values again.
void RestorePageLayoutSlot(PrinterContext* context, int slot) {
  PageLayoutSlot* s = Slot(context, slot);
  if (!s || !s->taken) return;
  SetItemValue(context, kSetting_rdmOutPaperSize, s->outPaperSize);
  SetItemValue(context, kSetting_rdmFuncSelectScale, s->funcSelectScale);
  SetItemValue(context, kSetting_rdmScaleType, s->scaleType);
}

void ApplyPageLayoutModes(PrinterContext* context) {
  const auto* devmode = reinterpret_cast<const DEVMODEW*>(context->settingsImage);
  if (devmode) {
    // Without DM_COLLATE, dmCollate carries no meaning and sorting is switched off. With the field
    // set, only the value 1 changes the item, to on; any other value leaves it as it was.
    if (!(devmode->dmFields & DM_COLLATE))
      SetItemValue(context, kSetting_rdmFuncSelectSort, 0);
    else if (devmode->dmCollate == 1)
      SetItemValue(context, kSetting_rdmFuncSelectSort, 1);
  }
  // Read once, before either adjustment. The module event comes last, so its receivers find the
  // adjusted settings.
  INT_PTR front = GetItemValue(context, kSetting_rdmFrontFunc);
  if (front & kFrontFuncRegionFit) ApplyRegionFit(context);
  if (front & kFrontFuncLargePaper) ApplyLargePaper(context);
  BroadcastModuleEvent(context, kModuleEventGraphicsJob, nullptr);
}

int IsSettingEnabled(PrinterContext* context, WORD settingId, DWORD optionCode) {
  if (!IsSettingAvailable(context, 0, settingId)) return 0;
  const DescItem* item = DescItemNode(settingId, context);
  return item && !IsOptionDisabled(item, optionCode, context) ? 1 : 0;
}

int RefreshJobSettings(PrinterContext* context, const BYTE* devmode, DWORD mergeFlags, HANDLE printer,
                       DWORD jobId) {
  bool wide = TestFeatureBit(14) != 0;
  SavedText texts[] = {
      {kSetting_rdmUserID, 8, {}, false},
      {kSetting_rdmUserCode, 8, {}, false},
      {kSetting_rdmOwnerName, 16, {}, false},
      {kSetting_rdmDocumentName, 16, {}, false},
      {wide ? WORD{kSetting_wdmJOBPassword} : WORD{kSetting_rdmJOBPassword}, wide ? 227u : 8u, {}, false},
      {wide ? WORD{kSetting_wdmStoredPassword} : WORD{kSetting_rdmStoredPassword},
       wide ? 227u : 8u,
       {},
       false},
      {kSetting_rdmTelNo, 64, {}, false},
  };
  // Has to come before the two LoadDeviceItems calls, which reload the items these texts live in.
  // The wide password settings allow 227 characters, the others 8.
  for (SavedText& t : texts) SaveText(context, &t);
  INT_PTR telLine = GetItemValue(context, kSetting_rdmTelLine);
  // The print method the job's DEVMODE gave the instance: the merge below reloads the one the
  // user's last sheet stored, which must not turn a locked print into an open one.
  INT_PTR method = GetItemValue(context, kSetting_rdmPrnMethod);

  LoadDeviceItems(printer, context, kAllClasses, kLoadAll, nullptr);
  LoadDeviceItems(printer, context, kWorkClass, kLoadWork, nullptr);
  if (IsUserBidiFlagSet(context)) CanWritePrinterData(context);
  MergeDevmode(context, devmode, mergeFlags);
  ApplyPageLayoutModes(context);

  // The user's flag counts only when there is one and this is not a client connection to a server;
  // in the other cases the flag in the printer data decides.
  bool bidi = GetServerClientMode(context) == kServerClientConnection || !HasUserBidiFlag(context)
                  ? IsPrinterDataBidiFlagSet(context)
                  : IsUserBidiFlagSet(context);
  if (bidi)
    SetBiDirectOn(context);
  else
    SetBiDirectOff(context);

  for (const SavedText& t : texts) RestoreText(context, t);
  SetItemValue(context, kSetting_rdmTelLine, telLine);
  // A print type the administrator locked is the locked one, whatever the DEVMODE asked.
  if (devmode && !IsPrintTypeLocked(context)) SetItemValue(context, kSetting_rdmPrnMethod, method);
  // Follows the restore so that a value held by the credential DLL replaces the text kept from
  // before. In the other order the old text would overwrite the job's own.
  ExchangeJobUserInformation(context, printer, jobId);
  SetItemValue(context, kSetting_rdmFunc2SelectPreviewFlag, 1);
  return 1;
}
