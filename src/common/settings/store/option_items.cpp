// Item lookup, field addressing, typed reads and writes with change marking, and the
// small answers of the store.
#include <atomic>
#include <cstring>

#include "foundation/context_records.h"
#include "settings/devmode/devmode_layout.h"
#include "settings/item_store.h"
#include "tables/model_tables.h"
#include "tables/page_tables.h"
#include "tables/setting_ids.h"
#include "tables/shared_tables.h"
#include "winsub/codepage.h"
#include "winsub/unaligned.h"

namespace {
constexpr WORD kDeviceIdBase = 10000;
// Four 8-byte pointer slots at the image address + 1587 rounded down to 8.
constexpr uintptr_t kFontSlotsFrom = 1587;
constexpr DWORD kFeatureBitmap = 0x914880;

// Index of the first row whose id does not follow its predecessor's; -1 until the first
// context asks. Every context of a process holds the same table, so one value serves all.
std::atomic<int> gFirstGap{-1};

// With ids 1 to 500 in rows 0 to 499 and 10001 in row 500, the gap is 500. A table without a gap
// gives its row count. Threads that get here together compute the same number, so the relaxed
// store needs no lock.
int FirstGapIndex(const TableVector<OptionItem>* items) {
  int known = gFirstGap.load(std::memory_order_relaxed);
  if (known >= 0) return known;
  int gap = items->count;
  for (int i = 1; i < items->count; ++i) {
    if (items->rows[i].id != items->rows[i - 1].id + 1) {
      gap = i;
      break;
    }
  }
  gFirstGap.store(gap, std::memory_order_relaxed);
  return gap;
}

// Needs at least one row, which FindItemById checks before calling.
OptionItem* SearchItem(TableVector<OptionItem>* items, WORD settingId) {
  OptionItem* rows = const_cast<OptionItem*>(items->rows);
  int count = items->count;
  // The halving below never lands on the first or last row, so both are tested here. With 5 rows
  // it looks at row 2 and then at row 1 or 3.
  if (rows[0].id == settingId) return &rows[0];
  if (rows[count - 1].id == settingId) return &rows[count - 1];
  int low = 0;
  int high = count - 1;
  while (low + 1 < high) {
    int middle = (low + high) / 2;
    if (rows[middle].id == settingId) return &rows[middle];
    if (rows[middle].id < settingId)
      low = middle;
    else
      high = middle;
  }
  // The table may be out of order after all: a last plain walk settles it.
  for (int i = count - 1; i >= 0; --i)
    if (rows[i].id == settingId) return &rows[i];
  return nullptr;
}

// Image 0 is the live one, 1 the saved one and any other number the default one; the last two hang
// on the work area and are null without it.
BYTE* ImageOf(PrinterContext* context, int which) {
  if (!context) return nullptr;
  if (which == 0) return context->settingsImage;
  if (!context->workArea) return nullptr;
  return which == 1 ? context->workArea->savedImage : context->workArea->defaultImage;
}

int FontSlotIndex(WORD settingId) {
  switch (settingId) {
    case kSetting_rdmDeviceFont:
      return 1;
    case kSetting_rdmOptionFont:
      return 2;
    case kSetting_rdmInstOptionFont:
      return 3;
    default:
      return 0;
  }
}

// Numbers come back as values, while text and raw fields come back as the address of the field
// inside the image, which is good only as long as the image is. The byte 0xFF reads as -1 from an
// I8 field and as 255 from a U8 field.
INT_PTR DecodeField(const BYTE* at, const OptionItem* item) {
  DWORD type = DescriptorType(item->descriptor);
  switch (type) {
    case kItemTypeI8:
      return static_cast<int8_t>(*at);
    case kItemTypeI16:
      return winsub::LoadI16(at);
    case kItemTypeU32:
    case kItemTypeU32Alt:
      return static_cast<INT_PTR>(winsub::LoadU32(at));
    case kItemTypeU8:
      return *at;
    case kItemTypeU16:
      return winsub::LoadU16(at);
    default:
      break;
  }
  if (IsBitItemType(type)) {
    // The type itself carries the bit number: kItemTypeFirstBit + 10 means byte 1, bit 2.
    DWORD bit = type - kItemTypeFirstBit;
    return (at[bit / 8] >> (bit % 8)) & 1;
  }
  return reinterpret_cast<INT_PTR>(at);
}

bool IsAnsiTextType(DWORD type) { return type == kItemTypeAnsiText || type == kItemTypeAnsiTextAlt; }
bool IsWideTextType(DWORD type) { return type == kItemTypeWideText || type == kItemTypeWideTextAlt; }

// The length of text that a cut at bytes leaves, without the first half of a double-byte
// character.
DWORD WholeCharacters(const char* text, DWORD bytes) {
  // With 5 bytes of room and three double-byte characters, kept goes to 2, then 4, and stops there
  // because 6 would not fit. Lead bytes are those of the system's ANSI code page.
  DWORD kept = 0;
  while (kept < bytes) {
    DWORD step = IsDBCSLeadByte(static_cast<BYTE>(text[kept])) ? 2 : 1;
    if (kept + step > bytes) break;
    kept += step;
  }
  return kept;
}

// Text is copied up to its terminator within the field's text limit and the rest of the field
// cleared, so a short source is never read past its end; raw bytes are copied whole.
void CopyIntoField(BYTE* at, const OptionItem* item, DWORD type, const void* source) {
  DWORD size = DescriptorSize(item->descriptor);
  // The field is cleared before the source is read, so the source must not lie inside this field:
  // writing back the address that DecodeField gave would store an empty text. A null source simply
  // empties the field.
  std::memset(at, 0, size);
  if (!source) return;
  DWORD bytes = size;
  if (IsAnsiTextType(type)) {
    DWORD limit = TextFieldLimit(static_cast<WORD>(item->id), size);
    auto* text = static_cast<const char*>(source);
    bytes = static_cast<DWORD>(strnlen(text, limit));
    // A text that reaches a limit below the field size may have been cut inside a character, and
    // half a character before the terminator would garble its end.
    if (bytes == limit && limit < size) bytes = WholeCharacters(text, limit);
  } else if (IsWideTextType(type)) {
    auto* text = static_cast<const WCHAR*>(source);
    // Wide text may fill the field to its last character without a terminator, unlike the text
    // that SetItemText stores.
    DWORD chars = 0;
    while (chars < size / 2 && text[chars]) ++chars;
    bytes = chars * 2;
  }
  // For raw types bytes is still the whole field size, so the source must be at least that long.
  std::memcpy(at, source, bytes);
}

// The item's type decides how value is read: as a number, as on or off, or as a pointer to the
// source. Numbers are cut to the field's width without a check, so 300 written to a one-byte field
// is stored as 44.
void EncodeField(BYTE* at, const OptionItem* item, INT_PTR value) {
  DWORD type = DescriptorType(item->descriptor);
  switch (type) {
    case kItemTypeI8:
    case kItemTypeU8:
      *at = static_cast<BYTE>(value);
      return;
    case kItemTypeI16:
    case kItemTypeU16:
      winsub::StoreU16(at, static_cast<uint16_t>(value));
      return;
    case kItemTypeU32:
    case kItemTypeU32Alt:
      winsub::StoreU32(at, static_cast<uint32_t>(value));
      return;
    default:
      break;
  }
  if (IsBitItemType(type)) {
    DWORD bit = type - kItemTypeFirstBit;
    BYTE mask = static_cast<BYTE>(1u << (bit % 8));
    // Any value but 0 sets the bit; the other seven bits of the byte belong to other items and are
    // kept.
    if (value)
      at[bit / 8] |= mask;
    else
      at[bit / 8] &= static_cast<BYTE>(~mask);
    return;
  }
  // A value of 0 is a null pointer here and clears the field, which is how SetItemText empties it
  // before storing.
  CopyIntoField(at, item, type, reinterpret_cast<const void*>(value));
}

INT_PTR ReadFrom(PrinterContext* context, const OptionItem* item, int which) {
  if (!item) return 0;
  const BYTE* image = ImageOf(context, which);
  WORD id = static_cast<WORD>(item->id);
  // Font items are held as pointers in slots of their own and not through a descriptor, so they
  // have to be sorted out before DecodeItemValue.
  if (IsFontTableItem(id)) return image ? reinterpret_cast<INT_PTR>(*GetFontTableSlot(image, id)) : 0;
  return DecodeItemValue(image, item);
}
}  // namespace

// ---- Lookup ------------------------------------------------------------------------------

OptionItem* FindItemById(PrinterContext* context, WORD settingId) {
  if (!context || !context->optionItems || !context->optionItems->rows || settingId == 0) return nullptr;
  TableVector<OptionItem>* items = context->optionItems;
  if (items->count == 0) return nullptr;
  // Ids up to 10000 are expected at their own position, and higher ones after the first gap: with
  // a gap of 500, id 10001 gives position 501, which is row 500.
  int position = settingId > kDeviceIdBase ? settingId - kDeviceIdBase + FirstGapIndex(items) : settingId;
  // The position is only a guess, and the id found there is compared before it is trusted. A wrong
  // guess costs a search, not a wrong item.
  if (position <= items->count && items->rows[position - 1].id == settingId)
    return const_cast<OptionItem*>(&items->rows[position - 1]);
  return SearchItem(items, settingId);
}

OptionItem* FindItemByKey(PrinterContext* context, WORD key) {
  if (!context || !context->optionItems || !context->optionItems->rows) return nullptr;
  TableVector<OptionItem>* items = context->optionItems;
  // The key of the table's own rows comes first; only when none has it does the name table
  // translate the key to a setting id. The first row with the key wins.
  for (int i = 0; i < items->count; ++i)
    if (items->rows[i].key == key) return const_cast<OptionItem*>(&items->rows[i]);
  const RpdNameRow* row = FindRpdNameByKey(key);
  return row ? FindItemById(context, row->settingId) : nullptr;
}

const WCHAR* GetItemName(PrinterContext* context, WORD settingId) {
  OptionItem* item = FindItemById(context, settingId);
  return item && item->side ? item->side->settingName : nullptr;
}

bool IsFontTableItem(WORD settingId) {
  return settingId == kSetting_rdmFontTable || settingId == kSetting_rdmDeviceFont ||
         settingId == kSetting_rdmOptionFont || settingId == kSetting_rdmInstOptionFont;
}

void** GetFontTableSlot(const BYTE* image, WORD settingId) {
  // For an image at address 4096 the sum 5683 is rounded down to 5680, and slot 2 lies at 5696.
  // The distance from the image start depends on the image's alignment, so two images have their
  // slots at the same offset only if their addresses leave the same remainder by 8. The image must
  // not be null.
  uintptr_t base = (reinterpret_cast<uintptr_t>(image) + kFontSlotsFrom) & ~static_cast<uintptr_t>(7);
  return reinterpret_cast<void**>(base) + FontSlotIndex(settingId);
}

// ---- Field addresses -----------------------------------------------------------------------

BYTE* ItemFieldAddress(const BYTE* image, const OptionItem* item) {
  if (!image || !item) return nullptr;
  DWORD block = DescriptorBlock(item->descriptor);
  // Block 0 means the item has no field in the image, and it also keeps the index block - 1 from
  // going below the array.
  if (block == 0) return nullptr;
  // The block offsets travel with outside DEVMODEs, so they are bounded like the rest.
  uint64_t start = winsub::LoadU16(image + kImageBlockOffsetAt[block - 1]);
  // The sum is made in 64 bits so that a large offset cannot wrap round and pass the test. In an
  // image of 2000 bytes, a field of 2 bytes at 1998 ends at 2000 and is accepted, while one at
  // 1999 is refused.
  uint64_t end = start + item->offset + DescriptorSize(item->descriptor);
  if (end > SettingsImageSize()) return nullptr;
  return const_cast<BYTE*>(image) + start + item->offset;
}

BYTE* ItemValueAddress(PrinterContext* context, const OptionItem* item) {
  return ItemFieldAddress(ImageOf(context, 0), item);
}
BYTE* SavedValueAddress(PrinterContext* context, const OptionItem* item) {
  return ItemFieldAddress(ImageOf(context, 1), item);
}
BYTE* DefaultValueAddress(PrinterContext* context, const OptionItem* item) {
  return ItemFieldAddress(ImageOf(context, 2), item);
}

// ---- Reads ---------------------------------------------------------------------------------

INT_PTR DecodeItemValue(const BYTE* image, const OptionItem* item) {
  // A field that cannot be reached reads as 0, the same as a stored 0; callers that must tell them
  // apart need the address functions.
  const BYTE* at = ItemFieldAddress(image, item);
  return at ? DecodeField(at, item) : 0;
}

INT_PTR ReadItemValue(PrinterContext* context, const OptionItem* item) { return ReadFrom(context, item, 0); }
INT_PTR ReadSavedItemValue(PrinterContext* context, const OptionItem* item) {
  return ReadFrom(context, item, 1);
}
INT_PTR ReadDefaultItemValue(PrinterContext* context, const OptionItem* item) {
  return ReadFrom(context, item, 2);
}

INT_PTR GetItemValue(PrinterContext* context, WORD settingId, OptionItem** found) {
  OptionItem* item = FindItemById(context, settingId);
  // The row is handed out even when it is null, so a caller can tell a missing setting from one
  // that holds 0.
  if (found) *found = item;
  return ReadFrom(context, item, 0);
}

INT_PTR GetSavedValue(PrinterContext* context, WORD settingId, OptionItem** found) {
  OptionItem* item = FindItemById(context, settingId);
  if (found) *found = item;
  return ReadFrom(context, item, 1);
}

INT_PTR GetDefaultValue(PrinterContext* context, WORD settingId, OptionItem** found) {
  OptionItem* item = FindItemById(context, settingId);
  if (found) *found = item;
  return ReadFrom(context, item, 2);
}

INT_PTR GetItemMappedValue(PrinterContext* context, OptionItem* item) {
  // A null item is allowed: it reads as 0, and MapValueOut returns that 0 unchanged because there
  // is no list.
  return MapValueOut(context, item, ReadItemValue(context, item));
}

INT_PTR GetMappedValue(PrinterContext* context, WORD settingId, OptionItem** found) {
  OptionItem* item = FindItemById(context, settingId);
  if (found) *found = item;
  return GetItemMappedValue(context, item);
}

// ---- Writes --------------------------------------------------------------------------------

DWORD WriteItemValue(PrinterContext* context, OptionItem* item, INT_PTR value) {
  // The result is the whole change word after marking, or 0 when nothing was marked: no item, no
  // field, a font pointer or an item without change classes.
  if (!context || !item) return 0;
  WORD id = static_cast<WORD>(item->id);
  // A font slot takes the pointer as it is. The pointer it held is not released, and neither the
  // item nor the context is marked as changed.
  if (IsFontTableItem(id)) {
    if (context->settingsImage)
      *GetFontTableSlot(context->settingsImage, id) = reinterpret_cast<void*>(value);
    return 0;
  }
  BYTE* at = ItemValueAddress(context, item);
  if (!at) return 0;
  EncodeField(at, item, value);
  // The old state bits give way to kItemChanged while the other flags stay. This happens even when
  // the value is the one already stored.
  item->flags = (item->flags & ~kItemChangeStateMask) | kItemChanged;
  if (context->workArea) context->workArea->modifiedFlag = 1;
  // With scale type 1 the vertical scale follows the horizontal one: writing 150 to rdmScaleH
  // stores 150 in rdmScaleV too. The inner call writes another id, so it does not come back here.
  // The classes of rdmScaleH are marked after those of rdmScaleV.
  if (id == kSetting_rdmScaleH && GetItemValue(context, kSetting_rdmScaleType) == 1)
    SetItemValue(context, kSetting_rdmScaleV, value);
  DWORD classes = static_cast<DWORD>(item->changeClassMask) & kChangeClassBits;
  // An empty set of classes must not reach MarkChanged, which takes 0 as the order to clear the
  // word.
  return classes ? MarkChanged(context, classes) : 0;
}

DWORD SetItemValue(PrinterContext* context, WORD settingId, INT_PTR value, OptionItem** found) {
  OptionItem* item = FindItemById(context, settingId);
  if (found) *found = item;
  return WriteItemValue(context, item, value);
}

// Unlike WriteItemValue this leaves the change flags, the modified flag and the change word alone
// and does not carry a horizontal scale over to the vertical one. The result is 0 in all cases, so
// it does not tell whether the value was stored.
DWORD WriteSavedItemValue(PrinterContext* context, OptionItem* item, INT_PTR value) {
  BYTE* image = ImageOf(context, 1);
  if (!item || !image) return 0;
  WORD id = static_cast<WORD>(item->id);
  if (IsFontTableItem(id)) {
    *GetFontTableSlot(image, id) = reinterpret_cast<void*>(value);
    return 0;
  }
  BYTE* at = ItemFieldAddress(image, item);
  if (at) EncodeField(at, item, value);
  return 0;
}

DWORD SetSavedValue(PrinterContext* context, WORD settingId, INT_PTR value, OptionItem** found) {
  OptionItem* item = FindItemById(context, settingId);
  if (found) *found = item;
  return WriteSavedItemValue(context, item, value);
}

DWORD SetItemMappedValue(PrinterContext* context, OptionItem* item, INT_PTR optionCode) {
  // The code is turned into a stored value before the write, using the orientation and conditions
  // in force at that moment. A code that is not in the list is stored as it came.
  return WriteItemValue(context, item, MapValueIn(context, item, optionCode));
}

DWORD SetMappedValue(PrinterContext* context, WORD settingId, INT_PTR optionCode, OptionItem** found) {
  OptionItem* item = FindItemById(context, settingId);
  if (found) *found = item;
  return SetItemMappedValue(context, item, optionCode);
}

// ---- Change tracking -----------------------------------------------------------------------

DWORD MarkChanged(PrinterContext* context, DWORD bits) {
  if (!context || !context->workArea) return 0;
  DWORD& word = context->workArea->changeState[0];
  if (bits == 0) {
    word = 0;
    return 0;
  }
  // The low 16 bits hold only the latest marking, while the high 16 bits collect: 0x10004 marked
  // with 0x20002 becomes 0x30002. Bits that mark only the high half leave the low half as it was.
  if (bits & 0xFFFF) word &= ~0xFFFFu;
  word |= bits;
  return word;
}

DWORD GetChangeState(PrinterContext* context) {
  return context && context->workArea ? context->workArea->changeState[0] : 0;
}

void ClearChangeBits(PrinterContext* context, DWORD bits) {
  if (!context || !context->workArea) return;
  DWORD* words = context->workArea->changeState;
  words[0] &= ~bits;
  // When one of the top four bits is among those to clear, the whole mask is also applied to the
  // other three words, not just its top bits.
  if (bits & 0xF0000000u)
    for (int i = 1; i < 4; ++i) words[i] &= ~bits;
}

// ---- Build switches and small answers ------------------------------------------------------

namespace {
// The bitmap in force: the built one unless a test put another in its place.
std::atomic<DWORD> gFeatureBitmap{kFeatureBitmap};
}  // namespace

int TestFeatureBit(DWORD bit) {
  // The bitmap is one word; every bit past it is off.
  if (bit >= 32) return 0;
  // For bit 7 of the built bitmap, 0x914880 >> 7 is 0x12291, which is odd, so the answer is 1. The
  // range has to be checked first because shifting a 32-bit word by 32 or more is undefined.
  return static_cast<int>((gFeatureBitmap.load(std::memory_order_relaxed) >> bit) & 1);
}

void OverrideFeatureBitmap(const DWORD* bitmap) {
  // The word is copied, so the caller's need not outlive the call; null puts the built bitmap
  // back. The change holds for the whole process, not for one context.
  gFeatureBitmap.store(bitmap ? *bitmap : kFeatureBitmap, std::memory_order_relaxed);
}

int TestModelFlag(PrinterContext* context, DWORD mask) {
  if (!context || !context->workArea) return 0;
  // One bit of the mask is enough; the answer does not say that all of them are set.
  return (context->workArea->modelFlags & mask) ? 1 : 0;
}

int IsMetricDisplay(PrinterContext* context) {
  // A missing setting or a null context reads as 0 and therefore answers metric.
  return GetItemValue(context, kSetting_rdmDspUnit) == 0 ? 1 : 0;
}

void SetSettingsFileStatus(PrinterContext* context, DWORD status) {
  if (context && context->workArea) context->workArea->settingsFileStatus = status;
}

DWORD GetSettingsFileStatus(PrinterContext* context) {
  return context && context->workArea ? context->workArea->settingsFileStatus : 0;
}

LONG MulDivOrMinusOne(LONG a, LONG b, LONG c) {
  // A result of -1 is also possible for a real quotient, so callers that must know the difference
  // have to check c themselves.
  if (c == 0) return -1;
  // 32-bit arithmetic that wraps as the original does, without signed overflow.
  uint32_t product = static_cast<uint32_t>(a) * static_cast<uint32_t>(b);
  // 100000 times 50000 does not fit in 32 bits and wraps to 705032704, so with c = 1000 the result
  // is 705032.
  auto signedProduct = static_cast<int32_t>(product);
  // The lowest 32-bit number divided by -1 would overflow, so this case is negated in unsigned
  // arithmetic, where that number stays itself.
  if (c == -1) return static_cast<LONG>(0u - static_cast<uint32_t>(signedProduct));
  return signedProduct / c;
}

// ---- Context forms of the page, control and message lookups --------------------------------

namespace {
const TableVector<PageRecord>* PagesOf(PrinterContext* context) {
  // A null context, or one without pages of its own, uses the shared table, so the lookups below
  // work without a context.
  return context && context->pages ? context->pages : GetPageTable();
}
}  // namespace

const PageRecord* FindPageRecord(PrinterContext* context, WORD pageId) {
  const TableVector<PageRecord>* pages = PagesOf(context);
  for (int i = 0; i < pages->count; ++i)
    if (pages->rows[i].pageId == pageId) return &pages->rows[i];
  return nullptr;
}

const PageRecord* FindPageRecordByName(PrinterContext* context, const char* name) {
  if (!name) return nullptr;
  const TableVector<PageRecord>* pages = PagesOf(context);
  // Pages without a name are skipped, since strcmp needs a string on both sides. The comparison is
  // exact, including case.
  for (int i = 0; i < pages->count; ++i)
    if (pages->rows[i].name && std::strcmp(pages->rows[i].name, name) == 0) return &pages->rows[i];
  return nullptr;
}

namespace {
template <typename Test>
const ControlRecord* FindContextControl(PrinterContext* context, const PageRecord* page, Test test) {
  const TableVector<PageRecord>* pages = PagesOf(context);
  // A given page is treated as a range of one. Without a page the whole table is walked in order,
  // so an id used on several pages gives the control of the first.
  const PageRecord* first = page ? page : pages->rows;
  const PageRecord* last = page ? page + 1 : pages->rows + pages->count;
  for (const PageRecord* p = first; p != last; ++p)
    for (int i = 0; i < p->controlCount; ++i)
      if (test(p->controls[i])) return &p->controls[i];
  return nullptr;
}
}  // namespace

const ControlRecord* FindControlById(PrinterContext* context, const PageRecord* page, WORD controlId) {
  return FindContextControl(context, page,
                            [controlId](const ControlRecord& c) { return c.controlId == controlId; });
}

const ControlRecord* FindControlByKey(PrinterContext* context, const PageRecord* page, WORD key) {
  return FindContextControl(context, page, [key](const ControlRecord& c) { return c.key == key; });
}

const ControlRecord* FindControlByName(PrinterContext* context, const PageRecord* page, const char* name) {
  // The name is not compared with the controls: the name table turns it into a key, and the
  // controls are searched by that key. A name the table does not have gives null.
  const RpdNameRow* row = FindRpdName(name);
  return row ? FindControlByKey(context, page, row->key) : nullptr;
}

namespace {
const TableVector<MessageRow>* MessagesOf(PrinterContext* context) {
  return context && context->messages ? context->messages : GetMessageTable();
}
}  // namespace

int GetMessageCount(PrinterContext* context) { return MessagesOf(context)->count; }

const MessageRow* GetMessageRow(PrinterContext* context, int index) {
  const TableVector<MessageRow>* messages = MessagesOf(context);
  // Valid indexes run from 0 to GetMessageCount - 1 for the same context; others give null.
  return index >= 0 && index < messages->count ? &messages->rows[index] : nullptr;
}

const MessageRow* FindMessage(PrinterContext* context, WORD messageId) {
  const TableVector<MessageRow>* messages = MessagesOf(context);
  // The first row with the id wins, and the result points into the table, not to a copy.
  for (int i = 0; i < messages->count; ++i)
    if (messages->rows[i].messageId == messageId) return &messages->rows[i];
  return nullptr;
}

const MessageRow* FindMessageByName(PrinterContext* context, const char* name) {
  if (!name) return nullptr;
  const TableVector<MessageRow>* messages = MessagesOf(context);
  for (int i = 0; i < messages->count; ++i)
    if (messages->rows[i].name && std::strcmp(messages->rows[i].name, name) == 0) return &messages->rows[i];
  return nullptr;
}
