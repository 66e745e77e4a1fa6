// Relocation of a stored description image. A stored image may come from a file on disk,
// so every link is checked before anything is followed: one walk over the image in its
// stored form claims the bytes of every record it reaches (no two records may overlap, so
// no field is ever read or rewritten twice) and turns each link into a pointer as soon as
// it has been checked. A refused image is left half relocated; its owner frees it.
#include <cstring>

#include "description/desc_image.h"
#include "description/desc_value_entry.h"
#include "winsub/memory.h"

namespace {

enum Part { kPartRule, kPartItems, kPartOthers, kPartCount };

// Record kinds, kept for the first byte of each record.
enum Kind : uint8_t {
  kFree = 0,
  kText = 1,
  kItemKind,
  kPair,
  kValue,
  kPageValue,
  kSlotValue,
  kFontValue,
  kPageRecord,
  kCodes,
  kLinkArray,
  kBoolean,
  kNumeric,
  kStringSpec,
  kBlock,
  kElement,
  kFontRef,
  kRow,
  kJudge,
  kOptionRuleKind,
  kActionKind,
  kTransactKind,
  kAlertActionKind,
  kAlertKind,
};

constexpr int kMaxBlockDepth = 64;

// The header slots by range, walked in place of every id up to the last device id.
struct SlotRange {
  unsigned first;
  unsigned last;
  uint32_t offset;
};
static const SlotRange kSlotRanges[] = {
    {kSlotRange1First, kSlotRange1Last, offsetof(DescImageHeader, slots1)},
    {kSlotDeviceFirst, kSlotDeviceLast, offsetof(DescImageHeader, slotsDevice)},
    {kSlotRange2First, kSlotRange2Last, offsetof(DescImageHeader, slots2)},
};

struct Validator {
  const BYTE* image;
  BYTE* relocate;  // the same block when links are to become pointers, else null
  uint32_t size;
  // Which image bytes records have claimed and where records start, one bit per image byte,
  // and the kind of each record at its first byte. A kind byte is read only where its start
  // bit is set, so the kinds are never cleared: of the map only the bits are, an eighth of
  // the image each.
  uint64_t* claimed;
  uint64_t* starts;
  BYTE* kinds;
  uint32_t lo[kPartCount];
  uint32_t hi[kPartCount];
  bool bad;
};

template <typename T>
T Load(const Validator* v, uint32_t offset) {
  return ImgLoad<T>(v->image, offset);
}

bool Fits(const Validator* v, uint64_t offset, uint64_t bytes) {
  return offset >= kDescHeaderSize && bytes <= v->size && offset <= v->size - bytes;
}

bool Fail(Validator* v) {
  v->bad = true;
  return false;
}

bool TestBit(const uint64_t* bits, uint32_t at) { return (bits[at >> 6] >> (at & 63)) & 1; }

// The bits of word w that fall in [first, end).
uint64_t WordMask(uint64_t w, uint64_t first, uint64_t end) {
  uint64_t lo = first > 64 * w ? first - 64 * w : 0;
  uint64_t hi = end < 64 * (w + 1) ? end - 64 * w : 64;
  uint64_t upper = hi == 64 ? ~0ull : (1ull << hi) - 1;
  return upper & ~((1ull << lo) - 1);
}

// Claims [offset, offset + bytes) for a record of kind in part. Answers false when the
// bytes are outside the image or taken by another record.
bool Claim(Validator* v, uint32_t offset, uint64_t bytes, Kind kind, Part part) {
  if (bytes == 0) bytes = 1;
  if (!Fits(v, offset, bytes)) return Fail(v);
  const uint64_t end = offset + bytes;
  const uint64_t last = (end - 1) >> 6;
  for (uint64_t w = offset >> 6; w <= last; ++w) {
    if (v->claimed[w] & WordMask(w, offset, end)) return Fail(v);
  }
  for (uint64_t w = offset >> 6; w <= last; ++w) v->claimed[w] |= WordMask(w, offset, end);
  v->starts[offset >> 6] |= 1ull << (offset & 63);
  v->kinds[offset] = kind;
  if (offset < v->lo[part]) v->lo[part] = offset;
  if (end > v->hi[part]) v->hi[part] = static_cast<uint32_t>(end);
  return true;
}

bool IsStartOf(const Validator* v, uint32_t offset, Kind kind) {
  return offset < v->size && TestBit(v->starts, offset) && v->kinds[offset] == kind;
}

// A checked link field becomes the address of its target.
void Convert(Validator* v, uint32_t field, uint32_t target) {
  if (!v->relocate) return;
  BYTE* pointer = v->relocate + target;
  std::memcpy(v->relocate + field, &pointer, sizeof(pointer));
}

// A plain link field: 0, or an offset inside the image (the header excluded).
bool PlainTarget(Validator* v, uint32_t field, uint32_t* target) {
  uint64_t link = Load<uint64_t>(v, field);
  *target = 0;
  if (link == 0) return true;
  if (link < kDescHeaderSize || link >= v->size) return Fail(v);
  *target = static_cast<uint32_t>(link);
  Convert(v, field, *target);
  return true;
}

// A tagged link field: 0, or (offset << 4) | 1 with an even offset. The field belongs to
// its record, so it is converted even when the chain behind it is shared and was checked
// (and converted) through another record.
bool TaggedTarget(Validator* v, uint32_t field, uint32_t* target) {
  uint64_t link = Load<uint64_t>(v, field);
  *target = 0;
  if (link == 0) return true;
  if ((link & 0xF) != 1 || (link >> 32) != 0) return Fail(v);
  uint32_t offset = static_cast<uint32_t>(link) >> 4;
  if ((offset & 1) || offset < kDescHeaderSize || offset >= v->size) return Fail(v);
  *target = offset;
  Convert(v, field, offset);
  return true;
}

// The offset a plain link field holds that PlainTarget has checked already, converted or not.
uint32_t CheckedOffset(const Validator* v, uint32_t field) {
  uint64_t link = Load<uint64_t>(v, field);
  if (link == 0 || !v->relocate) return static_cast<uint32_t>(link);
  return static_cast<uint32_t>(link - reinterpret_cast<uintptr_t>(v->image));
}

// The bytes of the text at an offset inside the image, its terminator included; 0 when
// no terminator comes before the image ends.
uint64_t TextBytes(const Validator* v, uint32_t at) {
  const void* end = std::memchr(v->image + at, 0, v->size - at);
  return end ? static_cast<uint64_t>(static_cast<const BYTE*>(end) - (v->image + at)) + 1 : 0;
}

bool CheckText(Validator* v, uint32_t field, Part part) {
  uint32_t at = 0;
  if (!PlainTarget(v, field, &at)) return false;
  if (at == 0) return true;
  uint64_t bytes = TextBytes(v, at);
  return bytes != 0 ? Claim(v, at, bytes, kText, part) : Fail(v);
}

bool CheckWideText(Validator* v, uint32_t field) {
  uint32_t at = 0;
  if (!PlainTarget(v, field, &at)) return false;
  if (at == 0) return true;
  if (at & 1) return Fail(v);
  uint32_t n = at;
  while (n + 1 < v->size && Load<uint16_t>(v, n) != 0) n += 2;
  if (n + 1 >= v->size) return Fail(v);
  return Claim(v, at, n + 2 - at, kText, kPartOthers);
}

// ---- Rule part ------------------------------------------------------------------------

// The cells of a judge: values and operators only, ending with the end cell, valid as the
// compiler requires (so an evaluator's value stack never overflows).
bool CheckJudge(Validator* v, uint32_t at) {
  if (at == 0 || IsStartOf(v, at, kJudge)) return true;
  int count = 0;
  for (uint32_t cell = at;; cell += 4) {
    if (!Fits(v, cell, 4)) return Fail(v);
    RuleCell c = Load<RuleCell>(v, cell);
    if (c.kind == kRuleSettingValue || c.kind == kRuleLiteral) {
      if (++count >= 128) return Fail(v);
    } else if (c.kind == kRuleOperator && c.value == kOpEnd) {
      if (count != 1) return Fail(v);
      return Claim(v, at, cell + 4 - at, kJudge, kPartRule);
    } else if (c.kind == kRuleOperator && c.value >= kOpEqual && c.value <= kOpLessEqual && count >= 2) {
      --count;
    } else {
      return Fail(v);
    }
  }
}

bool CheckTaggedJudge(Validator* v, uint32_t field) {
  uint32_t at = 0;
  return TaggedTarget(v, field, &at) && CheckJudge(v, at);
}

// A rule chain: records back to back, each next the tagged offset of the following one.
// A record reached a second time is a shared chain and was checked the first time.
template <typename Record, typename Fields>
bool CheckRuleChain(Validator* v, uint32_t field, Kind kind, Fields&& fields) {
  uint32_t at = 0;
  if (!TaggedTarget(v, field, &at)) return false;
  while (at != 0) {
    if (IsStartOf(v, at, kind)) return true;
    if (!Claim(v, at, sizeof(Record), kind, kPartRule) || !fields(at)) return false;
    uint32_t next = 0;
    if (!TaggedTarget(v, at + offsetof(Record, next), &next)) return false;
    if (next != 0 && next != at + sizeof(Record)) return Fail(v);
    at = next;
  }
  return true;
}

bool CheckActions(Validator* v, uint32_t field) {
  return CheckRuleChain<TransactAction>(v, field, kActionKind, [](uint32_t) { return true; });
}

bool CheckTransacts(Validator* v, uint32_t field) {
  return CheckRuleChain<TransactRule>(v, field, kTransactKind, [v](uint32_t at) {
    return CheckTaggedJudge(v, at + offsetof(TransactRule, judge)) &&
           CheckActions(v, at + offsetof(TransactRule, action));
  });
}

bool CheckAlertActions(Validator* v, uint32_t field) {
  return CheckRuleChain<AlertActionRow>(v, field, kAlertActionKind, [v](uint32_t at) {
    return CheckTransacts(v, at + offsetof(AlertActionRow, transact));
  });
}

bool CheckAlerts(Validator* v, uint32_t field) {
  return CheckRuleChain<AlertRule>(v, field, kAlertKind, [v](uint32_t at) {
    return CheckTaggedJudge(v, at + offsetof(AlertRule, judge)) &&
           CheckAlertActions(v, at + offsetof(AlertRule, alertAction));
  });
}

bool CheckOptionRules(Validator* v, uint32_t field) {
  return CheckRuleChain<OptionRule>(v, field, kOptionRuleKind, [v](uint32_t at) {
    return CheckTaggedJudge(v, at + offsetof(OptionRule, disableJudge)) &&
           CheckTaggedJudge(v, at + offsetof(OptionRule, hideJudge)) &&
           CheckTaggedJudge(v, at + offsetof(OptionRule, lockJudge));
  });
}

bool CheckRows(Validator* v) {
  uint32_t at = 0;
  if (!PlainTarget(v, offsetof(DescImageHeader, firstRow), &at)) return false;
  while (at != 0) {
    if (!Claim(v, at, sizeof(ConstraintRow), kRow, kPartRule)) return false;
    bool fields = CheckTaggedJudge(v, at + offsetof(ConstraintRow, disableJudge)) &&
                  CheckTaggedJudge(v, at + offsetof(ConstraintRow, hideJudge)) &&
                  CheckOptionRules(v, at + offsetof(ConstraintRow, optionRules)) &&
                  CheckAlerts(v, at + offsetof(ConstraintRow, alerts)) &&
                  CheckTransacts(v, at + offsetof(ConstraintRow, transact)) &&
                  CheckTransacts(v, at + offsetof(ConstraintRow, transact2)) &&
                  CheckTaggedJudge(v, at + offsetof(ConstraintRow, lockJudge));
    if (!fields) return false;
    uint32_t next = 0;
    if (!PlainTarget(v, at + offsetof(ConstraintRow, next), &next)) return false;
    // Rows lie back to back.
    if (next != 0 && next != at + sizeof(ConstraintRow)) return Fail(v);
    at = next;
  }
  return true;
}

// ---- Items part -----------------------------------------------------------------------

// Entries of each size are their own kind, so a variant never reads an entry as a larger one.
Kind ValueEntryKind(uint16_t base) {
  switch (base) {
    case kUiPickPage:
      return kPageValue;
    case kUiPickSlot:
      return kSlotValue;
    case kUiFontTbl:
      return kFontValue;
    default:
      return kValue;
  }
}

bool CheckPageRecords(Validator* v, uint32_t field) {
  uint32_t at = 0;
  if (!PlainTarget(v, field, &at)) return false;
  while (at != 0) {
    if (!Claim(v, at, sizeof(PageValueRecord), kPageRecord, kPartItems)) return false;
    if (!PlainTarget(v, at + offsetof(PageValueRecord, next), &at)) return false;
  }
  return true;
}

bool CheckLinkArray(Validator* v, uint32_t field, int32_t count, uint32_t* array) {
  if (!PlainTarget(v, field, array)) return false;
  if (count == 0) return *array == 0 || Fail(v);
  if (*array == 0) return Fail(v);
  return Claim(v, *array, 8 * static_cast<uint64_t>(count), kLinkArray, kPartItems);
}

bool CheckValueEntry(Validator* v, uint32_t at, uint16_t base) {
  if (!CheckText(v, at + offsetof(DescValue, commandText), kPartItems)) return false;
  if (base == kUiPickPage) return CheckPageRecords(v, at + offsetof(PageDescValue, pageValues));
  if (base == kUiPickSlot) {
    int32_t count = Load<int32_t>(v, at + offsetof(SlotDescValue, paperCount));
    uint32_t codes = 0;
    if (count < 0 || !PlainTarget(v, at + offsetof(SlotDescValue, paperCodes), &codes)) return Fail(v);
    if (count == 0) return codes == 0 || Fail(v);
    return codes != 0 ? Claim(v, codes, 2 * static_cast<uint64_t>(count), kCodes, kPartItems) : Fail(v);
  }
  if (base == kUiFontTbl) {
    int32_t count = Load<int32_t>(v, at + offsetof(FontTableDescValue, pairCount));
    if (count < 0) return Fail(v);
    uint32_t arrays[2] = {};
    if (!CheckLinkArray(v, at + offsetof(FontTableDescValue, faceNames), count, &arrays[0]) ||
        !CheckLinkArray(v, at + offsetof(FontTableDescValue, deviceFontNames), count, &arrays[1]))
      return false;
    for (int32_t i = 0; i < count; ++i) {
      for (uint32_t array : arrays) {
        if (!CheckText(v, array + 8 * static_cast<uint32_t>(i), kPartItems)) return false;
      }
    }
  }
  return true;
}

// The value data a main item owns, by its base type.
bool CheckValueData(Validator* v, uint32_t at, uint16_t type) {
  uint16_t base = DescBaseType(type);
  if (ImgIsListType(type)) {
    uint32_t size = DescValueEntrySize(base);
    while (at != 0) {
      if (!Claim(v, at, size, ValueEntryKind(base), kPartItems) || !CheckValueEntry(v, at, base))
        return false;
      if (!PlainTarget(v, at + offsetof(DescValue, next), &at)) return false;
    }
    return true;
  }
  if (base == kUiBoolean) {
    return Claim(v, at, sizeof(BooleanValues), kBoolean, kPartItems) &&
           CheckText(v, at + offsetof(BooleanValues, trueText), kPartItems) &&
           CheckText(v, at + offsetof(BooleanValues, falseText), kPartItems);
  }
  if (base == kUiNumeric) return Claim(v, at, sizeof(NumericRange), kNumeric, kPartItems);
  if (base == kUiString) return Claim(v, at, sizeof(StringSpec), kStringSpec, kPartItems);
  return Fail(v);  // a type without value data has no value link
}

// Which kind the value data of a type starts with, for a variant's shared link.
Kind ValueKind(uint16_t type) {
  if (ImgIsListType(type)) return ValueEntryKind(DescBaseType(type));
  switch (DescBaseType(type)) {
    case kUiBoolean:
      return kBoolean;
    case kUiNumeric:
      return kNumeric;
    case kUiString:
      return kStringSpec;
    default:
      return kFree;
  }
}

bool CheckItemRecord(Validator* v, uint32_t at) {
  if (!Claim(v, at, sizeof(DescItem), kItemKind, kPartItems)) return false;
  uint32_t pair = 0;
  if (!PlainTarget(v, at + offsetof(DescItem, commandPair), &pair)) return false;
  if (pair != 0 && !(Claim(v, pair, sizeof(CommandPair), kPair, kPartItems) &&
                     CheckText(v, pair + offsetof(CommandPair, prefix), kPartItems) &&
                     CheckText(v, pair + offsetof(CommandPair, suffix), kPartItems)))
    return false;
  uint32_t row = 0;
  if (!PlainTarget(v, at + offsetof(DescItem, row), &row)) return false;
  if (row != 0 && !IsStartOf(v, row, kRow)) return Fail(v);
  uint32_t values = 0;
  if (!PlainTarget(v, at + offsetof(DescItem, values), &values)) return false;
  if (values == 0 || Load<int16_t>(v, at + offsetof(DescItem, subKey)) != 0) return true;
  return CheckValueData(v, values, Load<uint16_t>(v, at + offsetof(DescItem, type)));
}

// Main items own their value data; a variant's value link must land on value data of the
// same kind that a main item owns.
bool CheckVariantValues(Validator* v, uint32_t at) {
  if (Load<int16_t>(v, at + offsetof(DescItem, subKey)) == 0) return true;
  uint32_t values = CheckedOffset(v, at + offsetof(DescItem, values));
  if (values == 0) return true;
  Kind kind = ValueKind(Load<uint16_t>(v, at + offsetof(DescItem, type)));
  return (kind != kFree && IsStartOf(v, values, kind)) || Fail(v);
}

bool CheckItems(Validator* v) {
  uint32_t at = 0;
  if (!PlainTarget(v, offsetof(DescImageHeader, firstItem), &at)) return false;
  uint32_t first = at;
  while (at != 0) {
    if (!CheckItemRecord(v, at) || !PlainTarget(v, at + offsetof(DescItem, next), &at)) return false;
  }
  for (at = first; at != 0; at = CheckedOffset(v, at + offsetof(DescItem, next))) {
    if (!CheckVariantValues(v, at)) return false;
  }
  // Every header slot names an item of the list with its own setting id.
  for (const SlotRange& range : kSlotRanges) {
    for (unsigned id = range.first; id <= range.last; ++id) {
      uint32_t field = range.offset + 8 * (id - range.first);
      uint32_t item = 0;
      if (!PlainTarget(v, field, &item)) return false;
      if (item == 0) continue;
      if (!IsStartOf(v, item, kItemKind) || Load<uint16_t>(v, item + offsetof(DescItem, settingId)) != id)
        return Fail(v);
    }
  }
  return true;
}

// ---- Others part ----------------------------------------------------------------------

bool CheckBlock(Validator* v, uint32_t at, int depth);

bool CheckElements(Validator* v, uint32_t field, int depth) {
  uint32_t at = 0;
  if (!PlainTarget(v, field, &at)) return false;
  while (at != 0) {
    if (!Fits(v, at, sizeof(CommandElement))) return Fail(v);
    uint64_t kind = Load<uint64_t>(v, at + offsetof(CommandElement, kind));
    bool ok = false;
    if (kind == kElementGroupType) {
      ok = Claim(v, at, sizeof(CommandGroupElement), kElement, kPartOthers);
    } else if (kind == kElementStringType) {
      ok = Claim(v, at, sizeof(CommandStringElement), kElement, kPartOthers);
      uint32_t text = 0;
      if (ok) ok = PlainTarget(v, at + offsetof(CommandStringElement, text), &text);
      // Elements may share one command string; its stored length must be the text's.
      if (ok && text != 0) {
        uint64_t length = TextBytes(v, text);
        ok = length != 0 && Load<uint64_t>(v, at + offsetof(CommandStringElement, length)) == length &&
             (IsStartOf(v, text, kText) || Claim(v, text, length, kText, kPartOthers));
        if (!ok) Fail(v);
      }
    } else if (kind == kElementBlock) {
      uint32_t block = 0;
      ok = Claim(v, at, sizeof(CommandBlockElement), kElement, kPartOthers) &&
           PlainTarget(v, at + offsetof(CommandBlockElement, block), &block) && block != 0 &&
           CheckBlock(v, block, depth + 1);
      if (!ok) Fail(v);
    } else if (kind == kElementFontType) {
      ok = Claim(v, at, sizeof(CommandElement), kElement, kPartOthers);
    } else {
      return Fail(v);
    }
    if (!ok || !PlainTarget(v, at + offsetof(CommandElement, next), &at)) return false;
  }
  return true;
}

bool CheckBlock(Validator* v, uint32_t at, int depth) {
  if (at == 0) return true;
  if (depth > kMaxBlockDepth) return Fail(v);
  return Claim(v, at, sizeof(CommandBlock), kBlock, kPartOthers) &&
         CheckTaggedJudge(v, at + offsetof(CommandBlock, judge)) &&
         CheckElements(v, at + offsetof(CommandBlock, thenChain), depth) &&
         CheckElements(v, at + offsetof(CommandBlock, elseChain), depth);
}

bool CheckFontList(Validator* v, size_t arrayField, size_t countField) {
  int32_t count = Load<int32_t>(v, static_cast<uint32_t>(countField));
  uint32_t array = 0;
  if (count < 0 || !PlainTarget(v, static_cast<uint32_t>(arrayField), &array)) return Fail(v);
  if (count == 0) return array == 0 || Fail(v);
  if (array == 0 || !Claim(v, array, 8 * static_cast<uint64_t>(count), kLinkArray, kPartOthers))
    return Fail(v);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t ref = 0;
    if (!PlainTarget(v, array + 8 * static_cast<uint32_t>(i), &ref)) return false;
    if (ref != 0 && !(Claim(v, ref, sizeof(FontRef), kFontRef, kPartOthers) &&
                      CheckText(v, ref + offsetof(FontRef, name), kPartOthers)))
      return false;
  }
  return true;
}

bool CheckOthers(Validator* v) {
  if (!CheckWideText(v, offsetof(DescImageHeader, uiResDllName)) ||
      !CheckWideText(v, offsetof(DescImageHeader, excDepDllName)))
    return false;
  for (uint32_t i = 0; i < kBlockCount; ++i) {
    uint32_t block = 0;
    if (!PlainTarget(v, static_cast<uint32_t>(offsetof(DescImageHeader, jobStart)) + 8 * i, &block))
      return false;
    if (!CheckBlock(v, block, 0)) return false;
  }
  return CheckFontList(v, offsetof(DescImageHeader, deviceFonts),
                       offsetof(DescImageHeader, deviceFontCount)) &&
         CheckFontList(v, offsetof(DescImageHeader, cartridgeFonts),
                       offsetof(DescImageHeader, cartridgeFontCount));
}

// The rule part comes first, then the items, then the others.
bool CheckPartOrder(const Validator* v) {
  uint32_t floor = kDescHeaderSize;
  for (int part = 0; part < kPartCount; ++part) {
    if (v->lo[part] > v->hi[part]) continue;  // an empty part
    if (v->lo[part] < floor) return false;
    floor = v->hi[part];
  }
  return floor <= v->size;
}

// Checks the whole image; with relocate (the image's own block) converts its links too.
bool ValidateImage(const BYTE* image, BYTE* relocate) {
  int32_t size = ImgLoad<int32_t>(image, offsetof(DescImageHeader, totalSize));
  if (size < static_cast<int32_t>(kDescHeaderSize) || static_cast<uint32_t>(size) >= kDescImageMaxSize)
    return false;
  // The FileVersion field always ends inside the header.
  if (ImgLoad<uint16_t>(image, 30) != 0) return false;
  Validator v = {};
  v.image = image;
  v.relocate = relocate;
  v.size = static_cast<uint32_t>(size);
  // One block: the two bit maps, cleared, then the kinds, left as they come.
  const size_t words = (size_t{v.size} + 63) / 64;
  auto* map = static_cast<uint64_t*>(GlobalAlloc(GMEM_FIXED, 2 * words * sizeof(uint64_t) + v.size));
  if (!map) return false;
  std::memset(map, 0, 2 * words * sizeof(uint64_t));
  v.claimed = map;
  v.starts = map + words;
  v.kinds = reinterpret_cast<BYTE*>(map + 2 * words);
  for (int part = 0; part < kPartCount; ++part) {
    v.lo[part] = UINT32_MAX;
    v.hi[part] = 0;
  }
  // Rows first, so that the items' row links can be checked against them.
  bool ok = CheckRows(&v) && CheckItems(&v) && CheckOthers(&v) && !v.bad && CheckPartOrder(&v);
  GlobalFree(map);
  return ok;
}
}  // namespace

bool ValidateDescImage(const void* block) {
  return block && ValidateImage(static_cast<const BYTE*>(block), nullptr);
}

DescImage* RelocateDescImage(void* block) {
  auto* image = static_cast<BYTE*>(block);
  // Pointers into the image must keep bit 0 clear for the shared-chain test.
  if (!image || (reinterpret_cast<uintptr_t>(image) & 7) != 0 || !ValidateImage(image, image)) return nullptr;
  return reinterpret_cast<DescImage*>(image);
}
