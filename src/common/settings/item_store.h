// The option-item store: every setting's item, its field in the current, saved and default
// settings images, typed reads and writes with change marking, the mapping between stored
// values and option codes, text settings, undo snapshots and the item-table copy.
//
// Values are 64 bits wide: numbers come back widened as their type code says, text and raw
// settings come back as the address of their field and take an address when written.
// An unknown id, a null item or an item of block 0 reads 0 and writes nothing. The layers
// below the settings core reach the store through this header.
#pragma once
#include "kolt/option_item.h"
#include "kolt/page_records.h"
#include "settings/settings_image.h"
#include "winsub/windows.h"

struct PrinterContext;

// Type codes of the item descriptor (bits 24-29).
enum : DWORD {
  kItemTypeI8 = 1,
  kItemTypeI16 = 2,
  kItemTypeU32 = 3,
  kItemTypeU8 = 4,
  kItemTypeU16 = 5,
  kItemTypeU32Alt = 6,
  kItemTypeAnsiText = 7,
  kItemTypeWideText = 8,
  kItemTypeAnsiTextAlt = 10,
  kItemTypeWideTextAlt = 11,
  kItemTypeFirstBit = 16,
  kItemTypeLastBit = 47,
};

// A bit item is one bit of a word that other items' bits share.
inline bool IsBitItemType(DWORD type) { return type >= kItemTypeFirstBit && type <= kItemTypeLastBit; }

// Bits of an item's change-class mask that a write passes on to the change-state word.
constexpr DWORD kChangeClassBits = 0x11F0000;

// ---- Lookup ------------------------------------------------------------------------------

OptionItem* FindItemById(PrinterContext* context, WORD settingId);
// The item with that RPD key; else the setting the RPD name table gives for the key.
OptionItem* FindItemByKey(PrinterContext* context, WORD key);
const WCHAR* GetItemName(PrinterContext* context, WORD settingId);
// The 8-byte pointer slot of a list item (10005, 10007, 10009, 10011; any other id the
// 10005 slot). The image must be 8-byte aligned.
void** GetFontTableSlot(const BYTE* image, WORD settingId);
// True for the four items whose value is a heap pointer kept in a slot.
bool IsFontTableItem(WORD settingId);

// ---- Field addresses -----------------------------------------------------------------------

// The item's field in an image; null for a null item, block 0, or a field that would not lie
// wholly inside the image whatever block offsets the image carries.
BYTE* ItemFieldAddress(const BYTE* image, const OptionItem* item);
BYTE* ItemValueAddress(PrinterContext* context, const OptionItem* item);
BYTE* SavedValueAddress(PrinterContext* context, const OptionItem* item);
BYTE* DefaultValueAddress(PrinterContext* context, const OptionItem* item);

// ---- Reads ---------------------------------------------------------------------------------

// Decodes the item's value in an image by its type code.
INT_PTR DecodeItemValue(const BYTE* image, const OptionItem* item);
INT_PTR ReadItemValue(PrinterContext* context, const OptionItem* item);
INT_PTR ReadSavedItemValue(PrinterContext* context, const OptionItem* item);
INT_PTR ReadDefaultItemValue(PrinterContext* context, const OptionItem* item);
INT_PTR GetItemValue(PrinterContext* context, WORD settingId, OptionItem** found = nullptr);
INT_PTR GetSavedValue(PrinterContext* context, WORD settingId, OptionItem** found = nullptr);
INT_PTR GetDefaultValue(PrinterContext* context, WORD settingId, OptionItem** found = nullptr);
// Current option code of the item (MapValueOut of its raw value).
INT_PTR GetItemMappedValue(PrinterContext* context, OptionItem* item);
INT_PTR GetMappedValue(PrinterContext* context, WORD settingId, OptionItem** found = nullptr);

// ---- Writes --------------------------------------------------------------------------------

// Writes the current image with change marking; the change-state word when the item has
// change-class bits, else 0.
DWORD WriteItemValue(PrinterContext* context, OptionItem* item, INT_PTR value);
DWORD SetItemValue(PrinterContext* context, WORD settingId, INT_PTR value, OptionItem** found = nullptr);
// Writes the saved image, without change marking.
DWORD WriteSavedItemValue(PrinterContext* context, OptionItem* item, INT_PTR value);
DWORD SetSavedValue(PrinterContext* context, WORD settingId, INT_PTR value, OptionItem** found = nullptr);
// Option code in: MapValueIn, then WriteItemValue.
DWORD SetItemMappedValue(PrinterContext* context, OptionItem* item, INT_PTR optionCode);
DWORD SetMappedValue(PrinterContext* context, WORD settingId, INT_PTR optionCode,
                     OptionItem** found = nullptr);
// Text settings take the value as a string id (loaded with decoration); every other setting
// as SetItemMappedValue. 0 for an unknown id.
DWORD SetItemValueOrText(PrinterContext* context, WORD settingId, INT_PTR value);

// ---- Text ----------------------------------------------------------------------------------

// The text of a text item into buffer, which holds at least as many characters as the field
// has bytes; always terminated. Any other type gives "wrong". The field address, or null.
BYTE* GetItemText(PrinterContext* context, OptionItem* item, WCHAR* buffer);
// The same into a buffer of capacity characters; the buffer, or null when there is no text.
WCHAR* GetItemTextById(PrinterContext* context, WORD settingId, WCHAR* buffer, int capacity);
// Stores text into a text item (zero-filled first, with change marking); the field address.
BYTE* SetItemText(PrinterContext* context, OptionItem* item, const WCHAR* text);

// ---- Value mapping -------------------------------------------------------------------------

INT_PTR MapValueOut(PrinterContext* context, OptionItem* item, INT_PTR value);
INT_PTR MapValueIn(PrinterContext* context, OptionItem* item, INT_PTR value);
int IsValueInItemList(PrinterContext* context, OptionItem* item, INT_PTR value);

// ---- Change tracking and snapshots ---------------------------------------------------------

DWORD MarkChanged(PrinterContext* context, DWORD bits);
DWORD GetChangeState(PrinterContext* context);
void ClearChangeBits(PrinterContext* context, DWORD bits);
void PushDevmodeSnapshot(PrinterContext* context);
void PopDevmodeSnapshot(PrinterContext* context, int restore);
// A heap copy of the item vector (header and rows; side blocks shared), or null; a header
// without rows when only the rows cannot be allocated.
TableVector<OptionItem>* SaveItemTable(PrinterContext* context);
// Copies the saved rows back and frees the copy; null is ignored.
void RestoreItemTable(PrinterContext* context, TableVector<OptionItem>* copy);

// ---- Build switches and small answers ------------------------------------------------------

int TestFeatureBit(DWORD bit);
// Test seam: while set, *bitmap answers TestFeatureBit in place of the built bitmap (whose bits
// 0 and 8 are off); null restores the built one.
void OverrideFeatureBitmap(const DWORD* bitmap);
int TestModelFlag(PrinterContext* context, DWORD mask);
// 1 when lengths are shown in 0.1 mm (rdmDspUnit is 0).
int IsMetricDisplay(PrinterContext* context);
void SetSettingsFileStatus(PrinterContext* context, DWORD status);
DWORD GetSettingsFileStatus(PrinterContext* context);
// a * b / c in 32-bit signed arithmetic (wrapping), -1 when c is 0.
LONG MulDivOrMinusOne(LONG a, LONG b, LONG c);

// ---- Context forms of the page, control and message lookups --------------------------------

const PageRecord* FindPageRecord(PrinterContext* context, WORD pageId);
const PageRecord* FindPageRecordByName(PrinterContext* context, const char* name);
const ControlRecord* FindControlById(PrinterContext* context, const PageRecord* page, WORD controlId);
const ControlRecord* FindControlByKey(PrinterContext* context, const PageRecord* page, WORD key);
const ControlRecord* FindControlByName(PrinterContext* context, const PageRecord* page, const char* name);
int GetMessageCount(PrinterContext* context);
const MessageRow* GetMessageRow(PrinterContext* context, int index);
const MessageRow* FindMessage(PrinterContext* context, WORD messageId);
const MessageRow* FindMessageByName(PrinterContext* context, const char* name);

// ---- Test seam -----------------------------------------------------------------------------

// Replaces the model's value remap table (empty in this model) for the whole process; null
// restores the model's table.
void OverrideValueRemapTable(const ValueRemapRow* rows);
