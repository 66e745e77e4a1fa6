// Relocation of a stored description image. A stored image may come from a file on disk,
// so every link is checked before anything is followed or rewritten: a first pass walks
// the whole image in its stored form and claims the bytes of every record it reaches (no
// two records may overlap, so no field is ever rewritten twice); only when everything
// holds does the second pass turn the links into pointers.
#include <cstring>

#include "description/desc_image.h"
#include "winsub/memory.h"

namespace {

enum Part { kPartRule, kPartItems, kPartOthers, kPartCount };

// Record kinds; the map byte of a record's first byte is its kind | kStart.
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
  kBody = 0x40,   // a byte inside a record
  kStart = 0x80,  // the first byte of a record
};

constexpr int kMaxBlockDepth = 64;

struct Validator {
  const BYTE* image;
  uint32_t size;
  BYTE* map;  // one byte per image byte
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

// Claims [offset, offset + bytes) for a record of kind in part. Answers false when the
// bytes are outside the image or taken by another record.
bool Claim(Validator* v, uint32_t offset, uint64_t bytes, Kind kind, Part part) {
  if (bytes == 0) bytes = 1;
  if (!Fits(v, offset, bytes)) return Fail(v);
  for (uint64_t i = 0; i < bytes; ++i) {
    if (v->map[offset + i] != kFree) return Fail(v);
  }
  std::memset(v->map + offset, kBody, bytes);
  v->map[offset] = static_cast<BYTE>(kind | kStart);
  if (offset < v->lo[part]) v->lo[part] = offset;
  if (offset + bytes > v->hi[part]) v->hi[part] = static_cast<uint32_t>(offset + bytes);
  return true;
}

bool IsStartOf(const Validator* v, uint32_t offset, Kind kind) {
  return offset < v->size && v->map[offset] == static_cast<BYTE>(kind | kStart);
}

// A plain link field: 0, or an offset inside the image (the header excluded).
bool PlainTarget(Validator* v, uint32_t field, uint32_t* target) {
  uint64_t link = Load<uint64_t>(v, field);
  *target = 0;
  if (link == 0) return true;
  if (link < kDescHeaderSize || link >= v->size) return Fail(v);
  *target = static_cast<uint32_t>(link);
  return true;
}

// A tagged link field: 0, or (offset << 4) | 1 with an even offset.
bool TaggedTarget(Validator* v, uint32_t field, uint32_t* target) {
  uint64_t link = Load<uint64_t>(v, field);
  *target = 0;
  if (link == 0) return true;
  if ((link & 0xF) != 1 || (link >> 32) != 0) return Fail(v);
  uint32_t offset = static_cast<uint32_t>(link) >> 4;
  if ((offset & 1) || offset < kDescHeaderSize || offset >= v->size) return Fail(v);
  *target = offset;
  return true;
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

uint32_t ValueEntrySize(uint16_t base) {
  switch (base) {
    case kUiPickPage:
      return sizeof(PageDescValue);
    case kUiPickSlot:
      return sizeof(SlotDescValue);
    case kUiFontTbl:
      return sizeof(FontTableDescValue);
    default:
      return sizeof(DescValue);
  }
}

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
    uint32_t size = ValueEntrySize(base);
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
  uint32_t values = 0;
  if (!PlainTarget(v, at + offsetof(DescItem, values), &values)) return false;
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
  for (at = first; at != 0;) {
    if (!CheckVariantValues(v, at)) return false;
    at = static_cast<uint32_t>(Load<uint64_t>(v, at + offsetof(DescItem, next)));
  }
  // Every header slot names an item of the list with its own setting id.
  for (unsigned id = 1; id <= kSlotDeviceLast; ++id) {
    DescItem** slot = DescHeaderSlot(reinterpret_cast<DescImageHeader*>(const_cast<BYTE*>(v->image)), id);
    if (!slot) continue;
    uint32_t field = static_cast<uint32_t>(reinterpret_cast<BYTE*>(slot) - v->image);
    uint32_t item = 0;
    if (!PlainTarget(v, field, &item)) return false;
    if (item == 0) continue;
    if (!IsStartOf(v, item, kItemKind) || Load<uint16_t>(v, item + offsetof(DescItem, settingId)) != id)
      return Fail(v);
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

// ---- Relocation -----------------------------------------------------------------------

struct Relocator {
  BYTE* image;
};

// Turns a plain link field into a pointer; answers its offset (0 for none).
uint32_t Plain(Relocator* r, size_t field) {
  uint64_t offset = ImgLoad<uint64_t>(r->image, field);
  if (offset == 0) return 0;
  BYTE* pointer = r->image + offset;
  std::memcpy(r->image + field, &pointer, sizeof(pointer));
  return static_cast<uint32_t>(offset);
}

// Turns a tagged link into a pointer when it still carries its tag; answers the target's
// offset when it did (0 when it was 0 or was relocated through a shared chain already).
uint32_t Tagged(Relocator* r, size_t field) {
  uint64_t link = ImgLoad<uint64_t>(r->image, field);
  if ((link & 1) == 0) return 0;
  uint32_t offset = static_cast<uint32_t>(link) >> 4;
  BYTE* pointer = r->image + offset;
  std::memcpy(r->image + field, &pointer, sizeof(pointer));
  return offset;
}

void RelocateActions(Relocator* r, uint32_t at) {
  for (; at; at = Tagged(r, at + offsetof(TransactAction, next))) {
  }
}

void RelocateTransacts(Relocator* r, uint32_t at) {
  for (; at; at = Tagged(r, at + offsetof(TransactRule, next))) {
    Tagged(r, at + offsetof(TransactRule, judge));
    RelocateActions(r, Tagged(r, at + offsetof(TransactRule, action)));
  }
}

void RelocateAlertActions(Relocator* r, uint32_t at) {
  for (; at; at = Tagged(r, at + offsetof(AlertActionRow, next))) {
    RelocateTransacts(r, Tagged(r, at + offsetof(AlertActionRow, transact)));
  }
}

void RelocateAlerts(Relocator* r, uint32_t at) {
  for (; at; at = Tagged(r, at + offsetof(AlertRule, next))) {
    Tagged(r, at + offsetof(AlertRule, judge));
    RelocateAlertActions(r, Tagged(r, at + offsetof(AlertRule, alertAction)));
  }
}

void RelocateOptionRules(Relocator* r, uint32_t at) {
  for (; at; at = Tagged(r, at + offsetof(OptionRule, next))) {
    Tagged(r, at + offsetof(OptionRule, disableJudge));
    Tagged(r, at + offsetof(OptionRule, hideJudge));
    Tagged(r, at + offsetof(OptionRule, lockJudge));
  }
}

// The row owns its seven references: each is converted, and the shared chain behind it is
// walked only while its fields still carry the tag.
void RelocateRows(Relocator* r) {
  uint32_t at = static_cast<uint32_t>(ImgLoad<uint64_t>(r->image, offsetof(DescImageHeader, firstRow)));
  while (at != 0) {
    Tagged(r, at + offsetof(ConstraintRow, disableJudge));
    Tagged(r, at + offsetof(ConstraintRow, hideJudge));
    RelocateOptionRules(r, Tagged(r, at + offsetof(ConstraintRow, optionRules)));
    RelocateAlerts(r, Tagged(r, at + offsetof(ConstraintRow, alerts)));
    RelocateTransacts(r, Tagged(r, at + offsetof(ConstraintRow, transact)));
    RelocateTransacts(r, Tagged(r, at + offsetof(ConstraintRow, transact2)));
    Tagged(r, at + offsetof(ConstraintRow, lockJudge));
    at = Plain(r, at + offsetof(ConstraintRow, next));
  }
  Plain(r, offsetof(DescImageHeader, firstRow));
}

void RelocateValueData(Relocator* r, uint32_t at, uint16_t type) {
  uint16_t base = DescBaseType(type);
  if (ImgIsListType(type)) {
    for (; at; at = Plain(r, at + offsetof(DescValue, next))) {
      Plain(r, at + offsetof(DescValue, commandText));
      if (base == kUiPickPage) {
        for (uint32_t rec = Plain(r, at + offsetof(PageDescValue, pageValues)); rec;
             rec = Plain(r, rec + offsetof(PageValueRecord, next))) {
        }
      } else if (base == kUiPickSlot) {
        Plain(r, at + offsetof(SlotDescValue, paperCodes));
      } else if (base == kUiFontTbl) {
        int32_t count = ImgLoad<int32_t>(r->image, at + offsetof(FontTableDescValue, pairCount));
        uint32_t arrays[2] = {Plain(r, at + offsetof(FontTableDescValue, faceNames)),
                              Plain(r, at + offsetof(FontTableDescValue, deviceFontNames))};
        for (uint32_t array : arrays) {
          for (int32_t i = 0; array && i < count; ++i) Plain(r, array + 8 * static_cast<uint32_t>(i));
        }
      }
    }
  } else if (base == kUiBoolean) {
    Plain(r, at + offsetof(BooleanValues, trueText));
    Plain(r, at + offsetof(BooleanValues, falseText));
  }
}

void RelocateItems(Relocator* r) {
  for (uint32_t at = Plain(r, offsetof(DescImageHeader, firstItem)); at;
       at = Plain(r, at + offsetof(DescItem, next))) {
    if (uint32_t pair = Plain(r, at + offsetof(DescItem, commandPair))) {
      Plain(r, pair + offsetof(CommandPair, prefix));
      Plain(r, pair + offsetof(CommandPair, suffix));
    }
    Plain(r, at + offsetof(DescItem, row));
    uint32_t values = Plain(r, at + offsetof(DescItem, values));
    if (values && ImgLoad<int16_t>(r->image, at + offsetof(DescItem, subKey)) == 0) {
      RelocateValueData(r, values, ImgLoad<uint16_t>(r->image, at + offsetof(DescItem, type)));
    }
  }
  for (unsigned id = 1; id <= kSlotDeviceLast; ++id) {
    DescItem** slot = DescHeaderSlot(reinterpret_cast<DescImageHeader*>(r->image), id);
    if (slot) Plain(r, static_cast<size_t>(reinterpret_cast<BYTE*>(slot) - r->image));
  }
}

void RelocateBlock(Relocator* r, uint32_t at);

void RelocateElements(Relocator* r, uint32_t at) {
  for (; at; at = Plain(r, at + offsetof(CommandElement, next))) {
    uint64_t kind = ImgLoad<uint64_t>(r->image, at + offsetof(CommandElement, kind));
    if (kind == kElementStringType) Plain(r, at + offsetof(CommandStringElement, text));
    if (kind == kElementBlock) RelocateBlock(r, Plain(r, at + offsetof(CommandBlockElement, block)));
  }
}

void RelocateBlock(Relocator* r, uint32_t at) {
  if (!at) return;
  Tagged(r, at + offsetof(CommandBlock, judge));
  RelocateElements(r, Plain(r, at + offsetof(CommandBlock, thenChain)));
  RelocateElements(r, Plain(r, at + offsetof(CommandBlock, elseChain)));
}

void RelocateFontList(Relocator* r, size_t arrayField, size_t countField) {
  int32_t count = ImgLoad<int32_t>(r->image, countField);
  uint32_t array = Plain(r, arrayField);
  for (int32_t i = 0; array && i < count; ++i) {
    if (uint32_t ref = Plain(r, array + 8 * static_cast<uint32_t>(i)))
      Plain(r, ref + offsetof(FontRef, name));
  }
}

void RelocateOthers(Relocator* r) {
  Plain(r, offsetof(DescImageHeader, uiResDllName));
  Plain(r, offsetof(DescImageHeader, excDepDllName));
  for (int i = 0; i < kBlockCount; ++i) {
    RelocateBlock(r, Plain(r, offsetof(DescImageHeader, jobStart) + 8 * static_cast<size_t>(i)));
  }
  RelocateFontList(r, offsetof(DescImageHeader, deviceFonts), offsetof(DescImageHeader, deviceFontCount));
  RelocateFontList(r, offsetof(DescImageHeader, cartridgeFonts),
                   offsetof(DescImageHeader, cartridgeFontCount));
}

bool ValidateImage(const BYTE* image) {
  int32_t size = ImgLoad<int32_t>(image, offsetof(DescImageHeader, totalSize));
  if (size < static_cast<int32_t>(kDescHeaderSize) || static_cast<uint32_t>(size) >= kDescImageMaxSize)
    return false;
  // The FileVersion field always ends inside the header.
  if (ImgLoad<uint16_t>(image, 30) != 0) return false;
  Validator v = {};
  v.image = image;
  v.size = static_cast<uint32_t>(size);
  v.map = static_cast<BYTE*>(GlobalAlloc(GPTR, v.size));
  if (!v.map) return false;
  for (int part = 0; part < kPartCount; ++part) {
    v.lo[part] = UINT32_MAX;
    v.hi[part] = 0;
  }
  // Rows first, so that the items' row links can be checked against them.
  bool ok = CheckRows(&v) && CheckItems(&v) && CheckOthers(&v) && !v.bad && CheckPartOrder(&v);
  GlobalFree(v.map);
  return ok;
}

}  // namespace

DescImage* RelocateDescImage(void* block) {
  auto* image = static_cast<BYTE*>(block);
  // Pointers into the image must keep bit 0 clear for the shared-chain test.
  if (!image || (reinterpret_cast<uintptr_t>(image) & 7) != 0 || !ValidateImage(image)) return nullptr;
  Relocator r = {image};
  RelocateItems(&r);
  RelocateRows(&r);
  RelocateOthers(&r);
  return reinterpret_cast<DescImage*>(image);
}
