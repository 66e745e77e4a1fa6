// The small settings functions the status items and capabilities share: control binding,
// derived-item sync, session tests, the action word, the custom paper, alert trials and the
// colour-profile entries.
#include "drv/api_support.h"

#include "bus/module_bus.h"
#include "description/desc_image.h"
#include "description/desc_queries.h"
#include "drv/api_module_data.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/devmode/devmode_fields.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/paper/paper_sync.h"
#include "settings/paper/resolution.h"
#include "settings/rules/builtin_conditions.h"
#include "settings/rules/rule_eval.h"
#include "settings/rules/rule_queries.h"
#include "settings/services/setting_services.h"
#include "settings/values/value_checks.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

constexpr WORD kConditionPaperFits = 883;
constexpr DWORD kActionTypeCode = 5;
// Of the descriptor, the size bits and the block bits stay; the type becomes kActionTypeCode.
constexpr uint64_t kActionKeptBits = 0xC000FFFFull;
constexpr int kSyncPaperAndScale = 1;

// Searches the alert list of the node's constraint row; a node without a row has no alerts.
bool HasAlertFor(const DescItem* node, WORD messageId) {
  const ConstraintRow* row = ImgRead(node).row;
  if (!row) return false;
  for (const AlertRule* at = ImgLink<AlertRule>(ImgRead(row).alerts); at;) {
    AlertRule alert = ImgRead(at);
    if (alert.messageId == messageId) return true;
    at = alert.next;
  }
  return false;
}

// True when page points into the context's own page array. A context that uses the shared page
// table fails the test even though the page lies in its range.
bool IsOwnPage(PrinterContext* context, const PageRecord* page) {
  const TableVector<PageRecord>* pages = context->pages;
  if (!pages || !pages->rows || pages == GetPageTable()) return false;
  return page >= pages->rows && page < pages->rows + pages->count;
}

}  // namespace

// Stores the constraint node found for the setting's control in the control record. It quietly
// does nothing when the setting has no link, when either link id is 0, or when the page or control
// is not found.
void bindSettingControlNode(PrinterContext* context, WORD settingId) {
  const SettingControlLink* link = context ? FindSettingControlLink(settingId) : nullptr;
  if (!link || !link->pageId || !link->controlId) return;
  const PageRecord* page = FindPageRecord(context, static_cast<WORD>(link->pageId));
  const ControlRecord* control =
      page ? FindControlById(context, page, static_cast<WORD>(link->controlId)) : nullptr;
  // Only the context's own copy of the pages may take a run-time field; a context whose copy
  // could not be made reads the static rows.
  if (!control || !IsOwnPage(context, page)) return;
  // Casting const away relies on the IsOwnPage test above; without it this would write into the
  // table that contexts share.
  const_cast<ControlRecord*>(control)->constraintNode = FindControlNode(control->key, context);
}

// Kind 1 syncs paper and scale directly; other kinds are passed on as module command numbers.
void syncByKind(PrinterContext* context, int kind) {
  if (!context) return;
  if (kind == kSyncPaperAndScale)
    SyncPaperAndScale(context, kSyncPaperAndScale);
  else
    SendModuleCommand(context, static_cast<WORD>(kind));
}

int isUnderTerminalServices(PrinterContext* context) { return context && GetTse(context) ? 1 : 0; }

// The session test comes first and fails for a null context, so GetAdmin is not reached with one.
int isRestrictedTsUser(PrinterContext* context) {
  return isUnderTerminalServices(context) && !GetAdmin(context) ? 1 : 0;
}

int isApiQualityMacro(PrinterContext* context) {
  return GetItemValue(context, kSetting_rdmUseUserMacro) != 0 &&
                 GetItemValue(context, kSetting_rdmUserPrintMacro) == kUserMacroCustomQuality
             ? 1
             : 0;
}

// Writes the item's value under the name rdmAction by changing the live item for the length of the
// call. The name and descriptor are saved first and put back whether or not the write succeeded,
// so no return may be added between the change and the restore.
int writeItemAsAction(PrinterContext* context, OptionItem* item, const WCHAR* iniPath) {
  if (!context || !item) return 0;
  const WCHAR* valueName = item->valueName;
  uint64_t descriptor = item->descriptor;
  item->valueName = u"rdmAction";
  // The type code goes into bits 24 and up: 0x92345678 is masked to 0x80005678 and becomes
  // 0x85005678. Bits above 31 are cleared for the write.
  item->descriptor = (descriptor & kActionKeptBits) | (uint64_t{kActionTypeCode} << 24);
  int written = WriteItemToStore(context->printerHandle, context, item, iniPath);
  item->valueName = valueName;
  item->descriptor = descriptor;
  return written;
}

// Reads the paper item at fixed byte offsets: the paper number as 32 bits at 4, the width at 8 and
// the length at 12 as signed 16-bit values.
void applyCustomPaperSize(PrinterContext* context, const BYTE* paperItem) {
  BYTE* devmode = context ? GetContextDevmode(context) : nullptr;
  if (!devmode || !paperItem) return;
  SetItemValue(context, kSetting_dmPaperSize, static_cast<INT_PTR>(winsub::LoadU32(paperItem + 4)));
  SetDevmodeShort(devmode, kDevmodePaperWidthAt, winsub::LoadI16(paperItem + 8));
  SetDevmodeShort(devmode, kDevmodePaperLengthAt, winsub::LoadI16(paperItem + 12));
  // With the paper-size bit dropped and both dimension bits set, paperCondition883 takes the
  // source paper from the DEVMODE's width and length instead of its paper number.
  SetDevmodeFields(devmode, (DevmodeFields(devmode) & ~kDmPaperSize) | kDmPaperLength | kDmPaperWidth);
}

// Not a pure test: it refreshes the resolution, source paper and output paper before evaluating
// the condition, which has to come last to see the refreshed values.
int paperCondition883(PrinterContext* context) {
  BYTE* image = context ? context->settingsImage : nullptr;
  if (!image) return 0;
  auto* devmode = reinterpret_cast<DEVMODEW*>(image);
  // The paper items derived from the DEVMODE as the dot-limit test derives them.
  SyncResolutionFromWidth(devmode, context);
  // Both dimension bits must be set; with just one of them the paper number decides.
  if ((DevmodeFields(image) & (kDmPaperLength | kDmPaperWidth)) == (kDmPaperLength | kDmPaperWidth))
    SyncSourcePaperFromDevmode(devmode, context);
  else
    SyncSourcePaper(DevmodeShort(image, kDevmodePaperSizeAt), kSetting_dmPaperSize, context, devmode);
  SyncOutputPaper(static_cast<LONG>(GetItemValue(context, kSetting_rdmOutPaperSize)),
                  kSetting_rdmOutPaperSize, context, devmode);
  return EvalBuiltinCondition(context, kConditionPaperFits) != 0 ? 1 : 0;
}

// Returns 1 when the setting's first true alert carries a message whose string id equals
// messageKind. With tryValue 1 the value is set before the check and taken back on that match
// alone, so after a 0 the new value stays. With other tryValue settings the current value is
// checked and nothing is changed.
int trySetUnlessAlert(PrinterContext* context, WORD settingId, WORD messageKind, DWORD value, int tryValue) {
  if (!context) return 0;
  INT_PTR previous = 0;
  if (tryValue == 1) {
    // The old value has to be read before the new one is stored, as it is what a match restores.
    previous = GetItemValue(context, settingId);
    SetItemValue(context, settingId, static_cast<INT_PTR>(value));
  }
  const DescItem* node = DescItemNode(settingId, context);
  if (!node) return 0;
  auto messageId = static_cast<int16_t>(GetFirstTrueAlert(node, context));
  // As a signed 16-bit number, an id above 32767 turns negative and counts as no alert. The id
  // must also be listed in the node's own constraint row.
  if (messageId <= 0 || !HasAlertFor(node, static_cast<WORD>(messageId))) return 0;
  const MessageRow* message = FindMessage(context, static_cast<WORD>(messageId));
  if (!message || message->stringId != messageKind) return 0;
  if (tryValue == 1) SetItemValue(context, settingId, previous);
  return 1;
}

// A result of 0 can mean no entries or a request that did not run, as with a null context.
int getCmmCountApi(PrinterContext* context) {
  ApiModuleRequest request = {};
  return apiModuleData(context, kApiModuleCmmCount, &request) ? request.words[0] : 0;
}

// The buffer must hold kApiCmmNameChars characters, since no size is passed. A null buffer or an
// index without a matching item gives 0.
int getCmmNameApi(PrinterContext* context, DWORD index, WCHAR* buffer) {
  ApiModuleRequest request = {};
  request.words[0] = static_cast<int32_t>(index);
  request.text = buffer;
  return apiModuleData(context, kApiModuleCmmName, &request) ? 1 : 0;
}
