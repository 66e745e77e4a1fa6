#include "drv/caps_record.h"

#include <cstring>

#include "drv/api_frame.h"
#include "drv/caps_lookup.h"
#include "foundation/alloc.h"
#include "kolt/koltdrv.h"
#include "winsub/memory.h"

namespace {

// The record must lie where its address fits a positive i32.
constexpr uintptr_t kRecordAddressLimit = 0x7FFFFFFF;

constexpr int FieldBytes(uint16_t kind) {
  switch (kind) {
    case KOLTDRV_FIELD_BITMAP:
    case KOLTDRV_FIELD_LIST:
      return 8;
    case KOLTDRV_FIELD_HALF16:
      return 2;
    default:
      return 4;
  }
}

// Every field follows the one before it without a gap, and the last ends the record.
constexpr bool FieldsTileTheRecord() {
  int end = 0;
  for (const KOLTDrvRecordField& field : kKoltDrvRecordFields) {
    if (field.offset != end) return false;
    end += FieldBytes(field.kind);
  }
  return end == KOLTDRV_RECORD_BYTES;
}
static_assert(FieldsTileTheRecord());

// The records built and not yet freed: a chain of heap nodes, read and changed only under the
// handle-table lock.
struct LiveRecord {
  LiveRecord* next;
  BYTE* record;
};
LiveRecord* gLiveRecords = nullptr;

struct RecordRequest {
  BYTE* record;
  LiveRecord* node;  // the node to link in, or the node taken out
  bool found;
};

void LinkRecord(void* argument) {
  auto* request = static_cast<RecordRequest*>(argument);
  request->node->next = gLiveRecords;
  gLiveRecords = request->node;
}

void UnlinkRecord(void* argument) {
  auto* request = static_cast<RecordRequest*>(argument);
  for (LiveRecord** link = &gLiveRecords; *link; link = &(*link)->next) {
    if ((*link)->record != request->record) continue;
    request->node = *link;
    *link = (*link)->next;
    request->found = true;
    return;
  }
}

BYTE* AllocRecord() {
  MEM_ADDRESS_REQUIREMENTS requirements = {};
  requirements.HighestEndingAddress = reinterpret_cast<PVOID>(kRecordAddressLimit);
  MEM_EXTENDED_PARAMETER parameter = {};
  parameter.Type = MemExtendedParameterAddressRequirements;
  parameter.Pointer = &requirements;
  void* block = VirtualAlloc2(nullptr, nullptr, KOLTDRV_RECORD_BYTES, MEM_COMMIT | MEM_RESERVE,
                              PAGE_READWRITE, &parameter, 1);
  if (block) std::memset(block, 0, KOLTDRV_RECORD_BYTES);
  return static_cast<BYTE*>(block);
}

template <class T>
void Put(BYTE* record, int offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

template <class T>
T Get(const BYTE* record, int offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// Frees the bitmap and lists of a record, then the record.
void ReleaseRecord(BYTE* record) {
  for (const KOLTDrvRecordField& field : kKoltDrvRecordFields)
    if (field.kind == KOLTDRV_FIELD_BITMAP || field.kind == KOLTDRV_FIELD_LIST)
      FreeMem(Get<void*>(record, field.offset));
  VirtualFree(record, 0, MEM_RELEASE);
}

bool StatusBitSet(const BYTE* bitmap, int32_t bitmapBytes, DWORD statusId) {
  if (statusId == 0) return true;
  DWORD byte = (statusId - 1) / 8;
  if (byte >= static_cast<DWORD>(bitmapBytes)) return false;
  return (bitmap[byte] & (0x80u >> ((statusId - 1) % 8))) != 0;
}

// Fields gathered only when another capability answers non-zero; 0 for none.
DWORD GateOf(DWORD capability) {
  if (capability >= 35 && capability <= 38) return 34;
  if (capability >= 113 && capability <= 116) return 112;
  if (capability >= 129 && capability <= 144) return 128;
  return 0;
}

int32_t Ask(DWORD handle, DWORD capability, void* data) {
  // Id 145 goes through the export's own lock, taken again by this thread.
  if (capability == 145) return RunCapsUnderLock(handle, capability, data, getSingleCaps);
  return getSingleCaps(handle, capability, data);
}

// Gathers every field into record; false when a list fails.
bool Gather(DWORD handle, BYTE* record) {
  int32_t bitmapBytes = getSingleCaps(handle, 0, nullptr);
  if (bitmapBytes < 1) return false;
  auto* bitmap = static_cast<BYTE*>(AllocMem(static_cast<DWORD>(bitmapBytes)));
  if (!bitmap) return false;
  Put<void*>(record, 0, bitmap);
  if (getSingleCaps(handle, 0, bitmap) < 1) return false;
  int level = currentApiLevel();
  // Answers of the gating capabilities, once asked.
  int32_t gates[3] = {0, 0, 0};
  auto gate = [&](DWORD id) -> int32_t& { return gates[id == 34 ? 0 : id == 112 ? 1 : 2]; };
  DWORD previous = 0;
  for (const KOLTDrvRecordField& field : kKoltDrvRecordFields) {
    if (field.kind == KOLTDRV_FIELD_BITMAP || field.kind == KOLTDRV_FIELD_RESERVED) continue;
    DWORD id = field.capability;
    // A list's pointer row and a pair's second half were filled with the first row.
    bool sameAsBefore = id == previous;
    previous = id;
    if (sameAsBefore) continue;
    if (!StatusBitSet(bitmap, bitmapBytes, field.statusId) || level < field.minimumLevel) continue;
    DWORD gateId = GateOf(id);
    if (gateId && gate(gateId) == 0) continue;
    switch (field.kind) {
      case KOLTDRV_FIELD_VALUE: {
        int32_t answer = Ask(handle, id, nullptr);
        Put(record, field.offset, answer);
        if (id == 34 || id == 112 || id == 128) gate(id) = answer;
        break;
      }
      case KOLTDRV_FIELD_HALF16: {
        int16_t pair[2] = {};
        Ask(handle, id, pair);
        Put(record, field.offset, pair[0]);
        Put(record, field.offset + 2, pair[1]);
        break;
      }
      case KOLTDRV_FIELD_HALF32: {
        int32_t pair[2] = {};
        Ask(handle, id, pair);
        Put(record, field.offset, pair[0]);
        Put(record, field.offset + 4, pair[1]);
        break;
      }
      case KOLTDRV_FIELD_COUNT: {
        // A list the printer cannot answer (its command missing from this build's tables) is
        // left empty like a list without entries, or no record could ever be built.
        int32_t count = Ask(handle, id, nullptr);
        if (count <= 0) break;
        // The pointer row follows the count row, one reserved row between them or none.
        int pointerAt = field.offset + (field.offset % 8 == 0 ? 8 : 4);
        void* list = AllocMem(static_cast<DWORD>(count) * field.entrySize);
        if (!list) return false;
        int32_t filled = Ask(handle, id, list);
        if (filled < 1) {
          FreeMem(list);
          return false;
        }
        Put(record, field.offset, filled);
        Put(record, pointerAt, list);
        break;
      }
      default:
        break;
    }
  }
  return true;
}

}  // namespace

int32_t getAllCaps(DWORD handle) {
  PrinterContext* context = ContextOfHandle(handle);
  if (!context) return 0;
  // Single capabilities that answer nothing leave 100 behind; a record that was built leaves
  // the last error as the caller had it.
  const ApiStateBlock* block = ApiStateOf(context);
  const int before = block ? static_cast<int>(block->lastDeviceQueryStatus) : 0;
  BYTE* record = AllocRecord();
  if (!record) {
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return 0;
  }
  auto* node = static_cast<LiveRecord*>(AllocMem(sizeof(LiveRecord)));
  if (!node || !Gather(handle, record)) {
    FreeMem(node);
    ReleaseRecord(record);
    setApiLastError(handle, KOLTDRV_ERROR_INTERNAL);
    return 0;
  }
  RecordRequest request = {record, node, false};
  node->record = record;
  RunUnderHandleTableLock(LinkRecord, &request);
  setApiLastError(handle, before);
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(record));
}

int32_t freeAllCaps(const void* reference) {
  if (!reference) return 1;
  RecordRequest request = {static_cast<BYTE*>(const_cast<void*>(reference)), nullptr, false};
  RunUnderHandleTableLock(UnlinkRecord, &request);
  if (!request.found) return 1;
  FreeMem(request.node);
  ReleaseRecord(request.record);
  return 1;
}
