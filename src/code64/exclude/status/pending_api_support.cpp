// Stub until the API support tables land: nodes are the settings' own description items, a
// setting counts as on a sheet when its node is not disabled, no setting has per-object
// variants, the resolution kind is unknown, every named font counts as installed, no API function switch is
// on, no alert or paper condition refuses a value, the modules get no commands, no colour profile is listed,
// and neither the shift reset nor the DEVMODE re-merges run. The status-key map, the terminal-services and
// macro tests, the action word and the custom paper size are whole.
#include "status/pending_api_support.h"

#include <strings.h>

#include <cstring>
#include <iterator>

#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/capabilities.h"
#include "settings/devmode_fields.h"
#include "settings/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/paper_sync.h"
#include "settings/rule_eval.h"
#include "settings/rule_queries.h"
#include "tables/setting_ids.h"
#include "winsub/unaligned.h"

namespace {

constexpr int kTestDisabled = 1;
constexpr int kTestHidden = 2;

// clang-format off
const StatusKeyRow StatusKeyMap[] = {
    {11, kSetting_rdmFuncSelectScale, 0, 0},
    {12, kSetting_rdmFuncSelectCover, 0, 3},
    {13, kSetting_rdmFuncSelectMark, 0, 2},
    {14, kSetting_rdmFuncSelectNup, 0, 0},
    {15, kSetting_rdmFuncSelectDuplex, 0, 0},
    {17, kSetting_rdmFuncSelectWaterMark, 0, 0},
    {18, kSetting_rdmFuncSelectMargin, 0, 0},
    {19, kSetting_rdmFuncSelectSort, 0, 0},
    {20, kSetting_rdmFuncSelectStaple, 0, 0},
    {21, kSetting_rdmFuncSelectPunch, 0, 0},
    {262, kSetting_rdmUseUserMacro, 0, 0},
    {264, kSetting_rdmFuncSelectTonerSave, 0, 0},
    {51, kSetting_rdmFuncSelectFold, 0, 0},
    {55, kSetting_rdmFuncSelectCopyProtect, 0, 0},
    {58, kSetting_rdmExtOutput2OrientationManualTray, 0, 0},
    {79, kSetting_rdmFunc2SelectFolding, 0, 0},
    {80, kSetting_rdmFunc2SelectPerfectBind, 0, 0},
    {81, kSetting_rdmFuncSelectPrinterStamp, 0, 0},
};
// clang-format on

}  // namespace

WORD findStatusKey(DWORD statusId, const StatusKeyRow** row) {
  for (const StatusKeyRow& key : StatusKeyMap) {
    if (static_cast<DWORD>(key.statusId) != statusId) continue;
    if (row) *row = &key;
    return key.switchSetting;
  }
  if (row) *row = nullptr;
  return 0;
}

const DescItem* FindSettingNode(WORD settingId, PrinterContext* context) {
  return context ? DescItemNode(settingId, context) : nullptr;
}

int IsSettingSelectable(PrinterContext* context, WORD settingId, DWORD optionCode, int tests) {
  if (!IsSettingAvailable(context, 0, settingId)) return 0;
  const DescItem* node = FindSettingNode(settingId, context);
  if (!node) return 0;
  if ((tests & kTestDisabled) && IsOptionDisabled(node, optionCode, context) > 0) return 0;
  if ((tests & kTestHidden) && IsOptionHidden(node, optionCode, context) > 0) return 0;
  return 1;
}

int isSettingOnSheet(PrinterContext* context, WORD settingId) {
  const DescItem* node = FindSettingNode(settingId, context);
  return node && IsOptionDisabled(node, 0, context) <= 0 ? 1 : 0;
}

int isUnderTerminalServices(PrinterContext* context) { return context && GetTse(context) ? 1 : 0; }

int isApiQualityMacro(PrinterContext* context) {
  return GetItemValue(context, kSetting_rdmUseUserMacro) != 0 &&
                 GetItemValue(context, kSetting_rdmUserPrintMacro) == 160
             ? 1
             : 0;
}

WORD remapByAdjustObject(PrinterContext*, WORD settingId, int) { return settingId; }

int isResolutionRange(PrinterContext*) { return -1; }

int IsMarginOnForLayoutItem(PrinterContext* context, DWORD id, const BYTE*) {
  return (id == 14 || id == 15) && GetItemValue(context, kSetting_rdmFuncSelectMargin) != 0 ? 1 : 0;
}

void ResetShiftIfMarginOff(PrinterContext*) {}

void reapplyDevmode(PrinterContext*, const BYTE*) {}

void applyCustomPaperSize(PrinterContext* context, const BYTE* paperItem) {
  BYTE* devmode = GetContextDevmode(context);
  if (!devmode || !paperItem) return;
  SetItemValue(context, kSetting_dmPaperSize, winsub::LoadU32(paperItem + 4));
  SetDevmodeShort(devmode, kDevmodePaperWidthAt, winsub::LoadI16(paperItem + 8));
  SetDevmodeShort(devmode, kDevmodePaperLengthAt, winsub::LoadI16(paperItem + 12));
  SetDevmodeFields(devmode, (DevmodeFields(devmode) & ~kDmPaperSize) | kDmPaperLength | kDmPaperWidth);
}

int writeItemAsAction(PrinterContext* context, OptionItem* item, const WCHAR* iniPath) {
  if (!context || !item) return 0;
  const WCHAR* valueName = item->valueName;
  uint64_t descriptor = item->descriptor;
  // Type code 5, keeping the size bits and the block bits.
  item->valueName = u"rdmAction";
  item->descriptor = (descriptor & 0xC000FFFFull) | (5ull << 24);
  int written = WriteItemToStore(context->printerHandle, context, item, iniPath);
  item->valueName = valueName;
  item->descriptor = descriptor;
  return written;
}

int apiFunc1Any(PrinterContext*, DWORD) { return 0; }

void mergeKeepingPaperSize(PrinterContext*, const BYTE*) {}

void syncByKind(PrinterContext* context, int kind) {
  if (context && kind == 1) SyncPaperAndScale(context, 1);
}

DWORD findOptionCodeByValue(PrinterContext* context, WORD settingId, DWORD value) {
  OptionItem* item = FindItemById(context, settingId);
  if (!item || !FindSettingNode(settingId, context)) return 0;
  return static_cast<DWORD>(MapValueOut(context, item, static_cast<INT_PTR>(value))) & 0xFFFF;
}

int trySetUnlessAlert(PrinterContext*, WORD, WORD, DWORD, int) { return 0; }

int paperCondition883(PrinterContext*) { return 0; }

// Least forms of the path checks: any non-empty text is a usable file name, an overlay path
// needs only its extension, and the probe hands the path back as its own full path.
int probeWritableFile(const CHAR* path, CHAR* output) {
  if (!path) return 0;
  if (output) {
    size_t length = strnlen(path, 259);
    std::memcpy(output, path, length);
    output[length] = '\0';
  }
  return 1;
}

int isValidOverlayPath(const CHAR* text) {
  size_t length = text ? strlen(text) : 0;
  return length > 4 && strcasecmp(text + length - 4, ".rpo") == 0 ? 1 : 0;
}

int isValidFileName(const CHAR* text) { return text && text[0] ? 1 : 0; }

WORD remapAdjustValue(PrinterContext* context, WORD settingId) {
  if (GetItemValue(context, kSetting_rdmAdjustMode) != 1) return settingId;
  return remapByAdjustObject(context, settingId,
                             static_cast<int>(GetItemValue(context, kSetting_rdmAdjustObject)));
}

int getCmmCountApi(PrinterContext*) { return 0; }

void reapplyResolutionRules(PrinterContext*) {}

// Least form: the font list is not enumerated, so any named face counts as installed.
int isFontInstalled(PrinterContext*, const CHAR* faceName) { return faceName && faceName[0] ? 1 : 0; }

int isControlAvailable(PrinterContext* context, WORD pageId, WORD controlId, int tests) {
  const PageRecord* page = FindPageRecord(context, pageId);
  const ControlRecord* control = page ? FindControlById(context, page, controlId) : nullptr;
  if (!control || control->key == 0) return 0;
  if ((tests & kTestDisabled) && IsOptionDisabledByKey(control->key, 0, context) != 0) return 0;
  if ((tests & kTestHidden) && IsOptionHiddenByKey(control->key, 0, context) != 0) return 0;
  return 1;
}

namespace {

const LoadShareChoice LoadShareChoices[] = {{0, 0}, {0, 16}, {1, 1}, {1, 17}, {2, 2}, {3, 18}};

}  // namespace

const LoadShareChoice* LoadShareChoiceTable(int* count) {
  if (count) *count = static_cast<int>(std::size(LoadShareChoices));
  return LoadShareChoices;
}

// Least form of the marks taken at enable: asked now, a choice is offered while its value is
// neither disabled nor unlisted.
int IsLoadShareChoiceAvailable(PrinterContext* context, const LoadShareChoice* choice) {
  if (!choice) return 0;
  DWORD code = findOptionCodeByValue(context, kSetting_rdmLoadShare, choice->stored);
  return IsValueDisabledOrUnlisted(kSetting_rdmLoadShare, code, context) == 0 ? 1 : 0;
}
