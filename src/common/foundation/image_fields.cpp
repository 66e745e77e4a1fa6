/*
 * Reads and writes settings in an image, a raw byte block laid out by the context's option items.
 * For a number, ContextItem finds the row of the setting id, FieldAddress turns it into an address
 * checked against the image size, and the descriptor's type gives width and sign. List pointers
 * bypass the rows and use fixed slots.
 */
#include "foundation/image_fields.h"

#include "foundation/context_records.h"
#include "tables/shared_tables.h"
#include "winsub/unaligned.h"

namespace {
constexpr WORD kDenseLastId = 1597;
constexpr WORD kDeviceFirstId = 10001;
// The four list pointers live in 8-byte slots at the image's byte 1584 (1587 rounded down
// to a multiple of 8), in the order 10005, 10007, 10009, 10011.
constexpr DWORD kListSlotsOffset = 1584;

// Block numbers count from 1, and 0 means the item has no field in the image. The block's start is
// read from the image itself, so the end of the field is checked before an address is returned.
BYTE* FieldAddress(const BYTE* image, const OptionItem* item) {
  DWORD block = DescriptorBlock(item->descriptor);
  if (!image || block == 0) return nullptr;
  DWORD start = winsub::LoadU16(image + kImageBlockOffsetAt[block - 1]);
  uint64_t end = start + item->offset + DescriptorSize(item->descriptor);
  if (end > SettingsImageSize()) return nullptr;
  return const_cast<BYTE*>(image) + start + item->offset;
}

size_t ListSlotIndex(WORD settingId) {
  switch (settingId) {
    case kSettingDeviceFont:
      return 1;
    case kSettingOptionFont:
      return 2;
    case kSettingInstOptionFont:
      return 3;
    default:
      return 0;
  }
}
}  // namespace

const OptionItem* ContextItem(const PrinterContext* context, WORD settingId) {
  if (!context || !context->optionItems || !context->optionItems->rows) return nullptr;
  int index = -1;
  if (settingId >= 1 && settingId <= kDenseLastId) index = settingId - 1;
  // Ids 1 to 1597 take rows 0 to 1596 and 10001 follows at row 1597, so 10005 is row 1601. Ids in
  // the gap keep -1 and find nothing.
  if (settingId >= kDeviceFirstId) index = kDenseLastId + (settingId - kDeviceFirstId);
  int count = static_cast<int16_t>(context->optionItems->count);
  if (index < 0 || index >= count) return nullptr;
  const OptionItem* item = &context->optionItems->rows[index];
  // The row must carry the id asked for, so a table with another layout yields null, not a wrong
  // item.
  return item->id == settingId ? item : nullptr;
}

// A missing field and a stored zero both give 0. Signed types are sign-extended: the byte 0xFF
// reads as 0xFFFFFFFF for type 1 and as 255 for type 4.
DWORD ReadImageNumber(const PrinterContext* context, const BYTE* image, WORD settingId) {
  const OptionItem* item = ContextItem(context, settingId);
  const BYTE* at = item ? FieldAddress(image, item) : nullptr;
  if (!at) return 0;
  switch (DescriptorType(item->descriptor)) {
    case 1:
      return static_cast<DWORD>(static_cast<int8_t>(*at));
    case 2:
      return static_cast<DWORD>(winsub::LoadI16(at));
    case 3:
    case 6:
      return winsub::LoadU32(at);
    case 4:
      return *at;
    case 5:
      return winsub::LoadU16(at);
    default:
      return 0;
  }
}

// Signed and unsigned types of one width store the same low bytes; higher bits of the value are
// dropped without an error.
int WriteImageNumber(const PrinterContext* context, BYTE* image, WORD settingId, DWORD value) {
  const OptionItem* item = ContextItem(context, settingId);
  BYTE* at = item ? FieldAddress(image, item) : nullptr;
  if (!at) return 0;
  switch (DescriptorType(item->descriptor)) {
    case 1:
    case 4:
      *at = static_cast<BYTE>(value);
      return 1;
    case 2:
    case 5:
      winsub::StoreU16(at, static_cast<uint16_t>(value));
      return 1;
    case 3:
    case 6:
      winsub::StoreU32(at, value);
      return 1;
    default:
      return 0;
  }
}

void* ReadListPointer(const BYTE* image, WORD settingId) {
  if (!image) return nullptr;
  return reinterpret_cast<void*>(winsub::LoadU64(image + kListSlotsOffset + 8 * ListSlotIndex(settingId)));
}

// Stores only the address; the list is not copied, and a pointer already in the slot is
// overwritten without being freed.
void WriteListPointer(BYTE* image, WORD settingId, void* list) {
  if (image)
    winsub::StoreU64(image + kListSlotsOffset + 8 * ListSlotIndex(settingId),
                     reinterpret_cast<uint64_t>(list));
}
