/*
 * Answers small questions about the settings and the host process. The environment accessors bind
 * a fixed setting id or value to a shared getter or setter, and the image readers take fields at
 * fixed byte offsets. The finisher ranges are expanded at compile time into one constant table
 * closed by an end row, which the finisher functions walk or hand out. The build switches are read
 * through a pointer shared by the whole process, so an override applies to all contexts at once.
 */
#include "ui64/session/interface_accessors.h"

#include <cstddef>
#include <cstring>

#include "foundation/context_records.h"
#include "foundation/paths.h"
#include "foundation/wide_text.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "settings/paper/free_size_cache.h"
#include "settings/paper/free_size_codes.h"
#include "settings/values/value_checks.h"
#include "tables/setting_ids.h"

namespace {
constexpr DWORD kPrivatePartAt = 220;
// Counted from the start of the whole image, not from the private part: 810 lies 590 bytes into
// the part that begins at 220.
constexpr DWORD kMachineTypeAt = 810;
constexpr INT_PTR kUserDefinedPaper = 256;

// A range of finisher settings sharing their codes is one row per id.
struct FinisherRange {
  // Both ends are inclusive, so a single setting names itself twice, and the ids between them must
  // be consecutive.
  WORD first;
  WORD last;
  WORD codeA;
  WORD codeB;
};
// The order matters: when several of these options are non-zero, the lookup answers the row that
// comes first here.
constexpr FinisherRange kFinisherRanges[] = {
    {kSetting_rdmOutputOptionTypeFin1000, kSetting_rdmOutputOptionTypeFin1000, kNoFinisherCode, 5},
    {kSetting_rdmOutputOptionTypeFin3000, kSetting_rdmOutputOptionTypeFin3000, kNoFinisherCode, 7},
    {kSetting_rdmOutputOptionTypeFin2000, kSetting_rdmOutputOptionTypeFin2000, 31, 32},
    {kSetting_rdmOutputOptionTypeFinBF, kSetting_rdmOutputOptionTypeFinBF, 33, 34},
    {kSetting_rdmOutputOptionType14, kSetting_rdmOutputOptionType14, kNoFinisherCode, 36},
    {kSetting_rdmOutputOptionType15, kSetting_rdmOutputOptionType15, 37, 38},
    {kSetting_rdmOutputOptionTypeFin2000NA, kSetting_rdmOutputOptionTypeFin2000NoPunch, 31, 32},
    {kSetting_rdmOutputOption2TypeFin3000NA2, kSetting_rdmOutputOption2TypeFin3000NoPunch, 6, 7},
    {kSetting_rdmOutputOption2TypeFinMF, kSetting_rdmOutputOption2TypeFinMF, 39, 40},
    {kSetting_rdmOutputOption2TypeFin50, kSetting_rdmOutputOption2TypeFin50, 42, 43},
    {kSetting_rdmOutputOption2TypeFin100, kSetting_rdmOutputOption2TypeFin100, 44, 45},
    {kSetting_rdmOutputOption2TypeFIN1NA, kSetting_rdmOutputOption2TypeFIN1NoPunch, 39, 40},
    {kSetting_rdmOutputOption2TypeFIN2NA, kSetting_rdmOutputOption2TypeFIN2NoPunch, 42, 43},
    {kSetting_rdmOutputOption2TypeFIN3NA, kSetting_rdmOutputOption2TypeFIN3NoPunch, 44, 45},
    {kSetting_rdmOutputOption2TypeFIN4NA2, kSetting_rdmOutputOption2TypeFIN4NoPunch, kNoFinisherCode, 33},
    {kSetting_rdmOutputOption2TypeFin1Dom, kSetting_rdmOutputOption2TypeFin1Dom, kNoFinisherCode, 33},
    {kSetting_rdmOutputOption2TypeFin2Dom, kSetting_rdmOutputOption2TypeFin2Dom, kNoFinisherCode, 33},
};

constexpr int CountFinisherRows() {
  int rows = 0;
  for (const FinisherRange& range : kFinisherRanges) rows += range.last - range.first + 1;
  return rows;
}
constexpr int kFinisherRows = CountFinisherRows();
// Stops the build when a change of the setting ids makes a range cover more or fewer settings than
// the table expects.
static_assert(kFinisherRows == 35);

struct FinisherTable {
  // One row more than the settings, for the end row that stops the walks.
  FinisherCodeRow rows[kFinisherRows + 1];
};

constexpr FinisherTable BuildFinisherTable() {
  FinisherTable table{};
  int at = 0;
  for (const FinisherRange& range : kFinisherRanges) {
    // The counter is an int, so stepping past last cannot wrap round as a WORD would at 65535.
    for (int id = range.first; id <= range.last; ++id)
      table.rows[at++] = {static_cast<WORD>(id), range.codeA, range.codeB};
  }
  table.rows[at] = {kFinisherTableEnd, 0, 0};
  return table;
}
constexpr FinisherTable kFinisherCodeTable = BuildFinisherTable();

constexpr int kBuildSwitches[kUiBuildSwitches] = {1, 0, 0, 0, 0, 0, 0, 0};
// Borrowed, never freed: an array given as an override must hold eight flags and outlive its use.
const int* gBuildSwitches = kBuildSwitches;
}  // namespace

BYTE GetPrintLog(PrinterContext* context) { return GetEnvironmentByte(context, kSetting_rdmPrintLog); }
BYTE GetBidiFlag(PrinterContext* context) { return GetEnvironmentByte(context, kSetting_rdmBiDirect); }
BYTE GetNoPermission(PrinterContext* context) {
  return GetEnvironmentByte(context, kSetting_rdmNoPermission);
}
BYTE GetUiModeChange(PrinterContext* context) {
  return GetEnvironmentByte(context, kSetting_rdmPresentUIMode);
}
void SetCallSrcOff(PrinterContext* context) { SetCallSrc(context, 0); }
void SetBatchInstOff(PrinterContext* context) { SetBatchInst(context, 0); }
void SetPrintLogOn(PrinterContext* context) { SetPrintLog(context, 1); }
void SetNoPermissionOn(PrinterContext* context) { SetNoPermission(context, 1); }
void SetUserCodeGetOn(PrinterContext* context) { SetUserCodeGet(context, 1); }
void SetPropertyTypeOn(PrinterContext* context) { SetPropertyType(context, 1); }
void SetUserCodeDllOn(PrinterContext* context) { SetUserCodeDll(context, 1); }

// The image's length is not known here, so the caller must pass one that reaches beyond the
// offset.
BYTE* GetPrivateDevmodePart(BYTE* image) { return image ? image + kPrivatePartAt : nullptr; }

BYTE GetDmMachineTypeBits(const BYTE* image) { return image ? image[kMachineTypeAt] : 0; }

SHORT GetDmColor(const BYTE* image) {
  SHORT color = 0;
  // Copied bytewise because a BYTE pointer promises no alignment for a SHORT.
  if (image) std::memcpy(&color, image + offsetof(DEVMODEW, dmColor), sizeof color);
  return color;
}

INT_PTR GetItemValueByKeyMapped(PrinterContext* context, WORD key, OptionItem** item) {
  OptionItem* found = FindItemByKey(context, key);
  // Written also when the search finds nothing, so the caller's pointer never keeps an old item.
  if (item) *item = found;
  return GetItemMappedValue(context, found);
}

INT_PTR IsLockInfoSet(PrinterContext* context) { return GetItemValue(context, kSetting_rdmLockInfoLockInfo); }

int IsCustomPaperInMillimetres(PrinterContext* context) {
  return IsMetricDisplay(context) && GetItemValue(context, kSetting_dmPaperSize) == kUserDefinedPaper ? 1 : 0;
}

LONG FreeSizeSlotTray(PrinterContext* context, LONG paperCode, int mode) {
  if (!IsUserPaperCode(paperCode, context)) return 0;
  int slot = PaperCodeToFreeSizeSlot(paperCode, context);
  // The slot is cached before the mode is looked at, so even a plain read, or a mode that answers
  // 0, updates the cache.
  CacheUserPaperSlot(context, paperCode, slot);
  FreeSizeSlot* cached = GetFreeSizeCacheSlot(context, slot);
  // A missing slot counts as tray 0; the store mode then writes that 0 to the setting and still
  // answers 1.
  LONG tray = cached ? cached->tray : 0;
  if (mode == kFreeSizeTrayRead) return tray;
  if (mode != kFreeSizeTrayStore) return 0;
  SetItemValue(context, kSetting_dmDefaultSource, tray);
  return 1;
}

int IsHostExplorer() {
  WCHAR image[MAX_PATH] = {};
  WCHAR explorer[MAX_PATH] = {};
  if (!GetModuleFileNameW(nullptr, image, MAX_PATH)) return 0;
  if (!PathInWindowsDir(explorer, MAX_PATH, u"explorer.exe") || !explorer[0]) return 0;
  // Full paths are compared without regard to case, so a program of the same name in another
  // directory does not match.
  return WideEqualNoCase(image, explorer) ? 1 : 0;
}

int IsAlternateTrayMark() { return 0; }

const FinisherCodeRow* FindInstalledFinisherRow(PrinterContext* context) {
  const FinisherCodeRow* row = kFinisherCodeTable.rows;
  for (; row->settingId != kFinisherTableEnd; ++row)
    if (GetItemValue(context, row->settingId)) return row;
  // The end row is answered instead of null, so callers must test settingId: its codes are 0,
  // which differs from kNoFinisherCode.
  return row;
}

int IsFinisherCodeListed(WORD code, char selector) {
  for (const FinisherCodeRow* row = kFinisherCodeTable.rows; row->settingId != kFinisherTableEnd; ++row) {
    WORD listed = selector == kFinisherColumnB ? row->codeB : row->codeA;
    // The first test keeps a code of 0xFFFF from matching the rows that have none. Code 5, for
    // example, is found in column B but not in column A.
    if (listed != kNoFinisherCode && listed == code) return 1;
  }
  return 0;
}

const FinisherCodeRow* FinisherCodeTable(int* rows) {
  // The count is 36: 35 settings and the end row, so a loop over the settings must stop one
  // earlier.
  if (rows) *rows = kFinisherRows + 1;
  return kFinisherCodeTable.rows;
}

int IsUiBuildSwitchOn(int number) {
  // Numbers start at 1 while the array starts at 0, so 1 reads index 0 and 8 reads index 7;
  // anything outside answers off.
  if (number < 1 || number > kUiBuildSwitches) return 0;
  return gBuildSwitches[number - 1] ? 1 : 0;
}

void OverrideUiBuildSwitches(const int* flags) { gBuildSwitches = flags ? flags : kBuildSwitches; }
