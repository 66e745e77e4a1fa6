// The device's configuration into settings block 2: the pass that keeps the block to restore
// it on failure, the options, memory, versions and job values, and the copy of the acquired
// default trays into the tray settings.
#include "device/device_mapping.h"

#include <algorithm>
#include <cstring>

#include "bus/module_bus.h"
#include "device/device_code_lookup.h"
#include "device/device_reads.h"
#include "foundation/alloc.h"
#include "foundation/context_image.h"
#include "foundation/context_records.h"
#include "persistence/device_store.h"
#include "settings/item_store.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {

// Id groups of the source option bits, the output option bits and the tray fields: the
// settings a pass rebuilds from the device.
constexpr DWORD kRebuiltIdGroups[] = {6, 7, 8};

// The option and finisher hooks are empty in this build.
void InstalledOptionHook(PrinterContext*, WORD, int32_t) {}
void FinisherOptionHook(PrinterContext*, int32_t) {}

void ClearRebuiltSettings(PrinterContext* context) {
  for (DWORD index : kRebuiltIdGroups) {
    const IdGroupRow* group = GetIdGroup(index);
    if (!group) continue;
    for (DWORD i = 0; i < group->count; ++i) SetItemValue(context, static_cast<WORD>(group->values[i]), 0);
  }
}

// Begins the job category query in *query; 0 after a failure other than an open query, which
// is recorded.
int BeginJobQuery(BidiApiTable* table, HANDLE device, HANDLE* query, PrinterContext* context) {
  if (!table || !table->beginCategoryQuery) return 0;
  if (table->beginCategoryQuery(device, query, kBidiCategory, 1)) return 1;
  if (GetLastError() == kBidiErrorQueryPending) return 1;
  RecordBidiFailure(context);
  return 0;
}

// Reads a category value's blob into the setting. 1 when its buffer was allocated (whether or
// not the read then succeeded).
int ReadCategoryBlob(BidiApiTable* table, HANDLE query, DWORD valueId, WORD settingId,
                     PrinterContext* context) {
  if (!table->getValue) return 0;
  DWORD needed = 0;
  SetLastError(0);
  BOOL sized = table->getValue(query, kBidiCategory, valueId, nullptr, 0, &needed);
  if ((!sized && GetLastError() != kBidiErrorSizeAnswer) || needed == 0) return 0;
  DWORD bytes = std::max(needed, SettingFieldBytes(context, settingId));
  auto* buffer = static_cast<BYTE*>(AllocMem(bytes));
  if (!buffer) return 0;
  DWORD written = 0;
  if (table->getValue(query, kBidiCategory, valueId, buffer, bytes, &written))
    StoreBlobSetting(context, settingId, buffer);
  FreeMem(buffer);
  return 1;
}

}  // namespace

// ---- Block reads -------------------------------------------------------------------------------

DeviceBlock::~DeviceBlock() { FreeMem(data); }

DWORD DeviceBlock::Entries() const {
  if (answer <= 0) return 0;
  return std::min(static_cast<DWORD>(answer), bytes / 4);
}

int32_t DeviceBlock::Entry(DWORD i) const {
  return static_cast<int32_t>(winsub::LoadU32(data + size_t{i} * 4));
}

BlockRead ReadDeviceBlock(BidiApiTable* table, HANDLE query, DWORD code, DWORD minBytes, DeviceBlock* block) {
  if (!table || !table->getData || !block) return BlockRead::kAbsent;
  DWORD needed = 0;
  table->getData(query, code, nullptr, 0, &needed);
  if (needed == 0) return BlockRead::kAbsent;
  DWORD bytes = std::max(needed, minBytes);
  auto* data = static_cast<BYTE*>(AllocMem(bytes));
  if (!data) return BlockRead::kNoMemory;
  FreeMem(block->data);
  block->data = data;
  block->bytes = bytes;
  DWORD written = 0;
  block->answer = table->getData(query, code, data, bytes, &written);
  return BlockRead::kRead;
}

DWORD SettingFieldBytes(PrinterContext* context, WORD settingId) {
  OptionItem* item = FindItemById(context, settingId);
  return item ? static_cast<DWORD>(item->descriptor & 0xFFFF) : 0;
}

void StoreBlobSetting(PrinterContext* context, WORD settingId, const BYTE* buffer) {
  OptionItem* item = FindItemById(context, settingId);
  if (!item || !buffer) return;
  // Numbers are taken from the bytes themselves; text and raw fields take the buffer's address.
  switch ((item->descriptor >> 24) & 0x3F) {
    case kItemTypeI8:
    case kItemTypeU8:
      WriteItemValue(context, item, buffer[0]);
      return;
    case kItemTypeI16:
    case kItemTypeU16:
      WriteItemValue(context, item, winsub::LoadU16(buffer));
      return;
    case kItemTypeU32:
    case kItemTypeU32Alt:
      WriteItemValue(context, item, winsub::LoadU32(buffer));
      return;
    default:
      WriteItemValue(context, item, reinterpret_cast<INT_PTR>(buffer));
      return;
  }
}

// ---- The passes --------------------------------------------------------------------------------

int StoreBidiResults(BidiApiTable* table, HANDLE device, HANDLE query, PrinterContext* context) {
  if (!table || !context) return 0;
  BYTE* block2 = GetSettingsBlock2(context);
  DWORD size = SettingsBlock2Size();
  if (!block2) return 0;
  auto* kept = static_cast<BYTE*>(AllocMem(size));
  if (!kept) return 0;
  std::memcpy(kept, block2, size);
  // rdmBidiFunc lies outside the block; a failed mapping puts it back too.
  INT_PTR keptBidiFunc = GetItemValue(context, kSetting_rdmBidiFunc);
  ClearRebuiltSettings(context);
  // The custom-media step would decide next; its feature is off in this build.
  int mapped = MapTrayData(table, query, context) && StoreInstalledOptions(table, query, context) &&
               StoreMemorySize(table, query, context) && StoreSystemVersion(table, query, context);
  if (!mapped) {
    std::memcpy(block2, kept, size);
    SetItemValue(context, kSetting_rdmBidiFunc, keptBidiFunc);
    FreeMem(kept);
    return 0;
  }
  FreeMem(kept);
  BroadcastModuleEvent(context, kModuleEventBidiResultsStored, nullptr);
  if (StoreJobValues(table, device, &query, context))
    SaveDeviceItems(context->printerHandle, context, kStorageClassDevice, kSaveExtendedDevice);
  return 1;
}

int QueryOnlyPass(BidiApiTable* table, HANDLE device, HANDLE query, PrinterContext* context) {
  int result = StoreSystemVersion(table, query, context);
  if (result) StoreEmulationVersion(table, device, &query, context);
  return result;
}

int StoreInstalledOptions(BidiApiTable* table, HANDLE query, PrinterContext* context) {
  DeviceBlock options;
  BlockRead read = ReadDeviceBlock(table, query, kBidiOptions, 0, &options);
  if (read == BlockRead::kNoMemory) return 0;
  if (read == BlockRead::kAbsent) return 1;
  int32_t finisher = 0;
  for (DWORD i = 0; i < options.Entries(); ++i) {
    int32_t code = options.Entry(i);
    WORD setting = OptionSettingOfCode(code, 0);
    if (IsFinisherOptionCode(code)) finisher = code;
    if (!setting) continue;
    SetItemValue(context, setting, 1);
    InstalledOptionHook(context, setting, code);
  }
  FinisherOptionHook(context, finisher);
  return 1;
}

int StoreMemorySize(BidiApiTable* table, HANDLE query, PrinterContext* context) {
  DeviceBlock memory;
  BlockRead read = ReadDeviceBlock(table, query, kBidiMemory, 0, &memory);
  if (read == BlockRead::kNoMemory) return 0;
  if (read == BlockRead::kRead && memory.bytes >= 4 && memory.answer != -1)
    SetItemValue(context, kSetting_rdmPrinterMemory, winsub::LoadU32(memory.data) >> 10);
  return 1;
}

int StoreSystemVersion(BidiApiTable* table, HANDLE query, PrinterContext* context) {
  DeviceBlock version;
  BlockRead read = ReadDeviceBlock(table, query, kBidiSystemVersion,
                                   SettingFieldBytes(context, kSetting_rdmSystemVersion), &version);
  if (read == BlockRead::kNoMemory) return 0;
  if (read == BlockRead::kRead && version.answer != 0)
    StoreBlobSetting(context, kSetting_rdmSystemVersion, version.data);
  return 1;
}

int StoreJobValues(BidiApiTable* table, HANDLE device, HANDLE* query, PrinterContext* context) {
  if (!query || !BeginJobQuery(table, device, query, context)) return 1;
  if (table->getValue) {
    DWORD type = 0;
    DWORD needed = 0;
    if (table->getValue(*query, kBidiCategory, kBidiMemoryType, &type, sizeof type, &needed)) {
      // An empty answer means the device has the first memory type and no further values.
      if (needed == 0) {
        SetItemValue(context, kSetting_rdmMemoryType, 1);
        return 1;
      }
      SetItemValue(context, kSetting_rdmMemoryType, type == 2 ? 0 : 1);
    }
  }
  if (ReadCategoryBlob(table, *query, kBidiEmulationVersion, kSetting_rdmEmulationVersion, context))
    ReadCategoryBlob(table, *query, kBidiOtherBlob, kSetting_rdmOther, context);
  return 1;
}

int StoreEmulationVersion(BidiApiTable* table, HANDLE device, HANDLE* query, PrinterContext* context) {
  if (!query || !BeginJobQuery(table, device, query, context)) return 1;
  ReadCategoryBlob(table, *query, kBidiEmulationVersion, kSetting_rdmEmulationVersion, context);
  return 1;
}

void CopyAcquiredTrayDefaults(PrinterContext* context) {
  if (!context || HasBatchInstRst(context)) return;
  INT_PTR cover = GetItemValue(context, kSetting_rdmCoverDefTray);
  SetItemValue(context, kSetting_rdmCoverInputTray, cover);
  SetItemValue(context, kSetting_rdmBackCoverInputTray, cover);
  SetItemValue(context, kSetting_rdmMPInputTray, GetItemValue(context, kSetting_rdmMPDefTray));
  SetItemValue(context, kSetting_rdmReverseCoverInputTray,
               GetItemValue(context, kSetting_rdmReverseCoverDefTray));
  SetItemValue(context, kSetting_wdmChapterTray, GetItemValue(context, kSetting_rdmChapterDefTray1));
}
