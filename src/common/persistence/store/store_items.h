// What the device store's files share about the items they read and write: type classes,
// the stored width of a number, and the descriptor swap of the grouped values.
#pragma once
#include "kolt/model_records.h"
#include "kolt/option_item.h"
#include "kolt/relay_records.h"
#include "settings/item_store.h"
#include "winsub/windows.h"

struct PrinterContext;
struct SectionBatch;

// One per-user INI item's line gathered into a batch of section writes instead of written at
// once; 1 on success, and 1 without a line for an item no INI keeps.
int GatherItemForIni(PrinterContext* context, OptionItem* item, const WCHAR* iniPath, SectionBatch* batch);
// The job actions' one decimal word gathered the same way.
int GatherJobActions(PrinterContext* context, const WCHAR* iniPath, SectionBatch* batch);

inline bool IsStoreTextType(DWORD type) {
  return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt || type == kItemTypeWideText ||
         type == kItemTypeWideTextAlt;
}
inline bool IsStoreWideType(DWORD type) { return type == kItemTypeWideText || type == kItemTypeWideTextAlt; }
// Bytes a number of that type takes in printer data: 1, 2 or 4; 0 for other types.
inline DWORD StoredNumberWidth(DWORD type) {
  switch (type) {
    case kItemTypeI8:
    case kItemTypeU8:
      return 1;
    case kItemTypeI16:
    case kItemTypeU16:
      return 2;
    case kItemTypeU32:
    case kItemTypeU32Alt:
      return 4;
    default:
      return 0;
  }
}
inline int StorageClassOf(const OptionItem* item) {
  return static_cast<int>(DescriptorBlock(item->descriptor));
}

// Gives an item another value name and type code (its size and class kept) for one call; the
// destructor puts the item back as it was.
class ItemAlias {
 public:
  ItemAlias(OptionItem* item, const WCHAR* valueName, DWORD typeCode)
      : item_(item), valueName_(item->valueName), descriptor_(item->descriptor) {
    item->valueName = valueName;
    item->descriptor = (item->descriptor & ~(uint64_t{0x3F} << 24)) | (uint64_t{typeCode & 0x3F} << 24);
  }
  ~ItemAlias() {
    item_->valueName = valueName_;
    item_->descriptor = descriptor_;
  }
  ItemAlias(const ItemAlias&) = delete;
  ItemAlias& operator=(const ItemAlias&) = delete;

 private:
  OptionItem* item_;
  const WCHAR* valueName_;
  uint64_t descriptor_;
};

// The INI text of a number or bit item ("%d", "%ld", "%u", "%lu" of its 32-bit value; raw
// fields of 1, 2 or 4 bytes unsigned) into out (24 characters); false for a field no number text
// stands for.
bool FormatItemNumber(PrinterContext* context, OptionItem* item, WCHAR* out);
// Stores a number read from an INI into the item by its type, or by its size for a raw field;
// false when the field cannot take it.
bool StoreItemNumber(PrinterContext* context, OptionItem* item, uint32_t bits);

// The spooler's result of reading one item's value from printer data (ERROR_SUCCESS when the
// item took it); the item is left as it was on any failure.
DWORD ReadItemPrinterDataResult(HANDLE printer, PrinterContext* context, OptionItem* item, DWORD mode,
                                RelayBlock* relayBlock);
// True when the item's value in the current image equals the saved image's: bit items by
// value (unless wholeField), others byte for byte over their size.
bool ItemEqualsSaved(PrinterContext* context, const OptionItem* item, bool wholeField = false);
