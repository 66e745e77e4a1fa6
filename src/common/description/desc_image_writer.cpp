// Lays the compiler state out as one relocatable block. The same code measures and
// writes: run without an output block it only advances the offset, so the size that is
// allocated and the bytes that are written come from one description of each record.
#include <cstring>

#include "description/desc_compiler.h"
#include "description/desc_image.h"
#include "foundation/alloc.h"
#include "winsub/memory.h"

namespace {

// Offsets of statements by the low 16 bits of their number (first statement wins), one
// table per rule kind, and of the first row per RPD key.
enum IndexTable {
  kIndexJudge,
  kIndexItem,
  kIndexAction,
  kIndexTransact,
  kIndexAlertAction,
  kIndexAlert,
  kIndexRow,
  kIndexCount
};

struct ShareEntry {
  int16_t key;
  uint16_t baseType;  // of the main item whose value data the offset holds
  uint32_t offset;
};

struct ImageWriter {
  BYTE* out;        // null while measuring
  uint64_t offset;  // next free byte
  DescCompilerState* state;
  uint32_t* index;  // kIndexCount tables, write pass only
  // Each table has entries up to the largest number (or RPD key) its statements use, so a
  // small description zeroes a small index rather than the whole 16-bit range of each.
  uint32_t indexBase[kIndexCount];
  uint32_t indexSize[kIndexCount];
  ShareEntry* shares;
  uint32_t shareCount;
  const void** stack;  // scratch for writing chains from their last element
  uint32_t stackCount;
  uint32_t stackCapacity;
  bool failed;
};

uint32_t Reserve(ImageWriter* w, uint64_t bytes) {
  uint64_t at = w->offset;
  w->offset += bytes;
  if (w->offset >= kDescImageMaxSize) w->failed = true;
  return w->failed ? 0 : static_cast<uint32_t>(at);
}

void Put(ImageWriter* w, uint32_t at, const void* data, size_t bytes) {
  if (w->out && !w->failed && bytes) std::memcpy(w->out + at, data, bytes);
}

template <typename T>
void PutRecord(ImageWriter* w, uint32_t at, const T& record) {
  Put(w, at, &record, sizeof(T));
}

// Reserves room for a record at the current offset and writes it there; answers its offset.
template <typename T>
uint32_t Append(ImageWriter* w, const T& record) {
  uint32_t at = Reserve(w, sizeof(T));
  PutRecord(w, at, record);
  return at;
}

// A plain link as it sits in a record field while the record is built.
template <typename T>
T* Plain(uint32_t offset) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(offset));
}

uint64_t Tagged(uint32_t offset) { return offset ? (static_cast<uint64_t>(offset) << 4) | 1 : 0; }

uint32_t* IndexTableOf(ImageWriter* w, IndexTable table) {
  return w->index ? w->index + w->indexBase[table] : nullptr;
}

// Offsets stay below 2^28, so bit 31 marks a number as taken even when its statement wrote
// nothing (an empty chain): the first statement of a number is the one found.
constexpr uint32_t kTaken = 0x80000000u;

void Remember(ImageWriter* w, IndexTable table, uint32_t key, uint32_t offset) {
  uint32_t* t = IndexTableOf(w, table);
  key &= 0xFFFF;
  if (t && key < w->indexSize[table] && t[key] == 0) t[key] = offset | kTaken;
}

// Statement references compare only the low 16 bits of the key with the numbers.
uint32_t Lookup(ImageWriter* w, IndexTable table, uint64_t key) {
  uint32_t* t = IndexTableOf(w, table);
  key &= 0xFFFF;
  return t && key && key < w->indexSize[table] ? t[key] & ~kTaken : 0;
}

uint32_t LargestNumber(const RuleStatement* list) {
  uint32_t largest = 0;
  for (; list; list = list->next) {
    uint32_t number = static_cast<uint32_t>(list->number) & 0xFFFF;
    if (number > largest) largest = number;
  }
  return largest;
}

// Lays the tables out one after another; answers the entries of all of them.
uint32_t SizeIndex(ImageWriter* w) {
  const DescCompilerState* state = w->state;
  uint32_t largestKey = 0;
  for (const ConstraintRow* row = state->exclusives; row; row = row->next) {
    uint32_t key = static_cast<uint16_t>(row->rpdKey);
    if (key > largestKey) largestKey = key;
  }
  const uint32_t largest[kIndexCount] = {
      LargestNumber(state->judges),
      LargestNumber(state->items),
      LargestNumber(state->actions),
      LargestNumber(state->transacts),
      LargestNumber(state->alertActions),
      LargestNumber(state->alerts),
      largestKey,
  };
  uint32_t total = 0;
  for (int t = 0; t < kIndexCount; ++t) {
    w->indexBase[t] = total;
    w->indexSize[t] = largest[t] + 1;
    total += w->indexSize[t];
  }
  return total;
}

// Bytes of a text slot: the text, its terminator and zero bytes up to the next multiple
// of 8; none for no text.
uint32_t TextSlotBytes(const char* text) {
  return text ? static_cast<uint32_t>((std::strlen(text) + 8) / 8 * 8) : 0;
}

uint32_t WriteText(ImageWriter* w, const char* text) {
  if (!text) return 0;
  uint32_t at = Reserve(w, TextSlotBytes(text));
  Put(w, at, text, std::strlen(text) + 1);
  return at;
}

uint32_t WriteWide(ImageWriter* w, const WCHAR* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  uint32_t at = Reserve(w, (2 * n + 9) / 8 * 8);
  Put(w, at, text, 2 * (n + 1));
  return at;
}

// The last step of every value entry: its command text, its next link, then the entry.
template <typename Entry>
uint32_t AppendValueEntry(ImageWriter* w, Entry& copy, DescValue& head, const char* commandText,
                          uint32_t next) {
  head.commandText = Plain<char>(WriteText(w, commandText));
  head.next = Plain<DescValue>(next);
  return Append(w, copy);
}

bool Push(ImageWriter* w, const void* entry) {
  if (w->stackCount == w->stackCapacity) {
    uint32_t capacity = w->stackCapacity ? w->stackCapacity * 2 : 256;
    auto* grown = static_cast<const void**>(GlobalAlloc(GPTR, capacity * sizeof(void*)));
    if (!grown) {
      w->failed = true;
      return false;
    }
    if (w->stackCount) std::memcpy(grown, w->stack, w->stackCount * sizeof(void*));
    if (w->stack) GlobalFree(w->stack);
    w->stack = grown;
    w->stackCapacity = capacity;
  }
  w->stack[w->stackCount++] = entry;
  return true;
}

bool PushOffset(ImageWriter* w, uint32_t offset) {
  return Push(w, reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
}

// Pushes a chain on the scratch stack; answers the base to walk back down to.
template <typename Record>
uint32_t PushChain(ImageWriter* w, const Record* first) {
  uint32_t base = w->stackCount;
  for (; first; first = first->next) {
    if (!Push(w, first)) {
      w->stackCount = base;
      return base;
    }
  }
  return base;
}

// ---- Rule part ------------------------------------------------------------------------

// Writes one statement's chain with its records back to back; answers the chain's first
// record offset. fill(record, source) resolves the record's references.
template <typename Record, typename Fill>
uint32_t WriteForwardChain(ImageWriter* w, const Record* first, Fill&& fill) {
  uint32_t count = 0;
  for (const Record* r = first; r; r = r->next) ++count;
  if (count == 0) return 0;
  uint32_t at = Reserve(w, static_cast<uint64_t>(count) * sizeof(Record));
  uint32_t i = 0;
  for (const Record* r = first; r; r = r->next, ++i) {
    Record copy = *r;
    uint32_t self = at + i * static_cast<uint32_t>(sizeof(Record));
    copy.next =
        r->next ? reinterpret_cast<Record*>(static_cast<uintptr_t>(Tagged(self + sizeof(Record)))) : nullptr;
    fill(copy);
    PutRecord(w, self, copy);
  }
  return at;
}

template <typename Record, typename Fill>
void WriteChainStatements(ImageWriter* w, const RuleStatement* list, IndexTable table, Fill&& fill) {
  for (; list; list = list->next) {
    uint32_t at = WriteForwardChain(w, static_cast<const Record*>(list->data), fill);
    Remember(w, table, static_cast<uint32_t>(list->number), at);
  }
}

uint64_t JudgeLink(ImageWriter* w, uint64_t key) { return Tagged(Lookup(w, kIndexJudge, key)); }

void WriteRulePart(ImageWriter* w, DescImageHeader* header) {
  DescCompilerState* state = w->state;
  for (const RuleStatement* judge = state->judges; judge; judge = judge->next) {
    uint32_t at = Reserve(w, static_cast<uint32_t>(judge->cellBytes));
    Put(w, at, judge->data, static_cast<size_t>(judge->cellBytes));
    Remember(w, kIndexJudge, static_cast<uint32_t>(judge->number), at);
  }
  WriteChainStatements<OptionRule>(w, state->items, kIndexItem, [w](OptionRule& r) {
    r.disableJudge = JudgeLink(w, r.disableJudge);
    r.hideJudge = JudgeLink(w, r.hideJudge);
    r.lockJudge = JudgeLink(w, r.lockJudge);
  });
  WriteChainStatements<TransactAction>(w, state->actions, kIndexAction, [](TransactAction&) {});
  WriteChainStatements<TransactRule>(w, state->transacts, kIndexTransact, [w](TransactRule& r) {
    r.judge = JudgeLink(w, r.judge);
    r.action = Tagged(Lookup(w, kIndexAction, r.action));
  });
  WriteChainStatements<AlertActionRow>(w, state->alertActions, kIndexAlertAction, [w](AlertActionRow& r) {
    r.transact = Tagged(Lookup(w, kIndexTransact, r.transact));
  });
  WriteChainStatements<AlertRule>(w, state->alerts, kIndexAlert, [w](AlertRule& r) {
    r.judge = JudgeLink(w, r.judge);
    r.alertAction = Tagged(Lookup(w, kIndexAlertAction, r.alertAction));
  });
  uint32_t count = 0;
  for (const ConstraintRow* row = state->exclusives; row; row = row->next) ++count;
  uint32_t first = count ? Reserve(w, static_cast<uint64_t>(count) * sizeof(ConstraintRow)) : 0;
  uint32_t i = 0;
  for (const ConstraintRow* row = state->exclusives; row; row = row->next, ++i) {
    uint32_t self = first + i * static_cast<uint32_t>(sizeof(ConstraintRow));
    ConstraintRow copy = *row;
    copy.next = row->next ? Plain<ConstraintRow>(self + sizeof(ConstraintRow)) : nullptr;
    copy.disableJudge = JudgeLink(w, row->disableJudge);
    copy.hideJudge = JudgeLink(w, row->hideJudge);
    copy.optionRules = Tagged(Lookup(w, kIndexItem, row->optionRules));
    copy.alerts = Tagged(Lookup(w, kIndexAlert, row->alerts));
    copy.transact = Tagged(Lookup(w, kIndexTransact, row->transact));
    copy.transact2 = Tagged(Lookup(w, kIndexTransact, row->transact2));
    copy.lockJudge = JudgeLink(w, row->lockJudge);
    PutRecord(w, self, copy);
    Remember(w, kIndexRow, static_cast<uint16_t>(row->rpdKey), self);
  }
  header->firstRow = Plain<ConstraintRow>(first);
}

// ---- Items part -----------------------------------------------------------------------

// Variants that follow a main item move to the front, the later in front of the earlier.
void ReorderItems(DescImageHeader* header) {
  DescItem** link = &header->firstItem;
  DescItem* front = nullptr;
  bool mainSeen = false;
  while (DescItem* item = *link) {
    if (item->subKey != 0 && mainSeen) {
      *link = item->next;
      item->next = front;
      front = item;
      continue;
    }
    if (item->subKey == 0) mainSeen = true;
    link = &item->next;
  }
  if (!front) return;
  DescItem* last = front;
  while (last->next) last = last->next;
  last->next = header->firstItem;
  header->firstItem = front;
}

int16_t ShareKey(const DescItem* item) { return (item->type & kUiIdentity) ? item->subKey : item->rpdKey; }

bool BuildShareTable(ImageWriter* w) {
  uint32_t variants = 0;
  for (const DescItem* item = w->state->header->firstItem; item; item = item->next)
    variants += item->subKey != 0;
  if (!variants) return true;
  w->shares = static_cast<ShareEntry*>(GlobalAlloc(GPTR, variants * sizeof(ShareEntry)));
  if (!w->shares) {
    // Marked as a failure of the writer: else the sizing pass would be skipped and the
    // writing pass would fill a block sized for nothing.
    w->failed = true;
    return false;
  }
  for (const DescItem* item = w->state->header->firstItem; item; item = item->next) {
    if (item->subKey == 0) continue;
    int16_t key = ShareKey(item);
    bool known = false;
    for (uint32_t i = 0; i < w->shareCount && !known; ++i) known = w->shares[i].key == key;
    if (!known) w->shares[w->shareCount++] = ShareEntry{key, 0, 0};
  }
  return true;
}

ShareEntry* FindShare(ImageWriter* w, int16_t key) {
  for (uint32_t i = 0; i < w->shareCount; ++i) {
    if (w->shares[i].key == key) return &w->shares[i];
  }
  return nullptr;
}

// Writes a value chain from its last entry to its first; writeOne(entry, nextOffset)
// answers the entry's offset. Answers the offset of the first entry.
template <typename Entry, typename WriteOne>
uint32_t WriteBackwardChain(ImageWriter* w, const Entry* first, WriteOne&& writeOne) {
  uint32_t base = PushChain(w, first);
  uint32_t previous = 0;
  for (uint32_t i = w->stackCount; i > base && !w->failed; --i) {
    previous = writeOne(static_cast<const Entry*>(w->stack[i - 1]), previous);
  }
  w->stackCount = base;
  return previous;
}

uint32_t WritePageRecords(ImageWriter* w, const PageValueRecord* first) {
  return WriteBackwardChain(w, first, [w](const PageValueRecord* r, uint32_t next) {
    PageValueRecord copy = *r;
    copy.next = Plain<PageValueRecord>(next);
    return Append(w, copy);
  });
}

// The writers of one value entry of each list kind; each answers the entry's offset.
using ValueEntryWriter = uint32_t (*)(ImageWriter* w, const DescValue* value, uint32_t next);

uint32_t WritePlainValue(ImageWriter* w, const DescValue* value, uint32_t next) {
  DescValue copy = *value;
  return AppendValueEntry(w, copy, copy, value->commandText, next);
}

uint32_t WritePageValue(ImageWriter* w, const DescValue* value, uint32_t next) {
  PageDescValue copy = *reinterpret_cast<const PageDescValue*>(value);
  copy.pageValues = Plain<PageValueRecord>(WritePageRecords(w, copy.pageValues));
  return AppendValueEntry(w, copy, copy.head, value->commandText, next);
}

// The paper codes take two bytes each, with no padding after them.
uint32_t WriteSlotValue(ImageWriter* w, const DescValue* value, uint32_t next) {
  SlotDescValue copy = *reinterpret_cast<const SlotDescValue*>(value);
  uint32_t codes = 0;
  if (copy.paperCount > 0 && copy.paperCodes) {
    codes = Reserve(w, 2 * static_cast<uint64_t>(copy.paperCount));
    Put(w, codes, copy.paperCodes, 2 * static_cast<size_t>(copy.paperCount));
  } else {
    copy.paperCount = 0;
  }
  copy.paperCodes = Plain<uint16_t>(codes);
  return AppendValueEntry(w, copy, copy.head, value->commandText, next);
}

// The face and device texts in pairs, then the two arrays of their links.
uint32_t WriteFontValue(ImageWriter* w, const DescValue* value, uint32_t next) {
  FontTableDescValue copy = *reinterpret_cast<const FontTableDescValue*>(value);
  int32_t count = copy.faceNames && copy.deviceFontNames && copy.pairCount > 0 ? copy.pairCount : 0;
  uint32_t textStart = static_cast<uint32_t>(w->offset);
  for (int32_t i = 0; i < count; ++i) {
    WriteText(w, copy.faceNames[i]);
    WriteText(w, copy.deviceFontNames[i]);
  }
  uint32_t arrays[2] = {0, 0};
  if (count) {
    arrays[0] = Reserve(w, 8 * static_cast<uint64_t>(count));
    arrays[1] = Reserve(w, 8 * static_cast<uint64_t>(count));
    // The texts lie back to back from textStart, each in its slot.
    uint32_t cursor = textStart;
    for (int32_t i = 0; i < count; ++i) {
      const char* pair[2] = {copy.faceNames[i], copy.deviceFontNames[i]};
      for (int k = 0; k < 2; ++k) {
        uint64_t link = pair[k] ? cursor : 0;
        cursor += TextSlotBytes(pair[k]);
        Put(w, arrays[k] + 8 * static_cast<uint32_t>(i), &link, 8);
      }
    }
  }
  copy.pairCount = count;
  copy.faceNames = Plain<char*>(arrays[0]);
  copy.deviceFontNames = Plain<char*>(arrays[1]);
  return AppendValueEntry(w, copy, copy.head, value->commandText, next);
}

struct ValueEntryWriterRow {
  uint16_t baseType;
  ValueEntryWriter write;
};
const ValueEntryWriterRow kValueEntryWriters[] = {
    {kUiPickPage, WritePageValue},
    {kUiPickSlot, WriteSlotValue},
    {kUiFontTbl, WriteFontValue},
};

// PickOne and PickMany entries are the plain 24-byte ones.
ValueEntryWriter ValueEntryWriterOf(uint16_t baseType) {
  for (const ValueEntryWriterRow& row : kValueEntryWriters) {
    if (row.baseType == baseType) return row.write;
  }
  return WritePlainValue;
}

uint32_t WriteListValues(ImageWriter* w, const DescItem* item) {
  ValueEntryWriter write = ValueEntryWriterOf(DescBaseType(item->type));
  return WriteBackwardChain(
      w, static_cast<const DescValue*>(item->values),
      [w, write](const DescValue* value, uint32_t next) { return write(w, value, next); });
}

// A main item's value data by its base type; 0 for a type that has none.
uint32_t WriteValueData(ImageWriter* w, const DescItem* item) {
  uint16_t base = DescBaseType(item->type);
  if (ImgIsListType(item->type)) return WriteListValues(w, item);
  if (base == kUiBoolean) {
    BooleanValues copy = *static_cast<const BooleanValues*>(item->values);
    copy.trueText = Plain<char>(WriteText(w, copy.trueText));
    copy.falseText = Plain<char>(WriteText(w, copy.falseText));
    return Append(w, copy);
  }
  if (base == kUiNumeric) return Append(w, *static_cast<const NumericRange*>(item->values));
  if (base == kUiString) return Append(w, *static_cast<const StringSpec*>(item->values));
  return 0;
}

void StoreSlot(ImageWriter* w, const DescItem* item, uint32_t at) {
  if (!w->out || w->failed) return;
  auto* header = reinterpret_cast<DescImageHeader*>(w->out);
  DescItem** slot = DescHeaderSlot(header, item->settingId);
  if (!slot) return;
  if (item->subKey == 0 || *slot == nullptr) *slot = Plain<DescItem>(at);
}

uint32_t WriteItem(ImageWriter* w, const DescItem* item, uint32_t next) {
  DescItem copy = *item;
  uint32_t values = 0;
  if (item->subKey == 0 && item->values) {
    values = WriteValueData(w, item);
    if (ShareEntry* share = FindShare(w, item->rpdKey)) {
      share->offset = values;
      share->baseType = DescBaseType(item->type);
    }
  } else if (item->subKey != 0 && item->values) {
    // An Identity variant's sub-key may name any setting; value data of another base type
    // would be read as records it is not, so such a variant gets none.
    ShareEntry* share = FindShare(w, ShareKey(item));
    values = share && share->baseType == DescBaseType(item->type) ? share->offset : 0;
  }
  uint32_t pair = 0;
  if (item->commandPair) {
    CommandPair copyPair = {Plain<char>(WriteText(w, item->commandPair->prefix)),
                            Plain<char>(WriteText(w, item->commandPair->suffix))};
    pair = Append(w, copyPair);
  }
  copy.next = Plain<DescItem>(next);
  copy.commandPair = Plain<CommandPair>(pair);
  copy.row = Plain<ConstraintRow>(Lookup(w, kIndexRow, static_cast<uint16_t>(item->rpdKey)));
  copy.values = Plain<void>(values);
  std::memset(copy.reserved, 0, sizeof(copy.reserved));
  uint32_t at = Append(w, copy);
  StoreSlot(w, item, at);
  return at;
}

void WriteItemsPart(ImageWriter* w, DescImageHeader* header) {
  for (uint32_t i = 0; i < w->shareCount; ++i) w->shares[i] = ShareEntry{w->shares[i].key, 0, 0};
  uint32_t first =
      WriteBackwardChain(w, static_cast<const DescItem*>(w->state->header->firstItem),
                         [w](const DescItem* item, uint32_t next) { return WriteItem(w, item, next); });
  header->firstItem = Plain<DescItem>(first);
}

// ---- Others part ----------------------------------------------------------------------

const CommandStringRecord* FindCommandString(const DescCompilerState* state, uint64_t number) {
  for (const CommandStringRecord* r = state->commandStrings; r; r = r->next) {
    if (static_cast<uint64_t>(static_cast<int64_t>(r->number)) == number) return r;
  }
  return nullptr;
}

uint32_t WriteBlock(ImageWriter* w, const CommandBlock* block);

uint32_t WriteElements(ImageWriter* w, const CommandElement* first) {
  return WriteBackwardChain(w, first, [w](const CommandElement* e, uint32_t next) {
    switch (e->kind) {
      case kElementGroupType: {
        CommandGroupElement copy = *reinterpret_cast<const CommandGroupElement*>(e);
        copy.head.next = Plain<CommandElement>(next);
        return Append(w, copy);
      }
      case kElementStringType: {
        CommandStringElement copy = *reinterpret_cast<const CommandStringElement*>(e);
        const CommandStringRecord* text = FindCommandString(w->state, copy.length);
        if (text) copy.length = static_cast<uint64_t>(text->length);
        copy.text = Plain<char>(text ? text->imageOffset : 0);
        copy.head.next = Plain<CommandElement>(next);
        return Append(w, copy);
      }
      case kElementBlock: {
        CommandBlockElement copy = *reinterpret_cast<const CommandBlockElement*>(e);
        copy.block = Plain<CommandBlock>(WriteBlock(w, copy.block));
        copy.head.next = Plain<CommandElement>(next);
        return Append(w, copy);
      }
      default:
        return Append(w, CommandElement{Plain<CommandElement>(next), kElementFontType});
    }
  });
}

uint32_t WriteBlock(ImageWriter* w, const CommandBlock* block) {
  if (!block) return 0;
  CommandBlock copy = {};
  copy.thenChain = Plain<CommandElement>(WriteElements(w, block->thenChain));
  copy.elseChain = Plain<CommandElement>(WriteElements(w, block->elseChain));
  copy.judge = JudgeLink(w, block->judge);
  return Append(w, copy);
}

// Entries up to the first missing one, each its name text then its FontRef, then the
// array of their offsets (slots of entries not written stay 0).
FontRef** WriteFontList(ImageWriter* w, FontRef* const* list, int32_t count) {
  if (!list || count <= 0) return nullptr;
  uint32_t base = w->stackCount;
  int32_t written = 0;
  for (; written < count && list[written]; ++written) {
    FontRef copy = {list[written]->fontId, 0, Plain<char>(WriteText(w, list[written]->name))};
    if (!PushOffset(w, Append(w, copy))) break;
  }
  uint32_t array = Reserve(w, 8 * static_cast<uint64_t>(count));
  for (int32_t i = 0; i < written && base + static_cast<uint32_t>(i) < w->stackCount; ++i) {
    uint64_t link =
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(w->stack[base + static_cast<uint32_t>(i)]));
    Put(w, array + 8 * static_cast<uint32_t>(i), &link, 8);
  }
  w->stackCount = base;
  return Plain<FontRef*>(array);
}

void WriteOthersPart(ImageWriter* w, DescImageHeader* header) {
  const DescImageHeader* source = w->state->header;
  for (CommandStringRecord* r = w->state->commandStrings; r; r = r->next)
    r->imageOffset = WriteText(w, r->text);
  header->uiResDllName = Plain<WCHAR>(WriteWide(w, source->uiResDllName));
  header->excDepDllName = Plain<WCHAR>(WriteWide(w, source->excDepDllName));
  header->jobStart = Plain<CommandBlock>(WriteBlock(w, source->jobStart));
  header->jobEnd = Plain<CommandBlock>(WriteBlock(w, source->jobEnd));
  header->docReset = Plain<CommandBlock>(WriteBlock(w, source->docReset));
  header->pageStart = Plain<CommandBlock>(WriteBlock(w, source->pageStart));
  header->pageEnd = Plain<CommandBlock>(WriteBlock(w, source->pageEnd));
  header->deviceFonts = WriteFontList(w, source->deviceFonts, source->deviceFontCount);
  header->cartridgeFonts = WriteFontList(w, source->cartridgeFonts, source->cartridgeFontCount);
  header->deviceFontCount = header->deviceFonts ? source->deviceFontCount : 0;
  header->cartridgeFontCount = header->cartridgeFonts ? source->cartridgeFontCount : 0;
}

// One pass over the three parts into out (or only measuring when out is null); the header
// fields that hold offsets go into header.
void WriteParts(ImageWriter* w, DescImageHeader* header) {
  w->offset = kDescHeaderSize;
  WriteRulePart(w, header);
  WriteItemsPart(w, header);
  WriteOthersPart(w, header);
}

void FreeWriter(ImageWriter* w) {
  if (w->index) GlobalFree(w->index);
  if (w->shares) GlobalFree(w->shares);
  if (w->stack) GlobalFree(w->stack);
}

}  // namespace

DescImage* WriteDescImage(DescCompilerState* state) {
  if (!state) return nullptr;
  ImageWriter w = {};
  w.state = state;
  ReorderItems(state->header);
  auto* header = static_cast<DescImageHeader*>(GlobalAlloc(GPTR, sizeof(DescImageHeader)));
  BYTE* out = nullptr;
  if (header && BuildShareTable(&w)) WriteParts(&w, header);
  uint64_t total = w.offset;
  if (header && !w.failed) {
    w.index = static_cast<uint32_t*>(GlobalAlloc(GPTR, sizeof(uint32_t) * SizeIndex(&w)));
    out = w.index ? static_cast<BYTE*>(AllocMem(static_cast<DWORD>(total))) : nullptr;
  }
  if (out) {
    std::memset(header, 0, sizeof(*header));
    w.out = out;
    WriteParts(&w, header);
    if (w.failed || w.offset != total) {
      FreeMem(out);
      out = nullptr;
    }
  }
  if (out) {
    // The header: the compiler's text and counts, the writer's offsets, the slots that the
    // item writer already stored in the block.
    auto* image = reinterpret_cast<DescImageHeader*>(out);
    std::memcpy(image->fileVersion, state->header->fileVersion, sizeof(image->fileVersion));
    image->fileVersion[14] = 0;
    image->totalSize = static_cast<int32_t>(total);
    image->firstItem = header->firstItem;
    image->uiResDllName = header->uiResDllName;
    image->excDepDllName = header->excDepDllName;
    image->jobStart = header->jobStart;
    image->jobEnd = header->jobEnd;
    image->docReset = header->docReset;
    image->pageStart = header->pageStart;
    image->pageEnd = header->pageEnd;
    image->deviceFonts = header->deviceFonts;
    image->cartridgeFonts = header->cartridgeFonts;
    image->firstRow = header->firstRow;
    image->deviceFontCount = header->deviceFontCount;
    image->cartridgeFontCount = header->cartridgeFontCount;
  }
  if (header) GlobalFree(header);
  FreeWriter(&w);
  FreeDescCompilerState(state);
  return reinterpret_cast<DescImage*>(out);
}

uint32_t DescImageSize(const DescImage* image) {
  return image ? static_cast<uint32_t>(ImgLoad<int32_t>(image, offsetof(DescImageHeader, totalSize))) : 0;
}
