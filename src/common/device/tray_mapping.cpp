// The device's trays into settings: presence, each tray's paper, media, orientation and lock,
// the chapter roles the chapter module reads from the tray flags, and the default cover,
// slip-sheet and reverse-cover trays picked by tray priority.
#include <algorithm>

#include "bus/module_bus.h"
#include "device/device_code_lookup.h"
#include "device/device_mapping.h"
#include "device/device_reads.h"
#include "foundation/alloc.h"
#include "settings/item_store.h"
#include "tables/setting_ids.h"

namespace {

// Bits of the tray flag word (code 23); the chapter roles are the chapter module's to read.
enum : DWORD {
  kTrayFlagLocked = 0x1,
  kTrayFlagCoverDefault = 0x4,
  kTrayFlagSlipSheetDefault = 0x8,
  kTrayFlagReverseCoverDefault = 0x200,
};
// The lock settings are 10239 + the tray's number.
constexpr uint32_t kLockSettingBase = 10239;

// Bits of the flag byte rdmBidiFunc.
enum : BYTE {
  kBidiFuncCover = 0x1,
  kBidiFuncSlipSheet = 0x2,
  kBidiFuncReverseCover = 0x40,
};
constexpr BYTE kBidiFuncRoleBits[3] = {0x4, 0x8, 0x10};
constexpr WORD kRoleMaskSettings[3] = {kSetting_rdmTrayChapterSep1, kSetting_rdmTrayChapterSep2,
                                       kSetting_rdmTrayChapterSep3};

// The three default-tray lists of one pass, each sized for every tray of code 1.
struct DefaultTrayLists {
  DefaultTrayLists() = default;
  DefaultTrayLists(const DefaultTrayLists&) = delete;
  DefaultTrayLists& operator=(const DefaultTrayLists&) = delete;
  ~DefaultTrayLists() {
    for (int32_t* list : lists) FreeMem(list);
  }
  bool Allocate(DWORD trays) {
    DWORD bytes = std::max<DWORD>(trays, 1) * sizeof(int32_t);
    for (auto& list : lists) list = static_cast<int32_t*>(AllocMem(bytes));
    return lists[0] && lists[1] && lists[2];
  }
  void Add(int which, int32_t code) { lists[which][counts[which]++] = code; }

  int32_t* lists[3] = {};
  DWORD counts[3] = {};
};
enum { kCoverList = 0, kSlipSheetList = 1, kReverseCoverList = 2 };

int SetDefaultTray(WORD settingId, const int32_t* codes, DWORD count, PrinterContext* context) {
  int32_t code = PickPreferredPaper(codes, count);
  SetItemValue(context, settingId, TraySourceOfCode(code ? code : kFallbackTrayCode));
  return codes && count ? 1 : 0;
}

// One tray's paper, media and lock; its roles and default flags unless a batch-install
// configuration keeps them.
void MapTrayDetails(PrinterContext* context, int32_t code, int32_t paperCode, int32_t mediaCode, DWORD flags,
                    bool keepDefaults, DefaultTrayLists* lists, DWORD roleMasks[3], BYTE* bidiFunc) {
  int fallback = 0;
  WORD paper = PaperValueOfCode(paperCode, &fallback);
  if (WORD setting = TrayPaperSettingOfCode(code)) {
    OptionItem* item = FindItemById(context, setting);
    if (!item || !IsValueInItemList(context, item, paper)) paper = 0;
    SetItemValue(context, setting, paper);
  }
  if (WORD setting = TrayOrientSettingOfCode(code)) SetItemValue(context, setting, fallback);

  WORD media = MediaValueOfCode(mediaCode);
  OptionItem* mediaType = FindItemById(context, kSetting_rdmMediaType);
  if (!mediaType || !IsValueInItemList(context, mediaType, media)) media = 0;
  if (WORD setting = TrayMediaSettingOfCode(code)) SetItemValue(context, setting, media ? media : 1);

  WORD lock = TrayLockSettingOfCode(code);
  if (lock) SetItemValue(context, lock, flags & kTrayFlagLocked);
  if (keepDefaults) return;

  // Unsigned, so a tray without a lock setting lands on bit 1 rather than a negative shift.
  uint32_t bit = (static_cast<uint32_t>(lock) - kLockSettingBase) % 32u;
  for (DWORD role = 1; role <= 3; ++role)
    if (AskTrayRole(flags, role, context)) roleMasks[role - 1] |= 1u << bit;
  WORD source = TraySourceOfCode(code);
  if (flags & kTrayFlagCoverDefault) {
    SetItemValue(context, kSetting_rdmCoverDefTray, source);
    lists->Add(kCoverList, code);
  }
  if (flags & kTrayFlagSlipSheetDefault) {
    SetItemValue(context, kSetting_rdmMPDefTray, source);
    lists->Add(kSlipSheetList, code);
  }
  if (flags & kTrayFlagReverseCoverDefault) {
    SetItemValue(context, kSetting_rdmReverseCoverDefTray, source);
    lists->Add(kReverseCoverList, code);
  }
  if (AskTrayRole(flags, 0, context)) RaiseSetDefaultChapterTray(flags, source, bidiFunc, context);
}

}  // namespace

const WORD TrayPriorityList[kTrayPriorityCount + 1] = {3,  4,  5,  6,  7,  8,   9,  11, 2,   1,   10,  12, 51,
                                                       52, 53, 54, 60, 61, 101, 13, 70, 102, 103, 102, 0};

int32_t PickPreferredPaper(const int32_t* codes, DWORD count) {
  if (!codes) return 0;
  int32_t best = 0;
  int bestIndex = kTrayPriorityCount;
  for (DWORD i = 0; i < count; ++i) {
    if (codes[i] == 0) continue;
    for (int p = 0; p < bestIndex; ++p) {
      if (TrayPriorityList[p] != codes[i]) continue;
      best = codes[i];
      bestIndex = p;
      break;
    }
  }
  return best;
}

int SetCoverDefaultTray(const int32_t* codes, DWORD count, PrinterContext* context) {
  return SetDefaultTray(kSetting_rdmCoverDefTray, codes, count, context);
}

int SetMPDefaultTray(const int32_t* codes, DWORD count, PrinterContext* context) {
  return SetDefaultTray(kSetting_rdmMPDefTray, codes, count, context);
}

int SetReverseCoverDefaultTray(const int32_t* codes, DWORD count, PrinterContext* context) {
  return SetDefaultTray(kSetting_rdmReverseCoverDefTray, codes, count, context);
}

int AskTrayRole(DWORD trayFlags, DWORD role, PrinterContext* context) {
  TrayRoleEventParams record{trayFlags, role, 0};
  BroadcastModuleEvent(context, kModuleEventTrayHasRole, &record);
  return record.answer ? 1 : 0;
}

void RaiseSetDefaultChapterTray(DWORD trayFlags, LONG trayValue, BYTE* roleMask, PrinterContext* context) {
  ChapterTrayEventParams record{trayFlags, static_cast<uint64_t>(trayValue), roleMask};
  BroadcastModuleEvent(context, kModuleEventDefaultChapterTray, &record);
}

void RaiseResetDefaultChapterTrays(PrinterContext* context) {
  BroadcastModuleEvent(context, kModuleEventResetChapterTrays, nullptr);
}

int MapTrayData(BidiApiTable* table, HANDLE query, PrinterContext* context) {
  AnswerEventParams question{0};
  BroadcastModuleEvent(context, kModuleEventBeforeTrayMapping, &question);
  bool details = question.answer == 1;
  bool keepDefaults = HasBatchInstRst(context) != 0;

  DeviceBlock trays;
  BlockRead read = ReadDeviceBlock(table, query, kBidiTrays, 0, &trays);
  if (read != BlockRead::kRead) return read == BlockRead::kAbsent ? 1 : 0;
  DWORD count = trays.Entries();
  // Code 1 alone says which trays there are; the per-tray arrays only add their details.
  for (DWORD i = 0; i < count; ++i)
    if (WORD field = TrayFieldSettingOfCode(trays.Entry(i))) SetItemValue(context, field, 1);
  if (!details) return 1;

  // The per-tray arrays are read only as far as every one of them reaches; a device that
  // leaves one out gives no details.
  DeviceBlock papers, media, flags;
  DWORD detailed = count;
  for (auto [code, block] : {std::pair{kBidiTrayPapers, &papers}, std::pair{kBidiTrayMedia, &media},
                             std::pair{kBidiTrayFlags, &flags}}) {
    read = ReadDeviceBlock(table, query, code, 0, block);
    if (read != BlockRead::kRead) return read == BlockRead::kAbsent ? 1 : 0;
    detailed = std::min(detailed, block->Entries());
  }
  DefaultTrayLists lists;
  if (!lists.Allocate(count)) return 0;
  if (!keepDefaults) RaiseResetDefaultChapterTrays(context);

  BYTE bidiFunc = 0;
  DWORD roleMasks[3] = {};
  for (DWORD i = 0; i < detailed; ++i)
    MapTrayDetails(context, trays.Entry(i), papers.Entry(i), media.Entry(i),
                   static_cast<DWORD>(flags.Entry(i)), keepDefaults, &lists, roleMasks, &bidiFunc);
  if (!keepDefaults) {
    if (SetCoverDefaultTray(lists.lists[kCoverList], lists.counts[kCoverList], context))
      bidiFunc |= kBidiFuncCover;
    if (SetMPDefaultTray(lists.lists[kSlipSheetList], lists.counts[kSlipSheetList], context))
      bidiFunc |= kBidiFuncSlipSheet;
    if (SetReverseCoverDefaultTray(lists.lists[kReverseCoverList], lists.counts[kReverseCoverList], context))
      bidiFunc |= kBidiFuncReverseCover;
    for (int role = 0; role < 3; ++role) {
      if (roleMasks[role]) bidiFunc |= kBidiFuncRoleBits[role];
      SetItemValue(context, kRoleMaskSettings[role], roleMasks[role]);
    }
  }
  SetItemValue(context, kSetting_rdmBidiFunc, bidiFunc);
  return 1;
}
