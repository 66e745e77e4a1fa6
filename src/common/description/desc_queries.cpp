// Image-only queries of a context's description image, read through the accessor layer.
#include "description/desc_queries.h"

#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "foundation/context_records.h"
#include "foundation/text_convert.h"

// Answers questions about one setting, or about the font lists, straight from a context's
// description image. The setting queries find their item through DescFindItemNode and copy the
// record out with ImgRead before testing its fields. The font queries instead build new rows of
// fixed-width names that belong to the caller. A null context and a context without an image both
// become a null image here, so the queries need only one test for either.
static const DescImage* ImageOf(const PrinterContext* context) {
  return context ? static_cast<const DescImage*>(context->descImage) : nullptr;
}

// Ids of the three slot ranges are read from their slot only, even when the slot is
// empty; any other id is looked for in the item list.
const DescItem* DescFindItemNode(WORD settingId, PrinterContext* context) {
  const DescImage* image = ImageOf(context);
  // Id 0 stands for no setting, so an item stored with that id is never found.
  if (!image || settingId == 0) return nullptr;
  if (DescHasHeaderSlot(settingId)) return ImgSlotItem(image, settingId);
  for (const DescItem* at = ImgFirstItem(image); at; at = ImgRead(at).next) {
    if (ImgRead(at).settingId == settingId) return at;
  }
  return nullptr;
}

// Null means either that the setting has no item or that its item has no row.
const ConstraintRow* DescItemRow(WORD settingId, PrinterContext* context) {
  const DescItem* item = DescFindItemNode(settingId, context);
  return item ? ImgRead(item).row : nullptr;
}

WORD DescItemRawType(WORD settingId, PrinterContext* context) {
  const DescItem* item = DescFindItemNode(settingId, context);
  return item ? ImgRead(item).type : 0;
}

WORD DescItemType(WORD settingId, PrinterContext* context) {
  return DescBaseType(DescItemRawType(settingId, context));
}

// The answer 0 also covers a missing item, missing value data and a type not handled here, so a
// caller cannot tell these from a real default of 0.
DWORD DescItemDefault(WORD settingId, PrinterContext* context) {
  const DescItem* at = DescFindItemNode(settingId, context);
  if (!at) return 0;
  DescItem item = ImgRead(at);
  if (!item.values) return 0;
  uint16_t base = DescBaseType(item.type);
  switch (item.type & 0xFF) {
    case kUiPickOne: {
      // For a pick list the stored default selects an entry of the list; the answer is that
      // entry's option code, not the stored number.
      const DescValue* entry = ImgValueEntry(item, item.defaultValue);
      return entry ? static_cast<DWORD>(ImgRead(entry).optionCode) : 0;
    }
    // The type's base decides what the value data is; a flag combination never makes one
    // record be read as another.
    case kUiBoolean:
      return base == kUiBoolean
                 ? static_cast<DWORD>(ImgRead(static_cast<const BooleanValues*>(item.values)).defaultValue)
                 : 0;
    case kUiNumeric:
      return base == kUiNumeric
                 ? static_cast<DWORD>(ImgRead(static_cast<const NumericRange*>(item.values)).defaultValue)
                 : 0;
    case kUiString:
      return base == kUiString ? ImgRead(static_cast<const StringSpec*>(item.values)).defaultValue : 0;
    default:
      return 0;
  }
}

const void* DescItemValues(WORD settingId, PrinterContext* context, int16_t* defaultIndex) {
  const DescItem* at = DescFindItemNode(settingId, context);
  if (!at) return nullptr;
  DescItem item = ImgRead(at);
  // Written only for types whose base is odd, so the caller must set its variable beforehand.
  if ((DescBaseType(item.type) & 1) && defaultIndex) *defaultIndex = item.defaultValue;
  return item.values;
}

// Answers -1 without an item, but 0 for an item that is no list or has an empty one.
int DescItemValueCount(WORD settingId, PrinterContext* context) {
  const DescItem* at = DescFindItemNode(settingId, context);
  if (!at) return -1;
  DescItem item = ImgRead(at);
  if (!ImgIsListType(item.type)) return 0;
  int count = 0;
  // Larger entries begin with the same DescValue fields, so one walk serves every list type.
  for (auto* v = static_cast<const DescValue*>(item.values); v; v = ImgRead(v).next) ++count;
  return count;
}

static FontListRow* FontList(PrinterContext* context, int* count, bool device) {
  const DescImage* image = ImageOf(context);
  if (!image) return nullptr;
  int32_t entries = device ? ImgDeviceFontCount(image) : ImgCartridgeFontCount(image);
  // Three entries take 3 * 68 = 204 bytes; a count of zero or less allocates nothing.
  FontListRow* rows =
      entries > 0 ? static_cast<FontListRow*>(AllocMem(static_cast<DWORD>(entries) * sizeof(FontListRow)))
                  : nullptr;
  if (count) *count = rows ? entries : 0;
  for (int32_t i = 0; rows && i < entries; ++i) {
    const FontRef* at = device ? ImgDeviceFont(image, i) : ImgCartridgeFont(image, i);
    // An empty link leaves its row zero-filled, so row numbers keep matching the image's indexes.
    if (!at) continue;
    FontRef ref = ImgRead(at);
    rows[i].fontId = static_cast<DWORD>(ref.fontId);
    if (ref.name) AnsiToWide(rows[i].name, ref.name, 32);
  }
  return rows;
}

FontListRow* GetDeviceFontList(PrinterContext* context, int* count) { return FontList(context, count, true); }
FontListRow* GetCartridgeFontList(PrinterContext* context, int* count) {
  return FontList(context, count, false);
}

FontSubstitutionRow* GetFontSubstitutionTable(PrinterContext* context, int* count) {
  // A null answer always says 0 pairs, so a caller that reads the count is never misled.
  if (count) *count = 0;
  const DescImage* image = ImageOf(context);
  if (!image) return nullptr;
  const DescItem* at = ImgFirstItem(image);
  while (at && ImgRead(at).type != kUiFontTbl) at = ImgRead(at).next;
  if (!at) return nullptr;
  for (auto* v = static_cast<const FontTableDescValue*>(ImgRead(at).values); v;
       v = reinterpret_cast<const FontTableDescValue*>(ImgRead(v).head.next)) {
    FontTableDescValue fonts = ImgRead(v);
    // Entries without pairs are passed over; the first one that has pairs supplies the whole
    // table, and later ones are not merged in.
    if (fonts.pairCount == 0) continue;
    auto* rows = static_cast<FontSubstitutionRow*>(
        AllocMem(static_cast<DWORD>(fonts.pairCount) * sizeof(FontSubstitutionRow)));
    if (!rows) return nullptr;
    for (int32_t i = 0; i < fonts.pairCount; ++i) {
      if (const char* face = ImgFontFace(fonts, i)) AnsiToWide(rows[i].face, face, 32);
      if (const char* device = ImgFontDevice(fonts, i)) AnsiToWide(rows[i].deviceFont, device, 32);
    }
    if (count) *count = fonts.pairCount;
    return rows;
  }
  return nullptr;
}
